/*
 * Tests the equaliser editor in two settings. The first is a bare VeQ built directly, checking its
 * layout, the bar that folds away the graph section, the outer band gain dials and the readouts
 * under its dials. The second is an editor opened through the editor controller for an effect
 * unit, with the console emulator on the far side of the memory API. That fixture sets up a main
 * window with an MDI workspace before any editor opens. Console-side changes go through
 * setAtConsole and are then waited for, because they reach the editor asynchronously over the
 * cable.
 */
#include "veq_fixture.h"

#include "effects/equalizer/veq.h"
#include "effects/equalizer/veq_graph.h"
#include "shell/controller/editor_controller.h"
#include "shell/factory/window_controller.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/hotspot_label.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace VEQTest;

namespace {

// The editor on its own, constructed as the opener constructs it.
class VEQFormTest : public ::testing::Test {
protected:
    // Sends a press and then a release at the same point of the bar label. Only points inside the
    // label's hot spot act: x 100 does nothing, while x 260 toggles the bar.
    void clickBar(QPoint at)
    {
        auto* bar = editor.formWidget<CHotspotLabel>(QStringLiteral("closeBarLabel"));
        mouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Looks a form child up by its object name; the layout test asserts the result is non-null
    // before using it.
    QWidget* widget(const char* name) const { return editor.formWidget(QString::fromLatin1(name)); }

    // Built by the default constructor and never shown unless a test calls show, so geometry
    // checks read the laid-out form directly.
    VeQ editor;
};

// The editor opened through the controller for a unit, with the emulator behind the memory API.
class VEQEditorTest : public VEQBindingTest {
protected:
    // The workspace must be registered with the window controller for this api before open is
    // called, because the editors the controller opens are found later as sub-windows of this
    // area.
    VEQEditorTest()
    {
        mainWindow.resize(1000, 720);
        workspace = new QMdiArea(&mainWindow);
        mainWindow.setCentralWidget(workspace);
        mainWindow.show();
        // Registration is per api, so each fixture instance registers its own workspace.
        TWindowController::of(*api).setWorkspace(workspace);
    }
    // Deletes every sub-window first, while the api and main window still exist.
    ~VEQEditorTest() override
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        // Runs the pending deferred deletions now, so objects queued with deleteLater are
        // destroyed before mainWindow and the base fixture's api are.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dynamic_cast yields nullptr when the controller returns no window or a window that is
    // not a VeQ, and the tests assert on that.
    VeQ* open(int unit = kUnit)
    {
        return dynamic_cast<VeQ*>(TEditorController::of(*api).openEffectEditor(false, unit));
    }
    // Emits the toggle's signal directly, so the editor's flat handling runs without going through
    // mouse handling on the toggle.
    void pressFlat(VeQ* editor)
    {
        emit editor->formWidget<CToggleControl>(QStringLiteral("flatToggle"))->pressed();
    }
    // Paired with pressFlat. The time between the two emissions, measured against the 1000 ms flat
    // timer, decides whether it counts as a short press or a hold.
    void releaseFlat(VeQ* editor)
    {
        emit editor->formWidget<CToggleControl>(QStringLiteral("flatToggle"))->released();
    }

