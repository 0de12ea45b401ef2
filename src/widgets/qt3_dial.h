#pragma once

#include "widgets/range_control.h"

#include <QDial>

// A dial with Qt 3's value rules and signals. The value lives in the RangeControl part (Qt 3
// rounding, hooks only on a real change); the Qt dial shows it and its own mouse and key handling,
// when a subclass leaves it in place, feeds back into the same value.
//
// Signals as Qt 3 named them: valueChanged(int) once per real change of the value (also when a range
// change moves it), dialPressed(), dialMoved(int) and dialReleased() around a drag of the Qt dial's
// own mouse handling; a subclass with its own mouse handling emits them itself.
//
// A subclass that overrides valueChange() or rangeChange() calls this class's version to keep the
// dial's picture and valueChanged(int).
class Qt3Dial : public QDial, public RangeControl {
    Q_OBJECT

public:
    explicit Qt3Dial(QWidget* parent = nullptr);
    // Starts with the given range, steps and value (bounded into the range).
    Qt3Dial(int minValue, int maxValue, int pageStep, int value, QWidget* parent = nullptr);

    int value() const { return RangeControl::value(); }
    int pageStep() const { return RangeControl::pageStep(); }
    void setRange(int minValue, int maxValue) { RangeControl::setRange(minValue, maxValue); }

public Q_SLOTS:
    void setValue(int value) { RangeControl::setValue(value); }
    virtual void addLine() { RangeControl::addLine(); }
    virtual void subtractLine() { RangeControl::subtractLine(); }
    virtual void addPage() { RangeControl::addPage(); }
    virtual void subtractPage() { RangeControl::subtractPage(); }

Q_SIGNALS:
    void dialPressed();
    void dialMoved(int value);
    void dialReleased();

protected:
    void valueChange() override;
    void rangeChange() override;
    void stepChange() override;
    // Takes changes made through the Qt dial (its keys, mouse and slots) into the range control.
    void sliderChange(SliderChange change) override;

private:
    // Copies the range control's state into the Qt dial without its signals.
    void syncSlider();

    bool m_syncing = false;
    bool m_sliderEmits = false;
};
