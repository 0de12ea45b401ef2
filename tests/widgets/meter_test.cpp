// Level meters: the scales, the drawn bar and peak, reduction mode, subscriptions to the meter hub
// with the console emulator behind it, deliveries from another thread, and the row builders.
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/displays/meter_rows.h"

#include "console_cable_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace meter_test {

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kChannel = 5;
const QString kInputMeter = QStringLiteral("FEkMeterInputRaw/kMeterChannel");

QPixmap picture(int width, int height, QColor colour = Qt::green)
{
    QPixmap out(width, height);
    out.fill(colour);
    return out;
}

// Four delivery bytes of a level and a peak.
std::array<UINT8, 4> delivery(int level, int peak)
{
    // Level and peak are each split into 7-bit halves, high byte first; for example, level 4095
    // gives 31 and 127.
    return {UINT8(level >> 7), UINT8(level & 0x7F), UINT8(peak >> 7), UINT8(peak & 0x7F)};
}

void deliver(CMeter& meter, int level, int peak = 0)
{
    const auto bytes = delivery(level, peak);
    // Handed to process on the calling thread. From a thread other than the meter's, the delivery
    // is posted instead, as MeterThreadTest shows.
    meter.process(bytes.data(), procRefresh, 0);
}

// Lit rows of a vertical meter, from its lit rectangle.
int litRows(const CMeter& meter)
{
    // A vertical meter lights full-width rows, so the height of the lit rectangle is the lit row
    // count. An empty rectangle counts as 0.
    return meter.litRect().isEmpty() ? 0 : meter.litRect().height();
}

TEST(MeterScaleTest, ScalePositionsCountTheEntriesNotAbove)
{
    struct Case {
        CMeter::EScale scale;
        uint16_t value;
        int position;
    };
    // A position counts the scale entries not above the value. On the 12-point scale, 2051 is
    // below the first entry, 2052 reaches it, 4095 reaches 11, and only 8191 and above reach 12.
    // The 32-point scale reaches 32 at 8191, and the reduction scale reaches 12 only at 65535.
    const Case cases[] = {
        {CMeter::k12Point, 0, 0},          {CMeter::k12Point, 2051, 0},      {CMeter::k12Point, 2052, 1},
        {CMeter::k12Point, 4095, 11},      {CMeter::k12Point, 8190, 11},     {CMeter::k12Point, 8191, 12},
        {CMeter::k12Point, 16383, 12},     {CMeter::k32Point, 4095, 31},     {CMeter::k32Point, 8191, 32},
        {CMeter::k32Point, 1030, 0},       {CMeter::k32Point, 3585, 19},     {CMeter::kReduction, 8191, 11},
        {CMeter::kReduction, 65535, 12},   {CMeter::kReduction, 3330, 0},    {CMeter::kReduction, 4012, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMeter::scalePosition(c.scale, c.value), c.position) << c.scale << " " << c.value;
    }
}

// ---- Drawing --------------------------------------------------------------------------------------

TEST(MeterDrawingTest, PictureSetsSizeOrientationScaleAndStep)
{
    struct Case {
        QSize size;
        bool points32;
        bool vertical;
        int points;
        int step;
    };
    // A 72-row vertical picture over 12 points steps 6 rows, and over 32 points 72 / 32 = 2 with
    // the remainder dropped. These horizontal and square pictures use 32 points even with points32
    // off: 320 / 32 = 10 columns, and 8 / 32 = 0.
    const Case cases[] = {
        {{7, 72}, false, true, 12, 6},
        {{7, 72}, true, true, 32, 2},
        {{320, 7}, false, false, 32, 10},
        {{8, 8}, false, false, 32, 0}, // a square picture is horizontal
    };
    for (const Case& c : cases) {
        CMeter meter;
        meter.setMeterImage(picture(c.size.width(), c.size.height()));
        meter.setPoints32Mode(c.points32);
        EXPECT_EQ(meter.size(), c.size);
        EXPECT_EQ(meter.isVertical(), c.vertical) << c.size.width();
        EXPECT_EQ(meter.scalePoints(), c.points) << c.size.width();
        EXPECT_EQ(meter.step(), c.step) << c.size.width();
    }
}

