// The preview's motion: still pictures, one-way cycles with their pause, go-and-return with the
// degree's hold at its end, loops, and the offset's circular path.
#include "effects/surround/rotation/frot_motion.h"

#include <gtest/gtest.h>

namespace {

// A motion with every quantity still and the given current values.
FrotMotion stillMotion()
{
    // Zeroing all four speeds before building the tables and restarting gives a motion in which
    // nothing moves. It is returned by value, so each test works on its own motion.
    FrotMotion motion;
    motion.settings().speed = {0, 0, 0, 0};
    motion.buildMotionTables();
    motion.restartCycle();
    return motion;
}

} // namespace

TEST(FrotMotionTest, WithoutSpeedsThePictureShowsTheCurrentValuesAndNoCycleRuns)
{
    // With every speed at 0, restartCycle returns -1 and no cycle runs, while tick still returns
    // the normal interval.
    FrotMotion motion = stillMotion();
    FrotMotion::Settings& s = motion.settings();
    s.radius = FrotMotion::decodeRadius(62);
    s.offsetX = FrotMotion::decodeOffset(126);
    s.offsetY = FrotMotion::decodeOffset(0);
    s.ratio = 18;
    s.degree = 45;
    EXPECT_EQ(motion.restartCycle(), -1);
    EXPECT_FALSE(motion.running());
    EXPECT_EQ(motion.tick(), FrotMotion::kTickInterval);
    const FrotMotion::Frame& f = motion.frame();
    // Values are scaled by 41/63 for the picture. Radius 62 decodes to 63 and draws as 41. Offset
    // 126 decodes to +63, and offset 0 decodes to -63, which draws as +41 because the picture's y
    // axis is flipped. Ratio 18 squashes y to 0.1.
    EXPECT_EQ(f.radius, 41);
    EXPECT_EQ(f.xOffset, 41);
    EXPECT_EQ(f.yOffset, 41) << "y grows downwards";
    EXPECT_NEAR(f.yScale, 0.1, 1e-6);
    EXPECT_EQ(f.degree, 45);
}

TEST(FrotMotionTest, DecodingHoldsValuesToTheirRanges)
{
    // decodeRadius adds one with a floor of 1, decodeOffset subtracts 63 and holds the result to
    // ±63, and decodeSpeed is (value - 64) * 3, so 127 gives 189 and 0 gives -192. A degree step
    // of 0 becomes 1.
    EXPECT_EQ(FrotMotion::decodeRadius(0), 1) << "a key radius of 0 shows as 1";
    EXPECT_EQ(FrotMotion::decodeRadius(-5), 1);
    EXPECT_EQ(FrotMotion::decodeRadius(62), 63);
    EXPECT_EQ(FrotMotion::decodeOffset(200), 63);
    EXPECT_EQ(FrotMotion::decodeOffset(-1), -63);
    EXPECT_EQ(FrotMotion::decodeSpeed(127), 189);
    EXPECT_EQ(FrotMotion::decodeSpeed(0), -192);
    FrotMotion motion;
    motion.setDegreeStep(0);
    EXPECT_EQ(motion.degreeStep(), 1);
}

// Speed +189 one way: 19 ticks, the end picture at key 2 for the pause, then key 1 again.
TEST(FrotMotionTest, AOneWayRadiusPlaysANineteenTickCycleThenPauses)
{
    FrotMotion motion = stillMotion();
    motion.settings().radiusKey[0] = 1;
    motion.settings().radiusKey[1] = 63;
    motion.buildMotionTables();
    motion.settings().speed[FrotMotion::kRadius] = FrotMotion::decodeSpeed(127);
    // A one-way radius makes restartCycle return the pause interval and run a cycle of 3600 / 189
    // = 19 ticks, with the remainder dropped.
    EXPECT_EQ(motion.restartCycle(), FrotMotion::kPauseInterval);
    EXPECT_TRUE(motion.running());
    EXPECT_EQ(motion.cycleLength(), 19);
    // Key 1's radius of 1 draws as 1 * 41 / 63, which integer division makes 0.
    EXPECT_EQ(motion.frame().radius, 0) << "key 1 (radius 1) at the start";
    for (int tick = 0; tick < 19; ++tick)
        ASSERT_EQ(motion.tick(), FrotMotion::kTickInterval) << tick;
    // The tick after the 19th returns the pause interval, shows key 2 and resets the phase to 0,
    // so the tick after it starts the new cycle at 189.
    EXPECT_EQ(motion.tick(), FrotMotion::kPauseInterval);
    EXPECT_EQ(motion.frame().radius, 41) << "the end picture shows key 2";
    EXPECT_EQ(motion.phase(FrotMotion::kRadius), 0) << "the next cycle starts at key 1";
    EXPECT_EQ(motion.tick(), FrotMotion::kTickInterval);
    EXPECT_EQ(motion.phase(FrotMotion::kRadius), 189);
}

