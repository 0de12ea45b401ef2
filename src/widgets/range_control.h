#pragma once

// A bounded integer value with line and page steps, with the exact behaviour of Qt 3's range
// control that the controls' value mapping and repaint rules rely on:
//
// - The value always lies within minValue()..maxValue(); a range whose minimum lies above its
//   maximum is narrowed to the minimum.
// - The hooks run only on a real change: setValue() of the current value runs no valueChange(),
//   setRange() of the current range runs no rangeChange(). A range change that moves the value
//   runs rangeChange() first and then valueChange().
// - positionFromValue() and valueFromPosition() round to the nearest pixel or value (halves away
//   from the minimum) like Qt 3; for ranges wider than 524287 the position is scaled in steps of
//   8192 values, as Qt 3 did. All spans are computed in 64 bits, so the unbound sentinel range of
//   the controls (-559038801..2125315823) maps without overflow.
// - Stepping past the ends of the int range saturates instead of wrapping.
class RangeControl {
public:
    // Ranges wider than this are positioned in steps of kLargeRangeScale values.
    static constexpr long long kLargeRangeLimit = 524287;
    static constexpr long long kLargeRangeScale = 8192;

    // 0..99, line step 1, page step 10, value 0.
    RangeControl();
    // The steps are taken as their magnitudes; the value is bounded into the range.
    RangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value);
    virtual ~RangeControl();

    RangeControl(const RangeControl&) = delete;
    RangeControl& operator=(const RangeControl&) = delete;

    int value() const { return m_value; }
    // The value before the last change (minValue() - 1 before any).
    int prevValue() const { return m_prevValue; }
    void setValue(int value);

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    void setRange(int minValue, int maxValue);
    // Keep the other end unless it would cross the new one.
    void setMinValue(int minValue);
    void setMaxValue(int maxValue);

    int lineStep() const { return m_line; }
    int pageStep() const { return m_page; }
    void setSteps(int lineStep, int pageStep);

    void addLine();
    void subtractLine();
    void addPage();
    void subtractPage();

    // value clamped into the range.
    int bound(int value) const;

    // The pixel position (0..span) of a value over a span; 0 for a value below the range, an empty
    // range or span <= 0, span for a value above the range.
    int positionFromValue(int value, int span) const;
    // The value at a pixel position over a span: the minimum at or before 0, the maximum at or
    // after span.
    int valueFromPosition(int position, int span) const;

    // The same mappings for any range.
    static int positionFromValue(int value, int span, int minValue, int maxValue);
    static int valueFromPosition(int position, int span, int minValue, int maxValue);

protected:
    // Stores a bounded value without running valueChange().
    void directSetValue(int value);

    // Hooks for the control: run after the change they name.
    virtual void valueChange() {}
    virtual void rangeChange() {}
    virtual void stepChange() {}

private:
    void stepBy(long long delta);

    int m_min;
    int m_max;
    int m_line;
    int m_page;
    int m_value;
    int m_prevValue;
};
