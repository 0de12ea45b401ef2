#include "room_er_fixture.h"

#include "support/screenshot.h"

namespace RoomErTest {
namespace {

using RoomErScreenshotTest = RoomErFixture;

TEST_F(RoomErScreenshotTest, TheEditorWithTrajectoryTimesAndSixOneSurround)
{
    setOnBothSides(kSurroundModeElement, 0, 0, 3);
    setEffectOnBothSides(22, 60);
    setEffectOnBothSides(23, 120);
    setEffectOnBothSides(21, 179);
    setEffectOnBothSides(28, 131);
    setEffectOnBothSides(29, 13696);
    open();
    editor->currentTimeChanged(0x01020304);
    editor->show();
    LinkTest::settle();
    const Screenshot shot = Screenshot::of(*editor, QStringLiteral("room_er_editor"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(867, 387));
    EXPECT_FALSE(shot.isBlank(QRect(0, 0, 321, 323))) << "the room";
    EXPECT_GT(shot.distinctColours(QRect(750, 126, 88, 12)), 2) << "the start time digits";
    EXPECT_GT(shot.distinctColours(QRect(531, 247, 118, 125)), 2) << "the surround panel";
}

} // namespace
} // namespace RoomErTest
