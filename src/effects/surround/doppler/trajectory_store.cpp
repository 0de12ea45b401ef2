/*
 * Holds each unit's trajectory and revision in one function-local map. Every accessor goes through
 * entry, whose operator[] creates an empty entry with revision 0 for a new unit.
 */
#include "effects/surround/doppler/trajectory_store.h"

#include <map>

namespace AutoDopplerHelpers {

namespace {

struct UnitTrajectory {
    Trajectory points;
    uint64_t revision = 0;
};

UnitTrajectory& entry(int unit)
{
    static std::map<int, UnitTrajectory> store;
    return store[unit];
}

} // namespace

Trajectory& trajectoryStore(int unit)
{
    return entry(unit).points;
}

uint64_t trajectoryRevision(int unit)
{
    return entry(unit).revision;
}

void markTrajectoryChanged(int unit)
{
    ++entry(unit).revision;
}

} // namespace AutoDopplerHelpers
