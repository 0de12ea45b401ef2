/*
 * Tests the CLVN meter window against the console emulator. open binds the window's memory proxies
 * and then initialises it; each test then drives console parameters through the fixture and waits
 * for the meters to rebind or change mode. A meter's bound index is its channel plus its segment
 * offset. The helpers sort meters into reading order and compare their indexes with arithmetic
 * runs. The tests cover the 192-meter layout, pair-mode rebinding of each 48-input block,
 * gain-reduction modes with their backgrounds, live data on every page, dropping subscriptions on
 * close, and set-up running once.
 */
#include "windows/mixer/meter_window/clvn_meter_window.h"

#include "link/notifiers/meter_observer_proxy.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/displays/meter.h"

#include "mixer_console_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace MixerTest;
using LinkTest::waitUntil;

namespace {

// Named addresses set through consoleSets. As the pair-mode test shows, each of the two pair-mode
// addresses acts on its own block of 48 inputs.
const QString kPairMode48 = QStringLiteral("00kScenePairMode/kPairMode");
const QString kPairMode96 = QStringLiteral("01kScenePairMode/kPairMode");
const QString kModeInput = QStringLiteral("00kSetupMeterSetup/kMeterSetupModeInput");
const QString kModeMaster = QStringLiteral("00kSetupMeterSetup/kMeterSetupModeMaster");

// For example, channel 4 with segment offset 96 gives index 100.
int bindIndex(const CMeter* meter)
{
    return meter->channel() + meter->segmentOffset();
}

// The meters of a page in reading order: by row (y), then from the left.
QList<CMeter*> metersInReadingOrder(QWidget* page)
{
    QList<CMeter*> meters = page->findChildren<CMeter*>();
    // Ordered by exact y first, so meters count as one row only when their y values are equal;
    // equal y falls back to x.
    std::sort(meters.begin(), meters.end(), [](const CMeter* a, const CMeter* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return meters;
}

// Takes count meters starting at position first. With 24 meters per row, first 24 and count 24
// give the second row.
QList<int> rowIndexes(const QList<CMeter*>& meters, int first, int count)
{
    QList<int> indexes;
    for (int i = first; i < first + count; ++i)
        indexes.append(bindIndex(meters[i]));
    return indexes;
}

// An arithmetic run: sequence(1, 24, 2) is 1, 3, 5 and so on up to 47.
QList<int> sequence(int first, int count, int step)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values.append(first + i * step);
    return values;
}

// The window opened as the window factory opens it: bound, then set up.
class MeterWindowConsoleTest : public ::testing::Test, protected MixerConsoleFixture {
protected:
    void open()
    {
        api->bindMemoryProxies(window.get(), 0);
        window->postInitialize(*api);
    }
    QWidget* page(int index) const { return window->pageFrame(index); }

    // Created fresh for each test and not yet set up; a test that resets it checks what closing
    // releases.
    std::unique_ptr<CLVNMeterWindow> window = std::make_unique<CLVNMeterWindow>();
};

TEST_F(MeterWindowConsoleTest, SetUpMultipliesTheTemplatesInto192MetersInTheirRows)
{
    open();
    EXPECT_EQ(window->findChildren<CMeter*>().size(), 192);
    // Per-page counts in page order; 96 + 30 + 32 + 32 + 2 = 192.
    const int counts[] = {96, 30, 32, 32, 2};
    for (int p = 0; p < CLVNMeterWindow::kPageCount; ++p)
        EXPECT_EQ(page(p)->findChildren<CMeter*>().size(), counts[p]) << p;

    // Inputs every 13 pixels with 6 more after each 8, rows of 24 channels.
    const QList<CMeter*> inputs = metersInReadingOrder(page(CLVNMeterWindow::kInputPage));
    EXPECT_EQ(rowIndexes(inputs, 0, 24), sequence(0, 24, 1));
    EXPECT_EQ(rowIndexes(inputs, 72, 24), sequence(72, 24, 1));
    // Positions 7 and 8 straddle the first group gap: 63 + 7*13 = 154, then 63 + 8*13 + 6 = 173.
    EXPECT_EQ(inputs[7]->x(), 63 + 7 * 13);
    EXPECT_EQ(inputs[8]->x(), 63 + 8 * 13 + 6);
    EXPECT_EQ(inputs[24]->y(), 181);

    // Buses and AUX in groups of 4 (16 pixels, 6 more per group), matrices in pairs.
    auto* bus5 = window->findChildren<CMeter*>().at(0);
    for (CMeter* meter : page(CLVNMeterWindow::kMasterPage)->findChildren<CMeter*>()) {
        if (bindIndex(meter) == 100)
            bus5 = meter;
    }
    EXPECT_EQ(bus5->pos(), QPoint(63 + 4 * 16 + 6, 57));
    QList<int> masterIndexes;
    for (CMeter* meter : page(CLVNMeterWindow::kMasterPage)->findChildren<CMeter*>())
        masterIndexes.append(bindIndex(meter));
    // Sorted so the check does not depend on child order: 30 meters bound to 96 through 125.
    std::sort(masterIndexes.begin(), masterIndexes.end());
    EXPECT_EQ(masterIndexes, sequence(96, 30, 1));
    // Each effect unit's pair of meters every 28 pixels, 4 more after unit 4.
    const QList<CMeter*> effects = metersInReadingOrder(page(CLVNMeterWindow::kEffect1To8Page));
    EXPECT_EQ(effects[2]->x() - effects[0]->x(), 28);
    EXPECT_EQ(effects[8]->x() - effects[6]->x(), 32);
    // One hub subscriber per meter.
    EXPECT_EQ(api->meterHub()->subscriberCount(), 192);
}

// Pair mode shows the odd-numbered inputs of a block in its upper row and the even-numbered ones
// below; switching back restores the channel order. The other block is left alone.
TEST_F(MeterWindowConsoleTest, PairModeRebindsItsBlockAndSwitchingBackRestoresIt)
{
    open();
    auto rows = [&] { return metersInReadingOrder(page(CLVNMeterWindow::kInputPage)); };
    ASSERT_TRUE(consoleSets(kPairMode48, 1));
    // The second meter of the upper row taking index 2 shows the new mapping has arrived. After
    // that the upper row reads 0, 2, up to 46, the next row 1, 3, up to 47, and 48 to 95 keep
    // channel order.
    ASSERT_TRUE(waitUntil([&] { return bindIndex(rows()[1]) == 2; }));
    EXPECT_EQ(rowIndexes(rows(), 0, 24), sequence(0, 24, 2));
    EXPECT_EQ(rowIndexes(rows(), 24, 24), sequence(1, 24, 2));
    EXPECT_EQ(rowIndexes(rows(), 48, 48), sequence(48, 48, 1));
    // Reported again: no second mapping.
    cable.console.reportParameter(resolve(kPairMode48).element, resolve(kPairMode48).parameter, 0);
    ASSERT_TRUE(consoleSets(kPairMode96, 1));
    ASSERT_TRUE(waitUntil([&] { return bindIndex(rows()[49]) == 50; }));
    EXPECT_EQ(rowIndexes(rows(), 0, 24), sequence(0, 24, 2));
    // The fourth row's 24 meters read 49, 51, up to 95.
    EXPECT_EQ(rowIndexes(rows(), 72, 24), sequence(49, 24, 2));

    ASSERT_TRUE(consoleSets(kPairMode48, 0));
    ASSERT_TRUE(waitUntil([&] { return bindIndex(rows()[1]) == 1; }));
    // Only the first block returns to channel order; the second block stays paired.
    EXPECT_EQ(rowIndexes(rows(), 0, 48), sequence(0, 48, 1));
    EXPECT_EQ(rowIndexes(rows(), 48, 24), sequence(48, 24, 2));
}

// Gate gain reduction under pair mode keeps the pair layout, shows the reduction picture, and the
// page's frame takes the gain-reduction background.
TEST_F(MeterWindowConsoleTest, AModeSwitchKeepsThePairLayout)
{
    // Pair mode is set before open, so the window must pick it up during set-up rather than from a
    // change.
    ASSERT_TRUE(consoleSets(kPairMode48, 1));
    open();
    auto rows = [&] { return metersInReadingOrder(page(CLVNMeterWindow::kInputPage)); };
    ASSERT_EQ(rowIndexes(rows(), 0, 24), sequence(0, 24, 2));
    ASSERT_TRUE(consoleSets(kModeInput, 2));
    // Mode value 2 rebinds every input meter to the gate gain-reduction address and keeps each
    // meter's index.
    ASSERT_TRUE(waitUntil([&] { return rows()[0]->reductionMode(); }));
    for (CMeter* meter : rows()) {
        EXPECT_EQ(meter->namedAddress(), QStringLiteral("FEkMeterInputRaw/kMeterGateGR"));
        EXPECT_TRUE(meter->reductionMode());
    }
    EXPECT_EQ(rowIndexes(rows(), 0, 24), sequence(0, 24, 2));
    EXPECT_EQ(rowIndexes(rows(), 24, 24), sequence(1, 24, 2));
    // The backgrounds are compared as images because pixmaps have no equality operator.
    EXPECT_EQ(CachedBackground::backgroundPictureOf(page(CLVNMeterWindow::kInputPage)).toImage(),
              NS_Utilities::loadPixmap(QStringLiteral("MeterCLVNInputCHGR_2.png")).toImage());
    // The master page is not touched by the input mode.
    for (CMeter* meter : page(CLVNMeterWindow::kMasterPage)->findChildren<CMeter*>())
        EXPECT_FALSE(meter->reductionMode());

    // Mode 0 returns to level metering, keeps the pair layout and restores the plain input
    // background.
    ASSERT_TRUE(consoleSets(kModeInput, 0));
    ASSERT_TRUE(waitUntil([&] { return !rows()[0]->reductionMode(); }));
    EXPECT_EQ(rowIndexes(rows(), 0, 24), sequence(0, 24, 2));
    EXPECT_EQ(CachedBackground::backgroundPictureOf(page(CLVNMeterWindow::kInputPage)).toImage(),
              NS_Utilities::loadPixmap(QStringLiteral("MeterCLVNInputCH_2.png")).toImage());
}

TEST_F(MeterWindowConsoleTest, CompressorModeShowsTheMasterChannelsGainReduction)
{
    open();
    ASSERT_TRUE(consoleSets(kModeMaster, 1));
    const QList<CMeter*> meters = page(CLVNMeterWindow::kMasterPage)->findChildren<CMeter*>();
    ASSERT_TRUE(waitUntil([&] { return meters[0]->reductionMode(); }));
    QList<int> indexes;
    for (CMeter* meter : meters) {
        // Checked with contains, so the test fixes only this part of each address.
        EXPECT_TRUE(meter->namedAddress().contains(QStringLiteral("08FEkMeterBusRaw/kMeterCompGR")));
        EXPECT_TRUE(meter->reductionMode());
        indexes.append(bindIndex(meter));
    }
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, sequence(96, 30, 1));
    EXPECT_EQ(CachedBackground::backgroundPictureOf(page(CLVNMeterWindow::kMasterPage)).toImage(),
              NS_Utilities::loadPixmap(QStringLiteral("MeterCLVNMasterGR_2.png")).toImage());
}

TEST_F(MeterWindowConsoleTest, EveryPageMovesWithTheConsolesMetersAndClosingDropsEverySubscription)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return cable.console.activeMeterRequests().size() >= 5; }));
    // Counts the meters on a page whose level index is above 0. Streaming continues until every
    // page has at least one, and on failure the five counts are printed in page order.
    auto lit = [&](int p) {
        int count = 0;
        for (CMeter* meter : page(p)->findChildren<CMeter*>())
            count += meter->levelIndex() > 0 ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(streamMetersUntil([&] {
        for (int p = 0; p < CLVNMeterWindow::kPageCount; ++p) {
            if (lit(p) == 0)
                return false;
        }
        return true;
    })) << lit(0) << " " << lit(1) << " " << lit(2) << " " << lit(3) << " " << lit(4);
    // Destroying the window must leave the hub with no subscriber and no subscription.
    window.reset();
    EXPECT_EQ(api->meterHub()->subscriberCount(), 0);
    EXPECT_TRUE(api->meterHub()->subscriptions().isEmpty());
}

TEST_F(MeterWindowConsoleTest, SetUpRunsOnce)
{
    open();
    // A second API passed to postInitialize is ignored: the window keeps the first API, its 192
    // meters and its 4 notifiers.
    MixerMemAPI other;
    window->postInitialize(other);
    EXPECT_EQ(window->memoryAPI(), api.get());
    EXPECT_EQ(window->findChildren<CMeter*>().size(), 192);
    EXPECT_EQ(window->findChildren<CSimpleNotifier*>().size(), 4);
}

} // namespace
