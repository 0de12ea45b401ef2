/*
 * Stacks two time displays in a window and feeds one a time code and the other a date through
 * process, each after the hand-moved clock has advanced. It checks their texts, saves a
 * screenshot, and finds digit-coloured pixels in each display's area. Finally it compares the lit
 * columns: the date must start well right of the time code and end near where the time code ends.
 * The manual clock is made current before any display exists and cleared only after the inner
 * scope has destroyed the window and fixture.
 */
#include "widgets/controls/displays/time_display.h"
#include "widgets/interval_service.h"

#include "console_cable_fixture.h"
#include "support/screenshot.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace LinkTest;
using namespace ControlTest;

namespace {

// Interval service whose time is only what the test writes into now, so throttling sees exactly
// the milliseconds the test adds.
class ManualClock : public IntervalService {
public:
    qint64 now = 100000;
    qint64 nowMs() const override { return now; }
};

// Set as every display's WindowText; all the pixel searches below look for colours near it.
const QColor kDigits(90, 255, 120);

// The dark Window colour against kDigits makes lit digit pixels stand apart from the background;
// the parent owns the display.
CTimeDisplay* timeDisplay(QWidget* parent)
{
    auto* display = new CTimeDisplay(parent, "TimeCode");
    display->setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 28));
    QPalette palette = display->palette();
    palette.setColor(QPalette::Window, QColor(10, 12, 10));
    palette.setColor(QPalette::WindowText, kDigits);
    display->setPalette(palette);
    return display;
}

} // namespace

// The time-code window's display: the console's time code with the frame point, and under it a
// date the console sent, ending where the time code ends.
TEST(TimeDisplayScreenshot, TimeCodeAndDate)
{
    ManualClock clock;
    IntervalService::setCurrent(&clock);
    {
        CableFixture fixture;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(6, 6, 6, 6);
        CTimeDisplay* time = timeDisplay(&window);
        CTimeDisplay* date = timeDisplay(&window);
        layout->addWidget(time);
        layout->addWidget(date);
        // Frame setting 3 is what makes the time code end with a point, as the expected
        // "10:05:30.12." shows.
        fixture.api->setValue(CTimeDisplay::kSetupTimeReference, CTimeDisplay::kTimeRefFrames, 0, 3,
                              fixture.api->localMarks(), 0);
        fixture.api->bindMemoryProxies(&window, 0);
        window.show();
        ASSERT_TRUE(fixture.drain());
        // The clock moves 1000 ms before each value, so throttling holds neither one back and the
        // texts are set at once.
        clock.now += 1000;
        const Bytes timeCode = Sysex::timeData(0, std::array<uint8_t, 5>{0, 10, 5, 30, 12});
        const Bytes theDate = Sysex::timeData(0, std::array<uint8_t, 5>{1, 15, 82, 1, 31});
        time->process(timeCode.data(), procRefresh, 0);
        clock.now += 1000;
        date->process(theDate.data(), procRefresh, 0);
        EXPECT_EQ(time->text(), QStringLiteral("10:05:30.12."));
        EXPECT_EQ(date->text(), QStringLiteral("2002.01.31"));

        const Screenshot shot = Screenshot::of(window, QStringLiteral("time_display"));
        ASSERT_TRUE(shot.saved());
        const QRect timeArea = time->geometry();
        const QRect dateArea = date->geometry();
        EXPECT_TRUE(shot.hasColourNear(kDigits, 40, timeArea));
        EXPECT_TRUE(shot.hasColourNear(kDigits, 40, dateArea));
        // The date starts further right than the time code and ends where it ends.
        const auto litColumns = [&](const QRect& area) {
            // {-1, -1} stays when no column is lit, which makes the comparisons below fail rather
            // than pass by accident.
            std::pair<int, int> columns{-1, -1};
            for (int x = area.left(); x <= area.right(); ++x) {
                // Each one-pixel-wide column of the area's full height counts as lit if any pixel
                // is within 60 of kDigits; first keeps the leftmost, second ends at the rightmost.
                if (shot.hasColourNear(kDigits, 60, QRect(x, area.top(), 1, area.height()))) {
                    columns.first = columns.first < 0 ? x : columns.first;
                    columns.second = x;
                }
            }
            return columns;
        };
        const auto timeColumns = litColumns(timeArea);
        const auto dateColumns = litColumns(dateArea);
        EXPECT_GT(dateColumns.first, timeColumns.first + 5);
        // e.g. a time code lit from 10 to 190 needs the date to start past 15 and end between 178
        // and 202.
        EXPECT_NEAR(dateColumns.second, timeColumns.second, 12);
    }
    IntervalService::setCurrent(nullptr);
}
