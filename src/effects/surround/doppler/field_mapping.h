#pragma once

#include "effects/surround/doppler/trajectory_store.h"

#include <QPoint>

namespace AutoDopplerHelpers {

// The auto-doppler field's zoom and its mapping between world units (0.1 m, y up) and widget pixels.
// The field rectangle is (21, 23)-(267, 261); at magnification 1 it shows -6400..6400 on both axes,
// and the listener (the world origin) is always at pixel (144, 142).
//
// The zoom starts at its farthest setting (slider 0: factor 64, level 6, magnification 1), so the
// mapping is valid before the first setZoom.
class FieldMapping {
public:
    static constexpr int kLeft = 21;
    static constexpr int kTop = 23;
    static constexpr int kWidth = 247;
    static constexpr int kHeight = 239;
    static constexpr int kLevelCount = 7;
    static constexpr double kWorldBox = 6400;

    struct ZoomRow {
        double span;
        double gridSpacing;
        double samplingStep;
    };
    static const ZoomRow& zoomRow(int level);

    FieldMapping();

    // The slider value 0-100 (100 closest): factor 2^(-0.06 (value - 100)), its level, span,
    // magnification and grid spacing.
    void setZoom(double sliderValue);
    // The level of a zoom factor 1-64 (a factor outside leaves it), then span and magnification.
    void chooseLevel(double factor);
    // The slider value that fits the points whose largest coordinate magnitude is m (whole units).
    static int fitSliderValue(int largestCoordinate);

    QPoint toPixel(TrajectoryPoint world) const;
    TrajectoryPoint toWorld(QPoint pixel) const;
    // The world length of a number of pixels across the field.
    double worldLength(double pixels) const { return m_span * pixels / kWidth; }

    int level() const { return m_level; }
    double factor() const { return m_factor; }
    double sliderValue() const { return m_sliderValue; }
    double span() const { return m_span; }
    double gridSpacing() const { return m_gridSpacing; }
    double magnification() const { return m_magnification; }
    double samplingStep() const { return zoomRow(m_level).samplingStep; }

private:
    int m_level = kLevelCount - 1;
    double m_factor = 64;
    double m_sliderValue = 0;
    double m_span = 12800;
    double m_gridSpacing = 1600;
    double m_magnification = 1;
};

} // namespace AutoDopplerHelpers
