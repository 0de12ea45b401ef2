#include "effects/surround/room_er_position_view.h"

#include "effects/surround/room_er_position_mark.h"
#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "shell/utilities_pictures.h"

#include <QBitmap>
#include <QDataStream>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kEffectElement = 87;
constexpr int kFirstEffectParameter = 15; // kEffectParamN is parameter 15 + N
constexpr int kSurroundModeElement = 19;

// The parameters whose watchers a store writes, in this order, then those only followed.
constexpr std::array kKeptParameters = {1, 2, 3, 5, 6, 7, 10, 18, 30, 31, 32};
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

QString namedEffectParameter(int number)
{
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setNamedAddress(QStringLiteral("FEkEffect/"));
    setDisabledUI(true);
    loadPictures();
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
        if (!picture.isNull() && int(index) < kKeyedPictures) {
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
    qDeleteAll(m_watchers);
    m_watchers.clear();
    m_keptWatchers.clear();
    const char* slot = SLOT(valueChange());
    for (int number : kKeptParameters) {
        m_keptWatchers.append(createNotifier(api, this, namedEffectParameter(number), channel(), slot));
    }
    m_watchers = m_keptWatchers;
    for (int number : kFollowedParameters) {
        m_watchers.append(createNotifier(api, this, namedEffectParameter(number), channel(), slot));
    }
    m_watchers.append(createNotifier(api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0, slot));
}

void CRoomERPositionView::process(const UINT8* data, int operation, UInt32)
{
    if (operation != procStore || !isGuiThread() || memoryAPI() == nullptr || !isValidAddress() || data == nullptr) {
        return;
    }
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
    for (int number = 1; number <= 32; ++number) {
        values[number] = api->getValue(kEffectElement, kFirstEffectParameter + number, channel());
    }
    values.surroundMode = api->getValue(kSurroundModeElement, 0, 0);
    return values;
}

void CRoomERPositionView::writeTurns(const std::vector<RoomViewModel::Turn>& turns)
{
    TMemAPIBasic* api = memoryAPI();
    m_acceptNotifications = false;
    for (const RoomViewModel::Turn& turn : turns) {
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
    writeTurns(m_model.refresh(readParameters(), !api->isConsoleOnline()));
    if (atOnce) {
        repaint();
        return;
    }
    m_model.renewMovedPoints();
    update();
}

void CRoomERPositionView::setMark(int mark)
{
    CRoomERPositionMark& store = CRoomERPositionMark::instance();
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

void CRoomERPositionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
}
