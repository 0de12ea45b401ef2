#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/controls/sliders/value_format.h"
#include "widgets/range_control.h"

#include <QWidget>

// What the bound controls that show their value as text share (the text slider and the edit
// slider): the text settings, the steps of the keys, the binding's loading of range and value, and
// the drag and value signals. Each control adds how it builds its text, paints and drags.
//
// The text is the memory API's value text of tableId (useTableId), or the value divided by rangeDiv
// in formatLabel followed by the unit valueLabel. A rangeDiv of 0 or less marks a value in samples:
// the text divides by the sampling frequency in kHz (so it shows milliseconds) and the line and page
// steps move by tenths of a millisecond. The format is checked when it is set (ValueFormat) and the
// unit is shown as it stands, so a form's text never reaches printf unchecked.
//
// The keys: Home and End go to the ends of the range, Up and Down step by a line, Page Up and Page
// Down by a page, upwards raising the value; other keys are left to the parent.
class CValueField : public QWidget, public RangeControl, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(bool tracking READ tracking WRITE setTracking)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(QString valueLabel READ valueLabel WRITE setValueLabel)
    Q_PROPERTY(int rangeDiv READ rangeDiv WRITE setRangeDiv)
    Q_PROPERTY(QString formatLabel READ formatLabel WRITE setFormatLabel)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(bool useTableId READ useTableId WRITE setUseTableId)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // A drag moves one step per this many pixels.
    static constexpr int kPixelsPerStep = 2;

    // The settings of the text whose change the control hears of (textSettingChanged).
    enum class ETextSetting { ValueLabel, FormatLabel, RangeDivisor };

    bool tracking() const { return m_tracking; }
    QString valueLabel() const { return m_valueLabel; }
    QString formatLabel() const { return m_format.text(); }
    int rangeDiv() const { return m_rangeDiv; }
    int tableId() const { return m_tableId; }
    bool useTableId() const { return m_useTableId; }
    bool forcedRefresh() const { return m_forcedRefresh; }
    void setLineStep(int step) { setSteps(step, pageStep()); }
    void setPageStep(int step) { setSteps(lineStep(), step); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    using RangeControl::value;
    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    // Loads the memory's value again and publishes it even when it did not change.
    void reloadMemoryAPIValues();
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setTableId(int kind) { m_tableId = kind; }
    void setUseTableId(bool on) { m_useTableId = on; }
    virtual void setValue(int value) { RangeControl::setValue(value); }
    void addLine();
    void subtractLine();
    void addPage();
    void subtractPage();
    virtual void setTracking(bool on) { m_tracking = on; }
    void setValueLabel(const QString& label);
    void setFormatLabel(const QString& format);
    void setRangeDiv(int divisor);

Q_SIGNALS:
    void valueChanged(int value);
    void dialPressed();
    void dialMoved(int value);
    void dialReleased();

protected:
    // Which way a step goes: a step of 0 still knows it.
    enum class EStepDirection { Up, Down };

    CValueField(QWidget* parent, const char* name, Qt::WindowFlags flags);

    // Publishes the present value: writes it through where the control does, renews the text and
    // the face, and clears the forced refresh.
    virtual void publishValue() = 0;
    // A text setting changed to a new value.
    virtual void textSettingChanged(ETextSetting setting) = 0;
    // Where a step of the keys or the step slots lands; the whole range by default.
    virtual long long stepTarget(long long target, EStepDirection direction) const;

    // Registers the observer and publishes the value under the re-entrancy guard; false (and
    // nothing done) when the control is not bound.
    bool attachBound();
    // Whether a delivery reaches the control's value: false when it was carried over to the user-
    // interface thread or the control is inactive or unbound.
    bool acceptsDelivery();
    // Takes the bound limits as the range (under the re-entrancy guard) and answers the value the
    // operation asks for.
    int loadBoundValue(const UINT8* data, int operation);
    // After a load: a forced refresh publishes the value once more, under the re-entrancy guard.
    void finishForcedRefresh();
    void clearForcedRefresh() { m_forcedRefresh = false; }
    // The divisor of the texts: rangeDiv, or the sampling frequency in kHz for sample values.
    double divisor() const;
    const ValueFormat& format() const { return m_format; }
    // What a drag multiplies its steps by, from the x of the press: for a span of 1000 values or
    // more 100 in the left third and 10 in the middle third, for 100 or more 10 in the left half,
    // otherwise 1.
    int dragStepFactor(long long span, int pressX) const;

    void keyPressEvent(QKeyEvent* event) override;

private:
    // Steps in tenths of a millisecond for sample values; false when the value is not in samples.
    bool stepSamples(int tenths);
    void step(int delta, EStepDirection direction);

    bool m_tracking = true;
    QString m_valueLabel = QStringLiteral("ms");
    ValueFormat m_format;
    int m_rangeDiv = 10;
    int m_tableId = 5;
    bool m_useTableId = false;
    bool m_forcedRefresh = false;
};