    QMainWindow mainWindow;
    QMdiArea* workspace = nullptr;
};

} // namespace

// ---- The form ---------------------------------------------------------------------------------------

TEST_F(VEQFormTest, TheFormIsBuiltWholeAtItsDesignedSize)
{
    EXPECT_EQ(editor.objectName(), QStringLiteral("VeQ"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Quorvel5"));
    EXPECT_EQ(editor.size(), QSize(530, 400));
    EXPECT_EQ(editor.minimumSize(), QSize(530, 400));
    // On failure the message lists every refused property, separated by spaces.
    EXPECT_TRUE(editor.refusedProperties().isEmpty()) << editor.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(editor.font().family(), QStringLiteral("Ostrel Dot Font 1"));
    // Each case gives a widget's name, its geometry in its parent's coordinates, and the parent's
    // object name. zoomInButton is the one case whose parent is the editor itself rather than
    // backGround.
    struct Case {
        const char* name;
        QRect geometry;
        const char* parent;
    };
    const Case cases[] = {
        {"sw4Toggle", {358, 162, 23, 23}, "backGround"},
        {"volumeDialG1", {175, 110, 43, 42}, "backGround"},
        {"VEQGraphBG", {9, 197, 512, 179}, "backGround"},
        {"closeBarLabel", {0, 381, 530, 19}, "backGround"},
        {"zoomInButton", {490, 203, 21, 11}, "VeQ"},
        {"LevelMeterR", {98, 88, 11, 75}, "backGround"},
    };
    for (const Case& c : cases) {
        QWidget* w = widget(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent)) << c.name;
    }
    // The graph binds to the whole effect element, while dials and toggles name single parameters:
    // volumeDialF3 names kEffectParam10 and sw6Toggle names kEffectParam24.
    EXPECT_EQ(dynamic_cast<TMemProxy*>(widget("VEQGraphBG"))->namedAddress(), QStringLiteral("FEkEffect"));
    EXPECT_EQ(dynamic_cast<TMemProxy*>(widget("volumeDialF3"))->namedAddress(), QStringLiteral("FEkEffect/kEffectParam10"));
    EXPECT_EQ(dynamic_cast<TMemProxy*>(widget("sw6Toggle"))->namedAddress(), QStringLiteral("FEkEffect/kEffectParam24"));
}

TEST_F(VEQFormTest, TheBarClosesAndOpensTheGraphSection)
{
    editor.show();
    clickBar(QPoint(100, 10));
    EXPECT_FALSE(editor.barStatus()) << "outside the hot spot nothing happens";
    EXPECT_EQ(editor.height(), 400);

    // Closing the bar removes 192 pixels: the height drops from 400 to 208 and the bar moves up by
    // the same amount, from y 381 to 189.
    clickBar(QPoint(260, 10));
    EXPECT_TRUE(editor.barStatus());
    EXPECT_EQ(editor.size(), QSize(530, 208));
    EXPECT_EQ(widget("closeBarLabel")->y(), 381 - 192);
    EXPECT_EQ(widget("backGround")->height(), 208);
    for (const char* name : {"VEQGraphBG", "zoomInButton", "zoomOutButton"})
        EXPECT_TRUE(widget(name)->isHidden()) << name;
    // A closed bar shows as view state 1.
    EXPECT_EQ(editor.viewState(), 1);

    // A second click in the hot spot reopens the section, restoring the full size and showing the
    // graph and zoom widgets again.
    clickBar(QPoint(260, 10));
    EXPECT_FALSE(editor.barStatus());
    EXPECT_EQ(editor.size(), QSize(530, 400));
    EXPECT_EQ(widget("closeBarLabel")->y(), 381);
    for (const char* name : {"VEQGraphBG", "zoomInButton", "zoomOutButton"})
        EXPECT_FALSE(widget(name)->isHidden()) << name;
}

TEST_F(VEQFormTest, SettingTheBarStatusTwiceMovesTheBarOnce)
{
    // A repeated true must not move the bar a second time, which would put it 384 pixels up
    // instead of 192.
    editor.setBarStatus(true);
    editor.setBarStatus(true);
    EXPECT_EQ(widget("closeBarLabel")->y(), 381 - 192);
    EXPECT_EQ(editor.height(), 208);
    // View state 0 reopens the section just as an open bar does.
    editor.setViewState(0);
    EXPECT_EQ(widget("closeBarLabel")->y(), 381);
    EXPECT_EQ(editor.height(), 400);
}

TEST_F(VEQFormTest, TheOuterBandGainsFollowTheirTypes)
{
    // Types 0 and 1 disable the outer gain dials and hide their labels; types 2 and 3 enable and
    // show them.
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& [type, shelf] : cases) {
        // Both handlers get the same type, so band 1 and band 6 are checked together for each
        // case.
        editor.handleChageLowFilterType(type);
        editor.handleChangeHighFilterType(type);
        EXPECT_EQ(widget("volumeDialG1")->isEnabled(), shelf) << type;
        EXPECT_EQ(widget("G1Label")->isHidden(), !shelf) << type;
        EXPECT_EQ(widget("volumeDialG6")->isEnabled(), shelf) << type;
        EXPECT_EQ(widget("G6Label")->isHidden(), !shelf) << type;
    }
}

TEST_F(VEQFormTest, ADialsValueTextShowsInTheLabelUnderIt)
{
    // The dial's text is copied unchanged into its label.
    emit editor.formWidget<CDial>(QStringLiteral("volumeDialF2"))->textualValueChange(QStringLiteral("1.00k"));
    EXPECT_EQ(editor.formWidget<CLabelDisplay>(QStringLiteral("F2Label"))->text(), QStringLiteral("1.00k"));
    // The output dial volumeDialR writes to volOutLabel, so label names do not follow dial names.
    emit editor.formWidget<CDial>(QStringLiteral("volumeDialR"))->textualValueChange(QStringLiteral("+3.0"));
    EXPECT_EQ(editor.formWidget<CLabelDisplay>(QStringLiteral("volOutLabel"))->text(), QStringLiteral("+3.0"));
}

TEST_F(VEQFormTest, TheWidestReadoutsFitTheirLabels)
{
    // The widest text each readout can show: signed one-decimal gains with units, four-character
    // frequencies with kHz, and a two-decimal Q.
    const std::pair<const char*, const char*> cases[] = {
        {"volumeDialG1", "-18.0dB"}, {"volumeDialG4", "+18.0dB"}, {"volumeDialF1", "1.00kHz"},
        {"volumeDialF6", "20.0kHz"}, {"volumeDialQ2", "16.00"},   {"volumeDialL", "-18.0dB"},
        {"volumeDialR", "+18.0dB"},
    };
    for (const auto& [dial, text] : cases) {
        emit editor.formWidget<CDial>(QString::fromLatin1(dial))->textualValueChange(QString::fromLatin1(text));
    }
    for (const char* name : {"G1Label", "G4Label", "F1_Label", "F6_Label", "Q2Label", "volInLabel", "volOutLabel"}) {
        auto* label = editor.formWidget<CLabelDisplay>(QString::fromLatin1(name));
        // The rendered width in the label's own font must not exceed the label's width, otherwise
        // the text is cut.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
            << name << " cuts " << label->text().toStdString();
    }
}

// ---- Opened for a unit -------------------------------------------------------------------------------

TEST_F(VEQEditorTest, TheControllerOpensTheEqualiserForAUnitHoldingIt)
{
    // The unit must hold the equaliser type and have its utility flag set before the controller
    // opens an editor for it.
    setAtConsole(kEffect, EffectElements::kEffectType, 3, kVEQType);
    setAtConsole(kEffect, EffectElements::kEffectUtility, 3, 1);
    VeQ* editor = open(3);
    ASSERT_NE(editor, nullptr);
    // The title numbers units from one, so unit index 3 shows as Unit 4.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Quorvel5 [Unit 4] [Locked]"));
    EXPECT_EQ(editor->property("effectUnitId"), QVariant(3));
    EXPECT_EQ(editor->objectName(), QStringLiteral("Calvan;13"));
    EXPECT_FALSE(editor->isCovered());
    // A second request for the same unit returns the existing window rather than creating another.
    EXPECT_EQ(open(3), editor) << "a second request raises the same window";
    // A non-null mapping shows that opening already ran a refresh, with no explicit bind.
    EXPECT_NE(editor->graph()->mapping(0), nullptr) << "the refresh built the graph's mappings";
}

TEST_F(VEQEditorTest, LiftingTheCoverWhileClosedKeepsTheGraphHidden)
{
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    VeQ* editor = open();
    ASSERT_NE(editor, nullptr);
    // Closes the bar before covering, so the check afterwards is that uncovering leaves the closed
    // state alone.
    editor->setBarStatus(true);
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 0);
    // Clearing the utility flag at the console covers the editor; setting it again uncovers it.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !editor->isCovered(); }));
    // After uncovering, the background shows again, but the graph and zoom widgets stay hidden and
    // the height stays 208 because the bar is still closed.
    EXPECT_FALSE(editor->formWidget(QStringLiteral("backGround"))->isHidden());
    for (const char* name : {"VEQGraphBG", "zoomInButton", "zoomOutButton"})
        EXPECT_TRUE(editor->formWidget(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_EQ(editor->height(), 208);
}

TEST_F(VEQEditorTest, EveryReadoutShowsTheConsolesTextOfItsParameter)
{
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    VeQ* editor = open();
    ASSERT_NE(editor, nullptr);
    // Each case writes a raw value at the console and waits for the label's text. The gain and
    // level cases agree with 180 showing 0.0dB in 0.1 dB steps: for example 270 is 90 steps up,
    // +9.0dB, and 150 is 30 steps down, -3.0dB.
    const struct {
        const char* label;
        int number; // kEffectParamN
        int value;
        const char* shown;
    } cases[] = {
        {"F1_Label", 2, 72, "1.00kHz"},    {"F3_Label", 10, 40, "160Hz"},     {"F6_Label", 22, 110, "9.00kHz"},
        {"G1Label", 3, 270, "+9.0dB"},     {"G4Label", 15, 60, "-12.0dB"},    {"G6Label", 23, 180, "0.0dB"},
        {"Q1Label", 5, 0, "0.50"},         {"Q3Label", 13, 30, "2.83"},       {"Q4Label", 17, 60, "16.00"},
        {"volInLabel", 25, 150, "-3.0dB"}, {"volOutLabel", 26, 216, "+3.6dB"},
    };
    for (const auto& [name, number, value, shown] : cases) {
        SCOPED_TRACE(name);
        auto* label = editor->formWidget<CLabelDisplay>(QString::fromLatin1(name));
        setAtConsole(kEffect, effectParameter(number), kUnit, value);
        // Structured bindings cannot be captured by a lambda before C++20, so shown is copied in
        // by an init-capture; label is taken by reference through the default capture.
        EXPECT_TRUE(LinkTest::waitUntil([&, shown = shown] { return label->text() == QString::fromUtf8(shown); }))
            << value << " shows " << label->text().toStdString();
    }
}

TEST_F(VEQEditorTest, AnotherEffectClosesTheEqualiser)
{
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    // The QPointer becomes null when the editor is deleted, which is what the wait below observes.
    QPointer<VeQ> editor = open();
    ASSERT_FALSE(editor.isNull());
    // Setting any other effect type on the unit closes the equaliser editor.
    setAtConsole(kEffect, EffectElements::kEffectType, kUnit, 58);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor.isNull(); }));
}

