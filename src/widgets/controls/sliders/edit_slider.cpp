/*
 * Implements a bound numeric field that is dragged vertically, stepped by wheel and keys, and
 * edited as text. setValue wraps or stores a value and calls updateValue. That call writes the
 * value to the bound parameter unless in refer mode or reentered, reads back what memory holds,
 * refreshes the texts, repaints and emits valueChanged. The face is painted into an erase pixmap
 * by updateErasePixmap, but only after the first show; paintEvent draws from it. In refer mode
 * process handles only set default, restore and store, the last writing records for the notifiers
 * named in the refer list.
 */
#include "widgets/controls/sliders/edit_slider.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/sliders/edit_slider_edit.h"
#include "widgets/wheel_accumulator.h"

#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int saturate(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CEditSlider::CEditSlider(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CValueField(parent, name, flags)
{
    // The edit colours start as the palette's text on window. The highlight colours start as the
    // same pair reversed.
    m_editForeground = palette().windowText().color();
    m_editBackground = palette().window().color();
    m_highlight = palette().windowText().color();
    m_highlightedText = palette().window().color();
    updateValueText(value());
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CEditSlider::~CEditSlider()
{
    detach();
}

WheelAccumulator& CEditSlider::wheelAccumulator()
{
    // A function-local static, made on first use and shared by every slider.
    static WheelAccumulator accumulator;
    return accumulator;
}

// ---- Settings --------------------------------------------------------------------------------------

void CEditSlider::setValueLookupFunc(TValueLookupFunc function)
{
    m_lookup = std::move(function);
    // Repaints at once, and may write the value to memory through updateValue.
    updateValue(true);
}

// Every text setting shows at once.
void CEditSlider::textSettingChanged(ETextSetting setting)
{
    (void)setting;
    updateValue(true);
}

void CEditSlider::setRangeOffset(int offset)
{
    // Setting the same offset does nothing, not even a redraw.
    if (offset == m_rangeOffset) {
        return;
    }
    m_rangeOffset = offset;
    updateValue(true);
}

void CEditSlider::setDisplay(const QRect& area)
{
    m_display = area;
    refreshFace();
}

void CEditSlider::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshFace();
    }
}

void CEditSlider::rangeChange()
{
    refreshFace();
}

void CEditSlider::refreshFace()
{
    // Before the first show nothing is drawn; showEvent builds the first face.
    if (m_initialised) {
        updateErasePixmap();
        scheduleRedraw();
    }
}

void CEditSlider::setValueText(const QString& text)
{
    setTexts(text, text);
}

void CEditSlider::setTexts(const QString& display, const QString& edit)
{
    m_displayText = display;
    m_editText = edit;
}

QRect CEditSlider::textArea() const
{
    // A null display rectangle means the whole widget.
    return m_display.isNull() ? rect() : m_display;
}

// ---- Value and texts -------------------------------------------------------------------------------------

void CEditSlider::setValue(int value)
{
    const int old = this->value();
    long long target = value;
    // With range repeat the value wraps into min..max. For 0..126 (span 127), 130 becomes 3 and -1
    // becomes 126. Nothing wraps unless min is below max.
    if (m_rangeRepeat && minValue() < maxValue()) {
        const long long span = static_cast<long long>(maxValue()) - minValue() + 1;
        const long long offset = target - minValue();
        target -= static_cast<long long>(std::floor(static_cast<double>(offset) / static_cast<double>(span))) * span;
    }
    // The drag flag is taken and cleared on every call, so it covers only the value that
    // valueFromDrag just produced.
    const bool fromDrag = m_valueSetByDrag;
    m_valueSetByDrag = false;
    directSetValue(saturate(target));
    // An unchanged value returns here: nothing is written and no signal is sent.
    if (this->value() == old) {
        return;
    }
    updateValue(true);
    // A key or refresh during a drag keeps the drag relative.
    if (this->value() != old && !fromDrag) {
        // The press value moves by the same amount, so later drag positions add to the new value.
        // A key taking 10 to 12 moves a press value of 10 to 12.
        m_pressValue = saturate(static_cast<long long>(m_pressValue) + this->value() - old);
    }
}

