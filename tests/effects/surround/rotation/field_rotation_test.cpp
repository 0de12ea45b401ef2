// The field-rotation editor window, its scope and its preview bound to the memory API with the console
// emulator behind it: the form, the step buttons, the value texts, the edit target, the surround
// mode, the scope's drags and keys per edit target, and when the timers run.
#include "effects/surround/rotation/field_rotation.h"

#include "effects/surround/rotation/frot_field_scope.h"
#include "effects/surround/rotation/frot_preview.h"
#include "effects/surround/rotation/frot_value_texts.h"

#include "../console_changes.h"
#include "../surround_form_checks.h"
#include "rotation_fixture.h"

#include "link/texts/param_value_record.h"
#include "widgets/controls/sliders/edit_slider.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>
#include <QTest>

using namespace RotationTest;

namespace {

// Adds helpers over RotationBindingTest. Each write made as the editor does is followed by a poll
// until the form or scope shows the value. A pointer drag is split into press-and-move and a
// separate release, so a test can read memory or send keys while the handle is still held.
class FieldRotationTest : public RotationBindingTest {
protected:
    // Finds a slider of the form by its object name. Every name the tests pass is plain ASCII, so
    // fromLatin1 keeps it unchanged.
    CEditSlider* field(FieldRotation& form, const char* name) { return form.formWidget<CEditSlider>(QString::fromLatin1(name)); }

    // A value written by the editor, waited for until a field of the form shows it.
    void setShown(FieldRotation& form, int number, int value, const char* name)
    {
        setFromEditor(number, value);
        // The field's name goes into the failure message, so a timeout tells which control never
        // showed the value.
        ASSERT_TRUE(LinkTest::waitUntil([&] { return field(form, name)->value() == value; })) << name;
    }
    // Values written by the editor, waited for until the scope shows them.
    void setScope(CFrotFieldScope& scope, int radius, int ratio, int x, int y)
    {
        // Parameters 5, 6, 7 and 8 are the radius, the ratio and the horizontal and vertical
        // offsets as the scope reads them, which the poll below checks.
        setFromEditor(5, radius);
        setFromEditor(6, ratio);
        setFromEditor(7, x);
        setFromEditor(8, y);
        ASSERT_TRUE(LinkTest::waitUntil([&] {
            // The scope shows the radius one above its parameter and the offsets centred on 63.
            // Radius 30 shows as 31, an offset of 63 as 0, 126 as +63 and 0 as -63, while the
            // ratio passes unchanged.
            return scope.radius() == radius + 1 && scope.ratio() == ratio && scope.offsetX() == x - 63 && scope.offsetY() == y - 63;
        }));
    }