TEST_F(VEQEditorTest, AShortFlatPressFlattensTheGainsAsOneUndoStep)
{
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    VeQ* editor = open();
    ASSERT_NE(editor, nullptr);
    // Sets gains to opposite extremes and a Q value, so the test can tell what flat changes from
    // what it keeps.
    setFromEditor(7, maximum(7));
    setFromEditor(11, minimum(11));
    setFromEditor(5, 9);
    // Records the frequency and the undo count before the press, for comparison after the release.
    const int frequency = memoryValue(6);
    const int undoSteps = int(api->undoList().size());

    // Pressing only starts the 1000 ms hold timer; nothing is written until the release or the
    // timeout.
    pressFlat(editor);
    ASSERT_NE(editor->flatTimer(), nullptr);
    EXPECT_TRUE(editor->flatTimer()->isActive());
    EXPECT_EQ(editor->flatTimer()->interval(), 1000);
    // Releasing before the timer fires stops it and performs the flat.
    releaseFlat(editor);
    EXPECT_FALSE(editor->flatTimer()->isActive()) << "released within the hold time";
    // Flat writes the integer midpoint of each gain's range; integer division rounds it down when
    // the span is odd.
    const int middle = minimum(7) + (maximum(7) - minimum(7)) / 2;
    EXPECT_TRUE(consoleReaches(7, middle));
    EXPECT_TRUE(consoleReaches(11, middle));
    EXPECT_EQ(memoryValue(5), 9) << "Q kept";
    EXPECT_EQ(memoryValue(6), frequency) << "frequency kept";
    // Both gain writes together add exactly one undo step.
    EXPECT_EQ(int(api->undoList().size()), undoSteps + 1);

    // A single undo brings back both gains, the maximum and the minimum.
    api->applyUndoStep(true);
    EXPECT_EQ(memoryValue(7), maximum(7)) << "one undo step brings the gains back";
    EXPECT_EQ(memoryValue(11), minimum(11));
}

