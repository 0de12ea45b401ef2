/*
 * Draws and edits the room early-reflection position view: notifiers on effect parameters call
 * valueChange, which rebuilds the RoomViewModel from the memory API, and edits go back through
 * write. A mouse press picks an item from the z-order (a point, a direction arrow, a room corner
 * or a path handle). Moves and releases then drag it, stretch a rubber band, or transform the
 * selection: a plain drag moves it, Control scales and Alt rotates, and Shift adds to or removes
 * from the selection. Writes mute m_acceptNotifications so the view's own setValue calls do not
 * re-enter valueChange; a single refresh follows instead. Fades of arrows, guides and corners step
 * once per repaint, driven by a 16 ms timer, and the shared marks are drawn as crosses.
 */
#include "effects/surround/room_er_position_view.h"

#include "effects/surround/room_er_position_mark.h"
#include "effects/surround/room_view_hits.h"
#include "effects/surround/room_view_painter.h"
#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "ui_support/utilities_pictures.h"

#include <QBitmap>
#include <QDataStream>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kEffectElement = 87;
constexpr int kFirstEffectParameter = 15; // kEffectParamN is parameter 15 + N
constexpr int kSurroundModeElement = 19;

// The parameters whose watchers a store writes, in this order, then those only followed.
constexpr std::array kKeptParameters = {1, 2, 3, 5, 6, 7, 10, 18, 30, 31, 32};
// Followed parameters only trigger valueChange; process hands no store record for them.
constexpr std::array kFollowedParameters = {4, 9, 13, 14, 19, 20, 22, 23, 24};

// The pictures, by file name: the first twelve are keyed on a colour of their own.
constexpr std::array<const char*, 18> kPictureNames = {
    "rmer_pnt_src.png", "rmer_pnt_lis.png", "rmer_pnt_sgh.png",    "rmer_pnt_lgh.png",
    "rmer_pnt_sks.png", "rmer_pnt_sk1.png", "rmer_pnt_sk2.png",    "rmer_pnt_lks.png",
    "rmer_pnt_lk1.png", "rmer_pnt_lk2.png", "rmer_hnd_rom.png",    "rmer_hnd_trj.png",
    "rmer_idc_sft.png", "rmer_idc_ctr.png", "rmer_idc_alt.png",    "rmer_idc_name_l.png",
    "rmer_idc_name_r.png", "rmer_cur_arw_sft.png",
};
constexpr int kKeyedPictures = 12;
constexpr int kFirstHandle = 10;
constexpr int kCursorPicture = 17;
constexpr int kCursorSize = 32;
constexpr int kCursorKept = 17;
// One fade step per frame of a 60 Hz display.
constexpr int kFadeInterval = 16;

// The parameter that the arrow keys step while the room is the drag target.
constexpr int kErRoomShape = 10;
using State = RoomViewState;
using Model = RoomViewModel;
namespace Hits = RoomViewHits;

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

QString namedEffectParameter(int number)
{
    // Builds the named address of an effect parameter; number 5 gives FEkEffect/kEffectParam5.
    return QStringLiteral("FEkEffect/kEffectParam%1").arg(number);
}

// Makes every pixel of the colour at key transparent; a key outside the picture keys opaque black.
void maskByKey(QPixmap& picture, QPoint key)
{
    const QImage image = picture.toImage();
    const QColor colour = image.rect().contains(key) ? image.pixelColor(key) : QColor(Qt::black);
    picture.setMask(picture.createMaskFromColor(colour, Qt::MaskInColor));
}

// The cursor brought to 32 x 32 with only its top-left 17 x 17 pixels kept; the rest takes the
// colour of its pixel (16, 0) and is masked out with it.
QPixmap cursorPicture(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32).copy(0, 0, kCursorSize, kCursorSize);
    // The key is read before the loop overwrites anything; (16, 0) lies inside the kept 17 x 17
    // corner, so a kept pixel of the same colour is masked out as well.
    const QColor key = image.pixelColor(16, 0);
    for (int y = 0; y < kCursorSize; ++y) {
        for (int x = 0; x < kCursorSize; ++x) {
            if (x >= kCursorKept || y >= kCursorKept) {
                image.setPixelColor(x, y, key);
            }
        }
    }
    QPixmap cursor = QPixmap::fromImage(image);
    cursor.setMask(cursor.createMaskFromColor(key, Qt::MaskInColor));
    return cursor;
}

// The rubber band's half-tone: only the pixels with x + y even show.
QPixmap rubberBandPicture()
{
    constexpr int size = RoomGeometry::kFieldSize;
    QPixmap band(size, size);
    band.fill(QColor(160, 160, 192));
    QImage pattern(size, size, QImage::Format_MonoLSB);
    pattern.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // white hides, black shows
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pattern.setPixel(x, y, (x + y) % 2 == 0 ? 1 : 0);
        }
    }
    band.setMask(QBitmap::fromImage(pattern));
    return band;
}

} // namespace

