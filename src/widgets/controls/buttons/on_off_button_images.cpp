/*
 * Draws an on/off button from one vertical strip of equal-height pictures and, when a list of
 * referred addresses is set, makes the button stand for a group of parameters. Setting the strip,
 * the picture count or the reverse flag goes through adjustToImage, which recomputes the four
 * sub-picture indexes, fixes the widget to one band and repaints; paintFace then copies the band
 * that indexOf picks for the face. The list setter and attach both rebuild one owned notifier per
 * referred address, and process sends store to those notifiers while set default and restore stay
 * with this button's own address.
 */
#include "widgets/controls/buttons/on_off_button_images.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "widgets/controls/bound_control.h"

#include <QDataStream>
#include <QPainter>

#include <utility>

COnOffButtonImages::COnOffButtonImages(QWidget* parent, const char* name)
    : COnOffButtonBase(parent, name)
{
    setFocusPolicy(Qt::ClickFocus);
}

COnOffButtonImages::~COnOffButtonImages() = default;

// Sub-pictures: off first; an odd strip has the pressed picture in the middle and on last, an even
// one pressed-while-on in the first half and pressed-while-off in the second.
void COnOffButtonImages::computeIndexes()
{
    // Worked: n = 3 gives off 0, both pressed 1 and on 2; n = 4 gives on 2, pressed-while-on 1 and
    // pressed-while-off 2 + 1 = 3; n = 1 puts every face on picture 0. Only adjustToImage calls
    // this, and only with n above zero.
    const int n = m_subImages;
    m_offIndex = 0;
    if (n % 2 != 0) {
        m_onIndex = n - 1;
        m_pressedOnIndex = (n - 1) / 2;
        m_pressedOffIndex = (n - 1) / 2;
    } else {
        m_onIndex = n / 2;
        m_pressedOnIndex = (n / 2) / 2;
        m_pressedOffIndex = n / 2 + (n / 2) / 2;
    }
    // Reverse exchanges the two pairs, so for n = 4 off becomes 2, on 0, pressed-while-on 3 and
    // pressed-while-off 1.
    if (m_reverse) {
        std::swap(m_offIndex, m_onIndex);
        std::swap(m_pressedOnIndex, m_pressedOffIndex);
    }
}

void COnOffButtonImages::adjustToImage()
{
    // A null strip leaves the size and the indexes as they were, but the widget still repaints.
    if (!m_image.isNull()) {
        const QSize size = m_image.deviceIndependentSize().toSize();
        // With a count of zero or below the whole picture is one face and the indexes are not
        // recomputed.
        if (m_subImages > 0) {
            computeIndexes();
            // Integer division: a strip 100 high with 3 pictures gives a button 33 high, and the
            // last row of the strip is never shown.
            setFixedSize(size.width(), size.height() / m_subImages);
        } else {
            setFixedSize(size);
        }
    }
    repaint();
}

void COnOffButtonImages::setImage(const QPixmap& picture)
{
    m_image = picture;
    adjustToImage();
}

void COnOffButtonImages::setnSubImages(int count)
{
    m_subImages = count;
    adjustToImage();
}

void COnOffButtonImages::setReverse(bool on)
{
    // An unchanged flag returns before the indexes are recomputed; swapping twice would otherwise
    // undo nothing but cost a repaint.
    if (on == m_reverse) {
        return;
    }
    m_reverse = on;
    adjustToImage();
}

int COnOffButtonImages::indexOf(Face face) const
{
    // kFaceOff ends the switch and uses the off index, as does any value outside the four faces.
    switch (face) {
    case kFacePressedWhileOn:
        return m_pressedOnIndex;
    case kFacePressedWhileOff:
        return m_pressedOffIndex;
    case kFaceOn:
        return m_onIndex;
    case kFaceOff:
        break;
    }
    return m_offIndex;
}

void COnOffButtonImages::paintFace(QPainter& painter, Face face)
{
    const QSize size = m_image.deviceIndependentSize().toSize();
    // Nothing is drawn for a missing strip or count, leaving only what the base has painted.
    if (m_image.isNull() || m_subImages <= 0 || size.height() <= 0) {
        return;
    }
    const int band = size.height() / m_subImages;
    const int index = indexOf(face);
    // The protected setters can store any index, so an index outside the strip is refused here
    // rather than reading past it.
    if (band == 0 || index < 0 || index >= m_subImages) {
        return;
    }
    // The source rectangle is in device pixels and the target in logical ones: with ratio 2, band
    // 20 and index 1 the copy starts at row 40 and is 40 rows high.
    const qreal ratio = m_image.devicePixelRatio();
    painter.drawPixmap(QRectF(0, 0, size.width(), band), m_image,
                       QRectF(0, index * band * ratio, size.width() * ratio, band * ratio));
}

bool COnOffButtonImages::acceptsPressAt(const QPoint& point) const
{
    // A default-constructed, invalid rectangle makes the whole widget take presses.
    return !m_effective.isValid() || m_effective.contains(point);
}

// ---- Referred addresses ----------------------------------------------------------------------------

void COnOffButtonImages::setReferNamedAddressList(const QString& list)
{
    m_referList = list;
    // A button with no named address gets one before the notifiers are built, since
    // rebuildReferred returns early without a valid address.
    if (namedAddress().isEmpty()) {
        setNamedAddress(QStringLiteral("FEkEffect/"));
    }
    rebuildReferred();
}

void COnOffButtonImages::rebuildReferred()
{
    TMemAPIBasic* api = memoryAPI();
    // Without a memory API or a valid address the old notifiers are kept; attach calls this again.
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    // The list owns its notifiers, so they are deleted before the list is emptied.
    qDeleteAll(m_referred);
    m_referred.clear();
    if (m_referList.isEmpty()) {
        return;
    }
    // Empty entries are skipped: "a;;b;" makes two notifiers, each on this button's channel.
    for (const QString& entry : m_referList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        m_referred.append(createNotifier(api, this, entry, channel(), nullptr));
    }
}

void COnOffButtonImages::attach()
{
    // Runs after the base attach, so a list set while rebuildReferred could not run gets its
    // notifiers now.
    COnOffButtonBase::attach();
    rebuildReferred();
}

void COnOffButtonImages::storeReferred(const UINT8* data)
{
    // For store, data carries a QDataStream pointer rather than bytes.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    if (stream == nullptr) {
        return;
    }
    for (CSimpleNotifier* notifier : std::as_const(m_referred)) {
        // Notifiers without a memory API or a valid address add no record to the stream.
        if (notifier->memoryAPI() == nullptr || !notifier->isValidAddress()) {
            continue;
        }
        ParamValueRecord record;
        record.fromProxy(ParamAddress{notifier->element(), notifier->parameter(), notifier->channel(), notifier->area()},
                         notifier->value(), stream, -1);
    }
}

void COnOffButtonImages::process(const UINT8* data, int operation, UInt32 extra)
{
    // Without referred addresses every operation goes to the base button.
    if (m_referList.isEmpty()) {
        COnOffButtonBase::process(data, operation, extra);
        return;
    }
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    switch (operation) {
    case procSetDefault:
        // Set default writes nothing here; the window that listens resets the group.
        emit reset2Defaults();
        break;
    case procRestore:
        if (auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data)); stream != nullptr) {
            ParamValueRecord record;
            // Restore shows only a record that matches this button's own element and parameter;
            // other records in the stream are ignored.
            if (record.read(stream) && record.matches(element(), parameter())) {
                showValue(record.value, procRestore);
            }
        }
        break;
    case procStore:
        storeReferred(data);
        break;
    default:
        break;
    }
}
