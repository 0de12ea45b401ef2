/*
 * Builds both group level laws at compile time from runs of equal dB steps, with static_asserts
 * pinning their segment ends, and maps a level back to a position by halving the range.
 * groupFaderPosition settles the off and unchanged cases directly. Otherwise it adds the moved
 * fader's change in level to the member's group level and searches for the nearest position to
 * that sum.
 */
#include "memory/tables/group_fader_law.h"

#include <cstdlib>

namespace GroupFaderLaw {
namespace {

// A run of positions up to lastPosition, each step hundredths of a dB above the one before.
struct Segment {
    int lastPosition;
    int step;
};

// Position 0 is off and position 1 is firstLevel; each segment fills positions up to its
// lastPosition by adding step to the level before. For example, input {15, 300} writes positions
// 2-15, so position 15 is -13800 + 14 * 300 = -9600.
template <size_t N>
constexpr LevelTable buildLaw(int firstLevel, const std::array<Segment, N>& segments)
{
    LevelTable levels{};
    levels[0] = kOffLevel;
    levels[1] = static_cast<int16_t>(firstLevel);
    int position = 1;
    for (const Segment& segment : segments) {
        for (; position < segment.lastPosition; ++position) {
            levels[static_cast<size_t>(position + 1)] = static_cast<int16_t>(levels[static_cast<size_t>(position)] + segment.step);
        }
    }
    return levels;
}

constexpr LevelTable kInputLevels = buildLaw(-13800, std::array<Segment, 5>{{
    {15, 300}, {33, 100}, {223, 20}, {423, 10}, {1023, 5},
}});

constexpr LevelTable kOutputLevels = buildLaw(-13800, std::array<Segment, 6>{{
    {3, 200}, {35, 100}, {83, 50}, {223, 20}, {423, 10}, {1023, 5},
}});

// An edited step list that misses these documented levels stops the build instead of shifting the
// law silently.
static_assert(kInputLevels[15] == -9600 && kInputLevels[33] == -7800 && kInputLevels[223] == -4000);
static_assert(kInputLevels[423] == -2000 && kInputLevels[823] == 0 && kInputLevels[1023] == 1000);
static_assert(kOutputLevels[3] == -13400 && kOutputLevels[35] == -10200 && kOutputLevels[83] == -7800);
static_assert(kOutputLevels[223] == -5000 && kOutputLevels[423] == -3000 && kOutputLevels[1023] == 0);

} // namespace

const LevelTable& inputLevels()
{
    return kInputLevels;
}

const LevelTable& outputLevels()
{
    return kOutputLevels;
}

int nearestFaderPosition(int target, const LevelTable& levels)
{
    int low = 0;
    int high = kTopPosition;
    // The loop ends when low and high are adjacent or a level matches exactly. For example, on the
    // input law a target of -9550 lies between -9600 (position 15) and -9500 (position 16).
    while (high - low >= 2) {
        const int mid = (low + high) / 2;
        const int level = levels[static_cast<size_t>(mid)];
        if (target > level) {
            low = mid;
        } else if (target == level) {
            return mid;
        } else {
            high = mid;
        }
    }
    const int below = std::abs(target - levels[static_cast<size_t>(low)]);
    const int above = std::abs(levels[static_cast<size_t>(high)] - target);
    // On a tie below equals above, so the higher position wins: -9550 answers 16.
    return below < above ? low : high;
}

int groupFaderPosition(int moved, int movedLevel, int memberLevel, const LevelTable& levels)
{
    // This check comes first, so a fader moved back to its group position restores the member's
    // group position exactly, including when both are 0.
    if (moved == movedLevel) {
        return memberLevel;
    }
    if (moved == 0) {
        return 0;
    }
    if (movedLevel == memberLevel) {
        return moved;
    }
    if (movedLevel == 0) {
        return kTopPosition;
    }
    if (memberLevel == 0) {
        return 0;
    }
    // The lookup clamps positions to 0-1023 before reading the table.
    auto at = [&levels](int position) {
        return static_cast<int>(levels[static_cast<size_t>(position < 0 ? 0 : position > kTopPosition ? kTopPosition : position)]);
    };
    // Input law example: moved 823 (0 dB), movedLevel 423 (-20 dB), memberLevel 223 (-40 dB) give
    // 0 + 2000 - 4000 = -2000 dB, which is position 423.
    return nearestFaderPosition(at(moved) - at(movedLevel) + at(memberLevel), levels);
}

} // namespace GroupFaderLaw