TEST(MeterDrawingTest, LevelsLightTheirPointsFromTheBottom)
{
    CMeter meter;
    meter.setMeterImage(picture(7, 72));
    struct Case {
        int level;
        int index;
        int rows;
    };
    // Each index lights index * 6 rows up from bottom row 71: 2052 lights 6 rows, 3000 (index 3)
    // lights 18, 4095 lights 66, and 8191 lights all 72.
    for (const Case& c : {Case{0, 0, 0}, Case{2052, 1, 6}, Case{4095, 11, 66}, Case{8191, 12, 72}, Case{3000, 3, 18}}) {
        deliver(meter, c.level);
        EXPECT_EQ(meter.levelIndex(), c.index) << c.level;
        EXPECT_EQ(litRows(meter), c.rows) << c.level;
        if (c.rows > 0) {
            EXPECT_EQ(meter.litRect().bottom(), 71);
        }
    }
}

TEST(MeterDrawingTest, HorizontalMeterGrowsFromTheLeft)
{
    CMeter meter;
    meter.setMeterImage(picture(320, 7));
    deliver(meter, 4095);
    // 4095 is index 31 of the 32-point scale, so it lights 31 * 10 = 310 columns from the left
    // edge over the full height of 7.
    EXPECT_EQ(meter.litRect(), QRect(0, 0, 310, 7));
    deliver(meter, 0);
    EXPECT_TRUE(meter.litRect().isEmpty());
}

TEST(MeterDrawingTest, PeakSegmentSitsAtTheHeldPeakAndOnlyAboveTheLevel)
{
    CMeter meter;
    meter.setMeterImage(picture(7, 72));
    // Peak 4095 is index 11 and is drawn as that point's single 6-row segment, at y = 72 - 11 * 6
    // = 6.
    deliver(meter, 3000, 4095);
    EXPECT_EQ(meter.peakIndex(), 11);
    EXPECT_EQ(meter.peakRect(), QRect(0, 6, 7, 6));

    deliver(meter, 0, 4095);
    EXPECT_EQ(meter.peakRect(), QRect(0, 6, 7, 6)) << "the peak stays when the level falls";

    // The peak segment is drawn only when the peak index is above the level index. A zero peak,
    // which is what arrives without peak hold, draws none.
    deliver(meter, 4095, 4095);
    EXPECT_TRUE(meter.peakRect().isEmpty()) << "a peak equal to the level draws no extra segment";

    deliver(meter, 3000, 0);
    EXPECT_TRUE(meter.peakRect().isEmpty()) << "no peak without peak hold";
}

TEST(MeterDrawingTest, UnchangedIndexesCostNoRedraw)
{
    CMeter meter;
    meter.setMeterImage(picture(7, 72));
    deliver(meter, 3000, 3500);
    // 3000, 3001 and 3002 share one level index, and peaks 3500 and 3501 share one peak index, so
    // they cause no redraw. 4095 changes only the level index and costs one redraw.
    const int redraws = meter.redrawCount();
    deliver(meter, 3001, 3500);
    deliver(meter, 3002, 3501);
    EXPECT_EQ(meter.redrawCount(), redraws) << "same level index, same peak index";
    deliver(meter, 4095, 3501);
    EXPECT_EQ(meter.redrawCount(), redraws + 1) << "one change, one redraw";
}

TEST(MeterDrawingTest, ReductionModeSwapsPicturesOnceAndHangsTheBarFromTheTop)
{
    CMeter meter;
    const QPixmap level = picture(7, 72, Qt::green);
    const QPixmap reduction = picture(7, 72, QColor(255, 160, 0));
    meter.setMeterImage(level);
    meter.setReductionImage(reduction);
    // Reduction mode shows the reduction picture but leaves meterImage as set. It switches to the
    // reduction scale and starts from 65535, which lights nothing.
    meter.setReductionMode(true);
    EXPECT_EQ(meter.shownImage().cacheKey(), reduction.cacheKey());
    EXPECT_EQ(meter.meterImage().cacheKey(), level.cacheKey()) << "the property keeps its picture";
    EXPECT_EQ(meter.scale(), CMeter::kReduction);
    EXPECT_TRUE(meter.litRect().isEmpty()) << "the reset value 65535 lights nothing";

    // On the reduction scale, 8191 lights nothing and the peak bytes play no part. 4012 (index 9)
    // lights rows 7 to 18, hanging from the top instead of rising from row 71.
    deliver(meter, 8191, 8191);
    EXPECT_TRUE(meter.litRect().isEmpty()) << "the hub's empty value lights nothing";
    EXPECT_EQ(meter.peakIndex(), 0) << "peak bytes are ignored";

    deliver(meter, 4012); // index 9: three points of reduction
    EXPECT_EQ(meter.litRect(), QRect(QPoint(0, 7), QPoint(6, 18)));

    // A second setReductionMode(true) must not swap the pictures back, and false restores the
    // level picture.
    meter.setReductionMode(true);
    EXPECT_EQ(meter.shownImage().cacheKey(), reduction.cacheKey()) << "swapped once";
    meter.setReductionMode(false);
    EXPECT_EQ(meter.shownImage().cacheKey(), level.cacheKey()) << "swapped back";
}

