// The time-code display: the texts of time codes and dates, the throttled repaint, the subscription
// to the console's time stream while visible, and time values read on the MIDI reader thread.
#include "widgets/controls/displays/time_display.h"
#include "widgets/interval_service.h"
#include "memory/tables/named_address_registry.h"

#include "console_cable_fixture.h"
#include "support/thread_guard.h"

#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace time_display_test {

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kTimeReference = CTimeDisplay::kSetupTimeReference;
constexpr int kTimeRefFrames = CTimeDisplay::kTimeRefFrames;

class ManualClock : public IntervalService {
public:
    qint64 now = 100000;
    qint64 nowMs() const override { return now; }
};

TEST(TimeDisplayTextTest, TimeCodesAndDates)
{
    struct Case {
        std::array<uint8_t, 5> time;
        int frames;
        const char* text;
    };
    const Case cases[] = {
        {{0, 10, 5, 30, 12}, 0, "10:05:30.12"},  {{0, 10, 5, 30, 12}, 3, "10:05:30.12."},
        {{0, 10, 5, 30, 12}, 1, "10:05:30.12."}, {{0, 0, 0, 0, 0}, 4, "00:00:00.00"},
        {{1, 15, 82, 1, 31}, 0, "2002.01.31"},   {{7, 15, 82, 12, 1}, 3, "2002.12.01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTimeDisplay::formatTime(c.time, c.frames), QString::fromLatin1(c.text));
    }
}

TEST(TimeDisplayTextTest, UpdateFrequencyAndItsInterval)
{
    struct Case {
        int stored;
        int reads;
        int interval;
    };
    for (const Case& c : {Case{20, 20, 200}, Case{25, 25, 166}, Case{0, 25, 166}, Case{-3, 25, 166},
                          Case{3, 3, 1000}, Case{1, 1, 1000}, Case{4, 4, 1000}, Case{40, 40, 100}}) {
        CTimeDisplay display;
        display.setUpdateFrequency(c.stored);
        EXPECT_EQ(display.updateFrequency(), c.reads) << c.stored;
        EXPECT_EQ(display.repaintInterval(), c.interval) << c.stored;
    }
}

class TimeDisplayTest : public ::testing::Test, protected CableFixture {
protected:
    TimeDisplayTest()
    {
        IntervalService::setCurrent(&clock);
        readOnReaderThread();
        window.resize(200, 60);
        display = new CTimeDisplay(&window, "TimeCode");
        display->setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 20));
        display->setGeometry(QRect(QPoint(0, 0), display->sizeHint()));
        api->bindMemoryProxies(&window, 0);
    }
    ~TimeDisplayTest() override { IntervalService::setCurrent(nullptr); }

    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(drain());
    }
    void setFrames(int setting)
    {
        cable.console.setParameter(kTimeReference, kTimeRefFrames, 0, setting);
        api->setValue(kTimeReference, kTimeRefFrames, 0, setting, api->localMarks(), 0);
    }
    // The console sends its time code; the clock has moved on by milliseconds before it arrives.
    void consoleTick(qint64 milliseconds)
    {
        clock.now += milliseconds;
        cable.console.timeTick();
        EXPECT_TRUE(drain());
    }
    void consoleSends(std::array<uint8_t, 5> time, qint64 milliseconds)
    {
        clock.now += milliseconds;
        cable.sendFromConsole(Sysex::timeData(0, time));
        EXPECT_TRUE(drain());
    }
    std::vector<Bytes> timeRequests() const { return cable.receivedStartingWith({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00}); }

    ManualClock clock;
    QWidget window;
    CTimeDisplay* display = nullptr;
};

TEST_F(TimeDisplayTest, TimeCodeFromTheConsoleIsShownWithTheFramePoint)
{
    setFrames(3);
    showWindow();
    EXPECT_TRUE(display->isSubscribed());
    ASSERT_TRUE(waitUntil([&] { return cable.console.isTimeStreamRunning(); }));
    cable.console.timeCode().set(10, 5, 30, 9, 3); // the tick moves it on by 100 ms: three frames
    consoleTick(300);
    EXPECT_EQ(display->text(), QStringLiteral("10:05:30.12."));
    EXPECT_EQ(display->newDataCount(), 0) << "shown at once: the interval had passed";
    EXPECT_GE(display->paintCount(), 1);
}

