/*
 * Screenshot tests for three phaser editors. Each test writes parameter values at the console and
 * opens the editor through the binding fixture. It then puts chosen read-outs into their touched
 * display, grabs a picture, and checks the picture's size and that given rectangles are not blank.
 * The fixture template passes its int argument to EditorBindingTest. `shoot` keeps the order:
 * console values, open, touch, shot.
 */
#include "editor_fixture.h"

#include "effects/phaser/dual_phaser.h"
#include "effects/phaser/vintage_phaser.h"
#include "effects/phaser/zarn40.h"
#include "support/screenshot.h"
#include "widgets/controls/dials/dial_high_precision.h"

using namespace EditorTest;

namespace {

// Type goes unchanged to the EditorBindingTest constructor; the three aliases below differ only in
// it.
template <int Type>
class PhaserScreenshotTest : public EditorBindingTest {
protected:
    PhaserScreenshotTest()
        : EditorBindingTest(Type)
    {
    }

    // Sets some parameters at the console, opens the editor, shows the given read-outs as while their
    // dials are touched, and takes its picture.
    template <typename Editor>
    Screenshot shoot(const QString& name, std::initializer_list<std::pair<int, int>> values, QSize size,
                     const std::function<void(Editor&)>& touch)
    {
        // Each pair is a parameter number and its value, and all of them reach the console before
        // the editor exists.
        for (const auto& [number, value] : values)
            setParameterAtConsole(number, value);
        Editor* editor = open<Editor>();
        EXPECT_NE(editor, nullptr);
        // A failed open still yields a Screenshot, of an empty image, so the caller's checks run
        // without a null editor; EXPECT_NE has already recorded the failure.
        if (editor == nullptr)
            return Screenshot::ofImage(QImage(), name);
        touch(*editor);
        // The shot is taken after touch, so the read-outs appear in their touched state.
        const Screenshot shot = Screenshot::of(*editor, name);
        EXPECT_TRUE(shot.saved());
        // A wrong size fails here but the shot is still returned, so the caller's rectangle checks
        // also run.
        EXPECT_EQ(shot.size(), size);
        return shot;
    }
};

using ZarnScreenshotTest = PhaserScreenshotTest<65>;
using VintageScreenshotTest = PhaserScreenshotTest<66>;
using DualScreenshotTest = PhaserScreenshotTest<67>;

// Nothing ends this display state before the screenshot is taken.
void touch(CIndicator* readout)
{
    readout->absDisplayBegin();
}

} // namespace

TEST_F(ZarnScreenshotTest, SinglePhaser)
{
    const Screenshot shot = shoot<Zarn40>(QStringLiteral("phaser_zarn40"), {{1, 2}, {2, 126}}, QSize(200, 250),
                                          [](Zarn40& editor) {
                                              touch(editor.speedReadout());
                                              touch(editor.modeReadout());
                                          });
    // Rectangles are in pixels of the 200×250 picture; the streamed text names the part when a
    // rectangle is blank.
    EXPECT_FALSE(shot.isBlank(QRect(119, 23, 62, 66))) << "speed dial";
    EXPECT_FALSE(shot.isBlank(QRect(124, 88, 44, 13))) << "speed read-out";
    EXPECT_FALSE(shot.isBlank(QRect(84, 146, 46, 67))) << "foot switch";
}

TEST_F(VintageScreenshotTest, VintagePhaser)
{
    const Screenshot shot = shoot<VintagePhaser>(QStringLiteral("phaser_vintage"), {{1, 0}, {2, 100}, {5, 200}, {6, 1}, {7, 1}},
                                                 QSize(330, 250), [](VintagePhaser& editor) {
                                                     touch(editor.speedReadout());
                                                     // Indices 0 to 3 cover all four level read-outs.
                                                     for (int i = 0; i < 4; ++i)
                                                         touch(editor.levelReadout(i));
                                                 });
    EXPECT_FALSE(shot.isBlank(QRect(259, 38, 48, 55))) << "colour dial";
    EXPECT_FALSE(shot.isBlank(QRect(89, 95, 36, 16))) << "manual read-out";
    EXPECT_FALSE(shot.isBlank(QRect(32, 152, 89, 83))) << "stage dial";
}

TEST_F(DualScreenshotTest, DualPhaser)
{
    const Screenshot shot = shoot<DualPhaser>(QStringLiteral("phaser_dual"), {{1, 100}, {3, 0}, {5, 125}, {9, 250}},
                                              QSize(530, 210), [](DualPhaser& editor) {
                                                  // Two rows of rate, depth and feedback read-outs,
                                                  // six in all.
                                                  for (int row = 0; row < 2; ++row) {
                                                      touch(editor.rateReadout(row));
                                                      touch(editor.depthReadout(row));
                                                      touch(editor.feedbackReadout(row));
                                                  }
                                              });
    EXPECT_FALSE(shot.isBlank(QRect(36, 50, 60, 58))) << "LFO 1 rate dial";
    EXPECT_FALSE(shot.isBlank(QRect(44, 105, 44, 13))) << "LFO 1 rate read-out";
    EXPECT_FALSE(shot.isBlank(QRect(439, 135, 52, 60))) << "mode dial";
}