CRoomERPositionView::CRoomERPositionView(QWidget* parent, const char* name)
    : QFrame(parent)
    , CachedBackground(this)
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // paintEvent always starts with paintBackground, so Qt is told not to erase the widget before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setNamedAddress(QStringLiteral("FEkEffect/"));
    setDisabledUI(true);
    loadPictures();
    m_fadeTimer.setInterval(kFadeInterval);
    // Each timeout repaints at once, and paintEvent calls advanceFades, so each tick moves every
    // running fade one level; advanceFades stops the timer again.
    connect(&m_fadeTimer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
    // A change to any mark, made by this view or by another room editor, reaches markChange, which
    // repaints and re-emits the signal.
    connect(&CRoomERPositionMark::instance(), &CRoomERPositionMark::markChanged, this,
            &CRoomERPositionView::markChange);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CRoomERPositionView::~CRoomERPositionView()
{
    detach();
}

void CRoomERPositionView::loadPictures()
{
    const QString directory = QStringLiteral("images/");
    for (size_t index = 0; index < kPictureNames.size(); ++index) {
        QPixmap picture = NS_Utilities::loadPixmap(QString::fromLatin1(kPictureNames[index]), &directory);
        // A picture that failed to load is stored null, skipping the keying and cursor steps.
        if (!picture.isNull() && int(index) < kKeyedPictures) {
            // The pictures from kFirstHandle on, the handles, are keyed on the colour at (0, 9);
            // the ones before them on the colour at (0, 0).
            maskByKey(picture, int(index) >= kFirstHandle ? QPoint(0, 9) : QPoint(0, 0));
        } else if (!picture.isNull() && int(index) == kCursorPicture) {
            picture = cursorPicture(picture);
        }
        m_pictures[index] = picture;
    }
    m_rubberBand = rubberBandPicture();
}

QPixmap CRoomERPositionView::picture(const QString& name) const
{
    // Linear search of the 18 names; an unknown name gives a null pixmap.
    for (size_t index = 0; index < kPictureNames.size(); ++index) {
        if (name == QLatin1String(kPictureNames[index])) {
            return m_pictures[index];
        }
    }
    return {};
}

void CRoomERPositionView::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    // Re-attaching deletes the previous notifiers first, so repeated attach calls do not pile up
    // watchers. m_keptWatchers only shares pointers owned through m_watchers, so it is cleared,
    // not deleted.
    qDeleteAll(m_watchers);
    m_watchers.clear();
    m_keptWatchers.clear();
    const char* slot = SLOT(valueChange());
    for (int number : kKeptParameters) {
        m_keptWatchers.append(createNotifier(api, this, namedEffectParameter(number), channel(), slot));
    }
    // The kept watchers come first, in kKeptParameters order, followed by the followed parameters
    // and then the surround mode.
    m_watchers = m_keptWatchers;
    for (int number : kFollowedParameters) {
        m_watchers.append(createNotifier(api, this, namedEffectParameter(number), channel(), slot));
    }
    // The surround mode is read on channel 0, as in readParameters, not on the view's channel.
    m_watchers.append(createNotifier(api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0, slot));
}

void CRoomERPositionView::process(const UINT8* data, int operation, UInt32)
{
    // Only store operations on the user-interface thread with a usable API, a valid address and
    // data are handled.
    if (operation != procStore || !isGuiThread() || memoryAPI() == nullptr || !isValidAddress() || data == nullptr) {
        return;
    }
    // For a store, the byte pointer carries the QDataStream. The address and current value of each
    // kept watcher are handed to ParamValueRecord::fromProxy with that stream, in kKeptParameters
    // order.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    for (CSimpleNotifier* watcher : std::as_const(m_keptWatchers)) {
        ParamValueRecord record;
        record.fromProxy(ParamAddress{watcher->element(), watcher->parameter(), watcher->channel(), watcher->area()},
                         watcher->value(), stream, -1);
    }
}

RoomViewModel::Parameters CRoomERPositionView::readParameters() const
{
    TMemAPIBasic* api = memoryAPI();
    RoomViewModel::Parameters values;
    // Fills slots 1..32 with parameters 1..32; the API must be non-null, which valueChange checks
    // before calling.
    for (int number = 1; number <= 32; ++number) {
        values[number] = api->getValue(kEffectElement, kFirstEffectParameter + number, channel());
    }
    values.surroundMode = api->getValue(kSurroundModeElement, 0, 0);
    return values;
}

void CRoomERPositionView::writeTurns(const std::vector<RoomViewModel::Turn>& turns)
{
    TMemAPIBasic* api = memoryAPI();
    // Notifications are muted so that these writes do not re-enter valueChange while the model is
    // being refreshed.
    m_acceptNotifications = false;
    for (const RoomViewModel::Turn& turn : turns) {
        // Source turns go to parameter 3, and every other turn goes to parameter 7.
        const int number = turn.item == RoomViewModel::kSource ? 3 : 7;
        api->setValue(kEffectElement, kFirstEffectParameter + number, channel(), turn.direction, api->allMarks(), 1);
    }
    m_acceptNotifications = true;
}

void CRoomERPositionView::valueChange()
{
    valueChange(false);
}

void CRoomERPositionView::valueChange(bool atOnce)
{
    TMemAPIBasic* api = memoryAPI();
    if (!m_acceptNotifications || api == nullptr || !isValidAddress()) {
        return;
    }
    // refresh is told whether the console is offline, and any turns it returns are written back
    // straight away.
    writeTurns(m_model.refresh(readParameters(), !api->isConsoleOnline()));
    // atOnce comes from write after the view's own edit: it repaints synchronously and skips the
    // hover and held-arrow follow-up.
    if (atOnce) {
        repaint();
        return;
    }
    m_model.renewMovedPoints();
    // A held arrow whose point was moved from elsewhere turns back toward the pointer.
    const int target = m_model.dragTarget();
    // When the turn writes, write has already repainted through valueChange(true), so the update
    // below is skipped.
    if (target >= Model::kSourceArrow && target < Model::kNoTarget && m_model.moved(target - Model::kSourceArrow)
        && turnArrowToPointer()) {
        return;
    }
    // Hover is only re-evaluated when nothing is being dragged and the pointer is inside the view.
    if (target == Model::kNoTarget && m_state.pointerInside) {
        updateHover();
    }
    update();
}

void CRoomERPositionView::setMark(int mark)
{
    CRoomERPositionMark& store = CRoomERPositionMark::instance();
    // Replaces the mark with the selected points in item order; the store keeps only the first
    // five, and each clear and add emits markChanged.
    store.clearMark(mark);
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        if (m_model.selected(item)) {
            const RoomGeometry::Position position = m_model.markPosition(item);
            store.addPosition(mark, position.lr, position.fr);
        }
    }
}

void CRoomERPositionView::setMarkDisplay(int mark, bool lit, bool highlighted)
{
    // Out-of-range marks are ignored, and a repaint happens only when lit or highlighted actually
    // changes.
    if (!isMark(mark) || (m_markLit[size_t(mark)] == lit && m_markHighlighted[size_t(mark)] == highlighted)) {
        return;
    }
    m_markLit[size_t(mark)] = lit;
    m_markHighlighted[size_t(mark)] = highlighted;
    update();
}

