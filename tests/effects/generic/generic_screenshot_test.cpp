/*
 * Takes screenshots of the generic editor opened for several effect types and units, with the
 * fixture built without a console. The saved images are checked by colour inside the rectangles of
 * named widgets. Each case loads a type into a unit, opens the form for that unit, takes one shot,
 * and uses placeOf to confine each pixel check to one widget's area.
 */
#include "generic_fixture.h"

#include "support/screenshot.h"

using namespace GenericTest;

namespace {

// Text and background colours expected in the value readouts.
const QColor kValueText(165, 207, 211);
const QColor kValueBackground(49, 50, 119);

struct ShotCase {
    const char* name;
    int type;
    int unit;
    const char* panel; // a special panel the type shows
};

class GenericScreenshotTest : public GenericEditorTest {
protected:
    GenericScreenshotTest()
        : GenericEditorTest(kWithoutConsole)
    {
    }

    // Where a widget of the form lies in the window.
    QRect placeOf(const QString& name) const
    {
        QWidget* widget = editor->formWidget(name);
        // mapTo walks up through parent widgets to the editor. Nested widgets, such as labels
        // inside dial groups, therefore get window coordinates that match the shot's pixels.
        return QRect(widget->mapTo(editor.get(), QPoint(0, 0)), widget->size());
    }
};

TEST_F(GenericScreenshotTest, EffectTypesOnTheirUnits)
{
    const ShotCase cases[] = {
        {"generic_editor_delay_lcr", 10, 0, "largeMeter"},
        {"generic_editor_mband_dyna", 49, 2, "GR"},
        {"generic_editor_reverb51", 43, 1, "rev51Group"},
    };
    for (const ShotCase& c : cases) {
        ASSERT_TRUE(loadType(c.unit, c.type)) << c.name;
        genericEditor& form = open(c.unit);
        ASSERT_TRUE(form.isWorking()) << c.name;
        const Screenshot shot = Screenshot::of(form, QString::fromLatin1(c.name));
        ASSERT_TRUE(shot.saved()) << c.name;
        EXPECT_EQ(shot.size(), QSize(802, 452));
        // The type's own special panel must have drawn something inside its rectangle.
        EXPECT_FALSE(shot.isBlank(placeOf(QString::fromLatin1(c.panel)))) << c.name << " " << c.panel;
        // The first dial group's name and value readouts are drawn in their colours.
        EXPECT_TRUE(shot.hasColourNear(Qt::white, 40, placeOf(QStringLiteral("textLabel_1")))) << c.name;
        EXPECT_TRUE(shot.hasColourNear(kValueText, 40, placeOf(QStringLiteral("valueLabel_1")))) << c.name;
        // A tolerance of 0 demands the exact background colour, while the text checks allow a
        // distance of 40.
        EXPECT_TRUE(shot.hasColourNear(kValueBackground, 0, placeOf(QStringLiteral("valueLabel_1")))) << c.name;
        EXPECT_TRUE(shot.hasColourNear(kValueText, 40, placeOf(QStringLiteral("effectLabel1")))) << c.name;
        EXPECT_GT(shot.distinctColours(placeOf(QStringLiteral("dialGroup_1"))), 4) << c.name;
        // Units 0 and 1 must show the large meter panel's first meter, and other units the small
        // panel's.
        const char* meter = c.unit < 2 ? "effect_large_meter_1" : "effect_small_meter_1";
        EXPECT_FALSE(form.formWidget(QString::fromLatin1(meter))->isHidden()) << c.name << " " << meter;
    }
}

TEST_F(GenericScreenshotTest, AnEffectThatDoesNotRun)
{
    ASSERT_TRUE(loadType(3, 10));
    // Setting the unit's utility element to 0 leaves the form not working. The valid-message box
    // must then appear, which is checked by its white text.
    setFromEditor(kEffect, kEffectUtility, 3, 0);
    genericEditor& form = open(3);
    ASSERT_FALSE(form.isWorking());
    const Screenshot shot = Screenshot::of(form, QStringLiteral("generic_editor_not_working"));
    ASSERT_TRUE(shot.saved());
    EXPECT_TRUE(shot.hasColourNear(Qt::white, 40, placeOf(QStringLiteral("validMessageBox"))));
}

} // namespace
