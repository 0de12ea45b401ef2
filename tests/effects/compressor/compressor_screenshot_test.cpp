/*
 * Screenshot tests for the four compressor editors. Each test sets some parameters at the console
 * through the fixture, opens the editor bound to a unit of that effect type, and captures it. It
 * then checks that regions where widgets sit are not blank and hold expected colours. The shoot
 * helper keeps a fixed order: parameters first so the editor opens showing them, then open,
 * capture, and the saved and size checks. The two-channel tests repeat their region checks for
 * each channel row.
 */
#include "editor_fixture.h"

#include "effects/compressor/dbx160.h"
#include "effects/compressor/dbx160s.h"
#include "effects/compressor/ss_comp.h"
#include "effects/compressor/ss_comp_single.h"
#include "support/screenshot.h"
#include "widgets/controls/dials/dial.h"

using namespace EditorTest;

namespace {

// Fixture template keyed by effect type number; the aliases below give 54 and 55 to the Tezla31
// editors and 52 and 53 to the Tezla48 editors.
template <int Type>
class CompressorScreenshotTest : public EditorBindingTest {
protected:
    CompressorScreenshotTest()
        : EditorBindingTest(Type)
    {
    }

    // Sets some parameters at the console, opens the editor and takes its picture.
    template <typename Editor>
    Screenshot shoot(const QString& name, std::initializer_list<std::pair<int, int>> values, QSize size)
    {
        for (const auto& [number, value] : values)
            setParameterAtConsole(number, value);
        Editor* editor = open<Editor>();
        EXPECT_NE(editor, nullptr);
        // A null editor has already failed the EXPECT above; returning a screenshot of an empty
        // image avoids dereferencing null.
        if (editor == nullptr)
            return Screenshot::ofImage(QImage(), name);
        const Screenshot shot = Screenshot::of(*editor, name);
        EXPECT_TRUE(shot.saved());
        EXPECT_EQ(shot.size(), size);
        return shot;
    }
};

using Tezla31ShotTest = CompressorScreenshotTest<54>;
using Tezla31sShotTest = CompressorScreenshotTest<55>;
using Tezla48ShotTest = CompressorScreenshotTest<52>;
using Tezla48sShotTest = CompressorScreenshotTest<53>;

const QColor kLabelGround(44, 43, 40);

} // namespace

TEST_F(Tezla31ShotTest, TwoChannelCompressor)
{
    const Screenshot shot = shoot<DBX160>(QStringLiteral("compressor_tezla31"), {{1, 150}, {2, 1}, {8, 2}, {13, 1}}, QSize(530, 120));
    // The two-channel form is 120 high with channel 2 starting 60 pixels lower, so each region is
    // checked at top 0 and at top 60.
    for (int top : {0, 60}) {
        EXPECT_FALSE(shot.isBlank(QRect(53, 15 + top, 39, 32))) << "threshold dial";
        EXPECT_TRUE(shot.hasColourNear(kLabelGround, 0, QRect(58, 47 + top, 30, 8))) << "threshold label";
        EXPECT_TRUE(shot.hasColourNear(Qt::white, 60, QRect(58, 47 + top, 30, 8))) << "threshold text";
        EXPECT_FALSE(shot.isBlank(QRect(106, 24 + top, 9, 9))) << "link lamp";
    }
}

TEST_F(Tezla31sShotTest, StereoCompressor)
{
    const Screenshot shot = shoot<DBX160s>(QStringLiteral("compressor_tezla31s"), {{5, 60}, {2, 0}}, QSize(530, 60));
    EXPECT_FALSE(shot.isBlank(QRect(279, 15, 39, 32))) << "ratio dial";
    EXPECT_TRUE(shot.hasColourNear(Qt::white, 60, QRect(287, 47, 25, 8))) << "ratio text";
    EXPECT_FALSE(shot.isBlank(QRect(141, 18, 9, 21))) << "knee display";
}

TEST_F(Tezla48ShotTest, TwoChannelVintageCompressor)
{
    const Screenshot shot = shoot<SSComp>(QStringLiteral("compressor_tezla48"), {{1, 20}, {12, 30}}, QSize(530, 400));
    for (int top : {0, 200}) {
        EXPECT_FALSE(shot.isBlank(QRect(20, 70 + top, 48, 48))) << "input knob";
        EXPECT_TRUE(shot.hasColourNear(Qt::white, 60, QRect(26, 122 + top, 36, 9))) << "input text";
        EXPECT_FALSE(shot.isBlank(QRect(329, 75 + top, 127, 43))) << "meter";
        EXPECT_FALSE(shot.isBlank(QRect(478, 52 + top, 29, 116))) << "meter buttons";
    }
}

TEST_F(Tezla48sShotTest, StereoVintageCompressor)
{
    const Screenshot shot = shoot<SSCompSingle>(QStringLiteral("compressor_tezla48s"), {{5, 30}}, QSize(530, 200));
    EXPECT_FALSE(shot.isBlank(QRect(329, 44, 127, 43))) << "left meter";
    EXPECT_FALSE(shot.isBlank(QRect(329, 118, 127, 43))) << "right meter";
}