void CRoomERPositionView::lightsOffMark(int mark)
{
    setMarkDisplay(mark, false, false);
}

void CRoomERPositionView::lightsOnMark(int mark)
{
    setMarkDisplay(mark, true, false);
}

void CRoomERPositionView::highlightMark(int mark)
{
    setMarkDisplay(mark, true, true);
}

void CRoomERPositionView::markChange(int mark)
{
    update();
    emit markChanged(mark);
}

int CRoomERPositionView::markCount(int mark) const
{
    return CRoomERPositionMark::instance().positionCount(mark);
}

int CRoomERPositionView::markLR(int mark, int k) const
{
    return CRoomERPositionMark::instance().positionLR(mark, k);
}

int CRoomERPositionView::markFR(int mark, int k) const
{
    return CRoomERPositionMark::instance().positionFR(mark, k);
}

void CRoomERPositionView::startFade(int fade, bool in)
{
    int& state = m_state.fadeState[size_t(fade)];
    // Only a hidden or fading-out fade can start in, and only a shown or fading-in one can start
    // out; other calls leave both the state and the timer alone. The level is not reset, so a fade
    // reversed midway continues from where it stood.
    if (in && (state == RoomViewState::kHidden || state == RoomViewState::kFadingOut)) {
        state = RoomViewState::kFadingIn;
    } else if (!in && (state == RoomViewState::kShown || state == RoomViewState::kFadingIn)) {
        state = RoomViewState::kFadingOut;
    } else {
        return;
    }
    if (!m_fadeTimer.isActive()) {
        m_fadeTimer.start();
    }
}

// One step of every running fade; the timer stops once none runs.
void CRoomERPositionView::advanceFades()
{
    bool running = false;
    for (int fade = 0; fade < RoomViewState::kFadeCount; ++fade) {
        int& state = m_state.fadeState[size_t(fade)];
        int& level = m_state.fadeLevel[size_t(fade)];
        // A fade at kFullLevel - 1 that is fading in reaches kFullLevel here, becomes shown and no
        // longer counts as running.
        if (state == RoomViewState::kFadingIn && ++level >= RoomViewState::kFullLevel) {
            level = RoomViewState::kFullLevel;
            state = RoomViewState::kShown;
        } else if (state == RoomViewState::kFadingOut && --level <= 0) {
            level = 0;
            state = RoomViewState::kHidden;
        }
        running = running || m_state.fading(fade);
    }
    // While either guide is fading in, the transform set is renewed on every step.
    if (m_state.fading(RoomViewState::kControlGuide) || m_state.fading(RoomViewState::kAltGuide)) {
        if (m_state.fadeState[RoomViewState::kControlGuide] == RoomViewState::kFadingIn
            || m_state.fadeState[RoomViewState::kAltGuide] == RoomViewState::kFadingIn) {
            m_model.renewTransformSet();
        }
    }
    // The timer stops in the same paint that drew the final levels, so the last step is still
    // shown.
    if (!running) {
        m_fadeTimer.stop();
    }
}

// Crosses at the positions of the lit marks, the highlighted ones over the others.
void CRoomERPositionView::paintMarks(QPainter& painter) const
{
    for (bool highlighted : {false, true}) {
        painter.setPen(highlighted ? QColor(255, 255, 0) : QColor(0, 0, 0));
        for (int mark = 0; mark < kMarkCount; ++mark) {
            if (!markLit(mark) || markHighlighted(mark) != highlighted) {
                continue;
            }
            for (int k = 0; k < markCount(mark); ++k) {
                // pixelOf maps a mark's LR/FR coordinates to view pixels; each cross is 11 pixels
                // wide and 11 tall.
                const QPoint at = RoomGeometry::pixelOf({markLR(mark, k), markFR(mark, k)});
                painter.drawLine(at.x() - 5, at.y(), at.x() + 5, at.y());
                painter.drawLine(at.x(), at.y() - 5, at.x(), at.y() + 5);
            }
        }
    }
}

void CRoomERPositionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    // Until the model has loaded, only the background is drawn and the fades do not advance.
    if (!m_model.loaded()) {
        return;
    }
    // Fades step before painting, so each repaint from the fade timer shows the next level.
    advanceFades();
    RoomViewPainter(painter, m_model, m_state, m_pictures, m_rubberBand, font()).paint();
    paintMarks(painter);
}

int CRoomERPositionView::modeTransform() const
{
    // 1 scales (Control), 2 rotates (Alt) and 0 moves, matching the cases of dragSelection.
    return m_state.controlMode ? 1 : (m_state.altMode ? 2 : 0);
}

bool CRoomERPositionView::syncModes(Qt::KeyboardModifiers modifiers)
{
    // The held flags are resynced from the event's modifiers. Control and Alt modes exclude each
    // other: the active one is left only when its key is no longer held, and the other takes over
    // if its key is still down. Shift mode follows its key only while neither is held.
    m_state.shiftHeld = modifiers.testFlag(Qt::ShiftModifier);
    m_state.controlHeld = modifiers.testFlag(Qt::ControlModifier);
    m_state.altHeld = modifiers.testFlag(Qt::AltModifier);
    bool changed = false;
    if (m_state.controlMode) {
        if (!m_state.controlHeld) {
            changed = leaveMode(Qt::Key_Control);
            changed = (m_state.altHeld && enterMode(Qt::Key_Alt)) || changed;
        }
    } else if (m_state.altMode) {
        if (!m_state.altHeld) {
            changed = leaveMode(Qt::Key_Alt);
            changed = (m_state.controlHeld && enterMode(Qt::Key_Control)) || changed;
        }
    } else if (m_state.controlHeld) {
        changed = enterMode(Qt::Key_Control);
    } else if (m_state.altHeld) {
        changed = enterMode(Qt::Key_Alt);
    }
    if (!m_state.controlHeld && !m_state.altHeld) {
        changed = (m_state.shiftHeld ? enterMode(Qt::Key_Shift) : leaveMode(Qt::Key_Shift)) || changed;
    }
    if (m_model.selectedCount() > 0 && (m_state.controlMode || m_state.altMode)) {
        startFade(m_state.controlMode ? State::kControlGuide : State::kAltGuide, true);
    }
    // The first mouse event inside the view grabs the keyboard, so that modifier and arrow keys
    // reach the view; keyRepeatAllowed records whether the view already had focus.
    if (!m_state.pointerInside) {
        m_state.pointerInside = true;
        m_state.keyRepeatAllowed = hasFocus();
        grabKeyboard();
        followFocus(true);
        changed = true;
    }
    return changed;
}

