#pragma once

#include <array>
#include <cstdint>

// The level laws of the fader groups: for every fader position 0-1023 its level in 0.01 dB, position 0
// being off (-32768). Both laws rise strictly. A group member follows a moved fader by the change in
// level, so that it keeps the level difference it had when the group levels were taken.
namespace GroupFaderLaw {

constexpr int kPositions = 1024;
constexpr int kTopPosition = kPositions - 1;
constexpr int16_t kOffLevel = -32768;

using LevelTable = std::array<int16_t, kPositions>;

// Input law: -138.00 dB at position 1, 0.00 dB at 823, +10.00 dB at 1023.
const LevelTable& inputLevels();
// Output law: -138.00 dB at position 1, 0.00 dB at 1023.
const LevelTable& outputLevels();

// The position whose level is nearest to target (a tie gives the higher position), found by halving
// the range 0-1023.
int nearestFaderPosition(int target, const LevelTable& levels);

// Where a group member's fader goes when another member moves to position moved: the moved fader's
// group level is movedLevel, the member's memberLevel (positions taken when the group was set up).
// A member whose group level was 0 stays at 0; a moved fader whose group level was 0 sends the others
// to the top. The answer lies in 0-1023.
int groupFaderPosition(int moved, int movedLevel, int memberLevel, const LevelTable& levels);

} // namespace GroupFaderLaw
