/*
 * Opens a meter window on the console fixture, binds and initialises it, and streams meter data
 * until at least nine in ten meters on every page show a lit area. Then it saves a screenshot of
 * each page and checks the shot's size and that the meter area has more than eight colours. It
 * also checks that every meter fits inside its page frame and is visible.
 */
#include "windows/mixer/meter_window/clvn_meter_window.h"

#include "link/notifiers/meter_observer_proxy.h"
#include "support/screenshot.h"
#include "widgets/controls/displays/meter.h"

#include "mixer_console_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace MixerTest;
using LinkTest::waitUntil;

namespace {

// Every page with the console's meters moving: nearly every meter lit, each one shown, none grown
// out of its frame.
TEST(MeterWindowScreenshot, EveryPageWithMovingMeters)
{
    MixerConsoleFixture console;
    CLVNMeterWindow window;
    console.api->bindMemoryProxies(&window, 0);
    window.postInitialize(*console.api);
    ASSERT_TRUE(waitUntil([&] { return console.cable.console.activeMeterRequests().size() >= 5; }));
    auto litEverywhere = [&] {
        for (int page = 0; page < CLVNMeterWindow::kPageCount; ++page) {
            const QList<CMeter*> meters = window.pageFrame(page)->findChildren<CMeter*>();
            const auto lit = std::count_if(meters.begin(), meters.end(), [](CMeter* m) { return !m->litRect().isEmpty(); });
            // An integer form of lit/size < 0.9. For example, 30 meters need 27 lit, since 26*10 =
            // 260 is below 270.
            if (lit * 10 < meters.size() * 9)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(console.streamMetersUntil(litEverywhere));
    const char* const names[] = {"meter_window_inputs", "meter_window_master", "meter_window_effects_1_8",
                                 "meter_window_effects_1_2", "meter_window_stereo"};
    for (int page = 0; page < CLVNMeterWindow::kPageCount; ++page) {
        // tabChanged raises the page before its shot is taken.
        window.tabChanged(page);
        const Screenshot shot = Screenshot::of(window, QString::fromLatin1(names[page]));
        ASSERT_TRUE(shot.saved());
        EXPECT_EQ(shot.size(), QSize(CLVNMeterWindow::kDesignedWidth, CLVNMeterWindow::kDesignedHeight));
        // The area from y 41, 422 by 564, must show more than 8 distinct colours, so a blank page
        // fails.
        EXPECT_GT(shot.distinctColours(QRect(0, 41, 422, 564)), 8) << names[page];
        for (CMeter* meter : window.pageFrame(page)->findChildren<CMeter*>()) {
            EXPECT_TRUE(window.pageFrame(page)->rect().contains(meter->geometry())) << meter->objectName().toStdString();
            EXPECT_TRUE(meter->isVisibleTo(&window)) << meter->objectName().toStdString();
        }
    }
}

} // namespace
