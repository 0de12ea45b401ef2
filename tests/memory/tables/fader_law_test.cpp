/*
 * Checks the input and output fader laws. Each law turns a fader position into a level value and
 * back, returns a status, and writes its result through a reference. Both laws sit in one table so
 * that every test runs the same checks on each. The tests pin exact table rows, require values
 * that rise strictly with inverses that lead back, and require that an index outside the tables
 * leaves the output untouched.
 */
#include "memory/base/mem_result.h"
#include "memory/tables/fader_law.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FaderLaw;

namespace {

// Pairs a law's name, used in failure messages, with its two conversion functions.
struct Law {
    const char* name;
    int (*positionToValue)(int, int&);
    int (*valueToPosition)(int, int&);
};

const Law kLaws[] = {
    {"input", inFaderPositionToValue, inFaderValueToPosition},
    {"output", outFaderPositionToValue, outFaderValueToPosition},
};

int valueAt(const Law& law, int position)
{
    // Starts at -1 so that a conversion that fails without writing shows as -1 rather than as an
    // old value.
    int value = -1;
    EXPECT_EQ(law.positionToValue(position, value), kMemOk);
    return value;
}

TEST(FaderLawTest, TellingRows)
{
    struct Row {
        const Law& law;
        int position;
        int value;
    };
    // Positions 0 and 1 both give 0 on each law, so a law only starts to rise after position 1.
    const std::vector<int> inputLow = {0, 0, 15, 21, 26, 31, 48, 73, 98, 123, 148};
    const std::vector<int> outputLow = {0, 0, 7, 17, 20, 23, 25, 28, 31};
    for (size_t p = 0; p < inputLow.size(); ++p) {
        EXPECT_EQ(valueAt(kLaws[0], static_cast<int>(p)), inputLow[p]) << "input position " << p;
    }
    for (size_t p = 0; p < outputLow.size(); ++p) {
        EXPECT_EQ(valueAt(kLaws[1], static_cast<int>(p)), outputLow[p]) << "output position " << p;
    }
    for (const Row& row : {Row{kLaws[0], 128, 584}, Row{kLaws[0], 255, 1023}, Row{kLaws[0], 207, 823},
                           Row{kLaws[1], 128, 533}, Row{kLaws[1], 255, 1023}}) {
        EXPECT_EQ(valueAt(row.law, row.position), row.value) << row.law.name << " position " << row.position;
    }
}

// The input law follows the 8-bit level scale: 5 dB steps from -90 dB at position 3 to -50 dB at 11
// land on the input level scale's values (1 dB a value up to 33, 0.2 dB a value above).
TEST(FaderLawTest, InputLawFollowsTheLevelScale)
{
    EXPECT_EQ(valueAt(kLaws[0], 11), 173); // -50 dB
    EXPECT_EQ(valueAt(kLaws[0], 23), 223); // -40 dB
    EXPECT_EQ(valueAt(kLaws[0], 79), 423); // -20 dB
    EXPECT_EQ(valueAt(kLaws[0], 207), 823); // 0 dB, the nominal level
}

TEST(FaderLawTest, LawsRiseAndTheirInversesLeadBack)
{
    for (const Law& law : kLaws) {
        SCOPED_TRACE(law.name);
        int previous = -1;
        // Starts at 1 because position 0 shares value 0 with position 1, which would break the
        // strict rise and send the inverse back to 1 instead of 0.
        for (int position = 1; position < kPositionCount; ++position) {
            const int value = valueAt(law, position);
            EXPECT_GT(value, previous) << position;
            previous = value;
            int back = -1;
            ASSERT_EQ(law.valueToPosition(value, back), kMemOk);
            EXPECT_EQ(back, position);
        }
        int position = -1;
        // The inverse of 0 lands on position 1, the first position counted here, not on 0.
        law.valueToPosition(0, position);
        EXPECT_EQ(position, 1);
        law.valueToPosition(1023, position);
        EXPECT_EQ(position, 255);
        int last = 0;
        // Every value, including those that fall between two table rows, must map to a position no
        // lower than the one before it.
        for (int value = 0; value < kValueCount; ++value) {
            law.valueToPosition(value, position);
            EXPECT_GE(position, last) << value;
            last = position;
        }
    }
}

TEST(FaderLawTest, IndicesOutsideTheTablesAnswerRangeAndLeaveTheOutput)
{
    for (const Law& law : kLaws) {
        // 77 is a marker that must survive the four refused calls.
        int out = 77;
        EXPECT_EQ(law.positionToValue(256, out), kMemErrRange);
        EXPECT_EQ(law.positionToValue(-1, out), kMemErrRange);
        EXPECT_EQ(law.valueToPosition(1024, out), kMemErrRange);
        EXPECT_EQ(law.valueToPosition(-5, out), kMemErrRange);
        EXPECT_EQ(out, 77) << law.name;
    }
    int out = 0;
    // identityConvert passes any int through unchanged, a negative one included.
    EXPECT_EQ(identityConvert(-12345, out), kMemOk);
    EXPECT_EQ(out, -12345);
}

} // namespace
