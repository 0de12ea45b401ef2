/*
 * Connects a QDial to a RangeControl that holds the value. Changes made through RangeControl reach
 * the dial via syncSlider, while signals and m_syncing are held back. Changes made through the
 * dial reach RangeControl via sliderChange. m_sliderEmits stops valueChange from emitting a second
 * valueChanged when the dial emits its own.
 */
#include "widgets/qt3_dial.h"

#include <QSignalBlocker>

Qt3Dial::Qt3Dial(QWidget* parent)
    : Qt3Dial(0, 99, 10, 0, parent)
{
}

Qt3Dial::Qt3Dial(int minValue, int maxValue, int pageStep, int value, QWidget* parent)
    : QDial(parent)
    , RangeControl(minValue, maxValue, 1, pageStep, value)
{
    // The dial is synced before the connections are made, so building the control emits none of
    // these signals.
    syncSlider();
    connect(this, &QAbstractSlider::sliderPressed, this, &Qt3Dial::dialPressed);
    connect(this, &QAbstractSlider::sliderMoved, this, &Qt3Dial::dialMoved);
    connect(this, &QAbstractSlider::sliderReleased, this, &Qt3Dial::dialReleased);
}

void Qt3Dial::syncSlider()
{
    m_syncing = true;
    {
        // Blocking signals stops the dial from announcing values it is only copying. m_syncing
        // stops sliderChange from feeding them back into RangeControl.
        const QSignalBlocker blocker(this);
        QAbstractSlider::setRange(minValue(), maxValue());
        QAbstractSlider::setSingleStep(lineStep());
        QAbstractSlider::setPageStep(RangeControl::pageStep());
        QAbstractSlider::setValue(RangeControl::value());
    }
    m_syncing = false;
}

void Qt3Dial::valueChange()
{
    syncSlider();
    update();
    // When the change came from the dial, the dial emits valueChanged itself, so this emit is
    // skipped to avoid reporting it twice.
    if (!m_sliderEmits)
        Q_EMIT valueChanged(RangeControl::value());
}

void Qt3Dial::rangeChange()
{
    syncSlider();
    update();
}

void Qt3Dial::stepChange()
{
    syncSlider();
}

void Qt3Dial::sliderChange(SliderChange change)
{
    QDial::sliderChange(change);
    if (m_syncing)
        return;
    if (change == SliderRangeChange)
        RangeControl::setRange(minimum(), maximum());
    else if (change == SliderStepsChange)
        RangeControl::setSteps(singleStep(), QAbstractSlider::pageStep());
    else if (change == SliderValueChange) {
        // The Qt dial announces this change itself once the hook returns.
        m_sliderEmits = true;
        RangeControl::setValue(QAbstractSlider::value());
        m_sliderEmits = false;
    }
}
