/*
 * Lays seven value fields out on a captioned panel, puts one slider into inline editing and one
 * digit field into typing, and checks saved screenshots for drawn text, selection and highlight
 * colours. FieldSheet builds the window with a painted background and records each field in row
 * order. This lets the test check that no field's area is blank. The test shows the window and
 * waits for exposure and focus before sending the double click. It also flushes posted events
 * before each capture so that pending repaints are in the picture.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/edit_pan.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/sliders/edit_slider_edit.h"
#include "widgets/controls/sliders/text_slider.h"

#include "control_test_fixture.h"
#include "support/screenshot.h"
#include "ui_support/utilities_pictures.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// This is the field text colour, later looked for in the first field's area with a tolerance of
// 40.
constexpr QColor kInk(140, 235, 255);
constexpr QColor kEditBackground(255, 255, 255);

// A panel of value fields as an effect editor lays them out: a caption and the field, one a row.
class FieldSheet {
public:
    // A fixed size keeps the field rectangles the same between runs, and the panel picture is
    // drawn behind every field.
    FieldSheet()
    {
        window.setFixedSize(260, 210);
        QPixmap panel(window.size());
        panel.fill(QColor(30, 44, 66));
        CachedBackground::setWindowPicture(&window, panel);
        
    }

    template <class Field>
    Field* add(const QString& caption, int width = 70)
    {
        // Rows are 28 pixels apart starting at y 10, so the seventh row sits at y 178 and ends at
        // 198, inside the 210-pixel window.
        const int row = int(fields.size());
        auto* label = new QLabel(caption, &window);
        label->setGeometry(8, 10 + row * 28, 150, 20);
        label->setStyleSheet(QStringLiteral("color: rgb(200, 200, 200); font-size: 10px;"));
        // Every field type added here must take a parent and a name in its constructor; the window
        // owns each label and field.
        auto* field = new Field(&window, "Field");
        field->setGeometry(170, 10 + row * 28, width, 20);
        field->setPalette(ControlTest::inkOn(kInk, QColor(16, 16, 16)));
        fields.push_back(field);
        return field;
    }

    QWidget window;
    std::vector<QWidget*> fields;
};

} // namespace

TEST(EditSliderScreenshot, ValueFieldsAtRestAndWhileEditing)
{
    FieldSheet sheet;
    auto* time = sheet.add<CEditSlider>(QStringLiteral("CEditSlider"));
    time->setRange(0, 10000);
    time->setValue(125);
    auto* editing = sheet.add<CEditSlider>(QStringLiteral("CEditSlider editing"));
    editing->setRange(0, 10000);
    editing->setValue(3025);
    // These edit colours only show once this field opens its line edit.
    editing->setPaletteEditBackgroundColor(kEditBackground);
    editing->setPaletteEditForegroundColor(Qt::black);
    editing->setPaletteHighlightColor(QColor(40, 90, 200));
    editing->setPaletteHighlightedTextColor(Qt::white);
    auto* pan = sheet.add<CEditPan>(QStringLiteral("CEditPan"));
    pan->setValue(50);
    auto* centre = sheet.add<CEditPan>(QStringLiteral("CEditPan centre"));
    centre->setValue(63);
    auto* digits = sheet.add<CEditDigit>(QStringLiteral("CEditDigit"), 40);
    digits->setDigits(3);
    digits->setDigitInterval(2);
    digits->setDigitImage(NS_Utilities::loadPixmap(QStringLiteral("atdp_txt_tcd.png")));
    digits->setValue(42);
    auto* typing = sheet.add<CEditDigit>(QStringLiteral("CEditDigit typing"), 40);
    typing->setDigits(3);
    typing->setDigitImage(NS_Utilities::loadPixmap(QStringLiteral("atdp_txt_tcd.png")));
    typing->setPaletteHighlightColor(QColor(40, 90, 200));
    typing->setPaletteHighlightedTextColor(Qt::white);
    typing->setValue(7);
    auto* text = sheet.add<CTextSlider>(QStringLiteral("CTextSlider"));
    text->setRange(0, 10000);
    text->setValue(480);

    sheet.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.window));
    sheet.window.activateWindow();
    editing->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing->hasFocus(); }));
    ControlTest::sendMouse(editing, QEvent::MouseButtonDblClick, QPointF(30, 10), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(editing->editing());
    // The line edit has to be visible before the capture, or the selection colour check has
    // nothing to find.
    ASSERT_TRUE(editing->lineEdit()->isVisible());
    ASSERT_TRUE(TestWait::flushPostedEvents());

    const Screenshot shot = Screenshot::of(sheet.window, QStringLiteral("edit_sliders"));
    ASSERT_TRUE(shot.saved());
    for (size_t index = 0; index < sheet.fields.size(); ++index) {
        EXPECT_FALSE(shot.isBlank(sheet.fields[index]->geometry())) << "field " << index;
    }
    EXPECT_TRUE(shot.hasColourNear(kInk, 40, time->geometry())) << "the value text is not drawn";
    // The line edit's geometry is relative to the slider; moving it by the slider's position gives
    // the window coordinates the screenshot uses.
    const QRect editor = editing->lineEdit()->geometry().translated(editing->pos());
    EXPECT_TRUE(shot.hasColourNear(QColor(40, 90, 200), 30, editor)) << "the typed text is not selected";

    // Typing digits ends the other field's editing (it loses the focus) and shows the typed digits.
    typing->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return typing->hasFocus(); }));
    EXPECT_FALSE(editing->editing());
    // A double click and then one key: the 5 replaces the shown 7 and is padded to three digits.
    ControlTest::sendMouse(typing, QEvent::MouseButtonDblClick, QPointF(20, 10), Qt::LeftButton, Qt::LeftButton);
    ControlTest::sendKey(typing, Qt::Key_5, QEvent::KeyPress, Qt::NoModifier, QStringLiteral("5"));
    ASSERT_TRUE(typing->editing());
    ASSERT_TRUE(TestWait::flushPostedEvents());
    const Screenshot typed = Screenshot::of(sheet.window, QStringLiteral("edit_digit_typing"));
    ASSERT_TRUE(typed.saved());
    EXPECT_TRUE(typed.hasColourNear(QColor(40, 90, 200), 30, typing->geometry())) << "typing shows no highlight";
    EXPECT_EQ(typing->editText(), QStringLiteral("005")) << "the first digit typed replaces the shown number";
}