void CEditSlider::updateValue(bool repaintNow)
{
    clearForcedRefresh();
    int shown = value();
    // Memory is written only when it differs, and the texts and signal then follow what memory
    // holds after the write.
    if (!referMode() && BoundControl::isBound(*this) && reentrancy() == 0) {
        TMemAPIBasic* api = memoryAPI();
        if (shown != api->getValue(elementIndex(), parameter(), channel())) {
            BoundControl::writeEdit(*this, shown);
            shown = api->getValue(elementIndex(), parameter(), channel());
        }
    }
    updateValueText(shown);
    if (m_initialised) {
        if (repaintNow) {
            updateErasePixmap();
            redrawSlider();
        } else {
            scheduleRedraw();
        }
    }
    // Without tracking, no signal is sent while a move is being applied; m_moving is set only
    // around those calls.
    if (tracking() || !m_moving) {
        emit valueChanged(shown);
    }
}

void CEditSlider::updateValueText(int value)
{
    if (m_lookup) {
        QString text;
        // The lookup receives the control's own value plus the offset, not the argument. When it
        // returns false the old texts stay.
        if (m_lookup(text, saturate(static_cast<long long>(this->value()) + m_rangeOffset))) {
            setTexts(text, text);
        }
        return;
    }
    if (useTableId()) {
        // Nothing changes without a memory API.
        if (TMemAPIBasic* api = memoryAPI()) {
            QString text;
            QPixmap picture;
            api->formatValue(channel() + segmentOffset(), tableId(), text, picture, value, 0);
            setTexts(text, text);
        }
        return;
    }
    const float single = static_cast<float>(divisor());
    // With divisor 10 and offset 0, value 125 formats 12.5. Only the display text gets the value
    // label.
    const double shown = (static_cast<double>(value) + m_rangeOffset) / static_cast<double>(single);
    const QString number = format().format(shown);
    setTexts(number + valueLabel(), number);
}

// ---- Binding ---------------------------------------------------------------------------------------------

void CEditSlider::attach()
{
    // Notifiers are rebuilt only when attachBound succeeds.
    if (attachBound()) {
        rebuildReferredNotifiers();
    }
}

void CEditSlider::rebuildReferredNotifiers()
{
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_referred)) {
        // Every earlier notifier is deleted first; one already deleted leaves a null QPointer.
        delete notifier.data();
    }
    m_referred.clear();
    if (m_referList.isEmpty()) {
        return;
    }
    // "A;B;;C" makes three notifiers, each on this control's channel.
    for (const QString& entry : m_referList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        m_referred.append(createNotifier(memoryAPI(), this, entry, channel(), nullptr));
    }
}

void CEditSlider::setReferNamedAddressList(const QString& list)
{
    m_referList = list;
    if (namedAddress().isEmpty()) {
        // Without an address the control takes FEkEffect/ before any notifier is built.
        setNamedAddress(QStringLiteral("FEkEffect/"));
    }
    if (isValidAddress() && memoryAPI() != nullptr) {
        rebuildReferredNotifiers();
    }
}

void CEditSlider::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !isActive() || !BoundControl::isBound(*this)) {
        return;
    }
    // For restore and store, the data is a QDataStream pointer.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    if (referMode()) {
        if (operation == procSetDefault) {
            emit reset2Defaults();
        } else if (operation == procRestore && stream != nullptr) {
            ParamValueRecord record;
            // Only a record for this control's element and parameter is applied.
            if (record.read(stream) && record.matches(element(), parameter())) {
                setValue(record.value);
            }
        } else if (operation == procStore && stream != nullptr) {
            for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_referred)) {
                // One record is written per live notifier that has a memory API and a valid
                // address.
                if (notifier != nullptr && notifier->memoryAPI() != nullptr && notifier->isValidAddress()) {
                    ParamValueRecord record;
                    record.fromProxy(ParamAddress{notifier->element(), notifier->parameter(), notifier->channel(),
                                                  notifier->area()},
                                     notifier->value(), stream, -1);
                }
            }
        }
        return;
    }
    const int loaded = loadBoundValue(data, operation);
    const bool refresh = operation == procRefresh;
    if (refresh) {
        // The guard keeps updateValue from writing back the value that memory has just delivered.
        TMemProxy::ReentrancyGuard guard(*this);
        directSetValue(loaded);
        updateValue(false);
    } else {
        directSetValue(loaded);
        updateValue(false);
    }
    finishForcedRefresh();
    if (m_initialised) {
        updateErasePixmap();
    }
}

