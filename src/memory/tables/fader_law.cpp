#include "memory/tables/fader_law.h"

#include "memory/base/mem_result.h"

#include <array>
#include <cstddef>

namespace FaderLaw {
namespace {

using PositionTable = std::array<uint16_t, kPositionCount>;
using ValueTable = std::array<uint8_t, kValueCount>;

struct LawRow {
    int position;
    int value;
};

#define FADER_LAW(position, value) LawRow{position, value},
constexpr LawRow kInputRows[] = {
#include "data/fader_law_input.inc"
};
constexpr LawRow kOutputRows[] = {
#include "data/fader_law_output.inc"
};
#undef FADER_LAW

consteval PositionTable positionTable(const LawRow (&rows)[kPositionCount])
{
    PositionTable table{};
    for (int p = 0; p < kPositionCount; ++p) {
        table[p] = static_cast<uint16_t>(rows[p].value);
    }
    return table;
}

// A law is usable when its rows are in position order, rise from 0 (positions 0 and 1) to 1023
// (position 255), and rise strictly from position 1 on, so that every position's value leads back
// to that position.
consteval bool isLaw(const LawRow (&rows)[kPositionCount])
{
    if (rows[0].value != 0 || rows[1].value != 0 || rows[kPositionCount - 1].value != kValueCount - 1) {
        return false;
    }
    for (int p = 0; p < kPositionCount; ++p) {
        if (rows[p].position != p || rows[p].value < 0 || rows[p].value >= kValueCount) {
            return false;
        }
        if (p >= 2 && rows[p].value <= rows[p - 1].value) {
            return false;
        }
    }
    return true;
}
static_assert(isLaw(kInputRows), "input fader law rows must be a rising law");
static_assert(isLaw(kOutputRows), "output fader law rows must be a rising law");

// std::abs is not constexpr on every standard library we build with.
constexpr int distance(int a, int b) { return a > b ? a - b : b - a; }

// Each value maps to the position whose value is nearest, the higher position on a tie, so that
// a position's own value maps back to it and value 0 maps to position 1.
consteval ValueTable inverseTable(const PositionTable& law)
{
    ValueTable table{};
    int position = 0;
    for (int value = 0; value < kValueCount; ++value) {
        while (position + 1 < kPositionCount
               && distance(law[position + 1], value) <= distance(law[position], value)) {
            ++position;
        }
        table[value] = static_cast<uint8_t>(position);
    }
    return table;
}

constexpr PositionTable kInputLaw = positionTable(kInputRows);
constexpr PositionTable kOutputLaw = positionTable(kOutputRows);
constexpr ValueTable kInputInverse = inverseTable(kInputLaw);
constexpr ValueTable kOutputInverse = inverseTable(kOutputLaw);

template<typename Table>
int lookUp(const Table& table, int index, int& out)
{
    if (index < 0 || index >= static_cast<int>(table.size())) {
        return kMemErrRange;
    }
    out = table[static_cast<size_t>(index)];
    return kMemOk;
}

} // namespace

int outFaderPositionToValue(int position, int& value) { return lookUp(kOutputLaw, position, value); }
int inFaderPositionToValue(int position, int& value) { return lookUp(kInputLaw, position, value); }
int outFaderValueToPosition(int value, int& position) { return lookUp(kOutputInverse, value, position); }
int inFaderValueToPosition(int value, int& position) { return lookUp(kInputInverse, value, position); }

int identityConvert(int value, int& out)
{
    out = value;
    return kMemOk;
}

} // namespace FaderLaw