TEST(FrotMotionTest, ANegativeOneWaySpeedRunsFromKeyTwoToKeyOne)
{
    FrotMotion motion = stillMotion();
    motion.settings().radiusKey[0] = 1;
    motion.settings().radiusKey[1] = 63;
    motion.buildMotionTables();
    motion.settings().speed[FrotMotion::kRadius] = -189;
    motion.restartCycle();
    // A negative speed starts at kLastPhase, which is key 2, and each tick takes 189 off the
    // phase.
    EXPECT_EQ(motion.phase(FrotMotion::kRadius), FrotMotion::kLastPhase);
    EXPECT_EQ(motion.frame().radius, 41);
    motion.tick();
    EXPECT_EQ(motion.phase(FrotMotion::kRadius), FrotMotion::kLastPhase - 189);
}

// Degree step 1, speed 3 (parameter 65): the upper end holds on the tick that reaches it and on
// three more; below 0 on the way back it turns at phase 10.
TEST(FrotMotionTest, AGoAndReturnDegreeHoldsAtItsEndThenTurns)
{
    FrotMotion motion = stillMotion();
    // decodeSpeed(65) is 3. Mode 1 goes and returns, which is not one-way, so restartCycle reports
    // no cycle.
    motion.settings().speed[FrotMotion::kDegree] = FrotMotion::decodeSpeed(65);
    motion.settings().mode[FrotMotion::kDegree] = 1;
    EXPECT_EQ(motion.restartCycle(), -1) << "no one-way motion, no cycle";
    int ticks = 0;
    // At 3 per tick the phase needs 1200 ticks to reach kWay; the 2000 cap stops a loop that never
    // gets there.
    while (motion.phase(FrotMotion::kDegree) < FrotMotion::kWay && ticks < 2000) {
        motion.tick();
        ++ticks;
    }
    ASSERT_EQ(ticks, 1200);
    for (int hold = 0; hold < 3; ++hold) {
        motion.tick();
        EXPECT_EQ(motion.phase(FrotMotion::kDegree), FrotMotion::kWay) << hold;
    }
    // After the three holds the phase turns and falls by 3 per tick.
    motion.tick();
    EXPECT_EQ(motion.phase(FrotMotion::kDegree), FrotMotion::kWay - 3);
    while (motion.phase(FrotMotion::kDegree) > 3)
        motion.tick();
    motion.tick();
    EXPECT_EQ(motion.phase(FrotMotion::kDegree), 0);
    // The first tick taken at or below 3 lands on 0, the next turns the phase to 10, and from
    // there it climbs by 3 again.
    motion.tick();
    EXPECT_EQ(motion.phase(FrotMotion::kDegree), 10) << "below 0 it turns at 10";
    motion.tick();
    EXPECT_EQ(motion.phase(FrotMotion::kDegree), 13);
}

TEST(FrotMotionTest, LoopsWrapAndGoAndReturnTurnsAtBothEnds)
{
    FrotMotion motion = stillMotion();
    motion.settings().speed[FrotMotion::kOffset] = 189;
    motion.settings().mode[FrotMotion::kOffset] = 2;
    motion.settings().speed[FrotMotion::kRatio] = 189;
    motion.settings().mode[FrotMotion::kRatio] = 1;
    motion.restartCycle();
    for (int tick = 0; tick < 20; ++tick)
        motion.tick();
    // Mode 2 loops: 20 ticks of 189 make 3780, which wraps to 180.
    EXPECT_EQ(motion.phase(FrotMotion::kOffset), (20 * 189) % 3600);
    // Mode 1 stops the ratio at 3599 instead of passing the end, then brings it back down by 189
    // per tick.
    EXPECT_EQ(motion.phase(FrotMotion::kRatio), 3599) << "held at the end, turned";
    motion.tick();
    EXPECT_EQ(motion.phase(FrotMotion::kRatio), 3599 - 189);
}

TEST(FrotMotionTest, ACircularPathBetweenEqualKeysStaysAtTheKey)
{
    FrotMotion motion = stillMotion();
    FrotMotion::Settings& s = motion.settings();
    s.offsetPath = 1;
    s.offsetXKey[0] = s.offsetXKey[1] = 30;
    s.offsetYKey[0] = s.offsetYKey[1] = -20;
    motion.buildMotionTables();
    s.speed[FrotMotion::kOffset] = 30;
    motion.restartCycle();
    for (int tick = 0; tick < 50; ++tick) {
        motion.tick();
        // Equal keys give a path of no size, so the offset stays at the key. An x of 30 draws as
        // 30 * 41 / 63 = 19, and a y of -20 draws as +13 on the flipped picture axis.
        ASSERT_EQ(motion.frame().xOffset, 30 * 41 / 63);
        ASSERT_EQ(motion.frame().yOffset, 20 * 41 / 63);
    }
}

TEST(FrotMotionTest, ACircularPathPassesBothKeys)
{
    FrotMotion motion = stillMotion();
    FrotMotion::Settings& s = motion.settings();
    s.offsetPath = 1;
    s.offsetXKey[0] = -40;
    s.offsetXKey[1] = 40;
    motion.buildMotionTables();
    s.speed[FrotMotion::kOffset] = 180;
    motion.restartCycle();
    // The path starts at key 1, -40, drawn as -26. Ten ticks of 180 reach phase 1800, where the
    // path shows key 2 at +26.
    EXPECT_EQ(motion.frame().xOffset, -40 * 41 / 63);
    for (int tick = 0; tick < 10; ++tick)
        motion.tick();
    EXPECT_EQ(motion.frame().xOffset, 40 * 41 / 63) << "phase 1800 is key 2";
}
