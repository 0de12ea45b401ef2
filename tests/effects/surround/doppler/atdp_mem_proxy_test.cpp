/*
 * Tests for the proxy that reads and writes one effect unit's Doppler parameters in editor memory.
 * Static conversions are checked on their own: curvature codes, curvature back to codes, and speed
 * indices to km/h. The fixture binds a proxy to kUnit and fills that unit's trajectory store.
 * Parameters are set as the editor would, and the tests then check what the proxy reads, what it
 * writes back to memory and what reaches the console. sourcePosition answers from a per-frame
 * cache until markTrajectoryChanged announces a new calculation, so tests that edit the store
 * directly must announce it.
 */
#include "effects/surround/doppler/atdp_mem_proxy.h"

#include "doppler_fixture.h"

#include <cmath>

using namespace AutoDopplerHelpers;
using namespace DopplerTest;

namespace {

// Values of parameter 9, the transport mode: return to zero rewinds the frame counter in parameter
// 31, and play and stop keep it.
constexpr int kRtz = 2;
constexpr int kPlay = 1;
constexpr int kStop = 0;

// Each test gets a proxy already bound to kUnit. The destructor empties the shared trajectory
// store so that points do not carry over into the next test.
class ProxyTest : public DopplerBindingTest {
protected:
    ProxyTest() { proxy.setMemoryAPI(api.get(), kUnit); }
    ~ProxyTest() override { trajectoryStore(kUnit).clear(); }

    // Point i is (i, 10 i), so a frame number can be read straight off the returned point: frame 4
    // gives (4, 40).
    void fillTrajectory(int count)
    {
        Trajectory& points = trajectoryStore(kUnit);
        points.clear();
        for (int i = 0; i < count; ++i) {
            points.push_back({double(i), double(10 * i)});
        }
        // Without this announcement the proxy could keep answering from points it cached before
        // the store was refilled.
        markTrajectoryChanged(kUnit);
    }

    CATDPMemProxy proxy;
};

} // namespace

// Code 64 is straight. Codes below it bend one way and codes above bend the other way. Code 0
// reaches -0.0025, but 127 only about 0.00229, because 127 lies 63 steps above the centre while 0
// lies 64 below it.
TEST(ATDPCodes, CurvatureCodesBendBothWaysAboutStraight)
{
    EXPECT_EQ(CATDPMemProxy::curvatureOfCode(64), 0.0);
    const double below = CATDPMemProxy::curvatureOfCode(63);
    const double above = CATDPMemProxy::curvatureOfCode(65);
    EXPECT_LT(below, 0);
    EXPECT_GT(above, 0);
    EXPECT_NEAR(-below, above, 1e-15) << "63 and 65: same size, opposite sign";
    EXPECT_NEAR(above, 0.0000106, 0.0000001);
    EXPECT_NEAR(CATDPMemProxy::curvatureOfCode(0), -0.0025, 1e-12);
    EXPECT_NEAR(CATDPMemProxy::curvatureOfCode(127), 0.00229, 0.00001);
    EXPECT_NEAR(CATDPMemProxy::curvatureOfCode(56), -0.0000195, 0.0000001);
}

// codeOfCurvature does not clamp its result: 0.005 gives 136 and -0.005 gives a negative code, so
// callers must keep codes within 0..127 themselves. Converting a code to curvature and back lands
// within one of where it started.
TEST(ATDPCodes, CoefficientsGiveCodesWithoutARangeOfTheirOwn)
{
    EXPECT_EQ(CATDPMemProxy::codeOfCurvature(0), 64);
    EXPECT_EQ(CATDPMemProxy::codeOfCurvature(0.005), 136);
    EXPECT_EQ(CATDPMemProxy::codeOfCurvature(-0.0025), 0);
    EXPECT_LT(CATDPMemProxy::codeOfCurvature(-0.005), 0);
    for (int code : {10, 40, 90, 120}) {
        const int back = CATDPMemProxy::codeOfCurvature(CATDPMemProxy::curvatureOfCode(code));
        EXPECT_NEAR(back, code, 1) << code;
    }
}

