#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/controls/value_format.h"
#include "widgets/range_control.h"

#include <QWidget>

class WheelAccumulator;

// A bound control that shows its value only as centred text and is edited by dragging vertically on
// it, by the keys and by the wheel.
//
// The text is the memory API's value text of tableId (useTableId), or the value divided by rangeDiv
// in formatLabel followed by the unit valueLabel ("%0.1f" and "ms": 125 reads 12.5ms). A rangeDiv of
// 0 or less marks a value in samples: the text divides by the sampling frequency in kHz (so it shows
// milliseconds) and the line and page steps move by tenths of a millisecond. The format is checked
// when it is set (ValueFormat) and the unit is shown as it stands, so a form's text never reaches
// printf unchecked.
//
// A drag moves one step per 2 pixels, up raises the value; where the press lies across the widget
// sets the step: ranges of 100 values or more move by 10 in the left half, ranges of 1000 or more by
// 100 in the left third and by 10 in the middle third.
class CTextSlider : public QWidget, public RangeControl, public CachedBackground, public TMemProxy {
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
    static constexpr int kPixelsPerStep = 2;

    explicit CTextSlider(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CTextSlider() override;

    bool tracking() const { return m_tracking; }
    QString valueLabel() const { return m_valueLabel; }
    QString formatLabel() const { return m_format.text(); }
    int rangeDiv() const { return m_rangeDiv; }
    int tableId() const { return m_tableId; }
    bool useTableId() const { return m_useTableId; }
    QString valueText() const { return m_valueText; }
    bool pressed() const { return m_pressed; }
    bool forcedRefresh() const { return m_forcedRefresh; }
    void setLineStep(int step) { setSteps(step, pageStep()); }
    void setPageStep(int step) { setSteps(lineStep(), step); }

    // The value a drag to point gives, from the press.
    int valueFromPoint(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void attach() override;

    // The shared wheel accumulator of the text sliders.
    static WheelAccumulator& wheelAccumulator();

    using RangeControl::value;
    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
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
    void setValueText(const QString& text) { m_valueText = text; }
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
    void valueChange() override;
    void rangeChange() override;

    // Renews the face (background and centred text) and repaints.
    virtual void paintValueText();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Steps in tenths of a millisecond for sample values; false when the value is not in samples.
    bool stepSamples(int tenths);
    void stepBy(int delta);
    double divisor() const;

    bool m_tracking = true;
    bool m_pressed = false;
    int m_pressValue = 0;
    int m_verticalReference = 0;
    int m_pressX = 0;
    QString m_valueText;
    QString m_valueLabel = QStringLiteral("ms");
    ValueFormat m_format;
    int m_rangeDiv = 10;
    int m_tableId = 5;
    bool m_useTableId = false;
    bool m_forcedRefresh = false;
};