bool CRoomERPositionView::pointerLeft()
{
    // Arrows 0..2 fade out unless the drag still holds them, and the corners fade unless the room
    // is being dragged. The result is true only if the pointer was inside, after the keyboard grab
    // is released.
    for (int arrow = 0; arrow < 3; ++arrow) {
        if (m_model.dragTarget() != Model::kSourceArrow + arrow) {
            startFade(arrow, false);
        }
    }
    startFade(State::kControlGuide, false);
    startFade(State::kAltGuide, false);
    if (m_model.dragTarget() != State::kRoomItem) {
        startFade(State::kCorners, false);
    }
    if (!m_state.pointerInside) {
        return false;
    }
    m_state.pointerInside = false;
    releaseKeyboard();
    followFocus(false);
    return true;
}

bool CRoomERPositionView::enterMode(Qt::Key key)
{
    if (key == Qt::Key_Shift) {
        // Shift mode is refused while Control or Alt mode is on; entering it sets the arrow
        // cursor.
        if (m_state.shiftMode || m_state.controlMode || m_state.altMode) {
            return false;
        }
        m_state.shiftMode = true;
        setCursor(QCursor(m_pictures[kCursorPicture], 0, 0));
        return true;
    }
    const bool control = key == Qt::Key_Control;
    if ((control && m_state.controlMode) || (!control && m_state.altMode)) {
        return false;
    }
    // Control and Alt replace each other and cancel Shift mode; lastModeControl lets a release of
    // Shift restore the one entered last.
    m_state.lastModeControl = control;
    m_state.shiftMode = false;
    unsetCursor();
    m_state.controlMode = control;
    m_state.altMode = !control;
    // With nothing dragged the mode becomes 3, and a later press recomputes it with modeTransform;
    // a drag already running switches at once to scale (1) or rotate (2).
    m_state.transformMode = m_model.dragTarget() == Model::kNoTarget ? 3 : (control ? 1 : 2);
    m_model.renewTransformSet();
    if (m_model.selectedCount() > 0 && m_state.pointerInside) {
        startFade(control ? State::kControlGuide : State::kAltGuide, true);
    }
    // Origins and anchor restart at the pointer, so the new transform measures from here rather
    // than from the press point.
    m_model.recordOrigins(m_state.pointer);
    m_state.anchor = m_state.pointer;
    return true;
}

bool CRoomERPositionView::leaveMode(Qt::Key key)
{
    if (key == Qt::Key_Shift) {
        if (!m_state.shiftMode) {
            return false;
        }
        m_state.shiftMode = false;
        unsetCursor();
        // Releasing Shift while Control or Alt is held brings back the mode entered last.
        if (m_state.controlHeld || m_state.altHeld) {
            enterMode(m_state.lastModeControl ? Qt::Key_Control : Qt::Key_Alt);
        }
        return true;
    }
    const bool control = key == Qt::Key_Control;
    if ((control && !m_state.controlMode) || (!control && !m_state.altMode)) {
        return false;
    }
    m_state.transformMode = 0;
    (control ? m_state.controlMode : m_state.altMode) = false;
    m_model.renewTransformSet();
    startFade(control ? State::kControlGuide : State::kAltGuide, false);
    m_model.recordOrigins(m_state.pointer);
    m_state.anchor = m_state.pointer;
    // A drag whose target is no longer under the pointer ends here.
    if (!pointerOnDragTarget()) {
        m_model.setDragTarget(Model::kNoTarget);
    }
    // The other modifier, if still held, takes over; Shift mode comes back only when neither
    // applies.
    if (m_state.altHeld && control) {
        enterMode(Qt::Key_Alt);
    } else if (m_state.controlHeld && !control) {
        enterMode(Qt::Key_Control);
    } else if (m_state.shiftHeld) {
        enterMode(Qt::Key_Shift);
    }
    return true;
}

bool CRoomERPositionView::pointerOnDragTarget() const
{
    const int target = m_model.dragTarget();
    // Points and stored positions count as under the pointer within kPointReach, and the path only
    // on its grabbed handle; any other target value returns true.
    if (target < Model::kPointCount) {
        return Hits::distance(m_state.pointer, m_model.pixel(target)) <= Hits::kPointReach;
    }
    if (target == Model::kStoredSource || target == Model::kStoredListener) {
        return Hits::distance(m_state.pointer, m_model.storedPixel(target - Model::kStoredSource)) <= Hits::kPointReach;
    }
    if (target == State::kPathItem) {
        return Hits::hitHandle(m_state, m_state.pointer) == m_state.grabbedHandle;
    }
    return true;
}

bool CRoomERPositionView::selectOnly(int item)
{
    bool changed = false;
    // Callers pass kNoTarget to clear the selection. The result says whether anything was
    // deselected, and the guides fade out once the selection is empty.
    for (int other = 0; other < Model::kPointCount; ++other) {
        if (other != item && m_model.selected(other)) {
            m_model.setSelected(other, false);
            changed = true;
        }
    }
    if (changed) {
        m_model.renewTransformSet();
        if (m_model.selectedCount() == 0) {
            startFade(State::kControlGuide, false);
            startFade(State::kAltGuide, false);
        }
    }
    return changed;
}

