#pragma once

#include "widgets/controls/dials/dial_high_precision.h"

// A high-precision dial with a detented off position beyond one end of its range: at offDegree
// (below minDegree or above maxDegree) the dial stands for offValue and shows image 0 of its strip;
// the range's values show the images from minIndex on.
//
// Entering the off position goes through setValue(offValue) (a drag to the off angle, a step past
// the end of the range, a refresh that loads offValue); any other value leaves it. An offValue
// outside the range is announced with valueChanged but never written to the memory by the dial; one
// inside the range (a bound parameter whose minimum is the off value) is the dial's value.
class CDialSwitch : public CDialHighPrecision {
    Q_OBJECT
    Q_PROPERTY(double offDegree READ offDegree WRITE setOffDegree)
    Q_PROPERTY(int offValue READ offValue WRITE setOffValue)
    Q_PROPERTY(int minIndex READ minIndex WRITE setMinIndex)

public:
    explicit CDialSwitch(QWidget* parent = nullptr, const char* name = nullptr);
    ~CDialSwitch() override;

    double offDegree() const { return m_offDegree; }
    int offValue() const { return m_offValue; }
    int minIndex() const { return m_minIndex; }
    bool offPosition() const { return m_offPosition; }
    // offValue in the off position, else the dial's value.
    int switchValue() const { return m_offPosition ? m_offValue : value(); }

    int valueFromAngle(double degrees) const override;
    int currentImageIndex() const override;

public Q_SLOTS:
    void setValue(int value) override;
    void addLine() override;
    void subtractLine() override;
    void addPage() override;
    void subtractPage() override;
    void setOffDegree(double degrees) { m_offDegree = DialAngleTracker::wrapDegrees(degrees); }
    void setOffValue(int value) { m_offValue = value; }
    void setMinIndex(int index) { m_minIndex = index; }

protected:
    // Keeps the off position in step with a value changed by any way (steps that end on an off value
    // inside the range, the Qt dial's own handling) before the face and the memory follow it.
    void valueChange() override;
    void trackingLimits(double minimumDegrees, double maximumDegrees, double* minimum, double* maximum) const override;
    double trackingStart(double minimumDegrees, double maximumDegrees) const override;
    int valueAtShiftRelease(double degrees) const override;

private:
    bool offBelow() const { return m_offDegree < minDegree(); }
    bool offAbove() const { return maxDegree() < m_offDegree; }
    // The value of an angle within the range, by where offValue lies.
    int rangeValueAt(double degrees) const;
    // Shows the off position or a value without changing the dial's value.
    void showWithoutChange(int announced);
    void stepUp(bool page);
    void stepDown(bool page);

    double m_offDegree = -145.0;
    int m_offValue = 0;
    int m_minIndex = 4;
    bool m_offPosition = false;
};
