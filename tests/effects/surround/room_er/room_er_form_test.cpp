/*
 * Checks that the room editor's form is built as the room_er_form.tsv table describes, and that
 * its widgets carry the settings the rest of the editor relies on. Each test constructs a RoomER
 * and looks widgets up by object name through formWidget, with or without a widget type. The table
 * test hands its rows to FormTable::expectFormMatches with a lookup, the root and an extra check
 * on the named-address column. The other tests check properties, ranges, enumerations and child
 * order directly.
 */
#include "effects/surround/room_er/room_er.h"

#include "effects/surround/position_mark_button.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/buttons/radio_button_images.h"
#include "widgets/range_control.h"

#include "support/form_table.h"

#include <gtest/gtest.h>

namespace {

QList<FormTable::Row> readFormTable()
{
    // The path is joined at compile time from the CALVAN_ROOM_ER_TEST_DATA literal and the file
    // name.
    return FormTable::read(QStringLiteral(CALVAN_ROOM_ER_TEST_DATA "/room_er_form.tsv"), 5);
}

// The table's own column is the widget's named address (empty: none).
TEST(RoomErForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    RoomER editor;
    const QList<FormTable::Row> rows = readFormTable();
    ASSERT_FALSE(rows.isEmpty());
    FormTable::Check check;
    check.widget = [&editor](const QString& name) { return editor.formWidget(name); };
    check.root = &editor;
    check.more = [](const FormTable::Row& row, QWidget& widget) {
        // row.more holds the columns past the common ones. value(0) gives an empty string when
        // that column is missing, which matches a widget with no address.
        EXPECT_EQ(widget.property("namedAddress").toString(), row.more.value(0));
    };
    FormTable::expectFormMatches(rows, check);
    // refusedProperties lists table properties the widgets did not take. Their joined names appear
    // in the failure message.
    EXPECT_TRUE(editor.refusedProperties().isEmpty()) << editor.refusedProperties().join(QLatin1Char(' ')).toStdString();
}

// Fields without a parameter of their own name the parameters their undo and reset cover.
TEST(RoomErForm, DrivenFieldsReferToTheParametersTheyStandFor)
{
    RoomER editor;
    // Each list is semicolon-separated named addresses. The start fields cover parameters 28 and
    // 29, the key and end fields cover 21 to 23, and each position field covers one parameter.
    const QString start = QStringLiteral("FEkEffect/kEffectParam28;FEkEffect/kEffectParam29");
    const QString offsets = QStringLiteral("FEkEffect/kEffectParam21;FEkEffect/kEffectParam22;FEkEffect/kEffectParam23");
    const std::pair<const char*, QString> cases[] = {
        {"TCTrig", start},           {"StartCapture", start},  {"StartH", start},
        {"StartF", start},           {"Key1Capture", offsets}, {"EndCapture", offsets},
        {"Key1DeltaM", offsets},     {"Key2S", offsets},       {"EndF", offsets},
        {"StartLR", QStringLiteral("FEkEffect/kEffectParam30")},
        {"Key1FR", QStringLiteral("FEkEffect/kEffectParam31")},
        {"Key2LR", QStringLiteral("FEkEffect/kEffectParam32")},
    };
    for (const auto& [name, refer] : cases)
        EXPECT_EQ(editor.formWidget(QString::fromLatin1(name))->property("referNamedAddressList").toString(), refer) << name;
}

TEST(RoomErForm, FieldsCarryTheirRangesFormatsAndValueTexts)
{
    RoomER editor;
    auto* scale = editor.formWidget<CEditSlider>(QStringLiteral("ScaleEdit"));
    // Range 0 to 260, with rangeDiv 10 and rangeOffset 40, shown with one decimal.
    EXPECT_EQ(scale->maxValue(), 260);
    EXPECT_EQ(scale->property("rangeDiv").toInt(), 10);
    EXPECT_EQ(scale->property("rangeOffset").toInt(), 40);
    EXPECT_EQ(scale->property("formatLabel").toString(), QStringLiteral("%1.1f"));
    auto* degrees = editor.formWidget<CEditSlider>(QStringLiteral("StartDeg"));
    EXPECT_EQ(degrees->property("rangeOffset").toInt(), -180);
    EXPECT_TRUE(degrees->property("rangeRepeat").toBool());
    // The rectangle where each field draws its digits.
    EXPECT_EQ(editor.formWidget(QStringLiteral("StartH"))->property("display").toRect(), QRect(4, 2, 11, 9));
    EXPECT_EQ(editor.formWidget(QStringLiteral("StartM"))->property("display").toRect(), QRect(5, 2, 11, 9));
    EXPECT_EQ(editor.formWidget(QStringLiteral("Key1DeltaM"))->property("display").toRect(), QRect(4, 2, 11, 9));
    EXPECT_EQ(editor.formWidget(QStringLiteral("DivFEdit"))->property("display").toRect(), QRect(2, 2, 20, 9));
    EXPECT_EQ(editor.formWidget(QStringLiteral("SourceFR"))->property("negativeLabel").toString(), QStringLiteral("R"));
    EXPECT_EQ(editor.formWidget(QStringLiteral("SourceFR"))->property("positiveLabel").toString(), QStringLiteral("F"));
    EXPECT_EQ(editor.formWidget(QStringLiteral("Play"))->property("clickFixed").toBool(), true);
    EXPECT_EQ(editor.formWidget(QStringLiteral("RTZ"))->property("onValue").toInt(), 2);
    EXPECT_EQ(editor.formWidget(QStringLiteral("AutomationAssignOff"))->property("onValue").toInt(), 1);
    // The aspect and high-cut fields show their values through their value texts.
    auto* lpf = editor.formWidget<CEditSlider>(QStringLiteral("LPF"));
    // 101 is the top of LPF's 0 to 101 range, and its value text is THRU.
    lpf->setValue(101);
    EXPECT_EQ(lpf->displayText(), QStringLiteral("THRU"));
}

// Ranges are written through each control's own range, the dials' included, whose range properties
// stand for something else.
TEST(RoomErForm, RangeControlsTakeTheirTableRanges)
{
    RoomER editor;
    const struct {
        const char* name;
        int minimum;
        int maximum;
    } cases[] = {
        {"DivFDial", 0, 100},  {"DivRDial", 0, 100}, {"ScaleFader", 0, 260}, {"AirAbsorptionSlider", 0, 100},
        {"ScaleEdit", 0, 260}, {"LPF", 0, 101},      {"SourceDeg", 0, 359},
    };
    for (const auto& c : cases) {
        // dynamic_cast gives null for a widget that is not a RangeControl, and the ASSERT then
        // stops the test.
        const auto* range = dynamic_cast<const RangeControl*>(editor.formWidget(QString::fromLatin1(c.name)));
        ASSERT_NE(range, nullptr) << c.name;
        EXPECT_EQ(range->minValue(), c.minimum) << c.name;
        EXPECT_EQ(range->maxValue(), c.maximum) << c.name;
    }
}

// Enumerations are written by their key, the mark buttons take their picture strips.
TEST(RoomErForm, EnumerationsAndMarkPicturesReachTheirWidgets)
{
    RoomER editor;
    const auto fader = [&](const char* name) { return editor.formWidget<CFaderImages>(QString::fromLatin1(name)); };
    const auto radio = [&](const char* name) {
        return editor.formWidget<CRadioButtonImages>(QString::fromLatin1(name));
    };
    EXPECT_EQ(fader("ScaleFader")->orientation(), Qt::Vertical);
    EXPECT_EQ(fader("AirAbsorptionSlider")->orientation(), Qt::Horizontal);
    for (const char* name : {"RTZ", "Stop", "Play"})
        EXPECT_EQ(radio(name)->trigger(), CRadioButtonImages::buttonPush) << name;
    EXPECT_EQ(radio("PlaybackModeOnce")->trigger(), CRadioButtonImages::buttonRelease);
    // Buttons Mark1 to Mark10 each need a non-null picture strip.
    for (int mark = 1; mark <= 10; ++mark) {
        const auto* button = editor.formWidget<CPositionMarkButton>(QStringLiteral("Mark%1").arg(mark));
        EXPECT_FALSE(button->image().isNull()) << mark;
    }
}

// The buttons of a group follow the form's construction order.
TEST(RoomErForm, GroupsHoldTheirButtonsInConstructionOrder)
{
    RoomER editor;
    const QWidget* group = editor.formWidget(QStringLiteral("AutoStartGroup"));
    QStringList order;
    // children() keeps insertion order. Non-widget children are skipped, so only the buttons are
    // compared.
    for (QObject* child : group->children()) {
        if (child->isWidgetType())
            order.append(child->objectName());
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("RTZ"), QStringLiteral("Stop"), QStringLiteral("Play")}));
}

} // namespace