TEST_F(VEQEditorTest, HoldingFlatForTheHoldTimeAlsoRestoresTheDefaults)
{
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    VeQ* editor = open();
    ASSERT_NE(editor, nullptr);
    setFromEditor(5, 9);
    setFromEditor(6, 100);
    pressFlat(editor);
    // expire forces the timer to fire as if the flat had been held for its full interval.
    ASSERT_TRUE(LinkTest::expire(editor->flatTimer())) << "held for the hold time";
    // Holding also restores the defaults of Q and frequency, which a short press leaves as they
    // were.
    EXPECT_EQ(memoryValue(5), api->defaultValue(kEffect, effectParameter(5), kUnit));
    EXPECT_EQ(memoryValue(6), api->defaultValue(kEffect, effectParameter(6), kUnit));
    // The timer stays active after firing, so the action repeats every hold time until release.
    EXPECT_TRUE(editor->flatTimer()->isActive()) << "again every hold time while held";
    releaseFlat(editor);
    EXPECT_FALSE(editor->flatTimer()->isActive());
}

TEST_F(VEQEditorTest, TheEqualiserSlotOpensTheEditorOfTheCurrentUnit)
{
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    // The override picks the current unit for editor_veq and is cleared with -1 straight
    // afterwards, so later code does not see it.
    api->setEffectUnitOverride(kUnit);
    QWidget* window = TEditorController::of(*api).editor_veq();
    api->setEffectUnitOverride(-1);
    ASSERT_NE(dynamic_cast<VeQ*>(window), nullptr);
    EXPECT_EQ(window->property("effectUnitId"), QVariant(kUnit));
    // kUnit 2 shows as Unit 3, because the title numbers units from one.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" [Unit 3] [Locked]")));
}