// ---- Steps, keys and wheel ---------------------------------------------------------------------------------

long long CEditSlider::withinSubRange(long long target) const
{
    if (m_minSliderValue < m_maxSliderValue) {
        // The sub-range is used only when its lowest value is below its highest: with 10..20, 25
        // becomes 20.
        return std::clamp<long long>(target, m_minSliderValue, m_maxSliderValue);
    }
    return target;
}

long long CEditSlider::stepTarget(long long target, EStepDirection direction) const
{
    // Only overshoot in the step's own direction is held: stepping up stops at the maximum, but a
    // target below the minimum is kept.
    if (m_minSliderValue < m_maxSliderValue) {
        if (direction == EStepDirection::Up && target > m_maxSliderValue) {
            return m_maxSliderValue;
        }
        if (direction == EStepDirection::Down && target < m_minSliderValue) {
            return m_minSliderValue;
        }
    }
    return target;
}

void CEditSlider::keyPressEvent(QKeyEvent* event)
{
    if (m_editing) {
        if (event->key() == Qt::Key_Escape) {
            // Escape cancels without reading the typed text.
            endTextEdit(true);
            refreshFace();
            return;
        }
        // While editing, any other key is left to the line edit or the parent.
        event->ignore();
        return;
    }
    CValueField::keyPressEvent(event);
}

// Shift released during a drag: the value goes back to the pointer's full distance from the press.
void CEditSlider::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && m_dragging && m_highPrecision && !m_editing) {
        // With the fine reference at the pointer, the magnified term in valueFromDrag becomes 0.
        // Only the full distance from the press is left.
        m_fineReference = height() / 2 - m_lastPointer.y();
        m_moving = true;
        setValue(valueFromDrag(m_lastPointer, -1));
        m_moving = false;
        emit dialMoved(value());
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// One line step per notch; parts of a notch from high-resolution wheels add up.
void CEditSlider::wheelEvent(QWheelEvent* event)
{
    if (m_editing) {
        event->ignore();
        return;
    }
    const int steps = wheelAccumulator().add(this, *event, lineStep());
    if (steps != 0) {
        // Wheel steps are held to the sub-range when one is set.
        setValue(saturate(withinSubRange(static_cast<long long>(value()) + steps)));
    }
    event->accept();
}

// ---- Dragging --------------------------------------------------------------------------------------------

int CEditSlider::valueFromDrag(const QPoint& point, int hint)
{
    const int half = height() / 2;
    long long pixels = 0;
    if (m_highPrecision) {
        // The coarse part is the distance from the press to the fine reference. Movement past the
        // fine reference is scaled by the magnification.
        pixels = static_cast<long long>(
            std::trunc((half - point.y() - m_fineReference) * m_magnification + (m_fineReference - m_pressReference)));
    } else {
        pixels = half - m_pressReference - point.y();
    }
    // Integer division drops partial steps, so movement under kPixelsPerStep pixels changes
    // nothing.
    const long long delta = (pixels / kPixelsPerStep) * lineStep() * dragStepFactor(hint, m_pressX);
    m_valueSetByDrag = true;
    long long result = static_cast<long long>(m_pressValue) + delta;
    // Without repeat the result is held to min..max, narrowed by each sub-range end that lies
    // strictly inside. With repeat, setValue wraps it instead.
    if (!m_rangeRepeat) {
        long long low = minValue();
        long long high = maxValue();
        if (m_minSliderValue < m_maxSliderValue) {
            if (minValue() < m_minSliderValue && m_minSliderValue < maxValue()) {
                low = m_minSliderValue;
            }
            if (minValue() < m_maxSliderValue && m_maxSliderValue < maxValue()) {
                high = m_maxSliderValue;
            }
        }
        // max(low, high) keeps the clamp valid if the limits cross.
        result = std::clamp(result, low, std::max(low, high));
    }
    return saturate(result);
}

void CEditSlider::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastPointer = point;
    // Presses while editing or already dragging are ignored, but the pointer position is still
    // recorded.
    if (m_editing || m_dragging) {
        return;
    }
    m_dragging = true;
    m_pressValue = value();
    m_pressX = point.x();
    // Storing the press height makes the first valueFromDrag yield 0 pixels, so a press alone
    // leaves the press value.
    m_pressReference = height() / 2 - point.y();
    if (m_highPrecision) {
        m_fineReference = m_pressReference;
    }
    setValue(valueFromDrag(point, -1));
    emit dialPressed();
}

void CEditSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastPointer = point;
    // Moves count only while dragging, with tracking on and the left button held.
    if (m_editing || !m_dragging || !tracking() || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    // While Shift is held the fine reference stays fixed, so movement from there is magnified.
    if (m_highPrecision && (event->modifiers() & Qt::ShiftModifier) == 0) {
        m_fineReference = height() / 2 - point.y();
    }
    m_moving = true;
    setValue(valueFromDrag(point, -1));
    m_moving = false;
    emit dialMoved(value());
}

void CEditSlider::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastPointer = point;
    if (m_editing) {
        return;
    }
    if (m_highPrecision && (event->modifiers() & Qt::ShiftModifier) == 0) {
        m_fineReference = height() / 2 - point.y();
    }
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    // The final value comes from the release position.
    setValue(valueFromDrag(point, -1));
    emit dialReleased();
}

// ---- Text entry ------------------------------------------------------------------------------------------

void CEditSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    (void)event;
    // A double click starts editing only when the slider has focus.
    if (!hasFocus() || m_editing) {
        return;
    }
    m_editing = true;
    refreshFace();
}

int CEditSlider::beginTextEdit(QPainter& painter)
{
    const QRect area = textArea();
    int width = area.width();
    if (!valueLabel().isEmpty()) {
        const QRect label = painter.boundingRect(area, Qt::AlignRight | Qt::AlignVCenter, valueLabel());
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, valueLabel());
        // The edit width stops where the value label starts.
        width = label.left() - area.left();
    }
    // With no line edit, as in CEditDigit, or with it already shown, only the width is returned.
    if (m_lineEdit == nullptr || !m_lineEdit->isHidden()) {
        return width;
    }
    m_lineEdit->setGeometry(area.left(), area.top(), width, area.height());
    QPalette colours = m_lineEdit->palette();
    colours.setColor(QPalette::Text, m_editForeground);
    colours.setColor(QPalette::Base, m_editBackground);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Highlight, m_highlight);
        colours.setColor(group, QPalette::HighlightedText, m_highlightedText);
    }
    m_lineEdit->setPalette(colours);
    m_lineEdit->setFont(font());
    // A length of 0 or less keeps the line edit's own limit.
    if (m_maxLength > 0) {
        m_lineEdit->setMaxLength(m_maxLength);
    }
    m_lineEdit->setText(m_editText);
    m_lineEdit->selectAll();
    m_lineEdit->show();
    m_lineEdit->setFocus();
    return width;
}

void CEditSlider::endTextEdit(bool takeFocus)
{
    m_editing = false;
    if (m_lineEdit != nullptr) {
        m_lineEdit->hide();
    }
    if (takeFocus) {
        setFocus();
    }
}

void CEditSlider::editReturnPressed()
{
    if (!m_editing) {
        return;
    }
    endTextEdit(true);
    // Return ends editing, hands focus back to the slider and takes the value from the line edit
    // text.
    setValue(textToValue(m_lineEdit != nullptr ? m_lineEdit->text() : m_editText));
    refreshFace();
}