void CRoomERPositionView::raiseItem(int item)
{
    auto& order = m_state.zOrder;
    const auto at = std::find(order.begin(), order.end(), item);
    // Rotating [begin, at + 1) brings the item to the front and shifts those before it back by
    // one: order 2,0,1 with 1 raised becomes 1,2,0. The item must be present in zOrder.
    std::rotate(order.begin(), at, at + 1);
}

void CRoomERPositionView::lowerItem(int item)
{
    auto& order = m_state.zOrder;
    const auto at = std::find(order.begin(), order.end(), item);
    // Sends the item to the back: order 1,2,0 with 1 lowered becomes 2,0,1.
    std::rotate(at, at + 1, order.end());
}

void CRoomERPositionView::pressPoint(int item, int target)
{
    const bool control = m_state.controlMode;
    // A Shift-click on a selected point deselects it without starting a drag. A click on a
    // selected point drags the whole selection. A click on an unselected point selects it,
    // replacing the selection unless Shift is held.
    if (m_model.selected(item) && m_state.shiftMode) {
        m_model.setSelected(item, false);
        m_model.renewTransformSet();
    } else if (m_model.selected(item)) {
        m_model.setDragTarget(target);
        m_state.transformMode = modeTransform();
    } else {
        m_model.setDragTarget(target);
        m_model.setSelected(item, true);
        if (!m_state.shiftMode) {
            selectOnly(item);
        }
        m_state.transformMode = modeTransform();
        if (control || m_state.altMode) {
            m_model.renewTransformSet();
            const int guide = control ? State::kControlGuide : State::kAltGuide;
            // The guide restarts from hidden at level 0, so it fades in afresh for the new
            // selection.
            m_state.fadeLevel[size_t(guide)] = 0;
            m_state.fadeState[size_t(guide)] = State::kHidden;
            startFade(guide, true);
        }
    }
    // The drag measures from this press: origins are recorded and the anchor is set at the
    // pointer.
    m_model.recordOrigins(m_state.pointer);
    m_state.anchor = m_state.pointer;
    raiseItem(item);
}

void CRoomERPositionView::pressArrow(int arrow)
{
    // Grabbing an arrow clears the point selection; the arrow's index is also its point's item
    // number, which raiseItem moves to the front.
    m_model.setDragTarget(Model::kSourceArrow + arrow);
    startFade(arrow, true);
    selectOnly(Model::kNoTarget);
    raiseItem(arrow);
}

void CRoomERPositionView::pressCorner()
{
    m_state.keyboardEditDone = false;
    m_model.setDragTarget(State::kRoomItem);
    startFade(State::kCorners, true);
    // cornerSigns tell which quarter of the field was grabbed; a pointer left of and below the
    // centre gives (-1, 1), since y grows downward, and a pointer on a centre line gives 0 for
    // that axis.
    m_state.cornerSigns = QPoint(sign(m_state.pointer.x() - RoomGeometry::kFieldCentre),
                                 sign(m_state.pointer.y() - RoomGeometry::kFieldCentre));
    selectOnly(Model::kNoTarget);
    raiseItem(State::kRoomItem);
}

void CRoomERPositionView::pressPath(int handle)
{
    m_state.keyboardEditDone = false;
    m_model.setDragTarget(State::kPathItem);
    m_state.grabbedHandle = handle;
    for (int item = 0; item < Model::kPointCount; ++item) {
        // Grabbing the path selects exactly the visible points from kStart on and deselects all
        // the others.
        m_model.setSelected(item, item >= Model::kStart && m_model.visible(item));
    }
    m_state.transformMode = modeTransform();
    if (m_state.controlMode || m_state.altMode) {
        const int guide = m_state.controlMode ? State::kControlGuide : State::kAltGuide;
        const int fade = m_state.fadeState[size_t(guide)];
        if (fade == State::kHidden || fade == State::kFadingOut) {
            m_model.renewTransformSet();
            startFade(guide, true);
        }
    }
    m_model.recordOrigins(m_state.pointer);
    // handleOrigin is the handle's position at the press; dragSelection scales or rotates relative
    // to it instead of a point's origin.
    m_state.handleOrigin = m_state.pathHandles[size_t(handle)];
    m_state.anchor = m_state.pointer;
    // Raised in the order key 2, key 1, start, so start ends in front of the keys and the path in
    // front of them all.
    for (int item : {Model::kKey2, Model::kKey1, Model::kStart}) {
        if (m_model.visible(item)) {
            raiseItem(item);
        }
    }
    raiseItem(State::kPathItem);
}

// Walks the z-order front to back; a second click without moving on coincident points passes the
// front one to the back so that the next one is taken.
int CRoomERPositionView::findPressTarget()
{
    const QPoint pointer = m_state.pointer;
    // The order is copied because lowerItem reorders zOrder during the walk.
    const std::array<int, State::kItemCount> order = m_state.zOrder;
    for (int item : order) {
        if (item < Model::kPointCount) {
            const Hits::PointHit hit = Hits::hitPoint(m_model, m_state, item, pointer);
            // Cycling needs a repeat press with no move since the last one, on the selected front
            // item, with hit.tie set.
            const bool cycle = hit.hit && !m_state.movedSincePress && m_model.selected(item)
                               && m_state.zOrder[0] == item && hit.tie;
            if (cycle) {
                lowerItem(item);
            } else if (hit.hit) {
                // A source or listener hit farther than kPointReach from its drawn pixel was hit
                // at its stored position, so the stored target is taken.
                const bool stored = item <= Model::kListener
                                    && Hits::distance(pointer, m_model.pixel(item)) >= Hits::kPointReach + 1;
                const int target = stored ? item + Model::kStoredSource : item;
                pressPoint(item, target);
                return target;
            }
            // Only items up to kStart carry arrows, and an arrow is tried only after its point
            // missed.
            if (item <= Model::kStart && Hits::arrowUsable(m_model, item) && Hits::hitArrow(m_model, item, pointer)) {
                pressArrow(item);
                return Model::kSourceArrow + item;
            }
        } else if (item == State::kRoomItem && Hits::hitCorner(m_model, pointer)) {
            pressCorner();
            return item;
        } else if (item == State::kPathItem) {
            if (const auto handle = Hits::hitHandle(m_state, pointer)) {
                pressPath(*handle);
                return item;
            }
        }
    }
    return Model::kNoTarget;
}