    // Moves the pointer onto a handle of the scope, presses it and drags it by delta.
    void drag(CFrotFieldScope& scope, int handle, QPoint delta)
    {
        // Handle positions are refreshed from the values just written before one is read, so the
        // pointer lands on the handle where it now sits.
        scope.updateHandles();
        const QPoint at = scope.handleCentre(handle);
        // A move with no button held comes first so that the handle is hovered; the assertion
        // makes sure the press that follows picks that handle and not another.
        mouse(&scope, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(scope.isHovered(handle)) << handle;
        mouse(&scope, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // No release follows here: the drag stays open until release() is called.
        mouse(&scope, QEvent::MouseMove, at + delta, Qt::NoButton, Qt::LeftButton);
    }
    void release(CFrotFieldScope& scope)
    {
        // Ends any open drag; after it the scope reports kNoDrag, as the first scope test checks.
        mouse(&scope, QEvent::MouseButtonRelease, scope.handleCentre(FrotScopeGeometry::kOffset), Qt::LeftButton, Qt::NoButton);
    }
};

} // namespace

// Fixes the form's name, title, size, effect type 64 and the placement of the scope and preview.
// An empty refusedProperties list means every property the form was built with was taken.
TEST(FieldRotationFormTest, BuildsTheWholeFormWithEveryPropertyTaken)
{
    FieldRotation form;
    EXPECT_EQ(form.objectName(), QStringLiteral("FieldRotation"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Field Rotation"));
    EXPECT_EQ(form.size(), QSize(889, 335));
    EXPECT_EQ(form.ownEffectType(), 64);
    // On failure the refused names are joined by spaces into the message.
    EXPECT_TRUE(form.refusedProperties().isEmpty()) << form.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(form.scope()->geometry(), QRect(0, 0, 312, 312));
    EXPECT_EQ(form.preview()->size(), QSize(112, 109));
}

TEST(FieldRotationFormTest, RangesAndRectanglesReachTheirControls)
{
    // radiusEdit runs 0..62 although the scope draws that radius plus one, so the largest field
    // reads 63 on the scope.
    const SurroundFormChecks::RangeCase ranges[] = {
        {"radiusEdit", 0, 62}, {"degreeEdit", 0, 359}, {"distanceEdit", 0, 10},
        {"stepDial", 0, 10},   {"divFDial", 0, 100},   {"radiusSpSlider", 0, 127},
    };
    // Each rectangle belongs to an inner part, named by the second string, of the slider named by
    // the first.
    const SurroundFormChecks::RectangleCase rectangles[] = {
        {"degreeSpSlider", "slider", QRect(0, 0, 12, 13)},
        {"radiusSpSlider", "sliderRange", QRect(0, 0, 106, 13)},
    };
    SurroundFormChecks::expectTableValues(FieldRotation(), ranges, rectangles);
}

// Direct children of one parent neither overlap nor leave it.
TEST(FieldRotationFormTest, WidgetsNeitherOverlapNorLeaveTheirParent)
{
    FieldRotation form;
    QWidget* frame = form.formWidget(QStringLiteral("frame3"));
    // Only direct children of frame3 are taken; grandchildren are laid out within their own
    // parents.
    const QList<QWidget*> children = frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* a : children) {
        EXPECT_TRUE(frame->rect().contains(a->geometry())) << a->objectName().toStdString();
        for (QWidget* b : children) {
            // Children without an object name must still lie inside the frame but are left out of
            // the overlap check. Each named pair is checked twice, once in each order.
            if (a != b && !a->objectName().isEmpty() && !b->objectName().isEmpty()) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
        }
    }
}

// Typed ratio "1.2" gives 10 and "1.00" gives 9; "0.05", below the smallest, gives 0 and "20",
// above the largest, gives 18. Step "0.5" gives 0 and "500" gives 10. Distance takes "Off" and its
// prefix "o" as 0, and "7.9" as 7.
TEST(FieldRotationTextsTest, TypedTextsGiveTheirIndexOrValue)
{
    struct Case {
        // The text is taken by non-const reference, so a parser may rewrite it.
        bool (*function)(QString&, int&);
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {&FrotValueTexts::ratioValue, "1.2", 10},   {&FrotValueTexts::ratioValue, "0.05", 0},
        {&FrotValueTexts::ratioValue, "20", 18},    {&FrotValueTexts::ratioValue, "1.00", 9},
        {&FrotValueTexts::stepValue, "50", 7},      {&FrotValueTexts::stepValue, "0.5", 0},
        {&FrotValueTexts::stepValue, "500", 10},    {&FrotValueTexts::distanceValue, "Off", 0},
        {&FrotValueTexts::distanceValue, "o", 0},   {&FrotValueTexts::distanceValue, "7.9", 7},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int value = -1;
        EXPECT_TRUE(c.function(text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // Text that does not parse makes each parser return false and leaves the output at its earlier
    // value, 5 here.
    for (auto function : {&FrotValueTexts::ratioValue, &FrotValueTexts::stepValue, &FrotValueTexts::distanceValue}) {
        QString text = QStringLiteral("x1");
        int value = 5;
        EXPECT_FALSE(function(text, value));
        EXPECT_EQ(value, 5);
    }
}

TEST(FieldRotationTextsTest, ValuesShowTheirTexts)
{
    // speedText shows the value less 64 with a sign: 64 gives "0", 127 gives "+63" and 0 gives
    // "-64". Distance 0 shows as "OFF".
    const std::tuple<bool (*)(QString&, int), int, const char*> cases[] = {
        {&FrotValueTexts::ratioText, 0, "0.10"},  {&FrotValueTexts::ratioText, 18, "10.0"},
        {&FrotValueTexts::stepText, 7, "45"},     {&FrotValueTexts::distanceText, 0, "OFF"},
        {&FrotValueTexts::distanceText, 10, "10"}, {&FrotValueTexts::speedText, 64, "0"},
        {&FrotValueTexts::speedText, 127, "+63"},  {&FrotValueTexts::speedText, 0, "-64"},
    };
    for (const auto& [function, value, text] : cases) {
        QString shown;
        EXPECT_TRUE(function(shown, value));
        EXPECT_EQ(shown, QString::fromLatin1(text));
    }
    QString shown;
    // Indices outside the table, ratio 19 or step -1, return false.
    EXPECT_FALSE(FrotValueTexts::ratioText(shown, 19));
    EXPECT_FALSE(FrotValueTexts::stepText(shown, -1));
}

TEST(FieldRotationStepTest, DegreeStepsWrapAroundTheCircle)
{
    // Section 1 adds the step and section 2 subtracts it, both modulo 360: 350+30 gives 20, 20-30
    // gives 350 and 240+120 gives 0. Section 3 leaves 100 unchanged.
    const std::tuple<int, int, int, int> cases[] = {
        {350, 1, 30, 20}, {20, 2, 30, 350}, {0, 2, 1, 359}, {359, 1, 1, 0}, {100, 3, 30, 100}, {240, 1, 120, 0},
    };
    for (const auto& [degree, section, step, expected] : cases)
        EXPECT_EQ(FrotValueTexts::stepDegree(degree, section, step), expected) << degree << " " << section << " " << step;
}

// The slots take the button's section. memoryValue is read right after each slot, so the write
// reaches memory before the slot returns, while the field on screen has to be polled for.
TEST_F(FieldRotationTest, StepButtonsStepWithinTheirRanges)
{
    FieldRotation form;
    open(form);
    setShown(form, 5, 62, "radiusEdit");
    // Section 1 raises the radius and section 2 lowers it; at 62, the field's maximum, raising
    // changes nothing.
    form.radiusButtonSlot(1);
    EXPECT_EQ(memoryValue(5), 62) << "the radius stops at 62 (shown 63)";
    form.radiusButtonSlot(2);
    EXPECT_EQ(memoryValue(5), 61);
    setShown(form, 2, 6, "stepEdit"); // 30 degrees
    setShown(form, 1, 330, "degreeEdit");
    // 330 plus the 30-degree step is 360, which wraps to 0; stepping down again goes back to 330.
    form.degreeButtonSlot(1);
    EXPECT_EQ(memoryValue(1), 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return field(form, "degreeEdit")->value() == 0; }));
    form.degreeButtonSlot(2);
    EXPECT_EQ(memoryValue(1), 330);
    setShown(form, 6, 0, "rratioEdit");
    form.rratioButtonSlot(2);
    EXPECT_EQ(memoryValue(6), 0);
    setShown(form, 7, 126, "offsetHEdit");
    setShown(form, 8, 0, "offsetVEdit");
    // At x 126 and y 0 both offsets sit at a limit, so sections 4 and 2 change nothing. Sections 3
    // and 1 then move each axis one step back inside.
    form.offsetButtonSlot(4);
    form.offsetButtonSlot(2);
    EXPECT_EQ(memoryValue(7), 126);
    EXPECT_EQ(memoryValue(8), 0);
    form.offsetButtonSlot(3);
    form.offsetButtonSlot(1);
    EXPECT_EQ(memoryValue(7), 125);
    EXPECT_EQ(memoryValue(8), 1);
    // 9 is not an offset section, so x stays at 125.
    form.offsetButtonSlot(9);
    EXPECT_EQ(memoryValue(7), 125) << "another section changes nothing";
}

TEST_F(FieldRotationTest, TheDegreeStepReachesTheFieldScopeAndPreview)
{
    FieldRotation form;
    open(form);
    // Step parameter 7 gives 45 degrees. It reaches the scope, the preview's motion and the degree
    // slider, whose page step is twice its line step.
    setFromEditor(2, 7);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return form.scope()->degreeStep() == 45; }));
    EXPECT_EQ(form.preview()->motion().degreeStep(), 45);
    EXPECT_EQ(field(form, "degreeEdit")->lineStep(), 45);
    EXPECT_EQ(field(form, "degreeEdit")->pageStep(), 90);
}

TEST_F(FieldRotationTest, TheEditTargetRebindsTheFieldsAndLocksTheDegreeInTheKeys)
{
    FieldRotation form;
    open(form);
    // Parameter 12 holds key 1's radius and parameter 5 the current one. The click on btnKey1
    // switches the form and the scope to edit target 1.
    setFromEditor(12, 20);
    setFromEditor(5, 40);
    form.formWidget<QAbstractButton>(QStringLiteral("btnKey1"))->click();
    EXPECT_EQ(form.editMode(), 1);
    EXPECT_EQ(form.scope()->editMode(), 1);
    // In target 1 the radius field is bound to parameter 12 and shows 20, while the scope draws
    // 21.
    EXPECT_EQ(field(form, "radiusEdit")->namedAddress(), QStringLiteral("FEkEffect/kEffectParam12"));
    EXPECT_EQ(field(form, "radiusEdit")->value(), 20);
    EXPECT_EQ(form.scope()->radius(), 21);
    form.radiusButtonSlot(1);
    EXPECT_EQ(memoryValue(12), 21);
    EXPECT_EQ(memoryValue(5), 40) << "the current radius is left alone";
    auto* degree = field(form, "degreeEdit");
    // Keys carry no degree of their own: the degree field and its button are disabled, and the
    // field shows 0 in key 1 and 360 in key 2.
    EXPECT_FALSE(degree->isEnabled());
    EXPECT_FALSE(form.formWidget(QStringLiteral("degreeButton"))->isEnabled());
    EXPECT_EQ(degree->displayText().trimmed(), QStringLiteral("0"));

    form.formWidget<QAbstractButton>(QStringLiteral("btnKey2"))->click();
    // In key 2 the horizontal offset field is bound to parameter 24.
    EXPECT_EQ(field(form, "offsetHEdit")->namedAddress(), QStringLiteral("FEkEffect/kEffectParam24"));
    EXPECT_EQ(degree->displayText().trimmed(), QStringLiteral("360"));

    // btnEdit returns to the current values: the degree field is enabled on parameter 1 again, and
    // the radius field shows parameter 5's value of 40.
    form.formWidget<QAbstractButton>(QStringLiteral("btnEdit"))->click();
    EXPECT_TRUE(degree->isEnabled());
    EXPECT_EQ(degree->namedAddress(), QStringLiteral("FEkEffect/kEffectParam1"));
    EXPECT_EQ(field(form, "radiusEdit")->value(), 40);
}

TEST_F(FieldRotationTest, OnlySurroundModeThreeShowsTheRearControls)
{
    FieldRotation form;
    open(form);
    // Surround mode 3 shows the rear dial and the link button; mode 2 hides the rear edit and the
    // link button again.
    setSetup("00kSceneSurroundMode/kSurroundMode", 3);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return !form.formWidget(QStringLiteral("divRDial"))->isHidden(); }));
    EXPECT_FALSE(form.formWidget(QStringLiteral("surrLinkButton"))->isHidden());
    setSetup("00kSceneSurroundMode/kSurroundMode", 2);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return form.formWidget(QStringLiteral("divREdit"))->isHidden(); }));
    EXPECT_TRUE(form.formWidget(QStringLiteral("surrLinkButton"))->isHidden());
}

