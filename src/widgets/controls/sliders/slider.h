#pragma once

#include "widgets/range_control.h"

#include <QWidget>

#include <algorithm>

class QTimer;
class WheelAccumulator;

// A slider with Qt 3's behaviour (handle dragging, keys, paging, the wheel) whose subclass decides
// the handle's geometry, the mapping between values and pixel positions, and the value
// transformation between its range and the memory (flipValue). It announces a drag with
// alternativeDisplayBegin()/alternativeDisplayEnd(), so that a value label shows the dragged value
// meanwhile.
//
// The range control holds the slider value; the handle position (pixels along the travel) follows
// it through positionFromValue(). A left press on the handle or a middle press anywhere starts a
// drag; a press on the groove does not page. Home and End go to the minimum and maximum, PageUp and
// PageDown by a page, the arrow keys of the slider's axis by a line. The wheel moves by the larger of
// line and page step per notch (towards the minimum when the wheel turns away from the user), with
// one accumulator shared by all sliders so that high-resolution wheels step too.
class CSlider : public QWidget, public RangeControl {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(bool tracking READ tracking WRITE setTracking)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int tickmarks READ tickmarks WRITE setTickmarks)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval)

public:
    enum EState : int { kIdle = 0, kDragging = 1 };

    CSlider(int minValue, int maxValue, int pageStep, int value, Qt::Orientation orientation, QWidget* parent,
            const char* name = nullptr);
    ~CSlider() override;

    Qt::Orientation orientation() const { return m_orientation; }
    virtual void setOrientation(Qt::Orientation orientation);
    bool tracking() const { return m_tracking; }
    virtual void setTracking(bool on) { m_tracking = on; }
    int tickmarks() const { return m_tickmarks; }
    virtual void setTickmarks(int setting);
    int tickInterval() const { return m_tickInterval; }
    virtual void setTickInterval(int interval);
    void setLineStep(int step) { setSteps(step, pageStep()); }
    void setPageStep(int step) { setSteps(lineStep(), step); }

    // The handle rectangle; here the style's slider handle at the handle position.
    virtual QRect sliderRect() const;
    // The slider value of a memory value and back; each subclass's form is its own inverse.
    virtual int flipValue(int value) const = 0;
    virtual int sliderLength() const;
    virtual int sliderThickness() const;
    // Pixels the handle can travel.
    virtual int availableLength() const;
    virtual int tableId() const = 0;
    virtual int positionFromValue(int value) const;
    virtual int valueFromPosition(int position) const;

    int handlePosition() const { return m_handlePos; }
    int sliderValue() const { return m_sliderValue; }
    EState state() const { return m_state; }
    // Presses (other than right-button presses) minus releases.
    int pressCount() const { return m_pressCount; }

    // The wheel accumulator shared by every slider.
    static WheelAccumulator& wheelAccumulator();

public Q_SLOTS:
    virtual void setValue(int value);
    void addStep() { addPage(); }
    void subtractStep() { subtractPage(); }
    void addLine() { RangeControl::addLine(); }
    void subtractLine() { RangeControl::subtractLine(); }
    void repeatTimeout() {}

Q_SIGNALS:
    void valueChanged(int value);
    void sliderPressed();
    void sliderMoved(int value);
    void sliderReleased();
    void alternativeDisplayBegin();
    void alternativeDisplayEnd();

protected:
    // The range control's hooks: the handle follows the value, valueChanged is announced.
    void valueChange() override;
    void rangeChange() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Clamps pos to the travel, moves the handle and, while tracking, the value.
    void moveSlider(int pos);
    // The value a drag ends on: the value at the handle position.
    virtual int releasedValue() const { return valueFromPosition(m_handlePos); }
    // Places the handle at positionFromValue(value()).
    void placeHandle();
    // The coordinate of a point along the travel.
    int along(const QPoint& point) const;
    // Whether Up and Page Up raise the value (a fader drawn with its maximum at the top). Qt 3's
    // slider, whose value grows downwards, lowers it with them.
    virtual bool upRaisesValue() const { return false; }
    // The wheel of the control's family and how far a notch moves the value (its sign gives the
    // direction: Qt 3's sliders move by -max(line step, page step)).
    virtual WheelAccumulator& familyWheelAccumulator() const { return wheelAccumulator(); }
    virtual int wheelUnitsPerNotch() const { return -std::max(lineStep(), pageStep()); }

private:
    void moveHandle(int pos);
    void updateHandleArea(const QRect& before);
    void finishDrag();

    int m_handlePos = 0;
    int m_sliderValue = 0;
    int m_clickOffset = 0;
    EState m_state = kIdle;
    Qt::Orientation m_orientation;
    bool m_tracking = true;
    int m_tickmarks = 0;
    int m_tickInterval = 0;
    int m_pressCount = 0;
    int m_pressValue = 0;
    QTimer* m_repeatTimer = nullptr;
};
