/*
 * Checks that a freshly built SelectedChannelForm matches a reference table read from a TSV file,
 * and then checks further properties, background pictures, chooser label lists, signal wiring and
 * window actions. Each fixture test gets its own form without a memory API. The table comparison
 * runs through FormTable::expectFormMatches, which calls the lookup, box and extra-check callbacks
 * set here for every row. The dial-to-display test works in two passes: it feeds each control a
 * distinct text, then re-reads every display, so any display fed by two controls shows up.
 * RecordingForm overrides the window's virtual actions and logs each call, so emitted control
 * signals can be matched against an exact, ordered list.
 */
#include "windows/selected_channel/selected_channel_form.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "support/form_table.h"

#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The form's reference table: name, class, parent, box, then the size rule (0 free, 1 fixed,
// 2 minimum), the value-text table, the addresses and the pictures.
QList<FormTable::Row> readFormTable()
{
    // The eight is the number of columns listed above. The four after the box reach each row as
    // row.more, read by index 0 to 3.
    return FormTable::read(QStringLiteral(CALVAN_SELECTED_CHANNEL_TEST_DATA "/selected_channel_form.tsv"), 8);
}

// Compares pixel by pixel through QImage. A null picture on either side counts as a mismatch, so a
// missing file cannot match an empty widget picture.
bool samePicture(const QPixmap& shown, const QString& name)
{
    const QPixmap expected = NS_Utilities::loadPixmap(name);
    return !shown.isNull() && !expected.isNull() && shown.toImage() == expected.toImage();
}

// These classes size themselves, so their table box is checked only as the place where they sit
// and an area they stay inside.
bool selfSizing(const QString& className)
{
    return className == QLatin1String("COnOffButton") || className == QLatin1String("CRadioButton") ||
           className == QLatin1String("CCompositeRouter");
}

// 1: the box is the widget's fixed size; 2: its minimum size.
void expectSizeRule(const QWidget& widget, int sizeRule, const QSize& box)
{
    // Size rule 0 checks nothing. Rule 1 needs both minimum and maximum equal to the box, and rule
    // 2 only the minimum.
    if (sizeRule == 1) {
        EXPECT_EQ(widget.minimumSize(), box);
        EXPECT_EQ(widget.maximumSize(), box);
    } else if (sizeRule == 2) {
        EXPECT_EQ(widget.minimumSize(), box);
    }
}

// The picture under the children, a picture property, or the file names a property holds.
void expectPictures(const QWidget& widget, const QList<QPair<QString, QString>>& pictures)
{
    // "backgroundPicture" is read through CachedBackground rather than as a property. Any other
    // property is compared as a picture when it holds a QPixmap, and otherwise as its string, such
    // as a file name.
    for (const auto& [property, picture] : pictures) {
        const QByteArray key = property.toLatin1();
        if (key == "backgroundPicture")
            EXPECT_TRUE(samePicture(CachedBackground::backgroundPictureOf(&widget), picture)) << picture.toStdString();
        else if (widget.property(key.constData()).metaType() == QMetaType::fromType<QPixmap>())
            EXPECT_TRUE(samePicture(widget.property(key.constData()).value<QPixmap>(), picture)) << key.constData();
        else
            EXPECT_EQ(widget.property(key.constData()).toString(), picture) << key.constData();
    }
}

class SelectedChannelFormTest : public ::testing::Test {
protected:
    SelectedChannelForm form;
};

// The sum of these counts is 323, the table's row count checked in the next test.
TEST_F(SelectedChannelFormTest, HasTheControlsOfEachClassThatTheWindowNeeds)
{
    // Qt 3's button groups are frames holding a QButtonGroup (CButtonGroup).
    const QMap<QString, int> expected{
        {QStringLiteral("CLabelDisplay"), 89}, {QStringLiteral("CDial"), 87},
        {QStringLiteral("COnOffButton"), 57}, {QStringLiteral("QFrame"), 35},
        {QStringLiteral("StateDisplayWidget"), 21}, {QStringLiteral("CPopup"), 9},
        {QStringLiteral("QLabel"), 9}, {QStringLiteral("CMeter"), 5},
        {QStringLiteral("CButtonGroup"), 2}, {QStringLiteral("CRadioButton"), 2},
        {QStringLiteral("CGateCurve"), 1}, {QStringLiteral("CEqCurve"), 1},
        {QStringLiteral("CCompCurve"), 1}, {QStringLiteral("CHardwareWidget"), 1},
        {QStringLiteral("CNameEditor"), 1}, {QStringLiteral("CCompositeRouter"), 1},
        {QStringLiteral("CFader"), 1}};
    QMap<QString, int> counted;
    for (const FormTable::Row& row : readFormTable()) {
        QWidget* widget = form.formWidget(row.name);
        ASSERT_NE(widget, nullptr) << row.name.toStdString();
        // Counting by the runtime class name files each widget under its most derived class, and
        // comparing the whole map catches both missing and unexpected classes.
        ++counted[QString::fromLatin1(widget->metaObject()->className())];
    }
    EXPECT_EQ(counted, expected);
}