void CRoomERPositionView::mousePressEvent(QMouseEvent* event)
{
    m_state.pointer = event->position().toPoint();
    syncModes(event->modifiers());
    // A press of another button, a press while a drag is still running, or a press before the
    // model has loaded only resyncs the modes and repaints.
    if (event->button() != Qt::LeftButton || m_model.dragTarget() != Model::kNoTarget || !m_model.loaded()) {
        update();
        return;
    }
    const int target = findPressTarget();
    m_model.setPressTarget(target);
    // A press on empty space anchors a rubber band and, without Shift, clears the selection and
    // fades the guides.
    if (target == Model::kNoTarget) {
        m_state.anchor = m_state.pointer;
        if (!m_state.shiftMode && selectOnly(Model::kNoTarget)) {
            startFade(State::kControlGuide, false);
            startFade(State::kAltGuide, false);
        }
    }
    m_state.movedSincePress = false;
    update();
}

void CRoomERPositionView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pointer = event->position().toPoint();
    const bool moved = pointer != m_state.pointer;
    m_state.pointer = pointer;
    bool changed = syncModes(event->modifiers());
    if (!m_model.loaded()) {
        return;
    }
    // Left-button moves dispatch by drag target. Arrows turn toward the pointer, and a press on
    // empty space stretches the rubber band. The room reshapes, and the path or the points
    // transform. After an arrow-key edit the room and path ignore the pointer.
    if (moved && event->buttons().testFlag(Qt::LeftButton)) {
        const int target = m_model.dragTarget();
        if (target >= Model::kSourceArrow && target < Model::kNoTarget) {
            changed = turnArrowToPointer() || changed;
        } else if (target == Model::kNoTarget) {
            // Only a press that found nothing starts a band; a drag that leaveMode ended keeps
            // pressTarget and so stretches nothing.
            changed = (m_model.pressTarget() == Model::kNoTarget && updateRubberBand()) || changed;
        } else if (target == State::kRoomItem) {
            changed = (!m_state.keyboardEditDone && dragRoomShape()) || changed;
        } else if (target == State::kPathItem) {
            changed = (!m_state.keyboardEditDone && dragSelection()) || changed;
        } else {
            changed = dragSelection() || changed;
        }
        m_state.movedSincePress = true;
    } else {
        // Without the left button held, moves only update the hover.
        changed = updateHover() || changed;
    }
    if (changed) {
        update();
    }
}

void CRoomERPositionView::mouseReleaseEvent(QMouseEvent* event)
{
    m_state.pointer = event->position().toPoint();
    syncModes(event->modifiers());
    if (event->button() != Qt::LeftButton || !m_model.loaded()) {
        return;
    }
    // The release finishes the drag with one last step if the pointer moved, and fades out what is
    // no longer under the pointer. It then always clears the drag target.
    const bool moved = m_state.movedSincePress;
    const int target = m_model.dragTarget();
    if (target >= Model::kSourceArrow && target < Model::kNoTarget) {
        const int arrow = target - Model::kSourceArrow;
        if (!Hits::hitArrow(m_model, arrow, m_state.pointer)) {
            startFade(arrow, false);
        }
        if (moved) {
            turnArrowToPointer();
        }
    } else if (target == Model::kNoTarget) {
        if (m_model.pressTarget() == Model::kNoTarget) {
            if (moved) {
                updateRubberBand();
            }
            releaseRubberBand();
        }
    } else if (target == State::kRoomItem) {
        if (!Hits::hitCorner(m_model, m_state.pointer)) {
            startFade(State::kCorners, false);
        }
        if (!m_state.keyboardEditDone && moved) {
            dragRoomShape();
        }
    } else if (target == State::kPathItem) {
        if (!m_state.keyboardEditDone && moved) {
            dragSelection();
        }
        // Ending a path drag drops the selection that the press made.
        selectOnly(Model::kNoTarget);
        if (Hits::hitHandle(m_state, m_state.pointer) != m_state.grabbedHandle) {
            m_state.pathHandleHover = false;
        }
    } else if (moved) {
        dragSelection();
    }
    m_model.setDragTarget(Model::kNoTarget);
    update();
}

void CRoomERPositionView::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    if (pointerLeft()) {
        update();
    }
}

bool CRoomERPositionView::updateRubberBand()
{
    const QRect field(RoomGeometry::kFieldOrigin, RoomGeometry::kFieldOrigin, RoomGeometry::kFieldSize,
                      RoomGeometry::kFieldSize);
    // The band runs from anchor to pointer, clipped to the field; an empty band marks nothing. The
    // result is true when any candidate or the band itself changed.
    const QRect band = QRect(m_state.anchor, m_state.pointer).normalized() & field;
    bool changed = false;
    for (int item = 0; item < Model::kPointCount; ++item) {
        const bool candidate = !band.isEmpty() && Hits::touches(m_model, item, band);
        changed = changed || candidate != m_state.candidates[size_t(item)];
        m_state.candidates[size_t(item)] = candidate;
    }
    if (band != m_state.rubberBand) {
        m_state.rubberBand = band;
        changed = true;
    }
    return changed;
}

bool CRoomERPositionView::releaseRubberBand()
{
    bool selected = false;
    // Candidates are added to the selection, not swapped for it. Walking from the last item to the
    // first leaves item 0 in front after the raises. The result is always true, since the band
    // disappears.
    for (int item = Model::kPointCount - 1; item >= 0; --item) {
        if (m_state.candidates[size_t(item)] && !m_model.selected(item)) {
            m_model.setSelected(item, true);
            raiseItem(item);
            selected = true;
        }
        m_state.candidates[size_t(item)] = false;
    }
    if (selected) {
        m_model.recordOrigins(m_state.pointer);
        m_model.renewTransformSet();
        if ((m_state.controlMode || m_state.altMode) && m_model.selectedCount() > 0) {
            startFade(m_state.controlMode ? State::kControlGuide : State::kAltGuide, true);
        }
    }
    m_state.rubberBand = QRect();
    return true;
}

