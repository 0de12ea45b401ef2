/*
 * Binds an image-strip dial to a memory parameter and keeps its value, face and published texts in
 * step. attach chooses the observed parameter (main or alternative, plus an optional second one)
 * and may create the notifier of the alternative named address. process reloads the range and
 * position table on every delivery, converts the memory value to a dial position and sets it.
 * valueChange renews the erase picture and publishes through updateValue, which converts back
 * through the table, writes, reads the answer back and emits the texts. m_forcedRefresh makes the
 * next process republish even an unchanged value.
 */
#include "widgets/controls/dials/image_dial.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/dials/dial_image_index.h"
#include "widgets/controls/dials/dial_position_table.h"
#include "widgets/controls/sample_time_step.h"
#include "widgets/opaque_face.h"
#include "widgets/wheel_accumulator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// Range maximum set for tblLookup 1 and 2, whose dial values are then positions in the table.
constexpr int kTableMaximum = 42;
constexpr int kFortyStepMaximum = 40;
// Size hint when the first image has no usable size.
constexpr QSize kDefaultSize(40, 30);

} // namespace

CImageDial::CImageDial(QWidget* parent, const char* name)
    : Qt3Dial(kUnboundMinimum, kUnboundMaximum, 10, kUnboundMinimum, parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // Without wrapping, turning past an end stops there instead of jumping to the other end.
    setWrapping(false);
    setFocusPolicy(Qt::ClickFocus);
}

// Detached while the object is still a QObject, so that its hub connections go by name.
CImageDial::~CImageDial()
{
    detach();
}

WheelAccumulator& CImageDial::wheelAccumulator()
{
    static WheelAccumulator accumulator;
    return accumulator;
}

// ---- Binding ---------------------------------------------------------------------------------------

void CImageDial::registerParameter(int parameter)
{
    BoundControl::registerObserver(*this, parameter, TObserverProxy::kDeferredDelivery);
}

void CImageDial::attach()
{
    if (BoundControl::isBound(*this)) {
        ReentrancyGuard guard(*this);
        m_mainParameter = parameter();
        // An alternative address excludes the second observed parameter; otherwise it sits
        // subAddressOffset after the current one, and offset 0 means none.
        if (m_altAddress >= 0) {
            m_currentParameter = m_altMode ? m_altAddress : m_mainParameter;
            m_subParameter = -1;
        } else {
            m_currentParameter = m_mainParameter;
            m_subParameter = m_subAddressOffset != 0 ? m_currentParameter + m_subAddressOffset : -1;
        }
        registerParameter(m_currentParameter);
        if (m_subParameter >= 0) {
            registerParameter(m_subParameter);
        }
        // An empty alternative named address drops any notifier; otherwise one is created once,
        // bound to the selected channel, and its changes republish the value without writing.
        if (m_altNamedAddress.isEmpty()) {
            delete m_altNotifier;
        } else if (m_altNotifier == nullptr) {
            auto* notifier = new CSimpleNotifier(this);
            notifier->setNamedAddress(m_altNamedAddress);
            connect(notifier, &CSimpleNotifier::valueChanged, this, &CImageDial::handle_changeAltNamedValue);
            m_altNotifier = notifier;
            memoryAPI()->bindMemoryProxies(notifier, memoryAPI()->selectedChannel());
        }
    }
    // The next process republishes even when the value did not change.
    m_forcedRefresh = true;
}

void CImageDial::detach()
{
    TMemAPIBasic* api = memoryAPI();
    // Unregisters both keys that attach registered, each built from element, parameter and
    // channel.
    if (isActive() && isValidAddress() && api != nullptr && m_currentParameter >= 0) {
        const int element = elementIndex();
        api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(element, m_currentParameter, channel()));
        if (m_subParameter >= 0) {
            api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(element, m_subParameter, channel()));
        }
    }
    setActive(false);
}

void CImageDial::loadRangeAndTable()
{
    ReentrancyGuard guard(*this);
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    int minimum = api->minimumValue(element, m_currentParameter, channel());
    int maximum = api->maximumValue(element, m_currentParameter, channel());
    // The table is chosen anew on each load; table and 40-step ranges apply only outside
    // alternative mode, where the alternative parameter keeps its own limits.
    m_table = nullptr;
    if (!m_altMode) {
        if (m_tblLookup == 1 || m_tblLookup == 2) {
            maximum = kTableMaximum;
            m_table = DialPositionTable::forLookup(m_tblLookup);
        } else if (m_tblLookup == kFortyStepLookup) {
            maximum = kFortyStepMaximum;
        }
    }
    setRange(minimum, maximum);
}

