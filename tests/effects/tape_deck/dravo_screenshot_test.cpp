/*
 * Opens the tape-deck editor with the console set to chosen tape types and dial values, and waits
 * until the right side shows the console's tape type. It then saves a screenshot and checks that
 * the machines, a dial and the VU meter are drawn.
 */
#include "editor_fixture.h"

#include "effects/tape_deck/dravo.h"
#include "support/screenshot.h"

using namespace EditorTest;

namespace {

class DravoScreenshotTest : public EditorBindingTest {
protected:
    DravoScreenshotTest()
        : EditorBindingTest(57)
    {
    }
};

} // namespace

TEST_F(DravoScreenshotTest, TapeDeck)
{
    // Parameter 1 picks the left tape type and parameter 5 the right one. They are set before
    // opening, so the editor starts with them.
    for (const auto& [number, value] : {std::pair{1, 0}, {5, 2}, {3, 40}, {7, 20}})
        setParameterAtConsole(number, value);
    Dravo* editor = open<Dravo>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->rightImage() == 2; }));
    const Screenshot shot = Screenshot::of(*editor, QStringLiteral("tape_deck_dravo"));
    EXPECT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(533, 270));
    EXPECT_FALSE(shot.isBlank(QRect(24, 23, 318, 177))) << "left machine";
    EXPECT_FALSE(shot.isBlank(QRect(116, 54, 47, 43))) << "left high dial";
    EXPECT_FALSE(shot.isBlank(QRect(206, 55, 118, 47))) << "VU meter";
    // For tape type 0 the left side's labels are drawn in red.
    EXPECT_TRUE(shot.hasColourNear(QColor(255, 0, 0), 60, QRect(124, 100, 29, 8))) << "red text of the Swiss 70 side";
}