// The first item under the pointer, front to back, takes the hover; the highlights of the others
// fade out.
bool CRoomERPositionView::updateHover()
{
    const QPoint pointer = m_state.pointer;
    bool taken = false;
    bool changed = false;
    // The previous ghost flags are kept only to report a change; a ghost flag marks the pointer
    // near the stored position of a source or listener that is drawn elsewhere.
    const std::array<bool, 2> ghosts = m_state.ghostHover;
    m_state.ghostHover = {};
    for (int item : m_state.zOrder) {
        if (item == State::kRoomItem) {
            const bool over = !taken && Hits::hitCorner(m_model, pointer).has_value();
            startFade(State::kCorners, over);
            taken = taken || over;
        } else if (item == State::kPathItem) {
            const bool over = !taken && Hits::hitHandle(m_state, pointer).has_value();
            changed = changed || over != m_state.pathHandleHover;
            m_state.pathHandleHover = over;
            taken = taken || over;
        } else if (m_model.visible(item)) {
            const bool shown = Hits::distance(pointer, m_model.pixel(item)) <= Hits::kPointReach;
            if (!taken && item <= Model::kListener && !shown) {
                m_state.ghostHover[size_t(item)] =
                    Hits::distance(pointer, m_model.storedPixel(item)) <= Hits::kPointReach;
            }
            taken = taken || shown;
            if (item <= Model::kStart && Hits::arrowUsable(m_model, item)) {
                const bool over = !taken && Hits::hitArrow(m_model, item, pointer);
                // startFade ignores repeated requests, so calling it on every move acts only when
                // the hover changes.
                startFade(item, over);
                taken = taken || over;
            }
        }
    }
    return changed || ghosts != m_state.ghostHover;
}

bool CRoomERPositionView::write(const RoomViewEditing::Writes& writes)
{
    TMemAPIBasic* api = memoryAPI();
    // An empty list, a missing API or an invalid address writes nothing and returns false, which
    // callers treat as no change.
    if (writes.empty() || api == nullptr || !isValidAddress()) {
        return false;
    }
    m_acceptNotifications = false;
    for (const RoomViewEditing::Write& entry : writes) {
        api->setValue(kEffectElement, kFirstEffectParameter + entry.parameter, channel(), entry.value, api->allMarks(), 1);
    }
    m_acceptNotifications = true;
    // One refresh with an immediate repaint follows all the writes, since notifications were muted
    // while they ran.
    valueChange(true);
    return true;
}

// A source or listener grabbed at its icon while held away from its stored position continues as
// a drag of the stored position.
void CRoomERPositionView::grabbedSwitchesToStored()
{
    const int target = m_model.dragTarget();
    // Only the source and listener have stored positions; other targets are left as they are.
    if (target > Model::kListener) {
        return;
    }
    if (m_model.pixel(target) != m_model.storedPixel(target)) {
        m_model.renewTransformSet();
    }
    m_model.setDragTarget(target + Model::kStoredSource);
}

bool CRoomERPositionView::dragSelection()
{
    if (m_state.transformMode == 0) {
        const QPoint offset = RoomViewEditing::moveOffset(m_state.anchor, m_state.pointer);
        return moveSelection(offset.x(), offset.y());
    }
    int target = m_model.dragTarget();
    // A source or listener held away from its stored position switches to the stored one before
    // scaling or rotating. rotationReached is saved and restored around recordOrigins, so the
    // rotation done so far is kept.
    if (target <= Model::kListener && m_model.pixel(target) != m_model.storedPixel(target)) {
        m_model.setDragTarget(target + Model::kStoredSource);
        m_model.renewTransformSet();
        const int rotationReached = m_model.rotationReached();
        m_model.recordOrigins(m_state.anchor);
        m_model.setRotationReached(rotationReached);
        target += Model::kStoredSource;
    }
    // The reference is the grabbed handle for a path drag, and otherwise the origin pixel of the
    // grabbed item.
    QPoint reference = m_state.handleOrigin;
    if (target != State::kPathItem) {
        const int item = target >= Model::kStoredSource ? target - Model::kStoredSource : target;
        reference = m_model.origins()[size_t(item)].pixel;
    }
    if (m_state.transformMode == 1) {
        const auto factor = RoomViewEditing::dragScaleFactor(reference, m_model.transformCentre().pixel,
                                                             m_state.anchor, m_state.pointer);
        // An empty factor or angle writes nothing and reports no change.
        return factor && scaleSelection(*factor);
    }
    const auto delta = RoomViewEditing::dragRotationDelta(m_model, reference, m_state.anchor, m_state.pointer);
    return delta && rotateSelection(*delta);
}

bool CRoomERPositionView::moveSelection(int dLR, int dFR)
{
    if (!write(RoomViewEditing::moveSelection(m_model, dLR, dFR))) {
        return false;
    }
    // After a move that wrote, a grabbed source or listener carries on as its stored position.
    if (m_model.dragTarget() <= Model::kListener) {
        m_model.setDragTarget(m_model.dragTarget() + Model::kStoredSource);
    }
    return true;
}

bool CRoomERPositionView::scaleSelection(double factor)
{
    if (!write(RoomViewEditing::scaleSelection(m_model, factor))) {
        return false;
    }
    grabbedSwitchesToStored();
    return true;
}

bool CRoomERPositionView::rotateSelection(int degrees)
{
    const RoomViewEditing::Rotation rotation = RoomViewEditing::rotateSelection(m_model, degrees);
    if (!write(rotation.writes)) {
        return false;
    }
    grabbedSwitchesToStored();
    // Adds the applied step and wraps the sum into -180..179: 170 plus 20 gives ((190 + 540) % 360
    // + 360) % 360 - 180 = -170.
    m_model.setRotationReached((((m_model.rotationReached() + rotation.step + 540) % 360) + 360) % 360 - 180);
    return true;
}

