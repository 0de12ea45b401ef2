#pragma once

#include "effects/surround/doppler/doppler_path.h"
#include "effects/surround/doppler/trajectory_store.h"

#include <vector>

namespace AutoDopplerHelpers {

// The pitch the listener hears over the source's run, as rows of a small graph: one sample per
// column, row h for the unshifted pitch, h rows higher for an octave up and h rows lower for an
// octave down; and the column of the transit time within the run. Pure.
class PitchCurve {
public:
    static constexpr double kSpeedOfSound = 3400; // world units (0.1 m) per second

    struct Inputs {
        bool doppler = true;
        DopplerPath path;
        int speedKmh = 0;
        int framesPerSecond = 30;
        int startTime = 0; // the trigger flag is ignored
        int transitTime = 0;
        int endTime = 0;
        int width = 103;
        int height = 78;
    };

    struct Result {
        int markerColumn = -1; // none
        std::vector<int> samples;
    };

    // The frames of a run of ticks, hours left out (a run is shorter than two minutes).
    static int runFrames(int ticks, int fps);
    // The column of the transit within the run; -1 when it lies outside or the run is empty.
    static int markerColumn(int start, int transit, int end, int width);
    // A flat line on the middle row unless the Doppler shift is on, the run is not empty and the
    // trajectory holds every frame of it.
    static Result compute(const Inputs& inputs, const Trajectory& trajectory);
};

} // namespace AutoDopplerHelpers
