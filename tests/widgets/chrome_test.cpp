/*
 * Exercises three chrome widgets through their public behaviour. For CNameEditor it checks the
 * validator, the key filtering, the trimming modes and the signals that end an edit. For
 * CDecorationPanel it checks how it follows its parent, its recess rows, its area colours and its
 * click signal. For CSwGuard it checks its fixed sizes, its end caps and its anchoring to the
 * parent's edges. The tests that depend on focus or resizing show a window first.
 */
#include "widgets/chrome/decoration_panel.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/chrome/sw_guard.h"

#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

// ---- Name editor ---------------------------------------------------------------------------------

TEST(NameEditor, AcceptsOnlyTheConsolesCharacterSet)
{
    CNameEditor editor;
    // Each string is validated whole and counts as accepted only when the result is Acceptable.
    // The accepted strings cover quotes, backslash, brackets and most other punctuation; |, ~ and
    // braces are refused.
    const std::pair<const char*, bool> cases[] = {
        {"Kick In 1", true}, {"\"Vox\"", true},   {"#2", true},          {"A\\B", true},
        {"(L) [R]", true},   {"a+b,c-d.e", true}, {"/!$%&*:;<=>?@^_'`", true}, {"A|B", false},
        {"~", false},        {"{x}", false},      {"caf\xc3\xa9", false},
    };
    for (const auto& [text, accepted] : cases) {
        QString input = QString::fromUtf8(text);
        // validate takes the cursor position by reference; zero is enough because only the
        // returned state is checked.
        int position = 0;
        EXPECT_EQ(editor.validator()->validate(input, position) == QValidator::Acceptable, accepted) << text;
    }
}

TEST(NameEditor, TypedCharactersOutsideTheSetHaveNoEffect)
{
    CNameEditor editor;
    // Of the seven characters typed, | and ~ are refused, which leaves A"#\B.
    QTest::keyClicks(&editor, QStringLiteral("A|~\"#\\B"));
    EXPECT_EQ(editor.text(), QStringLiteral("A\"#\\B"));
}

TEST(NameEditor, SetTextTrimsByTheMode)
{
    const QString text = QStringLiteral("   Bass  Gtr  ");
    struct Case {
        CNameEditor::TrancateMode mode;
        const char* expected;
        const char* blank;
    };
    const Case cases[] = {
        {CNameEditor::TrancateNone, "   Bass  Gtr  ", "   "},
        {CNameEditor::TrancateLeftSpaces, "Bass  Gtr  ", ""},
        {CNameEditor::TrancateRightSpaces, "   Bass  Gtr", ""},
        {CNameEditor::TrancateBothSpaces, "Bass  Gtr", ""},
    };
    CNameEditor editor;
    // The default mode trims right spaces only.
    EXPECT_EQ(editor.trancateMode(), CNameEditor::TrancateRightSpaces);
    for (const Case& c : cases) {
        editor.setTrancateMode(c.mode);
        editor.setText(text);
        // Streaming c.mode prints the enum's integer value, which identifies the failing case.
        EXPECT_EQ(editor.text(), QString::fromLatin1(c.expected)) << c.mode;
        // Every trimming mode empties an all-space text, and only TrancateNone keeps it.
        editor.setText(QStringLiteral("   "));
        EXPECT_EQ(editor.text(), QString::fromLatin1(c.blank)) << c.mode;
    }
}

TEST(NameEditor, EscapeAbortsAndReturnOrLeavingAccepts)
{
    QWidget window;
    auto* editor = new CNameEditor(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    window.show();
    // Focus changes need an active window; otherwise moving focus to the other field would send no
    // focus-out, and the second accept would not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy aborted(editor, &CNameEditor::abortEdit);
    QSignalSpy accepted(editor, &CNameEditor::acceptEdit);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    other->setFocus();
    EXPECT_EQ(accepted.count(), 2) << "leaving accepts again";
    // forceAbort emits abortEdit without a key press, which brings the count to two.
    editor->forceAbort();
    EXPECT_EQ(aborted.count(), 2);
}

// ---- Decoration panel ----------------------------------------------------------------------------

TEST(DecorationPanel, FollowsItsParentOnlyWithAlignClient)
{
    QWidget parent;
    parent.resize(300, 260);
    auto* panel = new CDecorationPanel(&parent, "deco");
    panel->setGeometry(5, 5, 100, 100);
    parent.show();
    // Without alignClient the panel keeps its own geometry when the parent is resized.
    parent.resize(320, 270);
    EXPECT_EQ(panel->geometry(), QRect(5, 5, 100, 100));
    // Turning alignClient on fills the parent at once, before any further resize.
    panel->setAlignClient(true);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 320, 270));
    parent.resize(400, 300);
    EXPECT_EQ(panel->size(), QSize(400, 300));
}

