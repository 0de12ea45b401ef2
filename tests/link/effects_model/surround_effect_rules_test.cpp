// The rules of the surround positional effects: directions, the room's key frames and linked
// divergence, the doppler times and the path point nearest to the listener, the rotation step.
#include "effect_test_support.h"

#include "link/effects_model/surround_effect_rules.h"

#include <cmath>
#include <limits>

namespace surround_effect_rules_test {

using namespace EffectElements;
namespace Rules = SurroundEffectRules;

namespace {

// directionAngle(a, b) gives whole degrees clockwise from +b: (0,5) is 0, (5,0) is 90, (0,-5) is
// 180 and (-5,0) is 270. The origin (0,0) gives 180.
TEST(DirectionAngleTest, OctantsAxesAndTheFullCircle)
{
    struct Case {
        int a;
        int b;
        int degrees;
    };
    // Angles are rounded. (1,2) gives 27 because atan(1/2) is 26.57 degrees. (-1,1000) lies at
    // 359.94, rounds to 360 and is reduced to 0, the same as (1,1000) at 0.06.
    const Case cases[] = {
        {0, 5, 0},     {0, -5, 180},   {0, 0, 180},    {5, 5, 45},     {5, -5, 135},  {-5, -5, 225},
        {-5, 5, 315},  {5, 0, 90},     {-5, 0, 270},   {1, 2, 27},     {2, 1, 63},    {1, -2, 153},
        {-1, -2, 207}, {-2, 1, 297},   {1, 1000, 0},   {-1, 1000, 0},  {-1, -1000, 180}, {126, -1, 90},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::directionAngle(c.a, c.b), c.degrees) << c.a << ", " << c.b;
    }
    // The sweep covers positions -126..126 and requires every result to lie in 0..359.
    for (int a = -126; a <= 126; a += 7) {
        for (int b = -126; b <= 126; b += 5) {
            const int angle = Rules::directionAngle(a, b);
            EXPECT_GE(angle, 0);
            EXPECT_LT(angle, 360) << "a direction of 360 is reduced to 0 (" << a << ", " << b << ")";
        }
    }
}

TEST(CubeRootTest, RealCubeRoots)
{
    EXPECT_NEAR(Rules::cubeRoot(27.0), 3.0, 1e-9);
    EXPECT_NEAR(Rules::cubeRoot(-8.0), -2.0, 1e-9);
    EXPECT_NEAR(Rules::cubeRoot(0.001), 0.1, 1e-9);
    EXPECT_NEAR(Rules::cubeRoot(1e12), 1e4, 1e-5);
    // Zero returns exactly 0 from both functions, and negative inputs keep their sign.
    EXPECT_EQ(Rules::cubeRoot(0.0), 0.0);
    EXPECT_EQ(Rules::cubeRootEstimate(0.0), 0.0);
    EXPECT_NEAR(Rules::cubeRootEstimate(-1e9), -1000.0, 1e-6);
    // For infinity the estimate may come back finite or infinite; the test only needs the call to
    // end. A NaN input gives 0.
    EXPECT_TRUE(std::isfinite(Rules::cubeRootEstimate(std::numeric_limits<double>::infinity()))
                || std::isinf(Rules::cubeRootEstimate(std::numeric_limits<double>::infinity())))
        << "an infinite value ends";
    EXPECT_EQ(Rules::cubeRootEstimate(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(RotationRuleTest, DegreeSnapsToTheStep)
{
    struct Case {
        int step;
        int degree;
        int snapped;
    };
    // The cases fit a step of 45 degrees for index 7 and 120 for index 10. 113/45 ≈ 2.51 rounds to
    // 3, giving 135; 350 rounds to 360 and wraps to 0; 300/120 = 2.5 rounds up to 360 and also
    // wraps to 0. Index 0 leaves the degree as it is, and index 250 snaps 100 to 120 as index 10
    // does.
    const Case cases[] = {{7, 100, 90}, {7, 113, 135}, {7, 350, 0}, {0, 359, 359}, {10, 300, 0},
                          {10, 59, 0},  {10, 61, 120}, {3, 359, 0}, {250, 100, 120}};
    for (const Case& c : cases) {
        EffectUnitValues values = presetValues(64);
        values.values[0] = static_cast<uint16_t>(c.degree);
        values.values[1] = static_cast<uint16_t>(c.step);
        Rules::applyRotationRules(0, values);
        EXPECT_EQ(values.values[0], c.snapped) << "step " << c.step << " degree " << c.degree;
    }
}

class SurroundRulesTest : public EffectMemoryTest {};

TEST_F(SurroundRulesTest, RotationThroughTheModel)
{
    load(0, 64);
    // Edits go through disp->setParameter so that the rules run as they would for a user edit; a
    // return of 1 means the edit was accepted.
    ASSERT_EQ(disp->setParameter(0, 1, 7, 0xFFF), 1); // DEG STEP 45
    ASSERT_EQ(disp->setParameter(0, 0, 113, 0xFFF), 1);
    EXPECT_EQ(word(0, 0), 135);
    ASSERT_EQ(disp->setParameter(0, 30, 1, 0xFFF), 1); // F/R LINK
    ASSERT_EQ(disp->setParameter(0, 28, 20, 0xFFF), 1); // DIV F
    EXPECT_EQ(word(0, 27), 20) << "DIV R follows";
}

TEST_F(SurroundRulesTest, SourceAndListenerFaceEachOther)
{
    load(0, 62); // ROOM ER
    setWord(0, 9, 30);  // a square room
    setWord(0, 12, 2);  // SRC MODE: faces the listener
    setWord(0, 13, 2);  // LIS MODE: faces the source
    setWord(0, 0, 63);
    setWord(0, 4, 63);
    setWord(0, 5, 90);
    // The source is at (63, 40) and the listener at (63, 90). directionAngle(50, 0) = 90, stored
    // as (630 - 90) % 360 = 180. The listener faces the opposite way, 270, stored as (630 - 270) %
    // 360 = 0.
    ASSERT_EQ(disp->setParameter(0, 1, 40, 0xFFF), 1); // SRC F/R: the listener straight in front
    EXPECT_EQ(word(0, 2), (630 - 90) % 360);
    EXPECT_EQ(word(0, 6), (630 - 270) % 360);
    ASSERT_EQ(disp->setParameter(0, 0, 100, 0xFFF), 1); // the source to the right
    EXPECT_EQ(word(0, 2), (630 - Rules::directionAngle(90 - 40, 63 - 100)) % 360);

    // SRC MODE 0 stops the recompute, so moving the source leaves word 2 as it was.
    setWord(0, 12, 0);
    const int fixed = word(0, 2);
    ASSERT_EQ(disp->setParameter(0, 0, 20, 0xFFF), 1);
    EXPECT_EQ(word(0, 2), fixed) << "a manual source keeps its direction";
}

TEST_F(SurroundRulesTest, TheAspectLimitsThePositionsForTheDirections)
{
    // The half-extent falls from 63 at term 10 to 10 at term 40, and terms outside that range are
    // clamped.
    EXPECT_EQ(Rules::roomHalfExtent(10), 63);
    EXPECT_EQ(Rules::roomHalfExtent(40), 10);
    EXPECT_EQ(Rules::roomHalfExtent(0), 63) << "terms outside 10-40 are clamped, never a division by 0";

    EffectUnitValues values = presetValues(62);
    values.values[9] = 0; // ASPECT 1/4: front-rear half-extent 10
    values.values[12] = 2;
    values.values[0] = 63;
    values.values[1] = 20;  // limited to 53
    values.values[4] = 73;
    values.values[5] = 120; // limited to 73
    // With a half-extent of 10, front-rear positions are limited to 63 ± 10 for the direction
    // only. Word 1 at 20 counts as 53 and word 5 at 120 counts as 73, so the angle uses (73 - 53,
    // 73 - 63).
    Rules::applyRoomErRules(memory->elements(), 0, 1, values);
    EXPECT_EQ(values.values[2], (630 - Rules::directionAngle(73 - 53, 73 - 63)) % 360);
    EXPECT_EQ(values.values[1], 20) << "the stored positions are not changed";

    // Even a corrupt aspect word must still yield a direction below 360.
    values.values[9] = 16383; // a corrupt aspect word
    Rules::applyRoomErRules(memory->elements(), 0, 9, values);
    EXPECT_LT(values.values[2], 360);
}

TEST_F(SurroundRulesTest, KeyFramesStayWithinTheFrameLength)
{
    load(0, 62); // FRM LEN 300, KEY1FRM 0, KEY2FRM 300
    // The additional element's parameter 0 holds the second key as last stored.
    ASSERT_EQ(disp->setParameter(0, 22, 250, 0xFFF), 1); // KEY2FRM
    EXPECT_EQ(element(kEffectAdditional).value(0, 0), 250) << "the second key as last stored";
    // The rule keeps KEY1FRM ≤ KEY2FRM ≤ FRM LEN. Raising a key pushes the later values up, and
    // lowering a value pulls the earlier ones down.
    ASSERT_EQ(disp->setParameter(0, 21, 400, 0xFFF), 1); // KEY1FRM moved past KEY2FRM
    EXPECT_EQ(word(0, 21), 400);
    EXPECT_EQ(word(0, 22), 400) << "the second key follows the first";
    EXPECT_EQ(word(0, 20), 400) << "the frame length grows to hold it";
    ASSERT_EQ(disp->setParameter(0, 22, 500, 0xFFF), 1);
    EXPECT_EQ(word(0, 20), 500);
    ASSERT_EQ(disp->setParameter(0, 20, 100, 0xFFF), 1); // the length cut below both keys
    EXPECT_EQ(word(0, 20), 100);
    EXPECT_EQ(word(0, 22), 100);
    EXPECT_EQ(word(0, 21), 100);
    EXPECT_EQ(element(kEffectAdditional).value(0, 0), 100);
    ASSERT_EQ(disp->setParameter(0, 22, 50, 0xFFF), 1); // the second key before the first
    EXPECT_EQ(word(0, 21), 50) << "the first key follows";
}

TEST_F(SurroundRulesTest, LinkedDivergence)
{
    load(0, 62);
    // Words 24 and 25 are DIV F and DIV R. Switching the link on copies DIV F onto DIV R (70
    // becomes 30), and while linked an edit to either is copied to the other.
    setWord(0, 24, 30);
    setWord(0, 25, 70);
    ASSERT_EQ(disp->setParameter(0, 26, 1, 0xFFF), 1); // F/R LINK on
    EXPECT_EQ(word(0, 25), 30);
    ASSERT_EQ(disp->setParameter(0, 25, 80, 0xFFF), 1);
    EXPECT_EQ(word(0, 24), 80);
    ASSERT_EQ(disp->setParameter(0, 26, 0, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(0, 24, 10, 0xFFF), 1);
    EXPECT_EQ(word(0, 25), 80) << "unlinked";

    load(1, 63);
    // On type 63 the link is parameter 14, and the value set through parameter 12 also lands in
    // word 13.
    ASSERT_EQ(disp->setParameter(1, 14, 1, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(1, 12, 44, 0xFFF), 1);
    EXPECT_EQ(word(1, 13), 44);
}

TEST_F(SurroundRulesTest, DopplerTimesStayWithinTheDay)
{
    EffectUnitValues values = presetValues(63);
    // A time is 27 bits: the high 13 sit in bits 0-12 of the first word, beside the flag in bit
    // 13, and the low 14 sit in the second word.
    const auto setTime = [&values](int slot, int32_t time) {
        values.values[static_cast<size_t>(slot)] = static_cast<uint16_t>((time >> 14) & 0x1FFF);
        values.values[static_cast<size_t>(slot + 1)] = static_cast<uint16_t>(time & 0x3FFF);
    };
    const auto time = [&values](int slot) {
        return ((values.values[static_cast<size_t>(slot)] & 0x1FFF) << 14) | values.values[static_cast<size_t>(slot + 1)];
    };
    element(kSetupTimeReference).setValue(0, kTimeRefFrames, 4, 0); // 25 frames: one frame is 24 ticks
    values.values[16] = 0x2000;                                       // the flag in bit 13 of the start
    setTime(16, 51200000);
    // setTime masks the first word to 13 bits, which drops the flag, so the flag is set again
    // after it.
    values.values[16] |= 0x2000;
    // 51200000 lies past the latest start, which comes out as 51120000 less one 24-tick frame.
    Rules::clampDopplerTimes(memory->elements(), 0, 16, values);
    EXPECT_EQ(time(16), 51120000 - 24) << "the latest start";
    EXPECT_EQ(values.values[16] & 0x2000, 0x2000) << "the flag is kept";

    setTime(16, 1000000);
    setTime(18, 1000000 - 900000);
    setTime(20, 1000000 - 5);
    // A, set 900000 before the start, is pulled in to 720000 before it. B, set 5 before the start,
    // is raised to the start, so B less the start, now 0, lands in additional word 1.
    Rules::clampDopplerTimes(memory->elements(), 0, 18, values);
    EXPECT_EQ(time(18), 1000000 - 720000) << "A within twenty minutes";
    EXPECT_EQ(time(20), 1000000) << "B not before the start";
    EXPECT_EQ(element(kEffectAdditional).value(0, 1), 0);

    setTime(16, 100);
    setTime(18, 0);
    setTime(20, 100 + 80000);
    Rules::clampDopplerTimes(memory->elements(), 0, 20, values);
    // B, set 80000 after the start, is clamped to 72000 - 24 after it.
    EXPECT_EQ(time(20), 100 + 72000 - 24);

    // Only the low 14 bits of a second word count: stray high bits never reach the time.
    setTime(16, 5000);
    // The two high bits of the second word are set by hand; after the clamp the word reads only
    // its low 14 bits, 5000.
    values.values[17] |= 0xC000;
    setTime(18, 5000);
    setTime(20, 5000);
    Rules::clampDopplerTimes(memory->elements(), 0, 18, values);
    EXPECT_EQ(time(16), 5000);
    EXPECT_EQ(values.values[17], 5000 & 0x3FFF);
}

TEST_F(SurroundRulesTest, ClosestPointOnAStraightPathIsTheFootOfThePerpendicular)
{
    EffectUnitValues values = presetValues(63);
    // Inputs are centred on 3200 and outputs on 6400. The path passes (100, 50) from the centre
    // along +x, so the foot of the perpendicular from the listener at the origin is (0, 50),
    // stored as (6400, 6450).
    values.values[4] = 3200 + 100; // INFL L/R
    values.values[5] = 3200 + 50;  // INFL F/R
    values.values[6] = 180;        // ANGLE: direction 0 degrees, along +x
    values.values[7] = 64;         // straight
    ASSERT_EQ(Rules::updateDopplerClosestPoint(values), 0);
    EXPECT_EQ(values.values[26], 6400);
    EXPECT_EQ(values.values[27], 6450);

    // Direction 45 degrees through (100, 0) puts the foot at (50, -50), stored as (6450, 6350)
    // within 1 for rounding.
    values.values[6] = 135; // direction 45 degrees
    values.values[5] = 3200;
    ASSERT_EQ(Rules::updateDopplerClosestPoint(values), 0);
    EXPECT_NEAR(values.values[26], 6450, 1);
    EXPECT_NEAR(values.values[27], 6350, 1);
}

TEST_F(SurroundRulesTest, ClosestPointOnACurvedPathIsTheNearestPoint)
{
    struct Case {
        int x;
        int y;
        int angle;
        int curve;
    };
    const Case cases[] = {{3300, 3250, 180, 128}, {3300, 3250, 180, 0}, {2000, 4100, 30, 100},
                          {3200, 3200, 200, 20},  {5000, 1000, 300, 90}, {3250, 3150, 90, 128}};
    for (const Case& c : cases) {
        EffectUnitValues values = presetValues(63);
        values.values[4] = static_cast<uint16_t>(c.x);
        values.values[5] = static_cast<uint16_t>(c.y);
        values.values[6] = static_cast<uint16_t>(c.angle);
        values.values[7] = static_cast<uint16_t>(c.curve);
        ASSERT_EQ(Rules::updateDopplerClosestPoint(values), 0);
        // Brute force over the path: t = k u^2 in the path's frame, turned back to the room.
        const double px = c.x - 3200.0, py = c.y - 3200.0;
        const double theta = (180.0 - c.angle) * 3.14159265358979323846 / 180.0;
        const double k = c.curve < 64 ? -0.005 * std::pow(2.0, (-c.curve - 8) / 8.0)
                                      : 0.005 * std::pow(2.0, (c.curve - 136) / 8.0);
        double best = 1e300, bestX = 0, bestY = 0;
        for (double u = -20000; u <= 20000; u += 0.25) {
            const double t = k * u * u;
            const double x = u * std::cos(theta) - t * std::sin(theta) + px;
            const double y = u * std::sin(theta) + t * std::cos(theta) + py;
            if (x * x + y * y < best) {
                best = x * x + y * y;
                bestX = x;
                bestY = y;
            }
        }
        EXPECT_NEAR(values.values[26], bestX + 6400, 2.0) << c.x << "," << c.y << " angle " << c.angle << " curve " << c.curve;
        EXPECT_NEAR(values.values[27], bestY + 6400, 2.0) << c.x << "," << c.y << " angle " << c.angle << " curve " << c.curve;
    }
}

TEST_F(SurroundRulesTest, TheStoredPointStaysWithinItsWord)
{
    EffectUnitValues values = presetValues(63);
    // Inputs of 16383 lie far outside the room, yet both stored words must still fit in 14 bits.
    values.values[4] = 16383; // a corrupt word far beyond 6400
    values.values[5] = 16383;
    values.values[6] = 180;
    values.values[7] = 64;
    ASSERT_EQ(Rules::updateDopplerClosestPoint(values), 0);
    EXPECT_LE(values.values[26], 0x3FFF);
    EXPECT_LE(values.values[27], 0x3FFF);
}

TEST_F(SurroundRulesTest, DopplerPointFollowsThePathParameters)
{
    load(0, 63);
    setWord(0, 26, 0);
    // A change to INFL L/R recomputes the closest point and writes it to word 26.
    ASSERT_EQ(disp->setParameter(0, 4, 3300, 0xFFF), 1); // INFL L/R
    EXPECT_NE(word(0, 26), 0) << "the point was recomputed and written";

    setWord(0, 26, 0);
    ASSERT_EQ(disp->setParameter(0, 104, 5000, 0xFFF), 1); // the start alone: no recompute
    EXPECT_EQ(word(0, 26), 0);
    // A kind-1 mark on the offsets (set where they arrive from elsewhere) asks for a recompute; the
    // console's element table decides whether kEffectAdditional keeps that kind at all.
    if ((element(kEffectAdditional).markKinds() & 0x002) != 0) {
        element(kEffectAdditional).markValue(0, 0, 0x002);
        ASSERT_EQ(disp->setParameter(0, 104, 6000, 0xFFF), 1);
        EXPECT_NE(word(0, 26), 0) << "the marked offsets ask for a recompute";
        EXPECT_FALSE(element(kEffectAdditional).testMark(0, 0, 0x002, false)) << "and the mark is cleared";
    }
}

} // namespace

} // namespace surround_effect_rules_test
