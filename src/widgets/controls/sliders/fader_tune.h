#pragma once

#include "widgets/controls/sliders/fader_images.h"

// An image fader with a centre detent (horizontal): values up to center use the lower half of the
// strip and of the travel, values above it the upper half. No mirroring for right-to-left layouts.
class CFaderTune : public CFaderImages {
    Q_OBJECT
    Q_PROPERTY(int center READ center WRITE setCenter)

public:
    explicit CFaderTune(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFaderTune() override;

    int center() const { return m_center; }

    int positionFromValue(int value) const override;
    int valueFromPosition(int position) const override;

    // The frame of value among count frames split at centre; -1 draws nothing, -2 keeps the frame
    // drawn before.
    static int tuneFrame(int value, int minimum, int maximum, int centre, int count);

public Q_SLOTS:
    void setCenter(int centre) { m_center = centre; }

protected:
    int currentFrame() override;
    bool announcesPoint() const override { return false; }

private:
    // Position of x over lo..range with the half travel as span, from base.
    int halfPosition(int x, int range, int base) const;
    int halfValue(int x, int range, int base) const;

    int m_center = 0;
};
