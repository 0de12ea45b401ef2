#pragma once

#include <cstdint>

// The console's fader laws. Controls move over 0-1023; the memory API passes the position divided
// by 4 (0-255) and the law answers the console's 10-bit fader value. The other direction maps a
// 10-bit value to a position 0-255, which times 4 is the control position (255 giving 1023).
// The input law serves kInputFader, kInFaderGrpMaster and kOutFaderGrpMaster; the output law
// kBusFader, kAUXFader, kMatrixFader and kStereoFader.
//
// An index above the table's last entry (position above 255, value above 1023) or below 0 answers
// kMemErrRange and leaves the output alone; otherwise kMemOk.
namespace FaderLaw {

constexpr int kPositionCount = 256;
constexpr int kValueCount = 1024;

int outFaderPositionToValue(int position, int& value);
int inFaderPositionToValue(int position, int& value);
int outFaderValueToPosition(int value, int& position);
int inFaderValueToPosition(int value, int& position);

// The record value converter that keeps the value (used where an old record holds a value in
// another width only).
int identityConvert(int value, int& out);

} // namespace FaderLaw
