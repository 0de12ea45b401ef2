/*
 * Screenshots the StereoPanel bound to the console emulator of MixerConsoleFixture. For each
 * surround mode, console values are set first, then a fresh panel is built and bound. The test
 * waits until every visible meter shows a level, then saves the picture and probes its colours. A
 * second test docks the panel beside a row of 12 channel strips in a QMainWindow.
 */
#include "windows/mixer/stereo_panel/stereo_panel.h"

#include "support/screenshot.h"
#include "widgets/controls/displays/meter.h"
#include "windows/mixer/channel_strip.h"

#include "mixer_console_fixture.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace MixerTest;
using LinkTest::waitUntil;

namespace {

class StereoPanelScreenshotTest : public ::testing::Test, protected MixerConsoleFixture {
protected:
    // Meters of the shown set lit by the console's meter stream.
    bool metersMove(StereoPanel& panel)
    {
        // Only meters visible to the panel are counted, so hidden meters of another set cannot
        // keep the predicate false.
        return streamMetersUntil([&] {
            int lit = 0;
            int shown = 0;
            for (CMeter* meter : panel.findChildren<CMeter*>()) {
                if (meter->isVisibleTo(&panel)) {
                    ++shown;
                    lit += meter->levelIndex() > 0 ? 1 : 0;
                }
            }
            // At least one meter must be shown: with none, lit == shown would hold as 0 == 0.
            return shown > 0 && lit == shown;
        });
    }
};

TEST_F(StereoPanelScreenshotTest, StereoAndSurroundMeterSets)
{
    struct Case {
        int mode;
        const char* name;
    } const cases[] = {{0, "stereo_panel_stereo"}, {2, "stereo_panel_5_1"}, {3, "stereo_panel_6_1"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(consoleSets(QStringLiteral("00kSceneSurroundMode/kSurroundMode"), c.mode));
        // Last scene 6 is shown as "05" by sceneText, the orange digits probed below.
        ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupMemoryScene/kMemSceneLast"), 6));
        ASSERT_TRUE(consoleSets(QStringLiteral("00kStereoChannelDSPOn/kChannelOn"), 1));
        ASSERT_TRUE(consoleSets(QStringLiteral("00kStereoChannelOn/kChannelOn"), 1));
        // A new panel per case, so nothing bound in the previous mode carries over.
        StereoPanel panel;
        panel.postInitialize(*api);
        cable.console.heartbeatTick();
        ASSERT_TRUE(metersMove(panel)) << c.name;
        const Screenshot shot = Screenshot::of(panel, QString::fromLatin1(c.name));
        ASSERT_TRUE(shot.saved());
        EXPECT_EQ(shot.size(), QSize(StereoPanel::kDesignedWidth, StereoPanel::kDesignedHeight));
        // The scene number in orange on black.
        EXPECT_TRUE(shot.hasColourNear(QColor(255, 85, 0), 40, QRect(9, 371, 58, 29)));
        // More than 4 distinct colours in the meter column means meter levels are drawn over the
        // frame picture.
        EXPECT_GT(shot.distinctColours(QRect(6, 23, 64, 260)), 4) << "meters over their frame";
    }
}

// The mixer layer with the master section docked beside it, as the host shows the editor.
TEST_F(StereoPanelScreenshotTest, TheMasterSectionDockedBesideTheMixerLayer)
{
    QMainWindow host;
    host.setWindowTitle(QStringLiteral("Ostrel"));
    auto* layer = new QWidget;
    auto* strips = new QHBoxLayout(layer);
    strips->setContentsMargins(0, 0, 0, 0);
    strips->setSpacing(0);
    for (int position = 0; position < 12; ++position) {
        // The same steps in the same order as the layer fixture: type, bind, position, then
        // layers.
        auto* strip = new ChannelStrip(layer, QStringLiteral("ChannelStrip%1").arg(position).toLatin1().constData());
        strips->addWidget(strip);
        strip->setStripType(0);
        strip->postInitialize(*api);
        strip->setPosition(position);
        strip->updateLayers();
    }
    host.setCentralWidget(layer);
    auto* dock = new QDockWidget(QStringLiteral("Master"), &host);
    // The panel is parented to the dock before setWidget, and it is bound only after the dock is
    // in the window.
    auto* panel = new StereoPanel(dock);
    dock->setWidget(panel);
    host.addDockWidget(Qt::RightDockWidgetArea, dock);
    panel->postInitialize(*api);
    ASSERT_TRUE(metersMove(*panel));
    // Room for 12 strips of 37 pixels (444), the panel's designed width and 40 pixels for the
    // dock's frame.
    host.resize(12 * 37 + StereoPanel::kDesignedWidth + 40, 1128);
    const Screenshot shot = Screenshot::of(host, QStringLiteral("stereo_panel_docked_beside_layer"));
    ASSERT_TRUE(shot.saved());
    // The dock must end inside the window, so the panel is not cut off on the right.
    EXPECT_TRUE(dock->geometry().right() <= host.width());
    EXPECT_GT(shot.distinctColours(dock->geometry()), 8);
}

} // namespace
