/*
 * Checks the pitch curve computed from a trajectory, and the widget that draws it. StraightRun
 * builds PitchCurve inputs and a TrajectoryCalculation walk over the same times, so compute() gets
 * a trajectory that fits its run. The PitchCurve tests call the static functions directly. The
 * CPitchGraph tests bind the widget to the fixture's unit, set parameters through setFromEditor,
 * put a trajectory into trajectoryStore(kUnit) and then call calculatePitch(). A sample of 32 is
 * the flat line: the tests expect values below it while the source approaches and above it while
 * it recedes.
 */
#include "effects/surround/doppler/pitch_curve.h"
#include "effects/surround/doppler/pitch_graph.h"
#include "effects/surround/doppler/trajectory_calculation.h"

#include "doppler_fixture.h"

#include "support/screenshot.h"
#include "widgets/cached_background.h"

namespace pitch_graph_test {

using namespace AutoDopplerHelpers;
using namespace DopplerTest;

namespace {

constexpr int kSecond = 600;
constexpr int kTransit = 100 * kSecond;

// A straight run along the x axis through the listener, the transit at the listener, one second each
// side, and its trajectory.
struct StraightRun {
    // before and after are tick offsets from kTransit, at kSecond ticks per second. The walk gets
    // the same path, speed and times as the pitch inputs, and its transit point is the origin, so
    // the transit lies on the path.
    explicit StraightRun(int kmh, int before = kSecond, int after = kSecond)
    {
        inputs.doppler = true;
        inputs.path = DopplerPath::fromDegrees(0, 0, {0, 0});
        inputs.speedKmh = kmh;
        inputs.startTime = kTransit - before;
        inputs.transitTime = kTransit;
        inputs.endTime = kTransit + after;
        TrajectoryCalculation::Inputs walk;
        walk.path = inputs.path;
        walk.transitPoint = {0, 0};
        walk.speedKmh = kmh;
        walk.startTime = inputs.startTime;
        walk.transitTime = inputs.transitTime;
        walk.endTime = inputs.endTime;
        TrajectoryCalculation::run(walk, trajectory);
    }