void CImageDial::reloadMemoryAPIValues()
{
    m_forcedRefresh = true;
    process(nullptr, procRefresh, 0);
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
void CImageDial::process(const UINT8* data, int operation, UInt32 extra)
{
    if (BoundControl::repostedOffThread(*this) || !isActive() || !BoundControl::isBound(*this)
        || m_currentParameter < 0) {
        return;
    }
    loadRangeAndTable();
    int shown = BoundControl::operationValue(*this, m_currentParameter, data, operation, BoundControl::kWithNominal);
    if (m_table != nullptr) {
        // Table dials show positions: the offset of the memory value from the range minimum
        // indexes the forward half, widened to 64 bits so the subtraction cannot overflow before
        // the clamp.
        shown = m_table->toPosition(int(std::clamp<long long>(static_cast<long long>(shown) - minValue(), INT_MIN, INT_MAX)));
    }
    if (shown != value()) {
        // A refresh sets the value inside a guard so that it is not written back; every other
        // operation writes the change.
        if (operation == procRefresh) {
            ReentrancyGuard guard(*this);
            setValue(shown);
        } else {
            setValue(shown);
        }
    } else if (m_modeJustSwitched) {
        m_modeJustSwitched = false;
        ReentrancyGuard guard(*this);
        valueChange();
    }
    if (m_altNotifier != nullptr) {
        m_altNotifier->process(data, operation, extra);
    }
    // A forced refresh republishes even an unchanged value; valueChange clears the flag.
    if (m_forcedRefresh) {
        ReentrancyGuard guard(*this);
        valueChange();
    }
}

void CImageDial::changeAltAddressMode(bool on)
{
    if (on == m_altMode) {
        return;
    }
    m_altMode = on;
    // The flag makes the next process republish even if the new parameter holds the same value.
    m_modeJustSwitched = true;
    if (isValidAddress() && memoryAPI() != nullptr && m_altAddress >= 0) {
        memoryAPI()->bindMemoryProxies(this, channel() + segmentOffset());
    }
}

void CImageDial::setAltNamedAddress(const QString& address)
{
    m_altNamedAddress = address;
    // The QPointer becomes null, so the next attach creates a notifier for the new address.
    delete m_altNotifier;
}

void CImageDial::handle_changeAltNamedValue(int value)
{
    (void)value;
    // A change of the watched named value only alters the texts, so the value is published without
    // writing.
    updateValue(false);
}

// ---- Publishing the value --------------------------------------------------------------------------

void CImageDial::valueChange()
{
    if (!m_disableDblBuffering) {
        updateErasePixmap();
    }
    Qt3Dial::valueChange();
    // Cleared before publishing, so one forced refresh republishes once.
    m_forcedRefresh = false;
    updateValue(true);
}

int CImageDial::memoryValueOfDial() const
{
    return m_table != nullptr ? m_table->toMemory(value()) : value();
}

void CImageDial::updateValue(bool write)
{
    if (!BoundControl::isBound(*this) || m_currentParameter < 0) {
        return;
    }
    int memoryValue = memoryValueOfDial();
    // After a write the memory's stored value replaces the dial's, so the texts show what the
    // memory accepted.
    if (write && BoundControl::writeEdit(*this, m_currentParameter, memoryValue)) {
        memoryValue = memoryAPI()->getValue(elementIndex(), m_currentParameter, channel());
    }
    emit memoryAPIValueChange(memoryValue);
    QPixmap picture;
    const QString text = valueText(memoryValue, &picture);
    if (!picture.isNull()) {
        emit pixmapValueChange(picture);
    } else {
        emit textualValueChange(text);
    }
    // Tells listeners whether the dial stands at its minimum.
    emit altAddressMode(value() == minValue());
}

QString CImageDial::valueText(int memoryValue, QPixmap* picture)
{
    // In alternative mode the minimum reads OFF and every other value ON.
    if (m_altMode) {
        return value() == minValue() ? QStringLiteral("OFF") : QStringLiteral("ON");
    }
    // A watched named value of 0 overrides every other text.
    if (m_altNotifier != nullptr && m_altNotifier->value() == 0) {
        return QStringLiteral("Off");
    }
    int argument = memoryValue;
    // Tables with a negative range minimum format the offset from the minimum: range -10..10 with
    // memory value -4 passes 6.
    if (m_tableId >= 0 && minValue() < 0) {
        argument = int(std::clamp<long long>(static_cast<long long>(memoryValue) - minValue(), INT_MIN, INT_MAX));
    }
    const int kneeTexts = (m_tableId == kKneeTable && maxValue() == 5) ? 1 : 0;
    QString text;
    memoryAPI()->formatValue(channel() + segmentOffset(), m_tableId, text, *picture, argument, kneeTexts);
    return text;
}

// ---- Steps, keys and wheel ---------------------------------------------------------------------------

bool CImageDial::stepSamples(int tenths)
{
    // Only sample-time dials step by time; the others fall back to the base steps.
    if (m_tableId != kSampleTimeTable) {
        return false;
    }
    if (TMemAPIBasic* api = memoryAPI()) {
        // Without a memory API the step changes nothing but still counts as handled.
        setValue(stepSampleTime(value(), tenths, api->samplingFrequency()));
    }
    return true;
}

void CImageDial::addLine()
{
    if (!stepSamples(lineStep())) {
        Qt3Dial::addLine();
    }
}

void CImageDial::subtractLine()
{
    if (!stepSamples(-lineStep())) {
        Qt3Dial::subtractLine();
    }
}

void CImageDial::addPage()
{
    if (!stepSamples(pageStep())) {
        Qt3Dial::addPage();
    }
}

void CImageDial::subtractPage()
{
    if (!stepSamples(-pageStep())) {
        Qt3Dial::subtractPage();
    }
}

void CImageDial::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        subtractLine();
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        addLine();
        break;
    case Qt::Key_PageUp:
        addPage();
        break;
    case Qt::Key_PageDown:
        subtractPage();
        break;
    // Through this dial's own setValue, so that a dial with rules of its own (the switch dial's off
    // position) applies them to the ends too.
    case Qt::Key_Home:
        setValue(minValue());
        break;
    case Qt::Key_End:
        setValue(maxValue());
        break;
    default:
        // Other keys keep QDial's handling.
        QDial::keyPressEvent(event);
        break;
    }
}