TEST_F(SelectedChannelFormTest, EveryWidgetHasTheClassParentGeometryTableAddressesAndPicturesOfTheTable)
{
    const QList<FormTable::Row> rows = readFormTable();
    // 89 + 87 + 57 + 35 + 21 + 9 + 9 + 5 + 2 + 2 + seven classes of one each = 323, the same rows
    // as the class count.
    ASSERT_EQ(rows.size(), 323);
    FormTable::Check check;
    check.widget = [this](const QString& name) { return form.formWidget(name); };
    check.root = &form;
    // Buttons take the size of their pictures and the routing grid the size of its cells; they keep
    // their place and stay inside their box.
    check.box = [](const FormTable::Row& row) {
        return selfSizing(row.className) ? FormTable::Box::PlaceInside : FormTable::Box::Whole;
    };
    check.more = [](const FormTable::Row& row, QWidget& widget) {
        // An empty size rule column reads as 0, so no size is checked.
        expectSizeRule(widget, row.more.value(0).toInt(), row.geometry.size());
        const QString tableId = row.more.value(1);
        // Only rows with a value-text table id check the tableId property.
        if (!tableId.isEmpty()) {
            EXPECT_EQ(widget.property("tableId").toInt(), tableId.toInt());
        }
        const QList<QPair<QString, QString>> addresses = FormTable::assignments(row.more.value(2));
        FormTable::expectProperties(widget, addresses);
        // A widget whose addresses column is empty must stay unbound.
        FormTable::expectUnboundWithoutAddresses(widget, addresses);
        expectPictures(widget, FormTable::assignments(row.more.value(3)));
    };
    FormTable::expectFormMatches(rows, check);
}