TEST(MeterDrawingTest, WithoutReductionPictureTheMeterPictureServesBoth)
{
    CMeter meter;
    const QPixmap level = picture(7, 72);
    meter.setMeterImage(level);
    // Without a reduction picture, the level picture is shown in reduction mode too, and 3331
    // still lights part of it.
    meter.setReductionMode(true);
    EXPECT_EQ(meter.shownImage().cacheKey(), level.cacheKey());
    deliver(meter, 3331);
    EXPECT_FALSE(meter.litRect().isEmpty());
}

TEST(MeterDrawingTest, WithoutPictureNothingIsLit)
{
    CMeter meter;
    // With a size but no picture, the meter lights nothing even at full scale.
    meter.resize(7, 72);
    deliver(meter, 8191);
    EXPECT_TRUE(meter.litRect().isEmpty());
}

// ---- Deliveries from another thread ------------------------------------------------------------------

TEST(MeterThreadTest, DeliveriesOffTheInterfaceThreadArriveInsideThePostedEvent)
{
    CMeter meter;
    meter.setMeterImage(picture(7, 72));
    // Both deliveries on the reader thread are posted, so after join the level index is still 0.
    // Once events run, the last delivery, 2052 (index 1), is shown with peak 8191 (index 12).
    std::jthread reader([&] {
        deliver(meter, 4095, 8191);
        deliver(meter, 2052, 8191);
    });
    reader.join();
    EXPECT_EQ(meter.levelIndex(), 0) << "nothing taken on the reader thread";
    ASSERT_TRUE(waitUntil([&] { return meter.levelIndex() == 1; }));
    EXPECT_EQ(meter.peakIndex(), 12);
}

TEST(MeterThreadTest, DeliveriesForADeletedMeterAreDropped)
{
    auto* meter = new CMeter;
    std::jthread reader([&] { deliver(*meter, 4095); });
    reader.join();
    // The meter is deleted while its delivery is still posted. Flushing the queue afterwards must
    // not deliver to it.
    delete meter;
    EXPECT_TRUE(flushPostedEvents()); // the posted delivery must not reach the deleted meter
}

// ---- With the console emulator -----------------------------------------------------------------------

class MeterBindingTest : public ::testing::Test, protected CableFixture {
protected:
    // The meter is bound to the raw input meter of kMeterChannel for whichever channel the test
    // binds with.
    MeterBindingTest()
    {
        window.resize(200, 100);
        meter = new CMeter(&window, "Meter");
        meter->setMeterImage(picture(7, 72));
        meter->setNamedAddress(kInputMeter);
    }

    TMeterObserverProxy* hub() const { return api->meterHub(); }

    QWidget window;
    CMeter* meter = nullptr;
};

TEST_F(MeterBindingTest, EmulatorLevelsAndPeaksReachTheMeter)
{
    // With peak hold on, binding for channel 5 gives one hub subscription. The console must hold a
    // meter request before any levels are sent.
    setPeakHold(true);
    api->bindMemoryProxies(&window, kChannel);
    EXPECT_EQ(hub()->subscriberCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return !cable.console.activeMeterRequests().empty(); }));

    struct Step {
        uint16_t level;
        int levelIndex;
        int peakIndex;
    };
    // The peak keeps the highest index so far. After 8191 (index 12) the level falls to 2052
    // (index 1, 6 rows), while the peak stays at 12 with its segment at rows 0 to 5.
    for (const Step& s : {Step{0, 0, 0}, Step{4095, 11, 11}, Step{8191, 12, 12}, Step{2052, 1, 12}}) {
        sendInputMeters(0, kChannel, {s.level});
        EXPECT_EQ(meter->levelIndex(), s.levelIndex) << s.level;
        EXPECT_EQ(meter->peakIndex(), s.peakIndex) << s.level;
    }
    EXPECT_EQ(litRows(*meter), 6);
    EXPECT_EQ(meter->peakRect(), QRect(0, 0, 7, 6));
}