// The console's frame setting adds or removes the final point while the clock stands still: the
// text changes and the display repaints without a new time value.
TEST_F(TimeDisplayTest, AFrameSettingFromTheConsoleChangesThePointWithoutANewTimeValue)
{
    setFrames(0);
    showWindow();
    cable.console.timeCode().set(10, 5, 30, 9, 3);
    consoleTick(300);
    ASSERT_TRUE(waitUntil([&] { return display->text() == QStringLiteral("10:05:30.12"); }))
        << display->text().toStdString();
    const int paints = display->paintCount();
    MemAddress address{};
    api->elementAddress(kTimeReference, kTimeRefFrames, &address);
    cable.sendFromConsole(Sysex::parameterChange(0, address.area, address.element, kTimeRefFrames, 0, 1));
    EXPECT_TRUE(waitUntil([&] { return display->text() == QStringLiteral("10:05:30.12."); }))
        << display->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return display->paintCount() > paints; }));
}

TEST_F(TimeDisplayTest, DateIsShownRightAlignedWithTheTimeCode)
{
    showWindow();
    consoleSends({1, 15, 82, 1, 31}, 300);
    EXPECT_EQ(display->text(), QStringLiteral("2002.01.31"));
    EXPECT_EQ(display->newDataCount(), 0);
    const QImage shot = display->grab().toImage();
    // The date ends where the time code would: nothing drawn in the first columns.
    const QColor background = display->palette().color(display->backgroundRole());
    bool leftEmpty = true;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < 8; ++x) {
            leftEmpty = leftEmpty && shot.pixelColor(x, y) == background;
        }
    }
    EXPECT_TRUE(leftEmpty);
}

TEST_F(TimeDisplayTest, RepaintsAreThrottledAndALateValueIsShownByTheNextCheck)
{
    showWindow();
    consoleSends({0, 1, 0, 0, 0}, 300);
    // Let the repaint of that value land: a late paint would count as one within the interval.
    ASSERT_TRUE(drain());
    const int paints = display->paintCount();
    consoleSends({0, 1, 0, 0, 1}, 50);
    consoleSends({0, 1, 0, 0, 2}, 50);
    EXPECT_EQ(display->paintCount(), paints) << "within the interval";
    EXPECT_EQ(display->newDataCount(), 2);
    consoleSends({0, 1, 0, 0, 2}, 150); // the same value again: no new data, but the check repaints
    EXPECT_EQ(display->paintCount(), paints + 1);
    EXPECT_EQ(display->text(), QStringLiteral("01:00:00.02"));
    EXPECT_EQ(display->newDataCount(), 0);
}

TEST_F(TimeDisplayTest, RepeatedValueIsNoNewData)
{
    showWindow();
    consoleSends({0, 2, 0, 0, 0}, 300);
    consoleSends({0, 2, 0, 0, 0}, 10);
    EXPECT_EQ(display->newDataCount(), 0);
}

// The reader thread stays until the display has taken the value, as the MIDI thread does: only the
// posted event orders its writes before the reads here (in a ThreadSanitizer build, its hand-over
// marks), not the thread's end.
TEST_F(TimeDisplayTest, ValuesReadOnTheReaderThreadArriveInsideThePostedEvent)
{
    showWindow();
    const std::array<uint8_t, 5> before = display->timeValue();
    const Bytes message = Sysex::timeData(0, std::array<uint8_t, 5>{0, 3, 4, 5, 6});
    std::atomic<bool> posted{false};
    std::jthread reader([&](const std::stop_token& taken) {
        display->process(message.data(), procRefresh, 0);
        posted.store(true, std::memory_order_relaxed);
        TestThreads::waitForStop(taken);
    });
    EXPECT_TRUE(pollUntil([&] { return posted.load(std::memory_order_relaxed); }));
    EXPECT_EQ(display->timeValue(), before) << "nothing taken on the reader thread";
    EXPECT_TRUE(waitUntil([&] { return display->timeValue()[1] == 3; }));
    reader.request_stop();
    reader.join();
}

TEST_F(TimeDisplayTest, HiddenDisplayLeavesTheStreamAndTheSubscriptionIsRenewed)
{
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return timeRequests().size() == 1; }));
    consoleSends({0, 4, 0, 0, 0}, 8001);
    ASSERT_TRUE(waitUntil([&] { return timeRequests().size() == 2; })) << "renewed after 8 s";

    display->hide();
    EXPECT_FALSE(display->isSubscribed());
    ASSERT_TRUE(waitUntil([&] { return !cable.console.isTimeStreamRunning(); }));
}

} // namespace

} // namespace time_display_test