// ---- Scope ----------------------------------------------------------------------------------------------

TEST_F(FieldRotationTest, ScopeDragsWriteTheValuesOfTheEditTarget)
{
    FieldRotation form;
    open(form);
    // Dragging the offset handle by (100, 100) pushes x to its top, 126, and y to its bottom, 0,
    // because the y parameter rises as the pointer moves up.
    CFrotFieldScope& scope = *form.scope();
    setScope(scope, 30, 9, 63, 63);
    drag(scope, FrotScopeGeometry::kOffset, QPoint(100, 100));
    EXPECT_EQ(memoryValue(7), 126) << "offsets stay within 0..126";
    EXPECT_EQ(memoryValue(8), 0);
    release(scope);
    EXPECT_EQ(scope.dragKind(), CFrotFieldScope::kNoDrag);

    setScope(scope, 30, 9, 63, 63);
    // Parameters 20 and 21 are key 1's offsets, 12 its radius and 16 its ratio. They are set to
    // match the current field, so key 1's handle sits where the current one does.
    setFromEditor(20, 63);
    setFromEditor(21, 63);
    setFromEditor(12, 29);
    setFromEditor(16, 9);
    scope.setEditMode(1);
    // With edit target 1, a drag of 8 pixels right and up moves each key offset by 6, from 63 to
    // 69. This is the same 3/4 scale as dragOffset's 40 pixels to 30 units.
    drag(scope, FrotScopeGeometry::kOffset, QPoint(8, -8));
    EXPECT_EQ(memoryValue(20), 69);
    EXPECT_EQ(memoryValue(21), 69);
    EXPECT_EQ(memoryValue(7), 63) << "key 1 is edited, not the current offset";
    release(scope);
}