// One unit per notch whatever the steps; parts of a notch from high-resolution wheels add up.
void CImageDial::wheelEvent(QWheelEvent* event)
{
    const int steps = wheelAccumulator().add(this, *event, 1);
    if (steps != 0) {
        // The sum is widened to 64 bits and clamped so that a value near INT_MAX cannot overflow.
        setValue(int(std::clamp<long long>(static_cast<long long>(value()) + steps, INT_MIN, INT_MAX)));
    }
    // Accepted even before a whole notch is reached, so the event does not pass to the parent.
    event->accept();
}

void CImageDial::showEvent(QShowEvent* event)
{
    Qt3Dial::showEvent(event);
    ReentrancyGuard guard(*this);
    // Publishes the current texts on showing, inside a guard and without writing.
    updateValue(false);
}

void CImageDial::changeEvent(QEvent* event)
{
    Qt3Dial::changeEvent(event);
    // A disabled dial draws disabledState, so enabling or disabling renews the erase picture.
    if (event->type() == QEvent::EnabledChange && !m_disableDblBuffering) {
        updateErasePixmap();
    }
}

void CImageDial::finishClick()
{
    m_clickPending = false;
    if (m_altNotifier != nullptr) {
        // A click flips the watched named value: 0 becomes 1, anything else 0.
        m_altNotifier->setValue(m_altNotifier->value() == 0 ? 1 : 0);
    }
    emit dialReleased();
}

// ---- Images and face ---------------------------------------------------------------------------------

void CImageDial::setImageList(const QString& list)
{
    if (list == imageList()) {
        return;
    }
    // Empty entries between semicolons are dropped: "a;;b" gives two images.
    m_imageList = list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    loadImages();
}

void CImageDial::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    loadImages();
}

void CImageDial::setImageLookup(bool on)
{
    m_imageLookup = on;
    loadImages();
}

void CImageDial::setnSubImages(int rows)
{
    m_nSubImages = rows;
    loadImages();
}

void CImageDial::setnImageCategories(int columns)
{
    // Only the low three bits are kept, so at most 7 columns: 9 becomes 1.
    m_nImageCategories = columns & 7;
    loadImages();
}

