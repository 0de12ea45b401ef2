#pragma once

#include "widgets/controls/sliders/fader.h"

#include <QPoint>
#include <QRect>

// A bound fader whose whole appearance is one frame of a picture strip: thumbImage holds frames of
// the widget's size one after another (stacked downwards for a horizontal fader, side by side for a
// vertical one), and the frame shown is chosen in proportion to the value. The user grabs an
// invisible handle rectangle (slider) that travels inside sliderRange, both supplied by the window
// so that the grab area matches the knob drawn in the frames.
//
// It has the binding, fader law and value texts of CFader, with its own keys (PageUp and Up raise
// the value), a wheel of one unit per notch, hover signals, and a Shift fine drag begun on the
// handle: each move event then moves the value by a quarter of a pixel's worth in the direction of
// the move. Releasing a modifier key (Shift, Control, Alt, Meta), a lock key or a function key ends
// fine mode and puts the handle back under the pointer.
class CFaderImages : public CFader {
    Q_OBJECT
    Q_PROPERTY(QRect slider READ slider WRITE setSlider)
    Q_PROPERTY(QRect sliderRange READ sliderRange WRITE setSliderRange)
    Q_PROPERTY(bool highPrecisionFlag READ highPrecisionFlag WRITE setHighPrecisionFlag)

public:
    explicit CFaderImages(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFaderImages() override;

    QRect slider() const { return m_slider; }
    QRect sliderRange() const { return m_sliderRange; }
    bool highPrecisionFlag() const { return m_highPrecisionFlag; }
    bool fineMode() const { return m_fineMode; }
    double preciseValue() const { return m_preciseValue; }
    bool hovering() const { return m_hovering; }
    // The frame index last chosen.
    int frame() const { return m_frame; }
    // Frames in the strip at the widget's size; 0 without a strip.
    int frameCount() const;

    QRect sliderRect() const override;
    int availableLength() const override;
    int positionFromValue(int value) const override;
    int valueFromPosition(int position) const override;

    // The frame of a value over minimum..maximum among count frames; 0 for an empty range.
    static int frameOf(int value, int minimum, int maximum, int count);
    // Whether a released key ends fine mode: Shift, the other modifier keys, the lock keys and the
    // function keys.
    static bool endsFineMode(int key);

    static WheelAccumulator& imageWheelAccumulator();

public Q_SLOTS:
    void setSlider(const QRect& area) { m_slider = area; }
    void setSliderRange(const QRect& area) { m_sliderRange = area; }
    void setHighPrecisionFlag(bool on) { m_highPrecisionFlag = on; }

Q_SIGNALS:
    void sliderMoved(const QPoint& position);
    void mouseEnter();
    void mouseLeave();

protected:
    void valueChange() override;
    // The frame to draw for the current value; -1 draws nothing.
    virtual int currentFrame();
    // Whether value changes announce the handle position as a point.
    virtual bool announcesPoint() const { return true; }
    int releasedValue() const override;
    // The value at a handle position along the travel without the fader law.
    int rangeValueAt(int position) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Up and Page Up raise the value; one unit per notch, upwards when the wheel turns away from
    // the user, on the picture faders' own wheel.
    bool upRaisesValue() const override { return true; }
    WheelAccumulator& familyWheelAccumulator() const override;
    int wheelUnitsPerNotch() const override { return 1; }
    void leaveEvent(QEvent* event) override;

    // The fader law applied to a value (when bound), as positionFromValue sees it.
    int lawValue(int value) const;
    int lawInverse(int value) const;
    void rememberFrame(int frame) { m_frame = frame; }

private:
    bool mirroredTravel() const;
    void fineStep(int coordinate);
    void followHover(const QPoint& point);

    QRect m_slider{QPoint(0, 0), QPoint(12, 16)};
    QRect m_sliderRange;
    bool m_highPrecisionFlag = true;
    int m_frame = 0;
    bool m_fineMode = false;
    int m_anchor = 0;
    QPoint m_lastPointer;
    double m_preciseValue = 0.0;
    int m_pressOffset = 0;
    bool m_pressedOnHandle = false;
    bool m_hovering = false;
};
