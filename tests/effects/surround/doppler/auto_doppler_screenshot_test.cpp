#include "effects/surround/doppler/auto_doppler.h"

#include "effects/surround/doppler/auto_doppler_field.h"
#include "effects/surround/doppler/pitch_graph.h"

#include "doppler_fixture.h"

#include "link/notifiers/simple_notifier.h"
#include "support/screenshot.h"
#include "widgets/controls/displays/show_digit.h"

#include <memory>

using namespace DopplerTest;

namespace {

constexpr int kSecond = 600;

// The window as a user sees it on a console online in surround mode 3: a path bent past the listener at 95 km/h, a run
// of ten seconds with the transit in its middle, the current time running.
class AutoDopplerScreenshotTest : public DopplerBindingTest {
protected:
    void setWord(int high, int word)
    {
        setFromEditor(high, (word >> 14) & 0x3FFF);
        setFromEditor(high + 1, word & 0x3FFF);
    }
    void setSetup(const char* address, int value)
    {
        std::unique_ptr<CSimpleNotifier> notifier(
            createNotifier(api.get(), nullptr, QString::fromLatin1(address), 0, nullptr));
        notifier->setValue(value);
    }
};

} // namespace

TEST_F(AutoDopplerScreenshotTest, AutoDopplerEditor)
{
    const std::pair<int, int> settings[] = {
        {1, 59}, {2, 1}, {3, 30}, {4, 60}, {5, 3200 - 60}, {6, 3200 + 40}, {7, 180 + 30}, {8, 100},
        {9, 1},  {10, 1}, {11, 1}, {12, 20}, {13, 70}, {14, 40}, {27, 6400 + 20}, {28, 6400 + 60},
    };
    for (auto [number, value] : settings)
        setFromEditor(number, value);
    setWord(17, 0x8000000 | (65 * kSecond));
    setWord(19, 70 * kSecond);
    setWord(21, 75 * kSecond);
    setSetup("00kSceneSurroundMode/kSurroundMode", 3);
    api->setOnline(true);
    api->setHardOnline();

    AutoDoppler form;
    api->setEffectUnitOverride(kUnit);
    api->bindMemoryProxies(&form, kUnit);
    form.postInitialize(*api);
    api->setEffectUnitOverride(-1);
    form.currentTimeChanged(0x0001071C);
    form.show();
    ASSERT_TRUE(LinkTest::waitUntil([&] {
        return !form.graphicsRefreshPending() && form.formWidget(QStringLiteral("TimeCodeButtonStart"))->isEnabled();
    }));
    for (const char* name : {"CurrentH", "CurrentM", "CurrentS", "CurrentF"}) {
        auto* digits = form.formWidget<CShowDigit>(QString::fromLatin1(name));
        ASSERT_TRUE(LinkTest::waitUntil([digits] { return !digits->isDirty(); })) << name;
    }

    const Screenshot shot = Screenshot::of(form, QStringLiteral("auto_doppler_editor"));
    const QImage& image = shot.image();
    ASSERT_TRUE(shot.saved());
    // The pitch graph's marker line at the transit, halfway through its run.
    const QPoint marker = form.pitchGraph()->mapTo(&form, QPoint(form.pitchGraph()->markerColumn(), 10));
    EXPECT_EQ(form.pitchGraph()->markerColumn(), 51);
    EXPECT_EQ(QColor(image.pixel(marker)), QColor(215, 225, 245));
    // Surround mode 3 shows the rear divergence controls.
    EXPECT_TRUE(form.formWidget(QStringLiteral("DivRDial"))->isVisible());
}