TEST_F(FieldRotationTest, EditUndoTakesBackADragInTheScope)
{
    FieldRotation form;
    open(form);
    form.show();
    CFrotFieldScope& scope = *form.scope();
    setScope(scope, 30, 9, 63, 63);
    // The console must hold the starting offsets before the drag, so that undo is checked against
    // values the console had received.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(7) == 63 && consoleValue(8) == 63; }));
    scope.updateHandles();
    const QPoint at = scope.handleCentre(FrotScopeGeometry::kOffset);
    mouse(&scope, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    // The press, the two moves and the single release form one drag.
    QTest::mousePress(&scope, Qt::LeftButton, {}, at);
    QTest::mouseMove(&scope, at + QPoint(4, -4));
    QTest::mouseMove(&scope, at + QPoint(8, -8));
    QTest::mouseRelease(&scope, Qt::LeftButton, {}, at + QPoint(8, -8));
    ASSERT_NE(memoryValue(7), 63);
    ASSERT_NE(memoryValue(8), 63);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(7) == memoryValue(7) && consoleValue(8) == memoryValue(8); }));

    // Only changes sent to the console after this point are searched, so the changes from the drag
    // do not count.
    const size_t from = cable.atConsole.size();
    // One undo takes back the whole drag, both axes and both moves, in memory and at the console.
    api->doUndo();
    EXPECT_EQ(memoryValue(7), 63);
    EXPECT_EQ(memoryValue(8), 63);
    EXPECT_TRUE(consoleReceivesChange(cable, from, 7, 63, kUnit));
    EXPECT_TRUE(consoleReceivesChange(cable, from, 8, 63, kUnit));
}