TEST_F(MeterBindingTest, GainReductionMeterShowsTheEmptyValueAsNoReduction)
{
    meter->setNamedAddress(QStringLiteral("FEkMeterInputRaw/kMeterCompGR"));
    meter->setReductionMode(true);
    api->bindMemoryProxies(&window, kChannel);
    // On the reduction address, 8191 is index 11 of the reduction scale yet lights nothing. 3600
    // (index 2) lights a bar.
    sendInputMeters(3, kChannel, {8191});
    EXPECT_EQ(meter->levelIndex(), 11);
    EXPECT_TRUE(meter->litRect().isEmpty());
    sendInputMeters(3, kChannel, {3600});
    EXPECT_EQ(meter->levelIndex(), 2);
    EXPECT_FALSE(meter->litRect().isEmpty());
}

TEST_F(MeterBindingTest, ChannelModeAppliesOnlyWhileUnbound)
{
    api->bindMemoryProxies(&window, kChannel);
    // setChMode is ignored while bound, so the mode stays anyCh. After detach, evenCh applies, and
    // binding for channel 5 gives meter channel 4, whose level 4095 reaches index 11.
    meter->setChMode(CMeter::evenCh);
    EXPECT_EQ(meter->chMode(), CMeter::anyCh) << "ignored while bound";

    meter->detach();
    meter->setChMode(CMeter::evenCh);
    api->bindMemoryProxies(&window, kChannel);
    EXPECT_EQ(meter->meterChannel(), 4);
    sendInputMeters(0, 4, {4095, 0});
    EXPECT_EQ(meter->levelIndex(), 11) << "the meter shows channel 4";
    EXPECT_EQ(hub()->subscriberCount(), 1);
}

TEST_F(MeterBindingTest, OnlineChangeResetsTheMeter)
{
    api->bindMemoryProxies(&window, kChannel);
    sendInputMeters(0, kChannel, {8191});
    ASSERT_EQ(meter->levelIndex(), 12);
    // Toggling the online flag either way resets the level index to 0.
    api->setOnline(!api->isUserOnline());
    EXPECT_EQ(meter->levelIndex(), 0);
}

TEST_F(MeterBindingTest, SubscriptionsDropToZeroWhenTheMetersClose)
{
    auto* templ = new CMeter(&window);
    templ->setMeterImage(picture(7, 72));
    templ->setNamedAddress(kInputMeter);
    templ->move(10, 10);
    // cloneMeterRow with count 24 binds the template and 23 copies, and the fixture meter adds one
    // more, making 25. Detaching one leaves 24, and deleting every meter leaves no subscribers and
    // no subscription entries.
    cloneMeterRow(&window, api.get(), templ, 0, 24);
    api->bindMemoryProxies(meter, kChannel);
    EXPECT_EQ(hub()->subscriberCount(), 25);

    meter->detach();
    EXPECT_EQ(hub()->subscriberCount(), 24);
    const QList<CMeter*> meters = window.findChildren<CMeter*>();
    for (CMeter* each : meters) {
        delete each;
    }
    EXPECT_EQ(hub()->subscriberCount(), 0);
    EXPECT_TRUE(hub()->subscriptions().isEmpty());
}

TEST_F(MeterBindingTest, RebindingMovesTheSubscription)
{
    api->bindMemoryProxies(&window, kChannel);
    // Binding again for channel 30 replaces the channel-5 subscription, leaving one subscriber
    // under the request code for channel 30.
    api->bindMemoryProxies(&window, 30);
    EXPECT_EQ(hub()->subscriberCount(), 1);
    EXPECT_EQ(hub()->subscriptions().keys(), QList<quint32>{TMeterObserverProxy::meterRequestCode(369, 0, 30)});
}

// ---- Row builders ----------------------------------------------------------------------------------------

class MeterRowTest : public MeterBindingTest {
protected:
    MeterRowTest()
    {
        // The template sits at x 63 and is 7 wide.
        meter->move(63, 20);
    }

    std::vector<int> xs(const std::vector<CMeter*>& copies) const
    {
        std::vector<int> out{meter->x()};
        for (const CMeter* copy : copies) {
            out.push_back(copy->x());
        }
        return out;
    }
};

