// The threshold lamp (CThresholdMeter) and the picture-strip meter (CPixmapMeter): picture choice by
// level, threshold, state and online flag, bounds parsing and slicing, bound with the console
// emulator behind the memory API.
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/threshold_meter.h"

#include "console_cable_fixture.h"


#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kInputGate = 29;
constexpr int kGateOn = 0;
constexpr int kChannel = 6;

// Packs a level into four delivery bytes as two 7-bit halves, high first, with zero peak bytes.
// For example, 8191 gives 63 and 127. Levels above 16383 lose their top bits in the UINT8 cast.
std::array<UINT8, 4> delivery(int level)
{
    return {UINT8(level >> 7), UINT8(level & 0x7F), 0, 0};
}

void deliver(TMemProxy& meter, int level)
{
    const auto bytes = delivery(level);
    // The bytes go straight to the proxy's process as a refresh, on the calling thread.
    meter.process(bytes.data(), procRefresh, 0);
}

class ThresholdMeterTest : public ::testing::Test, protected CableFixture {
protected:
    // Picture 0 is the dark lamp, 1 is shown when the level reaches the threshold, and 2 when it
    // is below. The state address is the gate switch, and the threshold is 4095.
    ThresholdMeterTest()
    {
        lamp = new CThresholdMeter(&window, "GateLamp");
        lamp->setImageList(QStringLiteral("CS_GTOff.png;CS_GTGreen.png;CS_GTRed.png"));
        lamp->setNamedAddress(QStringLiteral("FEkMeterInputRaw/kMeterChannel"));
        lamp->setStateNamedAddress(QStringLiteral("FEkInputGate/kGateOn"));
        lamp->setThresholdLevel(4095);
    }
    // Writes the gate switch for kChannel with the API's local marks, then expects the cable to
    // drain.
    void setGate(int on)
    {
        api->setValue(kInputGate, kGateOn, kChannel, on, api->localMarks(), 0);
        EXPECT_TRUE(drain());
    }

    QWidget window;
    CThresholdMeter* lamp = nullptr;
};

TEST_F(ThresholdMeterTest, PicturesSizeTheLamp)
{
    // The lamp takes its size from the pictures: 21 by 5.
    EXPECT_EQ(lamp->size(), QSize(21, 5));
    EXPECT_EQ(lamp->imageList(), QStringLiteral("CS_GTOff.png;CS_GTGreen.png;CS_GTRed.png"));
}

TEST_F(ThresholdMeterTest, LampIsDarkWhileTheSwitchIsOffOrTheEditorOffline)
{
    // With the switch off the lamp stays at picture 0 even at 8191. With it on, it lights only
    // while the user is online, and going offline turns it dark again.
    setGate(0);
    api->bindMemoryProxies(&window, kChannel);
    sendInputMeters(0, kChannel, {8191});
    EXPECT_EQ(lamp->currentPicture(), 0) << "switch off";

    setGate(1);
    sendInputMeters(0, kChannel, {8191});
    EXPECT_EQ(lamp->currentPicture(), api->isUserOnline() ? 1 : 0);
    api->setOnline(false);
    sendInputMeters(0, kChannel, {8190});
    EXPECT_EQ(lamp->currentPicture(), 0) << "offline";
}

TEST_F(ThresholdMeterTest, LevelAgainstTheThresholdChoosesReachedOrBelow)
{
    api->setOnline(true);
    setGate(1);
    api->bindMemoryProxies(&window, kChannel);
    ASSERT_TRUE(lamp->isOnline());
    // Reaching the threshold 4095 counts: 8191 and 4095 give picture 1, while 4094 and 100 give
    // picture 2.
    for (const auto& [level, picture] : {std::pair{8191, 1}, std::pair{100, 2}, std::pair{4095, 1}, std::pair{4094, 2}}) {
        sendInputMeters(0, kChannel, {uint16_t(level)});
        EXPECT_EQ(lamp->currentPicture(), picture) << level;
    }
    // While bound, the lamp holds one hub subscription, and deleting it removes that subscription.
    EXPECT_EQ(api->meterHub()->subscriberCount(), 1);
    delete lamp;
    EXPECT_EQ(api->meterHub()->subscriberCount(), 0);
}