TEST_F(FieldRotationTest, ScopeKeysFineTuneTheHeldValue)
{
    FieldRotation form;
    open(form);
    CFrotFieldScope& scope = *form.scope();
    setFromEditor(30, 0);
    // Step parameter 4 gives 10 degrees, so each arrow key on the degree handle moves it by 10.
    setShown(form, 2, 4, "stepEdit"); // 10 degrees
    setFromEditor(1, 10);
    setScope(scope, 30, 9, 63, 63);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return scope.degreeStep() == 10 && scope.degree() == 10; }));
    // A zero-length drag just holds the upper-right radius handle so that key presses go to it; Up
    // then raises the radius from 30 to 31.
    drag(scope, FrotScopeGeometry::kRadiusUpperRight, QPoint(0, 0));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&scope, &up);
    EXPECT_EQ(memoryValue(5), 31);
    release(scope);

    drag(scope, FrotScopeGeometry::kDegree, QPoint(0, 0));
    ASSERT_EQ(scope.dragKind(), CFrotFieldScope::kDragDegree);
    EXPECT_EQ(memoryValue(1), 10);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&scope, &left);
    // From 10, Left moves the degree to 0 and a second Left wraps it to 350, one step each time.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return scope.degree() == 0; })) << memoryValue(1);
    QCoreApplication::sendEvent(&scope, &left);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return memoryValue(1) == 350; })) << memoryValue(1);
    release(scope);

    // Edit target 2 has no degree, so a press where the degree handle would be starts no degree
    // drag.
    scope.setEditMode(2);
    scope.updateHandles();
    mouse(&scope, QEvent::MouseMove, scope.handleCentre(FrotScopeGeometry::kDegree), Qt::NoButton, Qt::NoButton);
    mouse(&scope, QEvent::MouseButtonPress, scope.handleCentre(FrotScopeGeometry::kDegree), Qt::LeftButton, Qt::LeftButton);
    EXPECT_NE(scope.dragKind(), CFrotFieldScope::kDragDegree) << "no degree in the key targets";
}

TEST_F(FieldRotationTest, AScopeSnapshotHoldsTheValuesOfItsEditTarget)
{
    FieldRotation form;
    open(form);
    // The parameter numbers each edit target's snapshot holds, in order: mode 0 gives 20, 21, 22,
    // 23 and 16, mode 1 gives 27, 31, 35 and 36, and mode 2 gives 28, 32, 39 and 40.
    const std::pair<int, std::vector<int>> cases[] = {{0, {20, 21, 22, 23, 16}}, {1, {27, 31, 35, 36}}, {2, {28, 32, 39, 40}}};
    for (const auto& [mode, parameters] : cases) {
        form.scope()->setEditMode(mode);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        form.scope()->storeValue(&stream, 0);
        // The snapshot is one ParamValueRecord per parameter, and byte 7 of each record holds that
        // parameter's number.
        ASSERT_EQ(bytes.size(), qsizetype(parameters.size()) * ParamValueRecord::kSize) << mode;
        for (size_t i = 0; i < parameters.size(); ++i)
            EXPECT_EQ(uint8_t(bytes[qsizetype(i) * ParamValueRecord::kSize + 7]), parameters[i]) << mode;
    }
}