// Each pair of neighbouring indices (27/28, 57/58, 89/90, 103/104) has its two speeds checked.
// Indices outside 0..127 clamp to the end speeds: -5 gives 3 km/h, and 128 and 5000 give 1000
// km/h.
TEST(ATDPCodes, SpeedTableAndClampedIndices)
{
    struct Case {
        int index;
        int kmh;
    };
    const Case cases[] = {{0, 3}, {27, 30}, {28, 32}, {57, 90}, {58, 93}, {89, 170}, {90, 175},
                          {92, 190}, {103, 300}, {104, 330}, {127, 1000}, {-5, 3}, {128, 1000}, {5000, 1000}};
    for (const Case& c : cases) {
        EXPECT_EQ(CATDPMemProxy::speedOfIndex(c.index), c.kmh) << c.index;
    }
}

// Parameters 27 and 28 hold the transit point with a bias of 6400, so 6400 is the origin. A stored
// 0 does not mean -6400; it reads as (0, 50), which is five metres ahead in tenths of a metre.
TEST_F(ProxyTest, TransitPointStoredZeroStandsFiveMetresAhead)
{
    setFromEditor(27, 0);
    setFromEditor(28, 0);
    EXPECT_EQ(proxy.transitPoint(), (TrajectoryPoint{0, 50}));
    setFromEditor(27, 6400);
    setFromEditor(28, 6400);
    EXPECT_EQ(proxy.transitPoint(), (TrajectoryPoint{0, 0}));
}

// Worked biases: speed index 58 is 93 km/h. Offset 3300/3150 minus 3200 gives (100, -50). Rotation
// 270 minus 180 gives 90. The curvature code is passed through unchanged.
TEST_F(ProxyTest, ReadersApplyTheirBiases)
{
    setFromEditor(1, 58);
    setFromEditor(5, 3300);
    setFromEditor(6, 3150);
    setFromEditor(7, 270);
    setFromEditor(8, 65);
    EXPECT_EQ(proxy.speedKmh(), 93);
    EXPECT_EQ(proxy.offset(), (TrajectoryPoint{100, -50}));
    EXPECT_EQ(proxy.rotation(), 90);
    EXPECT_EQ(proxy.curvatureCode(), 65);
    EXPECT_DOUBLE_EQ(proxy.curvature(), CATDPMemProxy::curvatureOfCode(65));
}

// The bias is added before the result is cut to an integer: 3200 - 120.7 = 3079.3 gives 3079, 3200
// + 45.9 gives 3245, and 180 - 33.9 = 146.1 gives 146. Memory changes at once, while the console
// gets the values later, so the test waits for them.
TEST_F(ProxyTest, WritersReachTheConsole)
{
    proxy.setOffset({-120.7, 45.9});
    proxy.setRotation(-33.9);
    proxy.setCurvature(0);
    EXPECT_EQ(memoryValue(5), 3079) << "truncated toward zero";
    EXPECT_EQ(memoryValue(6), 3245);
    EXPECT_EQ(memoryValue(7), 146);
    EXPECT_EQ(memoryValue(8), 64);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(7) == 146 && consoleValue(6) == 3245; }));
}

// The flag and the time are split into two 14-bit halves: 40000 >> 14 = 2 goes in parameter 17,
// and 40000 & 0x3fff goes in 18. The flag surfaces as 0x2000 in the high half, so it sits at bit
// 27 of the word.
TEST_F(ProxyTest, TimeWordsCarryTheTriggerFlagInTheHighHalf)
{
    const int time = 40000; // bits 14-26: 2, low 6768
    proxy.setStartTime(CATDPMemProxy::kTriggerFlag | time);
    EXPECT_EQ(memoryValue(17), 0x2000 | (time >> 14));
    EXPECT_EQ(memoryValue(18), time & 0x3fff);
    EXPECT_EQ(proxy.startTime(), CATDPMemProxy::kTriggerFlag | time);
    EXPECT_EQ(proxy.startTime() & CATDPMemProxy::kTimeMask, time);
}

// With no points, the source stands at the transit point (bias 6400 removed, giving (120, -80)).
// Even in return-to-zero mode the frame counter is left at 5.
TEST_F(ProxyTest, EmptyTrajectoryGivesTheTransitPointAndWritesNothing)
{
    trajectoryStore(kUnit).clear();
    markTrajectoryChanged(kUnit);
    setFromEditor(9, kRtz);
    setFromEditor(31, 5);
    setFromEditor(27, 6400 + 120);
    setFromEditor(28, 6400 - 80);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{120, -80}));
    EXPECT_EQ(memoryValue(31), 5);
}