TEST_F(ThresholdMeterTest, LevelsFromAnotherThreadArriveInsideThePostedEvent)
{
    api->setOnline(true);
    setGate(1);
    api->bindMemoryProxies(&window, kChannel);
    // A delivery from another thread does not set the level there. After join the level still
    // reads 0, and the picture changes only once the posted event runs.
    std::jthread reader([&] { deliver(*lamp, 8191); });
    reader.join();
    EXPECT_EQ(lamp->level(), 0);
    ASSERT_TRUE(waitUntil([&] { return lamp->currentPicture() == 1; }));
}

TEST(PixmapMeterTest, BoundsChooseTheSlice)
{
    CPixmapMeter meter;
    meter.setnSubImages(4);
    meter.setBoundList(QStringLiteral("400;800;C00"));
    struct Case {
        int level;
        int slice;
    };
    // With four slices and bounds 0x400, 0x800 and 0xC00, a level below the first bound picks
    // slice 0. Each bound reached moves one slice up, and from 0xC00 on, slice 3 is kept. 0x500
    // after 0x3FFF shows that the slice falls back.
    for (const Case& c : {Case{0, 0}, Case{0x3FF, 0}, Case{0x400, 1}, Case{0x7FF, 1}, Case{0x800, 2}, Case{0xC00, 3},
                          Case{0x3FFF, 3}, Case{0x500, 1}}) {
        deliver(meter, c.level);
        EXPECT_EQ(meter.shownSlice(), c.slice) << c.level;
    }
}

TEST(PixmapMeterTest, BoundListParsing)
{
    struct Case {
        int slices;
        const char* list;
        std::vector<uint16_t> bounds;
    };
    // Bounds are read as hex and the list is cut or padded with 0xFFFF to the slice count. "zz"
    // becomes 0, the empty entry is skipped, and 0x10000 does not fit 16 bits and becomes 0. Zero
    // slices keep one entry and count as one slice, even though setnSubImages comes after
    // setBoundList here.
    const Case cases[] = {
        {4, "400;800;C00", {0x400, 0x800, 0xC00, 0xFFFF}},
        {3, "10;zz;;30;40", {0x10, 0, 0x30}},
        {2, "", {0xFFFF, 0xFFFF}},
        {0, "7", {0x7}},
        {3, "10000;5", {0, 5, 0xFFFF}},
    };
    for (const Case& c : cases) {
        CPixmapMeter meter;
        meter.setBoundList(QString::fromLatin1(c.list));
        meter.setnSubImages(c.slices);
        EXPECT_EQ(meter.bounds(), c.bounds) << c.list;
        EXPECT_EQ(meter.nSubImages(), std::max(1, c.slices));
    }
}

TEST(PixmapMeterTest, StripIsSlicedByDirection)
{
    CPixmapMeter meter;
    meter.setnSubImages(20);
    meter.setImageList(QStringLiteral("dbxMeter_Lvl.png"));
    // The widget size follows the slicing direction of the loaded strip. Only one picture is
    // listed, so setCurrentImage(3) leaves picture 0.
    EXPECT_EQ(meter.size(), QSize(117, 7));
    meter.setSubDirection(CPixmapMeter::RowImages);
    EXPECT_EQ(meter.size(), QSize(5, 140));
    meter.setCurrentImage(3);
    EXPECT_EQ(meter.currentImage(), 0) << "no such picture";
}

TEST(PixmapMeterTest, ResetReturnsToTheFirstSlice)
{
    CPixmapMeter meter;
    meter.setnSubImages(3);
    meter.setBoundList(QStringLiteral("100;200"));
    deliver(meter, 0x250);
    EXPECT_EQ(meter.shownSlice(), 2);
    // onlineChange resets the shown slice to 0 after 0x250 had picked slice 2 of bounds 0x100 and
    // 0x200.
    meter.onlineChange(true);
    EXPECT_EQ(meter.shownSlice(), 0);
}

} // namespace
