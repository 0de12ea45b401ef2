#pragma once

#include "effects/surround/doppler/doppler_path.h"
#include "effects/surround/doppler/trajectory_store.h"

namespace AutoDopplerHelpers {

// The source's position at every video frame between the start and the end time: it travels along the
// path at constant speed and stands level with the transit point at the transit time. The walk
// advances one world unit per step (one square root each) and stops at +-3400000 units, so any speed
// and time span is bounded; frames beyond that limit add no point. The sequence always ends with at
// least one point.
class TrajectoryCalculation {
public:
    static constexpr double kWalkingLimit = 3400000;
    static constexpr double kParameterRange = 14000;

    struct Inputs {
        DopplerPath path;
        TrajectoryPoint transitPoint;
        int speedKmh = 0;
        int framesPerSecond = 30;
        int startTime = 0; // time words; the trigger flag is ignored
        int transitTime = 0;
        int endTime = 0;
    };

    struct Result {
        bool startFound = false;
        bool endFound = false;
        TrajectoryPoint startPoint;
        TrajectoryPoint endPoint;
    };

    // 30 for the codes 0-3 and for any unknown code, 25 for 4, 24 for 5.
    static int framesPerSecond(int frameRateCode);
    // Whole frames in a span of ticks (1/600 s), truncated toward zero in both directions.
    static int frames(int ticks, int fps);

    // Clears the sequence and fills it in time order, index 0 at the start frame.
    static Result run(const Inputs& inputs, Trajectory& points);
};

} // namespace AutoDopplerHelpers
