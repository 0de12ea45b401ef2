/*
 * Renders the equaliser editor bound to a unit, with a few bands shaped, and saves screenshots
 * with the graph open and with it closed. The band settings are written through the editor before
 * the graph reloads them, so the curves are drawn from those values. The checks cover the sizes of
 * the window, that the graph area holds drawn content in the expected colours, and that the closed
 * bar is not blank.
 */
#include "veq_fixture.h"

#include "effects/equalizer/veq.h"
#include "effects/equalizer/veq_graph.h"
#include "support/screenshot.h"

using namespace VEQTest;

namespace {

class VEQScreenshotTest : public VEQBindingTest {
protected:
    // The editor bound to the unit as the opener binds it, with a few bands shaped.
    void shape()
    {
        // The unit override is set only around postInitialize, so that the set-up reads unit
        // kUnit. It is reset to −1 before the memory proxies are bound to that unit explicitly.
        api->setEffectUnitOverride(kUnit);
        editor.postInitialize(*api);
        api->setEffectUnitOverride(-1);
        api->bindMemoryProxies(&editor, kUnit);
        setFromEditor(1, 3);   // band 1 a second-order shelf
        setFromEditor(4, 1);
        setFromEditor(3, maximum(3) * 3 / 4);
        setFromEditor(8, 1);
        setFromEditor(6, 60);
        setFromEditor(7, maximum(7) / 4);
        setFromEditor(12, 1);
        setFromEditor(10, 80);
        setFromEditor(11, maximum(11) * 5 / 6);
        setFromEditor(24, 1);
        // Delivers what the writes posted before the graph reloads its values and the editor is
        // shown and refreshed.
        QCoreApplication::processEvents();
        editor.graph()->reloadMemoryAPIValues();
        editor.show();
        editor.effectChanged();
        QCoreApplication::processEvents();
    }

    VeQ editor;
};

} // namespace

TEST_F(VEQScreenshotTest, TheEqualiserEditor)
{
    shape();
    const Screenshot shot = Screenshot::of(editor, QStringLiteral("veq_editor"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(530, 400));
    // The graph's drawing area, given as an outer offset plus an inner offset; the colour checks
    // look only inside it.
    const QRect graphArea(9 + 29, 197 + 22, 473, 139);
    EXPECT_FALSE(shot.isBlank(graphArea));
    EXPECT_TRUE(shot.hasColourNear(QColor(255, 255, 255), 10, graphArea)) << "the overall curve";
    EXPECT_TRUE(shot.hasColourNear(QColor(120, 78, 12), 12, graphArea)) << "band 2's dim curve";
    EXPECT_GT(shot.distinctColours(QRect(170, 10, 340, 150)), 20) << "the dials and switches";
}

TEST_F(VEQScreenshotTest, TheEqualiserEditorWithTheGraphClosed)
{
    shape();
    // Closing the graph bar shrinks the editor from 400 to 208 pixels high, leaving the bar as its
    // bottom 19 rows from y 189.
    editor.setBarStatus(true);
    const Screenshot shot = Screenshot::of(editor, QStringLiteral("veq_editor_closed"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(530, 208));
    EXPECT_FALSE(shot.isBlank(QRect(0, 189, 530, 19))) << "the bar at the bottom";
}