void CImageDial::setCurrentImage(int category)
{
    // Categories outside the grid's columns are ignored.
    if (category < 0 || category >= m_nImageCategories) {
        return;
    }
    m_currentCategory = category;
    if (!m_disableDblBuffering) {
        updateErasePixmap();
    }
    update();
}

void CImageDial::loadImages()
{
    m_images.clear();
    // No directory is passed when the prefix is empty.
    const QString* directory = m_pathPrefix.isEmpty() ? nullptr : &m_pathPrefix;
    for (const QString& entry : m_imageList) {
        m_images.append(NS_Utilities::loadPixmap(entry, directory));
    }
    QSize cell;
    // A usable grid fixes the widget at one cell; a single column also selects category 0.
    if (gridCell(&cell)) {
        setFixedSize(cell);
        if (m_nImageCategories == 1) {
            m_currentCategory = 0;
        }
    }
    imagesLoaded();
}

bool CImageDial::gridCell(QSize* cell) const
{
    // A grid needs images, lookup on, and positive row and column counts.
    if (m_images.isEmpty() || !m_imageLookup || m_nSubImages <= 0 || m_nImageCategories <= 0) {
        return false;
    }
    const QSize size = m_images.front().deviceIndependentSize().toSize();
    // A first image of zero width yields no grid.
    if (size.width() == 0) {
        return false;
    }
    *cell = QSize(size.width() / m_nImageCategories, size.height() / m_nSubImages);
    return true;
}

int CImageDial::currentImageIndex() const
{
    const int count = m_imageLookup ? m_nSubImages : int(m_images.size());
    // The level rule applies only to kLevelLookup dials and is capped to the image count.
    if (m_tblLookup == kLevelLookup) {
        return DialImageIndex::capped(DialImageIndex::level(value(), minValue(), maxValue()), count);
    }
    return DialImageIndex::proportional(value(), minValue(), maxValue(), count);
}

void CImageDial::drawFace(QPainter& painter) const
{
    if (!isEnabled()) {
        if (!m_disabledState.isNull()) {
            painter.drawPixmap(0, 0, m_disabledState);
        }
        return;
    }
    const int index = currentImageIndex();
    // A negative index or no images draws nothing.
    if (index < 0 || m_images.isEmpty()) {
        return;
    }
    if (!m_imageLookup) {
        // Indexes beyond the images draw nothing.
        if (index < m_images.size()) {
            painter.drawPixmap(0, 0, m_images[index]);
        }
        return;
    }
    QSize cell;
    if (!gridCell(&cell) || index >= m_nSubImages) {
        return;
    }
    // Several categories without a chosen one show the first column.
    const int category = std::max(0, m_currentCategory);
    const QPixmap& strip = m_images.front();
    const qreal ratio = strip.devicePixelRatio();
    // Cells are cut from the first image in device pixels: with ratio 2 and 20x10 cells, row 3 of
    // column 1 starts at (40, 60).
    const QRectF source(cell.width() * category * ratio, cell.height() * index * ratio, cell.width() * ratio,
                        cell.height() * ratio);
    painter.drawPixmap(QRectF(0, 0, cell.width(), cell.height()), strip, source);
}

void CImageDial::updateErasePixmap()
{
    // The painter closes with its scope before the picture is stored, so the stored picture holds
    // the finished face.
    QPixmap face = composeBase();
    {
        QPainter painter(&face);
        drawFace(painter);
    }
    setErasePixmap(face);
}

void CImageDial::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    OpaqueFace::paintBackground(*this, *this, painter);
    // The face is drawn here only with double buffering off or before an erase picture exists;
    // otherwise it is part of the erase picture.
    if (m_disableDblBuffering || erasePixmap().isNull()) {
        drawFace(painter);
    }
}

void CImageDial::resizeEvent(QResizeEvent* event)
{
    Qt3Dial::resizeEvent(event);
    // An existing erase picture is recomposed for the new size.
    if (!m_disableDblBuffering && !erasePixmap().isNull()) {
        updateErasePixmap();
    }
}

QSize CImageDial::sizeHint() const
{
    // The first image's natural size, or 40x30 when it is missing or has a zero side.
    if (!m_images.isEmpty()) {
        const QSize size = m_images.front().deviceIndependentSize().toSize();
        if (size.width() >= 1 && size.height() >= 1) {
            return size;
        }
    }
    return kDefaultSize;
}