TEST_F(FieldRotationTest, TheScopeTimerRunsOnlyWhileVisibleAndPlayingThePreviewsAlways)
{
    // Parameter 9 decides whether the scope's data timer may run: at 0 it stays stopped even while
    // the form is shown.
    setFromEditor(9, 0);
    FieldRotation form;
    open(form);
    // The preview's rate timer runs from construction on, whether the form is shown or hidden.
    EXPECT_TRUE(form.preview()->rateTimer()->isActive()) << "the preview ticks from its construction";
    EXPECT_FALSE(form.scope()->dataTimer()->isActive());
    form.show();
    EXPECT_TRUE(form.preview()->rateTimer()->isActive());
    EXPECT_FALSE(form.scope()->dataTimer()->isActive()) << "stopped";
    setFromEditor(9, 1);
    // The scope's data timer runs only while the form is shown and parameter 9 is 1; hiding stops
    // it and showing starts it again.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return form.scope()->dataTimer()->isActive(); }));
    form.hide();
    EXPECT_TRUE(form.preview()->rateTimer()->isActive());
    EXPECT_FALSE(form.scope()->dataTimer()->isActive());
    form.show();
    EXPECT_TRUE(form.scope()->dataTimer()->isActive());
    setFromEditor(9, 0);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return !form.scope()->dataTimer()->isActive(); }));
}

TEST_F(FieldRotationTest, AHiddenPreviewPlaysOn)
{
    FieldRotation form;
    open(form);
    setFromEditor(11, 2);  // the degree loops: no cycle, no pause
    setFromEditor(10, 74); // at 30 tenths of a degree per tick
    // The poll waits until both settings have reached the motion before its phase is sampled, so
    // the start value already belongs to the looping motion.
    const FrotMotion& motion = form.preview()->motion();
    ASSERT_TRUE(LinkTest::waitUntil([&] {
        return motion.settings().mode[FrotMotion::kDegree] == 2 && motion.settings().speed[FrotMotion::kDegree] == 30;
    }));
    const int start = motion.phase(FrotMotion::kDegree);
    // The phase advances although the form was never shown, and it advances again after a show and
    // a hide.
    EXPECT_TRUE(LinkTest::waitUntil([&] { return motion.phase(FrotMotion::kDegree) != start; })) << "never shown";

    form.show();
    form.hide();
    const int hidden = motion.phase(FrotMotion::kDegree);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return motion.phase(FrotMotion::kDegree) != hidden; })) << "hidden again";
}

TEST_F(FieldRotationTest, ThePreviewFollowsTheUnitsMotionSettings)
{
    FieldRotation form;
    open(form);
    // Parameter 10 at 64 gives a degree speed of (64 - 64) * 3 = 0, and 14 at 100 gives a radius
    // speed of (100 - 64) * 3 = 108. Parameters 12 and 13 at 0 and 62 give the radius keys 1 and
    // 63.
    const std::pair<int, int> settings[] = {{10, 64}, {18, 64}, {22, 64}, {14, 100}, {15, 0}, {12, 0}, {13, 62}};
    for (auto [number, value] : settings)
        setFromEditor(number, value);
    const FrotMotion& motion = form.preview()->motion();
    // The notifications may arrive in any order: wait until the last of them has been taken.
    const auto allTaken = [&] {
        const FrotMotion::Settings& s = motion.settings();
        return s.speed[FrotMotion::kDegree] == 0 && s.speed[FrotMotion::kRatio] == 0 && s.speed[FrotMotion::kOffset] == 0
            && s.speed[FrotMotion::kRadius] == 108 && s.mode[FrotMotion::kRadius] == 0 && s.radiusKey[0] == 1
            && s.radiusKey[1] == 63;
    };
    ASSERT_TRUE(LinkTest::waitUntil(allTaken));
    // Only the radius moves, so a cycle runs, and it lasts 3600 / 108 = 33 ticks.
    EXPECT_TRUE(motion.running());
    EXPECT_EQ(motion.cycleLength(), 3600 / 108);
}