void CEditSlider::editLostFocus()
{
    if (!m_editing) {
        return;
    }
    // If focus went back to the slider itself, the line edit gets it again and editing goes on.
    if (hasFocus() && m_lineEdit != nullptr) {
        m_lineEdit->setFocus();
        return;
    }
    endTextEdit(false);
    setValue(textToValue(m_lineEdit != nullptr ? m_lineEdit->text() : m_editText));
    refreshFace();
}

bool CEditSlider::isDecimalNumber(QString& text)
{
    // The text is trimmed in place. "+12", "-.5" and "3.25" pass; "5.", "1.2.3" and "" fail.
    text = text.trimmed();
    if (text.isEmpty()) {
        return false;
    }
    qsizetype index = 0;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        index = 1;
    }
    bool point = false;
    for (; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (c == QLatin1Char('.')) {
            if (point || index == text.size() - 1) {
                return false;
            }
            point = true;
        } else if (!c.isDigit() || c.unicode() > 0x7F) {
            return false;
        }
    }
    return true;
}

// Numbers far beyond the range are held in floating point first: no typed text overflows int.
int CEditSlider::textToValue(const QString& text)
{
    QString typed = text;
    // A setup function replaces parsing; its result starts at the current value, which is kept
    // when it returns false.
    if (m_setup) {
        int result = value();
        return m_setup(typed, result) ? result : value();
    }
    if (!isDecimalNumber(typed)) {
        return value();
    }
    const double number = typed.toDouble();
    // With divisor 10 and offset 0, "12.37" gives 123.
    const double result = std::trunc(number * divisor() - m_rangeOffset);
    // With range repeat, only the int range applies here; setValue then wraps the result.
    const double low = m_rangeRepeat ? double(INT_MIN) : double(minValue());
    const double high = m_rangeRepeat ? double(INT_MAX) : double(maxValue());
    return static_cast<int>(std::clamp(result, low, high));
}

// ---- Face ------------------------------------------------------------------------------------------------

void CEditSlider::drawBackground(QPainter& painter)
{
    if (!m_initialised) {
        return;
    }
    const QPixmap behind = parentBackground();
    if (!behind.isNull()) {
        painter.drawPixmap(0, 0, behind);
    }
    painter.setPen(palette().windowText().color());
    painter.setFont(font());
    if (m_editing) {
        beginTextEdit(painter);
    } else {
        drawValueText(painter);
    }
}

void CEditSlider::drawValueText(QPainter& painter)
{
    painter.drawText(textArea(), Qt::AlignRight | Qt::AlignVCenter, m_displayText);
}

void CEditSlider::updateErasePixmap()
{
    // The painter is closed by its scope before the face is stored.
    QPixmap face = composeBase();
    {
        QPainter painter(&face);
        drawBackground(painter);
    }
    setErasePixmap(face);
}

void CEditSlider::redrawSlider()
{
    repaint();
}

void CEditSlider::scheduleRedraw()
{
    // The flag makes the next paintEvent rebuild the face before drawing it.
    m_repaintPending = true;
    update();
}

void CEditSlider::paintEvent(QPaintEvent* event)
{
    (void)event;
    if (m_repaintPending) {
        m_repaintPending = false;
        updateErasePixmap();
    }
    QPainter painter(this);
    paintBackground(painter);
}

void CEditSlider::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show creates the line edit, when one is wanted, and builds the face.
    if (m_initialised) {
        return;
    }
    if (m_lineEditWanted) {
        m_lineEdit = new CEditSliderEdit(this);
        connect(m_lineEdit, &CEditSliderEdit::lostFocus, this, &CEditSlider::editLostFocus);
        connect(m_lineEdit, &QLineEdit::returnPressed, this, &CEditSlider::editReturnPressed);
    }
    m_initialised = true;
    updateErasePixmap();
}

void CEditSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_initialised) {
        updateErasePixmap();
    }
}

void CEditSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    refreshFace();
}

void CEditSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    refreshFace();
}
