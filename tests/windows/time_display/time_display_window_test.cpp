/*
 * Tests the timecode counter window against a simulated console reached through the mixer fixture.
 * A manual clock replaces the interval service, so time moves only when a test adds to it. The
 * fixture opens the window in the factory's order, then pushes console time values and settings.
 * It then waits for the display text, paint count and stream state to follow.
 */
#include "windows/mixer/time_display/time_display.h"

#include "support/screenshot.h"
#include "widgets/controls/displays/time_display.h"
#include "widgets/interval_service.h"

#include "mixer_console_fixture.h"

#include <QLayout>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace MixerTest;
using LinkTest::waitUntil;

namespace {

// Setting path passed to consoleSets: 1 makes the display end with an extra point and 0 removes it
// again.
const QString kFrames = QStringLiteral("00kSetupTimeReference/kTimeRefFrames");

// nowMs returns whatever a test last stored, so repaint timing never depends on the wall clock.
class ManualClock : public IntervalService {
public:
    qint64 now = 100000;
    qint64 nowMs() const override { return now; }
};

// The window opened as the window factory opens it: bound, set up, then shown.
class TimeDisplayWindowTest : public ::testing::Test, protected MixerConsoleFixture {
protected:
    TimeDisplayWindowTest() { IntervalService::setCurrent(&clock); }
    ~TimeDisplayWindowTest() override
    {
        // A test may already have deleted the window; the QPointer is then null and deleting null
        // does nothing. The window goes before the clock is uninstalled.
        delete window.data();
        IntervalService::setCurrent(nullptr);
    }
    void open()
    {
        // Proxies are bound before postInitialize, and showing comes last; the stream is only
        // expected once the window is exposed.
        api->bindMemoryProxies(window.data(), 0);
        window->postInitialize(*api);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        ASSERT_TRUE(waitUntil([&] { return cable.console.isTimeStreamRunning(); }));
    }
    // The console's clock at a time; the next tick sends it (moved on by the tick), a repaint
    // interval later. Waits until the hours, minutes and seconds show.
    void consoleSendsTime(int hours, int minutes, int seconds, int frames, const QString& expected)
    {
        cable.console.timeCode().set(hours, minutes, seconds, frames, 0);
        // One second of manual time per call keeps each tick at least one repaint interval after
        // the last.
        clock.now += 1000;
        cable.console.timeTick();
        // Only the prefix is matched, since the frame digits after the point can vary.
        ASSERT_TRUE(waitUntil([&] { return window->display()->text().startsWith(expected); }))
            << window->display()->text().toStdString();
    }

    ManualClock clock;
    QPointer<TimeDisplay> window = new TimeDisplay;
};

TEST_F(TimeDisplayWindowTest, AFixedWindowOfGreenDigitsOnBlack)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("TimeDisplay"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Timecode Counter"));
    EXPECT_EQ(window->display()->objectName(), QStringLiteral("cTimeDisplay1"));
    EXPECT_EQ(window->layout()->objectName(), QStringLiteral("TimeDisplayLayout"));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(window->size(), window->display()->sizeHint());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->display()->font().pointSize(), TimeDisplay::kDigitPoints);
    EXPECT_EQ(window->display()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(TimeDisplayWindowTest, ShowsTheStreamedTimeCodeAndClosingEndsTheStream)
{
    open();
    consoleSendsTime(1, 2, 3, 4, QStringLiteral("01:02:03."));
    EXPECT_GE(window->display()->paintCount(), 1);
    consoleSendsTime(1, 2, 4, 0, QStringLiteral("01:02:04."));
    window->close();
    // After close the window is destroyed, and the stream must stop without a further hide.
    delete window.data();
    EXPECT_TRUE(waitUntil([&] { return !cable.console.isTimeStreamRunning(); }));
}

TEST_F(TimeDisplayWindowTest, HidingTheWindowStopsTheStreamAndShowingResumesIt)
{
    open();
    window->hide();
    EXPECT_TRUE(waitUntil([&] { return !cable.console.isTimeStreamRunning(); }));
    window->show();
    EXPECT_TRUE(waitUntil([&] { return cable.console.isTimeStreamRunning(); }));
}

// The frame setting decides the final point; a change shows at once, before the next time value.
TEST_F(TimeDisplayWindowTest, TheFrameSettingAddsAndRemovesTheFinalPointAtOnce)
{
    open();
    consoleSendsTime(10, 5, 30, 12, QStringLiteral("10:05:30."));
    const QString shown = window->display()->text();
    // Nine characters of "10:05:30." plus two frame digits give 11.
    ASSERT_EQ(shown.size(), 11);
    const int paints = window->display()->paintCount();
    ASSERT_TRUE(consoleSets(kFrames, 1));
    EXPECT_TRUE(waitUntil([&] { return window->display()->text() == shown + QLatin1Char('.'); }));
    // The added point must cause a repaint without any new time value.
    EXPECT_TRUE(waitUntil([&] { return window->display()->paintCount() > paints; }));
    ASSERT_TRUE(consoleSets(kFrames, 0));
    EXPECT_TRUE(waitUntil([&] { return window->display()->text() == shown; }));
}

TEST_F(TimeDisplayWindowTest, Screenshot)
{
    open();
    consoleSendsTime(12, 34, 56, 21, QStringLiteral("12:34:56."));
    const Screenshot shot = Screenshot::of(*window, QStringLiteral("time_display_window"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), window->size());
    EXPECT_TRUE(shot.hasColourNear(QColor(0, 255, 0), 30));
    // The pixel at (1,1) lies in the black background, away from the green digits.
    EXPECT_EQ(shot.at(1, 1), QColor(0, 0, 0));
}

} // namespace
