#pragma once

#include <cstdint>
#include <deque>

namespace AutoDopplerHelpers {

// One position of the moving source, in world units (0.1 m), listener at the origin, y forwards.
struct TrajectoryPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const TrajectoryPoint&, const TrajectoryPoint&) = default;
};

using Trajectory = std::deque<TrajectoryPoint>;

// The source's position at every video frame from the start frame (index 0) to the end frame of an
// effect unit, as the last trajectory calculation for that unit found it. One table per process,
// shared by every editor window; a unit's sequence is made empty on first use and outlives its
// editors. User-interface thread only (no lock).
Trajectory& trajectoryStore(int unit);

// A count that a calculation raises whenever it refills a unit's sequence, so that readers who keep a
// point of it know when theirs is stale.
uint64_t trajectoryRevision(int unit);
void markTrajectoryChanged(int unit);

} // namespace AutoDopplerHelpers