TEST_F(SelectedChannelFormTest, TheWindowHasItsNameCaptionFontSizeAndTimer)
{
    EXPECT_EQ(form.objectName(), QStringLiteral("SelectedChannel"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Selected Channel"));
    EXPECT_EQ(form.font().family(), QStringLiteral("Ostrel Dot Font 1"));
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_GE(form.width(), SelectedChannelForm::kDesignedWidth);
    EXPECT_GE(form.height(), SelectedChannelForm::kDesignedHeight);
    ASSERT_NE(form.timer(), nullptr);
    // The timer has no parent and is not running on a new form, and no channel is bound (-1) until
    // a bind.
    EXPECT_EQ(form.timer()->parent(), nullptr);
    EXPECT_FALSE(form.timer()->isActive());
    EXPECT_EQ(form.boundChannel(), -1);
    // The second constructor argument becomes the object name in place of "SelectedChannel".
    SelectedChannelForm named(nullptr, "second");
    EXPECT_EQ(named.objectName(), QStringLiteral("second"));
}

TEST_F(SelectedChannelFormTest, EveryPropertyOfTheTablesReachesItsWidget)
{
    // Lists the table properties the form could not set; the failure message joins them.
    EXPECT_TRUE(form.refusedProperties().isEmpty()) << form.refusedProperties().join(QLatin1Char(' ')).toStdString();
    for (QFrame* frame : form.findChildren<QFrame*>()) {
        // QLabel derives from QFrame, and the exact class name test skips every other subclass, so
        // only plain holder frames must have no frame shape.
        if (qobject_cast<QLabel*>(frame) == nullptr && QByteArray(frame->metaObject()->className()) == "QFrame") {
            EXPECT_EQ(frame->frameShape(), QFrame::NoFrame) << frame->objectName().toStdString();
        }
    }
    EXPECT_EQ(form.formWidget(QStringLiteral("sc_gate_type"))->property("text").toString(), QStringLiteral("DUCKING"));
    EXPECT_EQ(form.formWidget(QStringLiteral("sc_comp_type"))->property("text").toString(), QStringLiteral("COMPANDER(S)"));
    EXPECT_EQ(form.formWidget(QStringLiteral("panTextLabel"))->property("text").toString(), QStringLiteral("PAN"));
    EXPECT_EQ(form.formWidget(QStringLiteral("cDial1_11"))->width(), 37);
    EXPECT_FALSE(form.formWidget<COnOffButton>(QStringLiteral("cs_libraryButton"))->isCheckable());
    EXPECT_TRUE(form.formWidget<COnOffButton>(QStringLiteral("onButton"))->isCheckable());
    EXPECT_EQ(form.formWidget<CNameEditor>(QStringLiteral("customname_display"))->maxLength(), 16);
    EXPECT_TRUE(form.formWidget(QStringLiteral("customname_display"))->font().bold());
    EXPECT_EQ(form.formWidget<CNameEditor>(QStringLiteral("customname_display"))->alignment(), Qt::AlignCenter);
    EXPECT_EQ(form.formWidget(QStringLiteral("auxDial7"))->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.formWidget(QStringLiteral("auxDial7"))->property("numDefaultKind").toInt(), 2);
    EXPECT_EQ(form.formWidget(QStringLiteral("g_low"))->property("altAddress").toInt(), 4);
    EXPECT_EQ(form.formWidget(QStringLiteral("g_high"))->property("altAddress").toInt(), 14);
    EXPECT_EQ(form.formWidget(QStringLiteral("sc_radio_type2"))->property("onValue").toInt(), 1);
    EXPECT_FALSE(form.formWidget(QStringLiteral("radioK"))->property("undoEnable").toBool());
}

// A holder frame shows the part of its nearest pictured ancestor's picture that lies under it.
TEST_F(SelectedChannelFormTest, HolderFramesContinueTheirAncestorsPicture)
{
    for (const char* name : {"groupI2P", "pairBlank01", "pairBlank"}) {
        SCOPED_TRACE(name);
        QWidget* holder = form.formWidget(QString::fromLatin1(name));
        ASSERT_NE(holder, nullptr);
        QPoint offset = holder->pos();
        QWidget* ancestor = holder->parentWidget();
        // Climbs until an ancestor has a picture, adding each position on the way. A holder at
        // (10,20) in an unpictured frame at (5,5) gets offset (15,25) in the pictured ancestor's
        // picture.
        while (ancestor != &form && CachedBackground::backgroundPictureOf(ancestor).isNull()) {
            offset += ancestor->pos();
            ancestor = ancestor->parentWidget();
        }
        // The form itself does not count: a pictured ancestor below it is required.
        ASSERT_NE(ancestor, &form);
        const QImage under = CachedBackground::backgroundPictureOf(ancestor).toImage();
        const QImage shown = CachedBackground::backgroundPictureOf(holder).toImage();
        ASSERT_EQ(shown.size(), holder->size());
        // Where the holder reaches beyond the ancestor's picture it is transparent.
        for (const QPoint& at : {QPoint(2, 4), QPoint(holder->width() / 2, holder->height() / 2)}) {
            // Both sample points must fall inside the ancestor's picture for the pixel comparison
            // to mean anything.
            ASSERT_TRUE(under.valid(at + offset)) << at.x() << "," << at.y();
            EXPECT_EQ(shown.pixelColor(at), under.pixelColor(at + offset)) << at.x() << "," << at.y();
        }
    }
}

// The chooser labels are the console's patch points in entry order (entry n is label n).
TEST_F(SelectedChannelFormTest, TheInsertChoosersListEveryPatchPointInEntryOrder)
{
    // One case gives a chooser, its expected number of entries, one entry index and the label
    // expected there.
    struct Case {
        const char* chooser;
        int count;
        int entry;
        const char* label;
    } const cases[] = {
        {"popupMenu_2_3", 139, 0, "NONE"},   {"popupMenu_2_3", 139, 1, "S1-1"},   {"popupMenu_2_3", 139, 96, "S6-16"},
        {"popupMenu_2_3", 139, 97, "OMNI1"}, {"popupMenu_2_3", 139, 105, "2TD1L"}, {"popupMenu_2_3", 139, 111, "FX1-1"},
        {"popupMenu_2_3", 139, 127, "FX3-1"}, {"popupMenu_2_3", 139, 138, "FX8-2"},
        {"popupMenu_2_4", 159, 1, "AD1"},    {"popupMenu_2_4", 159, 24, "AD24"},  {"popupMenu_2_4", 159, 25, "S1-1"},
        {"popupMenu_2_4", 159, 121, "FX1-1"}, {"popupMenu_2_4", 159, 149, "2TD1L"}, {"popupMenu_2_4", 159, 158, "2TA2R"},
        {"popupMenu_2_5", 3, 1, "PreFad"},   {"popupMenu_2_2", 3, 2, "PostFad"},  {"popupMenu_2_2_2", 2, 1, "comp-ins"},
    };
    for (const Case& c : cases) {
        // The labels property is one string with entries joined by ';'.
        const QStringList labels =
            form.formWidget(QString::fromLatin1(c.chooser))->property("labels").toString().split(QLatin1Char(';'));
        // The count is asserted first, so a short list stops the case before at() reads past its
        // end.
        ASSERT_EQ(labels.size(), c.count) << c.chooser;
        EXPECT_EQ(labels.at(c.entry), QString::fromLatin1(c.label)) << c.chooser << " " << c.entry;
    }
    EXPECT_EQ(form.formWidget(QStringLiteral("popupMenu_2_4"))->property("text").toString(), QStringLiteral("Self"));
    EXPECT_EQ(form.formWidget(QStringLiteral("popupMenu_2_3"))->property("columnsCount").toInt(), 12);
}

// Which display shows a control's value: the display named after the control, the send dials'
// "auxDial" read as "auxDisplay", and the exceptions the form has always had.
QString displayOf(const QString& control)
{
    // Looks up the exceptions first, then turns "auxDial" into "auxDisplay" ("auxDial1_4" gives
    // "auxDisplay1_4"), and otherwise appends "_display" ("gate_threshold" gives
    // "gate_threshold_display").
    static const QMap<QString, QString> exceptions{
        {QStringLiteral("comp_attack"), QStringLiteral("comp_attack_displa")},
        {QStringLiteral("comp_outgain"), QStringLiteral("outgain_display")},
        {QStringLiteral("inut_delay_time"), QStringLiteral("inp_delay_time_display")},
        {QStringLiteral("input_delay_gain"), QStringLiteral("inp_delay_gain_display")},
        {QStringLiteral("input_delay_mix"), QStringLiteral("inp_delay_mix_display")},
        {QStringLiteral("cDial1_11"), QStringLiteral("valueLabel_11")},
        {QStringLiteral("busToStereoLevDial"), QStringLiteral("busToStereoLevLabel")},
        {QStringLiteral("busToStereoPanDial"), QStringLiteral("busToStereoPanLabel")},
        {QStringLiteral("matrixBalanceDial"), QStringLiteral("matrixBalanceLabel")},
        {QStringLiteral("Fader"), QStringLiteral("fader_display_sc")}};
    if (exceptions.contains(control))
        return exceptions.value(control);
    if (control.startsWith(QLatin1String("auxDial")))
        return QString(control).replace(QStringLiteral("auxDial"), QStringLiteral("auxDisplay"));
    return control + QStringLiteral("_display");
}

TEST_F(SelectedChannelFormTest, EveryDialAndTheFaderWriteTheirValueTextToTheirOwnDisplay)
{
    // No control feeds this display, so its text must survive every emit below.
    auto* spare = form.formWidget<CLabelDisplay>(QStringLiteral("auxDisplay5_2"));
    const QString spareText = spare->text();
    int connections = 0;
    const QList<CDial*> dials = form.findChildren<CDial*>();
    for (CDial* dial : dials) {
        // A short text of its own per dial, so that it fits the narrowest display whole.
        const QString text = QString::number(connections + 1);
        emit dial->textualValueChange(text);
        auto* display = form.formWidget<CLabelDisplay>(displayOf(dial->objectName()));
        ASSERT_NE(display, nullptr) << dial->objectName().toStdString();
        EXPECT_EQ(display->text(), text) << dial->objectName().toStdString();
        ++connections;
    }
    auto* fader = form.formWidget<CFader>(QStringLiteral("Fader"));
    emit fader->textualValueChange(QStringLiteral("-10.0"));
    EXPECT_EQ(form.formWidget<CLabelDisplay>(QStringLiteral("fader_display_sc"))->text(), QStringLiteral("-10.0"));
    ++connections;
    // 87 dials plus the fader make 88, matching the CDial and CFader counts of the class test.
    EXPECT_EQ(connections, 88);
    // Each display is fed by one control only, and the spare one by none.
    int checked = 0;
    // A display fed by two dials would hold the later dial's number, so the earlier dial's check
    // fails here.
    for (CDial* dial : dials) {
        const QString text = QString::number(++checked);
        EXPECT_EQ(form.formWidget<CLabelDisplay>(displayOf(dial->objectName()))->text(), text)
            << dial->objectName().toStdString();
    }
    EXPECT_EQ(spare->text(), spareText);
}

// A window that records which of its actions the form's controls call.
class RecordingForm : public SelectedChannelForm {
public:
    // Each overridden action appends its name, with any argument, in call order.
    QStringList calls;

    void doLibrary() override { calls << QStringLiteral("doLibrary"); }
    void doGateLibrary() override { calls << QStringLiteral("doGateLibrary"); }
    void doCompLibrary() override { calls << QStringLiteral("doCompLibrary"); }
    void doEQLibrary() override { calls << QStringLiteral("doEQLibrary"); }
    void handleChannelChange(int channel) override { calls << QStringLiteral("handleChannelChange %1").arg(channel); }
    void adjustKeyInPopup(int table) override { calls << QStringLiteral("adjustKeyInPopup %1").arg(table); }
    void updateOrderPopup() override { calls << QStringLiteral("updateOrderPopup"); }
    void doPairing(int channel) override { calls << QStringLiteral("doPairing %1").arg(channel); }
    void pushUndo_InFaderGrp() override { calls << QStringLiteral("InFader"); }
    void pushUndo_InMuteGrp() override { calls << QStringLiteral("InMute"); }
    void pushUndo_OutFaderGrp() override { calls << QStringLiteral("OutFader"); }
    void pushUndo_OutMuteGrp() override { calls << QStringLiteral("OutMute"); }
};

TEST(SelectedChannelFormActions, ControlsCallTheWindowsActions)
{
    RecordingForm form;
    const auto popup = [&](const char* name) { return form.formWidget<CPopup>(QString::fromLatin1(name)); };
    // Library buttons act on clicked and radio buttons on pressed, so the two helpers emit
    // different signals.
    const auto press = [&](const char* name) { emit form.formWidget<COnOffButton>(QString::fromLatin1(name))->pressed(); };
    const auto click = [&](const char* name) { emit form.formWidget<COnOffButton>(QString::fromLatin1(name))->clicked(); };
    click("cs_libraryButton");
    click("gate_libraryButton");
    click("comp_libraryButton");
    click("eq_libraryButton");
    emit popup("popupMenu_2")->updateTableId(1000);
    emit popup("popupMenu_2_2")->selectionChanged(1);
    emit popup("popupMenu_2_5")->selectionChanged(2);
    // Choice 3 on popupMenu_2_3 adds nothing to the expected calls, while popupMenu_2_2 and
    // popupMenu_2_5 each call updateOrderPopup.
    emit popup("popupMenu_2_3")->selectionChanged(3);
    emit form.formWidget<StateDisplayWidget>(QStringLiteral("sc_pair_item01"))->clicked(4);
    emit form.formWidget<StateDisplayWidget>(QStringLiteral("sc_pair_item"))->clicked(97);
    press("radioA");
    press("radioH");
    press("radioI");
    press("radioP");
    press("radioQ");
    press("radioT");
    press("radioU");
    press("radioX");
    EXPECT_EQ(form.calls, QStringList({QStringLiteral("doLibrary"), QStringLiteral("doGateLibrary"),
                                       QStringLiteral("doCompLibrary"), QStringLiteral("doEQLibrary"),
                                       QStringLiteral("adjustKeyInPopup 1000"), QStringLiteral("updateOrderPopup"),
                                       QStringLiteral("updateOrderPopup"), QStringLiteral("doPairing 4"),
                                       QStringLiteral("doPairing 97"), QStringLiteral("InFader"),
                                       QStringLiteral("InFader"), QStringLiteral("InMute"), QStringLiteral("InMute"),
                                       QStringLiteral("OutFader"), QStringLiteral("OutFader"),
                                       QStringLiteral("OutMute"), QStringLiteral("OutMute")}));
}

TEST(SelectedChannelFormActions, TheTrackerNamesTheChannelAndTheChooserFollowsIt)
{
    RecordingForm form;
    auto* hardware = form.formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    // The tracker's custom name goes straight into the name editor.
    emit hardware->channelCustomName(QStringLiteral("Kick In"));
    EXPECT_EQ(form.formWidget<CNameEditor>(QStringLiteral("customname_display"))->text(), QStringLiteral("Kick In"));
    // Without a memory API the tracker takes no channel, so a choice only reaches the window.
    emit form.formWidget<CPopup>(QStringLiteral("cPopup7"))->selectionChanged(7);
    EXPECT_EQ(form.calls, QStringList{QStringLiteral("handleChannelChange 7")});
    // The tracker's own channel stays at -1 after the choice.
    EXPECT_EQ(hardware->ownChannel(), -1);
}

} // namespace