bool CRoomERPositionView::turnArrowToPointer()
{
    const int arrow = m_model.dragTarget() - Model::kSourceArrow;
    const auto turn = RoomViewEditing::turnArrowToPointer(m_model, arrow, m_state.pointer);
    return turn && write({*turn});
}

bool CRoomERPositionView::dragRoomShape()
{
    const auto shape = RoomViewEditing::dragRoomShape(m_model, m_state.pointer, m_state.cornerSigns);
    return shape && write({*shape});
}

void CRoomERPositionView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Modifier presses set their held flag and enter their mode at once.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) {
        (key == Qt::Key_Shift ? m_state.shiftHeld : key == Qt::Key_Control ? m_state.controlHeld : m_state.altHeld) = true;
        if (enterMode(Qt::Key(key))) {
            update();
        }
        return;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        QFrame::keyPressEvent(event);
        return;
    }
    // Arrow keys edit only while the pointer is inside the view. If the pointer entered without
    // focus, auto-repeats are ignored until the first real press.
    if (!m_state.pointerInside || !m_model.loaded() || (event->isAutoRepeat() && !m_state.keyRepeatAllowed)) {
        return;
    }
    m_state.keyRepeatAllowed = true;
    arrowKey(key);
    // Even a key that changed nothing (a point at the end of its range) ends the pointer's part of
    // a room or path drag: the keys own that drag from now on.
    m_state.keyboardEditDone = true;
}

void CRoomERPositionView::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt) {
        QFrame::keyReleaseEvent(event);
        return;
    }
    (key == Qt::Key_Shift ? m_state.shiftHeld : key == Qt::Key_Control ? m_state.controlHeld : m_state.altHeld) = false;
    if (leaveMode(Qt::Key(key))) {
        update();
    }
}

bool CRoomERPositionView::arrowKey(int key)
{
    const bool lower = key == Qt::Key_Left || key == Qt::Key_Down;
    if (m_model.dragTarget() == State::kRoomItem) {
        // With the room grabbed, Left and Down lower the room-shape parameter by one, and Right
        // and Up raise it by one.
        return write({{kErRoomShape, m_model.values()[kErRoomShape] + (lower ? -1 : 1)}});
    }
    int reference = -1;
    // The frontmost selected point is the reference for all three kinds of key edit.
    for (int item : m_state.zOrder) {
        if (item < Model::kPointCount && m_model.selected(item)) {
            reference = item;
            break;
        }
    }
    if (reference < 0) {
        return false;
    }
    setFocus();
    if (m_state.controlMode) {
        return scaleKey(key, reference);
    }
    const RoomGeometry::Position current = m_model.markPosition(reference);
    if (m_state.altMode) {
        const RoomGeometry::Position centre = m_model.transformCentre().coordinate;
        const double r = std::hypot(double(current.lr - centre.lr), double(current.fr - centre.fr));
        // The rotation step depends on the reference's distance from the transform centre; a zero
        // step writes nothing.
        const int step = RoomViewEditing::rotationKeyStep(r);
        return step != 0 && rotateSelection(lower ? -step : step);
    }
    const RoomGeometry::Position origin = m_model.origins()[size_t(reference)].coordinate;
    // Moves are measured from the recorded origins, so the offsets add up: after one Right press
    // the point is one right of its origin, and the next Right press passes h = 2.
    int h = current.lr - origin.lr;
    int l = current.fr - origin.fr;
    h += key == Qt::Key_Left ? -1 : (key == Qt::Key_Right ? 1 : 0);
    l += key == Qt::Key_Up ? 1 : (key == Qt::Key_Down ? -1 : 0);
    return moveSelection(h, l);
}

// Grows or shrinks the selection by about a step of the reference point, away from or toward the
// centre along the key's axis.
bool CRoomERPositionView::scaleKey(int key, int reference)
{
    const RoomViewModel::Placement centre = m_model.transformCentre();
    const RoomViewModel::Placement& origin = m_model.origins()[size_t(reference)];
    const int a = origin.coordinate.lr - centre.coordinate.lr;
    const int b = origin.coordinate.fr - centre.coordinate.fr;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    // A reference level with the centre on the key's axis cannot be scaled along that axis.
    if ((horizontal && a == 0) || (!horizontal && b == 0)) {
        return false;
    }
    // Shrinks when the key points toward the centre; Left with the reference right of the centre
    // (a > 0) shrinks.
    const bool shrink = key == Qt::Key_Left ? a > 0 : key == Qt::Key_Right ? a < 0 : key == Qt::Key_Up ? b < 0 : b > 0;
    const RoomGeometry::Position current = m_model.markPosition(reference);
    const int a2 = current.lr - centre.coordinate.lr;
    const int b2 = current.fr - centre.coordinate.fr;
    const double t = std::hypot(double(a), double(b));
    double u = 0;
    if (a2 != 0 && a != 0) {
        // u turns negative when the reference has crossed to the other side of the centre since
        // its origin was recorded, which makes v a signed distance.
        u = double(sign(a2)) / sign(a);
    } else if (b2 != 0 && b != 0) {
        u = double(sign(b2)) / sign(b);
    }
    // v is the current signed distance plus or minus one step, and v / t is the factor against the
    // origin distance t; with a = 3, b = 4 and the point unmoved, t = 5, v = 6 and the factor is
    // 1.2.
    double v = std::hypot(double(a2), double(b2)) * u + (shrink ? -1 : 1);
    RoomGeometry::Position target = RoomViewEditing::scaledPosition(origin.pixel, centre.pixel, v / t);
    // If rounding leaves the point where it is, the step grows by half a unit at a time, at most 4
    // * kCoordinateMaximum times.
    for (int guard = 0; target == current && guard < 4 * RoomGeometry::kCoordinateMaximum; ++guard) {
        v += shrink ? -0.5 : 0.5;
        target = RoomViewEditing::scaledPosition(origin.pixel, centre.pixel, v / t);
    }
    // Nothing is written when the target would leave the field.
    return RoomViewEditing::onField(target) && scaleSelection(v / t);
}
