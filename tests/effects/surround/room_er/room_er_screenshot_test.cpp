/*
 * Builds a RoomER editor in surround mode 3 with start, key and end times set. It shows the
 * editor, waits for the cable to go quiet and saves a picture of it. It then checks the picture's
 * size, and checks that the room, the start digits and the surround panel hold more than two
 * colours. Last, it checks that the caption colour appears where each labelled field has no
 * control of its own.
 */
#include "room_er_fixture.h"

#include "support/screenshot.h"

namespace RoomErTest {
namespace {

using RoomErScreenshotTest = RoomErFixture;

TEST_F(RoomErScreenshotTest, TheEditorWithTrajectoryTimesAndSixOneSurround)
{
    setOnBothSides(kSurroundModeElement, 0, 0, 3);
    // Key 1, key 2 and end offsets of 60, 120 and 179 frames; the start words 131 and 13696
    // together make 131 << 14 | 13696 = 2160000 ticks, one hour.
    setEffectOnBothSides(22, 60);
    setEffectOnBothSides(23, 120);
    setEffectOnBothSides(21, 179);
    setEffectOnBothSides(28, 131);
    setEffectOnBothSides(29, 13696);
    open();
    // Gives the current-time digits something to draw: 0x01020304 unpacks to 1:2:3:4.
    editor->currentTimeChanged(0x01020304);
    editor->show();
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot shot = Screenshot::of(*editor, QStringLiteral("room_er_editor"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(867, 387));
    EXPECT_FALSE(shot.isBlank(QRect(0, 0, 321, 323))) << "the room";
    EXPECT_GT(shot.distinctColours(QRect(750, 126, 88, 12)), 2) << "the start time digits";
    EXPECT_GT(shot.distinctColours(QRect(531, 247, 118, 125)), 2) << "the surround panel";
    // The backdrop names the fields and switches where no control draws.
    const QColor caption(174, 199, 255);
    const std::pair<QRect, const char*> captions[] = {
        {QRect(359, 45, 25, 8), "room scale"},      {QRect(414, 67, 16, 9), "source L/R"},
        {QRect(414, 105, 45, 9), "source direction"}, {QRect(347, 318, 70, 8), "air absorption"},
        {QRect(553, 193, 50, 8), "wall reflection"},  {QRect(676, 28, 45, 8), "time code"},
        {QRect(658, 163, 16, 8), "key 1 L/R"},        {QRect(55, 329, 70, 8), "position marks"},
    };
    // A tolerance of 30 lets antialiased caption pixels still count as the caption colour.
    for (const auto& [area, what] : captions)
        EXPECT_TRUE(shot.hasColourNear(caption, 30, area)) << what;
}

} // namespace
} // namespace RoomErTest
