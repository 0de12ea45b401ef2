/*
 * Renders the editor in stereo and in 5.1 after the console state is set up, and saves an image of
 * each. It then checks the image size, and it checks that chosen areas (the panner, the mode
 * chooser, a speaker key and the L label) are actually drawn.
 */
#include "surround_editor_fixture.h"

#include "support/screenshot.h"

namespace SurroundEditorTest {
namespace {

class SurroundEditorScreenshotTest : public SurroundEditorFixture {
protected:
    // All state is written on both sides before open, so the window starts from it without any
    // message; the second drain after show settles whatever showing the window sends.
    void prepare(int mode)
    {
        setOnBothSides(kSurroundModeElement, 0, 0, mode);
        // Fills the 5.1 assignment (parameter 1) so that bus n + 1 carries output n, which gives
        // the labels bus numbers.
        for (int bus = 0; bus < 8; ++bus)
            setOnBothSides(kBusAssignElement, 1, bus, bus);
        setOnBothSides(kBackupKeySelect, kKeySelectSelCh, 0, 2);
        // Channel 2, the selected one, gets a position of (-30, 40) with nonzero divergence and
        // LFE, so the panner and the dials have something to draw.
        setOnBothSides(kSurroundElement, SurroundEditor::kSurroundX, 2, -30);
        setOnBothSides(kSurroundElement, SurroundEditor::kSurroundY, 2, 40);
        setOnBothSides(kSurroundElement, kSurroundDiv, 2, 45);
        setOnBothSides(kSurroundElement, kSurroundLFE, 2, 50);
        open();
        editor->show();
        ASSERT_TRUE(cable.drain(*api));
    }
};

TEST_F(SurroundEditorScreenshotTest, StereoMode)
{
    prepare(0);
    const Screenshot shot = Screenshot::of(*editor, QStringLiteral("surround_editor_stereo"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(430, 482));
    EXPECT_FALSE(shot.isBlank(QRect(47, 114, 268, 268)));
    EXPECT_GT(shot.distinctColours(QRect(353, 106, 64, 19)), 1) << "the mode chooser shows its text";
}

TEST_F(SurroundEditorScreenshotTest, FiveOneMode)
{
    prepare(2);
    const Screenshot shot = Screenshot::of(*editor, QStringLiteral("surround_editor_5_1"));
    ASSERT_TRUE(shot.saved());
    EXPECT_TRUE(shot.hasColourNear(QColor(165, 207, 211), 40, QRect(33, 95, 55, 16))) << "the L label";
    EXPECT_GT(shot.distinctColours(QRect(44, 81, 20, 13)), 1) << "a front speaker key";
}

} // namespace
} // namespace SurroundEditorTest