    PitchCurve::Inputs inputs;
    Trajectory trajectory;
};

} // namespace

TEST(PitchCurveTest, ApproachingSoundsHigherAndRecedingLower)
{
    StraightRun run(100);
    const PitchCurve::Result result = PitchCurve::compute(run.inputs, run.trajectory);
    // There are 103 samples whatever the run length. The marker column is 103 × (transit − start)
    // / (end − start) = 103 × 600 / 1200 = 51.5, truncated to 51.
    ASSERT_EQ(result.samples.size(), 103u);
    EXPECT_EQ(result.markerColumn, 51);
    for (int column : {0, 20, 45}) {
        EXPECT_LT(result.samples[size_t(column)], 32) << column;
    }
    for (int column : {56, 80, 102}) {
        EXPECT_GT(result.samples[size_t(column)], 32) << column;
    }
}

TEST(PitchCurveTest, FastestSourceTowardAndAwayFromTheListener)
{
    StraightRun run(1000);
    const PitchCurve::Result result = PitchCurve::compute(run.inputs, run.trajectory);
    // At 1000 km/h the ends of the curve sit far from 32: row 4 while approaching and about row
    // 110 while receding.
    EXPECT_EQ(result.samples.front(), 4) << "ratio 1.817";
    EXPECT_NEAR(result.samples.back(), 110, 1) << "ratio 0.183";
}

TEST(PitchCurveTest, FlatLineWhenNothingShifts)
{
    struct Case {
        const char* what;
        bool doppler;
        int startShift;
        bool emptyTrajectory;
    };
    const Case cases[] = {
        {"Doppler off", false, 0, false},
        {"start not before the end", true, 3 * kSecond, false},
        {"no trajectory", true, 0, true},
    };
    for (const Case& c : cases) {
        StraightRun run(300);
        run.inputs.doppler = c.doppler;
        // Adding 3 s moves the start to transit + 2 s, past the end at transit + 1 s.
        run.inputs.startTime += c.startShift;
        if (c.emptyTrajectory) {
            run.trajectory.clear();
        }
        const PitchCurve::Result result = PitchCurve::compute(run.inputs, run.trajectory);
        EXPECT_EQ(result.samples, std::vector<int>(103, 32)) << c.what;
    }
    StraightRun shortRun(300);
    // Ten points are fewer than the run's frames, and compute still answers with the flat line.
    shortRun.trajectory.resize(10);
    EXPECT_EQ(PitchCurve::compute(shortRun.inputs, shortRun.trajectory).samples, std::vector<int>(103, 32))
        << "a trajectory shorter than the run";
}

TEST(PitchCurveTest, MarkerColumnWithinTheRun)
{
    // The arguments are start, position, end and width. The start gives column 0, the end gives
    // the full width 103, and the midpoint gives 103 × 50 / 100 = 51.5, truncated to 51. Positions
    // outside the run, and a run of zero length, give -1.
    EXPECT_EQ(PitchCurve::markerColumn(100, 100, 200, 103), 0);
    EXPECT_EQ(PitchCurve::markerColumn(100, 200, 200, 103), 103);
    EXPECT_EQ(PitchCurve::markerColumn(100, 150, 200, 103), 51);
    EXPECT_EQ(PitchCurve::markerColumn(100, 250, 200, 103), -1);
    EXPECT_EQ(PitchCurve::markerColumn(100, 50, 200, 103), -1);
    EXPECT_EQ(PitchCurve::markerColumn(100, 100, 100, 103), -1);
    // 0x8000000 & 0x7ffffff is 0, so this is a start of 0 with the position at the start, which
    // gives column 0.
    EXPECT_EQ(PitchCurve::markerColumn(0x8000000 & 0x7ffffff, 0, 10, 103), 0);
}

TEST(PitchCurveTest, RunFramesLeaveOutHours)
{
    // Two seconds plus 40 ticks: the 40 ticks are 40 × 30 / 600 = 2 frames, so 60 + 2 = 62.
    EXPECT_EQ(PitchCurve::runFrames(2 * kSecond + 40, 30), 62);
    EXPECT_EQ(PitchCurve::runFrames(61 * kSecond, 25), 61 * 25);
    // 3601 s counts as 1 s, which is 30 frames, since whole hours are left out.
    EXPECT_EQ(PitchCurve::runFrames(3600 * kSecond + kSecond, 30), 30) << "an hour more adds nothing";
}

namespace {

class PitchGraphTest : public DopplerBindingTest {
protected:
    // trajectoryStore(kUnit) outlives the fixture, so clearing it here keeps one test's trajectory
    // from reaching the next.
    ~PitchGraphTest() override { trajectoryStore(kUnit).clear(); }
};

} // namespace

TEST_F(PitchGraphTest, CalculatesFromTheBoundUnitAndTheStore)
{
    auto* graph = new CPitchGraph(&window, "PitchGraph");
    graph->setGeometry(10, 10, CPitchGraph::kWidth, CPitchGraph::kHeight);
    // Before any calculation the marker is -1 and every sample is 0.
    EXPECT_EQ(graph->markerColumn(), -1);
    EXPECT_EQ(graph->samples(), std::vector<int>(103, 0)) << "row 0 before the first calculation";
    bind();
    setFromEditor(1, 82); // 110 km/h
    setFromEditor(2, 1);
    setFromEditor(5, 3200);
    setFromEditor(6, 3200);
    setFromEditor(7, 180);
    setFromEditor(8, 64);
    graph->setTransitTime(kTransit);
    graph->setEndTime(kTransit + kSecond);
    graph->setStartTime(kTransit - kSecond);
    StraightRun run(110);
    // The widget reads its trajectory from the store for its unit, not from a PitchCurve input.
    trajectoryStore(kUnit) = run.trajectory;
    graph->calculatePitch();
    EXPECT_EQ(graph->markerColumn(), 51);
    EXPECT_LT(graph->samples().front(), 32);
    EXPECT_GT(graph->samples().back(), 32);

    // Parameter 2 at 0 turns the Doppler flag off, which flattens the curve to 32 on the next
    // calculation.
    setFromEditor(2, 0);
    graph->calculatePitch();
    EXPECT_FALSE(graph->dopplerFlag());
    EXPECT_EQ(graph->samples(), std::vector<int>(103, 32));
}

TEST_F(PitchGraphTest, Screenshot)
{
    const QColor panel(24, 30, 40);
    QWidget frame;
    frame.resize(CPitchGraph::kWidth + 8, CPitchGraph::kHeight + 8);
    QPixmap background(frame.size());
    background.fill(panel);
    CachedBackground::setWindowPicture(&frame, background);
    auto* graph = new CPitchGraph(&frame, "PitchGraph");
    graph->setGeometry(4, 4, CPitchGraph::kWidth, CPitchGraph::kHeight);
    api->bindMemoryProxies(&frame, kUnit);
    setFromEditor(1, 110); // 530 km/h
    setFromEditor(2, 1);
    setFromEditor(5, 3200);
    setFromEditor(6, 3200 + 80);
    setFromEditor(7, 180);
    setFromEditor(8, 64);
    graph->setTransitTime(kTransit);
    graph->setEndTime(kTransit + 2 * kSecond);
    graph->setStartTime(kTransit - kSecond);
    TrajectoryCalculation::Inputs walk;
    walk.path = DopplerPath::fromDegrees(0, 0, {0, 80});
    walk.transitPoint = {0, 80};
    walk.speedKmh = 530;
    walk.startTime = kTransit - kSecond;
    walk.transitTime = kTransit;
    walk.endTime = kTransit + 2 * kSecond;
    TrajectoryCalculation::run(walk, trajectoryStore(kUnit));
    graph->calculatePitch();
    // The run spans −1 s to +2 s, so the transit lies a third of the way in: 103 × 600 / 1800 =
    // 34.3, truncated to 34.
    ASSERT_EQ(graph->markerColumn(), 34);

    const Screenshot shot = Screenshot::of(frame, QStringLiteral("auto_doppler_pitch_graph"));
    ASSERT_TRUE(shot.saved());
    EXPECT_TRUE(shot.hasColourNear(QColor(108, 13, 107), 0, QRect(4, 4, 103, 65))) << "the curve";
    // The graph sits 4 pixels into the frame, so its column 34 is frame x 38.
    EXPECT_EQ(shot.at(4 + 34, 4 + 20), QColor(215, 225, 245)) << "the transit marker";
    EXPECT_EQ(shot.at(1, 1), panel) << "the panel around the graph";
}

} // namespace pitch_graph_test