TEST_F(MeterRowTest, CloneMeterRowGroupsOfEight)
{
    // Meters are spaced 13 pixels apart, with 6 more after each group of eight. Copy 8 sits at 63
    // + 8 * 13 + 6 = 173 and copy 23 at 63 + 23 * 13 + 12 = 374. Each copy shares the template's y
    // and size, is active, and gets channel first index + i.
    const std::vector<CMeter*> copies = cloneMeterRow(&window, api.get(), meter, 0, 24);
    ASSERT_EQ(copies.size(), 23u);
    const std::vector<int> x = xs(copies);
    EXPECT_EQ(x[1], 76);
    EXPECT_EQ(x[8], 63 + 8 * 13 + 6);
    EXPECT_EQ(x[23], 63 + 23 * 13 + 12);
    for (int i = 0; i < 24; ++i) {
        const CMeter* each = i == 0 ? meter : copies[size_t(i - 1)];
        EXPECT_EQ(each->y(), 20);
        EXPECT_EQ(each->channel(), i) << "first index + i";
        EXPECT_EQ(each->size(), QSize(7, 72));
        EXPECT_TRUE(each->isActive());
    }
}

TEST_F(MeterRowTest, GroupedBlockedAndNumberedRowsPlaceTheirCopies)
{
    struct Case {
        const char* name;
        std::function<std::vector<CMeter*>()> build;
        std::vector<int> x;
    };
    // Template width 7 at x 63.
    const Case cases[] = {
        {"grouped by 2", [&] { return cloneMeterRowGrouped(&window, api.get(), meter, 0, 5, 2); },
         {63, 63 + 11, 63 + 22 + 3, 63 + 33 + 3, 63 + 44 + 6}},
        {"grouped by 4", [&] { return cloneMeterRowGrouped(&window, api.get(), meter, 0, 5, 4); },
         {63, 63 + 16, 63 + 32, 63 + 48, 63 + 64 + 6}},
        {"blocked, 1 gap in 6", [&] { return cloneMeterRowBlocked(&window, api.get(), meter, 0, 6, 1, 1); },
         {63, 77, 91, 105 + 4, 119 + 4, 133 + 4}},
        {"blocked, no gap count", [&] { return cloneMeterRowBlocked(&window, api.get(), meter, 0, 3, 2, -1); },
         {63, 63 + 28 + 4, 63 + 56 + 8}},
    };
    for (const Case& c : cases) {
        const std::vector<CMeter*> copies = c.build();
        EXPECT_EQ(xs(copies), c.x) << c.name;
        // The copies are deleted after each case, so the next case starts with only the template.
        qDeleteAll(copies);
    }
}

TEST_F(MeterRowTest, NumberedRowFillsThePatternAndBindsOneIndex)
{
    meter->setNamedAddress(QStringLiteral("FEkMeterEffectRaw/kMeterOut%1"));
    // The %1 in the address is filled with 1 for the template and counts up for each copy. All
    // meters share index 0, and the second copy gets parameter 2 and sits at 63 + 2 * 14.
    const std::vector<CMeter*> copies = cloneMeterRowNumbered(&window, api.get(), meter, 0, 1, 3, 1);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(meter->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterOut1"));
    EXPECT_EQ(copies[0]->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterOut2"));
    EXPECT_EQ(copies[1]->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterOut3"));
    for (const CMeter* each : {meter, copies[0], copies[1]}) {
        EXPECT_EQ(each->channel(), 0) << "one index for all";
    }
    EXPECT_EQ(copies[1]->parameter(), 2);
    EXPECT_EQ(copies[1]->x(), 63 + 2 * 14);
}

TEST_F(MeterRowTest, CopiesOfAReductionTemplateGetThePicturesTheRightWayRound)
{
    const QPixmap reduction = picture(7, 72, QColor(255, 160, 0));
    // Copies take the template's level picture as their meterImage and show the reduction picture
    // in reduction mode, rather than taking the swapped pair.
    meter->setReductionImage(reduction);
    meter->setReductionMode(true);
    const std::vector<CMeter*> copies = cloneMeterRow(&window, api.get(), meter, 0, 2);
    ASSERT_EQ(copies.size(), 1u);
    copies[0]->setReductionMode(true);
    EXPECT_EQ(copies[0]->shownImage().cacheKey(), reduction.cacheKey());
    EXPECT_EQ(copies[0]->meterImage().cacheKey(), meter->meterImage().cacheKey());
}

TEST_F(MeterRowTest, CountOneOnlyBindsTheTemplate)
{
    // With count 1 no copy is made, but the template is still bound with channel 3 and subscribes
    // once.
    EXPECT_TRUE(cloneMeterRow(&window, api.get(), meter, 3, 1).empty());
    EXPECT_EQ(meter->channel(), 3);
    EXPECT_EQ(hub()->subscriberCount(), 1);
}

} // namespace

} // namespace meter_test