// In return-to-zero mode each call answers with point 0 and writes frame 0 back, whatever frame
// was set before.
TEST_F(ProxyTest, ReturnToZeroAlwaysGivesTheFirstPointAndRewinds)
{
    fillTrajectory(10);
    setFromEditor(9, kRtz);
    for (int frame : {5, 7}) {
        setFromEditor(31, frame);
        EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{0, 0}));
        EXPECT_EQ(memoryValue(31), 0) << "written back to 0 on every request";
    }
}

// In play mode without the trigger, frame 4 gives point (4, 40). Once the start time carries
// kTriggerFlag, the same call rewinds as return to zero does.
TEST_F(ProxyTest, PlayWithTheTriggerFlagRewindsToo)
{
    fillTrajectory(10);
    setFromEditor(9, kPlay);
    setFromEditor(31, 4);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{4, 40})) << "no trigger: the current frame";
    proxy.setStartTime(CATDPMemProxy::kTriggerFlag | 1000);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{0, 0}));
    EXPECT_EQ(memoryValue(31), 0);
}

// When a flag pointer is passed, the proxy only reports that a rewind is due and leaves parameter
// 31 at 6. Writing the rewind is then the caller's job.
TEST_F(ProxyTest, DeferredRewindOnlyReportsTheWrite)
{
    fillTrajectory(10);
    setFromEditor(9, kRtz);
    setFromEditor(31, 6);
    bool rewind = false;
    EXPECT_EQ(proxy.sourcePosition(&rewind), (TrajectoryPoint{0, 0}));
    EXPECT_TRUE(rewind);
    EXPECT_EQ(memoryValue(31), 6) << "the caller writes later";
}

// Frame 25 of a 10-point path clamps to the last point, (9, 90). The frame counter itself is not
// corrected.
TEST_F(ProxyTest, CurrentFrameBeyondTheEndGivesTheLastPoint)
{
    fillTrajectory(10);
    setFromEditor(9, kStop);
    setFromEditor(31, 25);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{9, 90}));
    EXPECT_EQ(memoryValue(31), 25);
}

// The store is changed behind the proxy's back. The second call still returns the cached (3, 30),
// and only after markTrajectoryChanged is the changed point read.
TEST_F(ProxyTest, RepeatedFrameIsAnsweredFromTheCacheUntilTheTrajectoryChanges)
{
    fillTrajectory(10);
    setFromEditor(9, kStop);
    setFromEditor(31, 3);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{3, 30}));
    trajectoryStore(kUnit)[3] = {-1, -1}; // not announced: the store is not read again
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{3, 30}));
    markTrajectoryChanged(kUnit);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{-1, -1})) << "a new calculation is followed";
}

// Checks that a fresh proxy has no cached point for frame 0: the first request reads (7, 8) from
// the store.
TEST_F(ProxyTest, FirstRequestForFrameZeroReadsTheStore)
{
    fillTrajectory(4);
    trajectoryStore(kUnit)[0] = {7, 8};
    setFromEditor(9, kStop);
    setFromEditor(31, 0);
    EXPECT_EQ(proxy.sourcePosition(), (TrajectoryPoint{7, 8}));
}

// With no memory API bound, the setters change nothing, the time readers give 0, and the position
// is the transit point read from stored zeros, (0, 50).
TEST_F(ProxyTest, UnboundProxyReadsZeroAndWritesNothing)
{
    CATDPMemProxy unbound;
    unbound.setStartTime(1000);
    unbound.setOffsetX(10);
    EXPECT_EQ(unbound.startTime(), 0);
    EXPECT_EQ(unbound.timeRefFrames(), 0);
    EXPECT_EQ(unbound.sourcePosition(), (TrajectoryPoint{0, 50})) << "the transit point's stand-in";
}

// attachToCurrentUnit takes both the unit and the memory API from the given API.
TEST_F(ProxyTest, AttachesToTheCurrentEffectUnit)
{
    CATDPMemProxy current;
    current.attachToCurrentUnit(api.get());
    EXPECT_EQ(current.unit(), api->currentEffectUnit());
    EXPECT_EQ(current.memoryAPI(), api.get());
}