TEST(DecorationPanel, AreasBandsAndRecesses)
{
    CDecorationPanel panel;
    panel.resize(300, 260);
    // The recess rows depend on the store switch: two rows while it is hidden, and two more are
    // added when it is shown.
    panel.setStoreSwVisible(0);
    EXPECT_EQ(panel.recessRows(), (QList<int>{190, 223}));
    panel.setStoreSwVisible(1);
    EXPECT_EQ(panel.recessRows(), (QList<int>{190, 223, 115, 83}));
    QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(0x52, 0x5D, 0x73)) << "area 1";
    EXPECT_EQ(shown.pixelColor(270, 150), QColor(0x7B, 0x79, 0x7B)) << "area 2";
    // The divider is the column 57 pixels in from the right edge.
    EXPECT_EQ(shown.pixelColor(300 - 57, 100), QColor(Qt::black)) << "the divider";

    // Hiding area 2 removes every recess row and lets area 1 reach the right edge, which ends in a
    // black line.
    panel.setArea2visible(false);
    EXPECT_TRUE(panel.recessRows().isEmpty());
    shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(270, 150), QColor(0x52, 0x5D, 0x73)) << "area 1 covers the panel";
    EXPECT_EQ(shown.pixelColor(299, 150), QColor(Qt::black)) << "the black line at the right edge";
}

TEST(DecorationPanel, LeftClickIsAnnounced)
{
    CDecorationPanel panel;
    panel.resize(100, 100);
    QSignalSpy pressed(&panel, &CDecorationPanel::mousePressed);
    // Only the left click emits mousePressed, so the count is one.
    QTest::mouseClick(&panel, Qt::RightButton);
    QTest::mouseClick(&panel, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
}

// ---- Switch guard --------------------------------------------------------------------------------

TEST(SwGuard, SmallAndBigGuardSizes)
{
    CSwGuard guard;
    // The small guard has a fixed height of 14 and a minimum width of 8.
    EXPECT_EQ(guard.minimumHeight(), 14);
    EXPECT_EQ(guard.maximumHeight(), 14);
    EXPECT_EQ(guard.minimumWidth(), 8);
    guard.resize(100, 14);
    // For a 100-wide guard the end caps sit at column 1 and at column 96, four in from the right
    // edge.
    EXPECT_EQ(guard.endCapColumns(), (QList<int>{1, 96}));
    const QImage shown = guard.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 7), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(50, 0), QColor(82, 85, 82));
    // Switching to BigGuard fixes both dimensions at 53x21.
    guard.setGuardPixType(CSwGuard::BigGuard);
    EXPECT_EQ(guard.minimumSize(), QSize(53, 21));
    EXPECT_EQ(guard.maximumSize(), QSize(53, 21));
}

TEST(SwGuard, AnchoredGuardFollowsItsParent)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* guard = new CSwGuard(&parent);
    guard->setGeometry(20, 30, 120, 14);
    parent.show();
    // Anchoring right puts the guard 10 pixels from the parent's right edge, 300 - 120 - 10 = 170,
    // and after the resize 400 - 120 - 10 = 270; the left position given earlier is not kept.
    guard->setAnchorRight(true);
    EXPECT_EQ(guard->pos(), QPoint(170, 30));
    parent.resize(400, 250);
    EXPECT_EQ(guard->pos(), QPoint(270, 30));
    guard->setAnchorBottom(true);
    // With a bottom margin of 6 the guard sits at y = 250 - 14 - 6 = 230.
    guard->setAnchorMarginBottom(6);
    EXPECT_EQ(guard->pos(), QPoint(270, 230));
    // setSwVisible(false) hides the widget itself.
    guard->setSwVisible(false);
    EXPECT_FALSE(guard->isVisible());
}
