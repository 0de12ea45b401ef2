/*
 * Tests the generic effect editor against the console emulator at the far end of the cable. Dials
 * write their parameters and follow console changes, and the editor rebuilds for a new unit or
 * type. Event triggers go out as fixed-length messages, taps set the tempo, and the name edit
 * writes padded names. The meter switch rebinds meters and legends, the freeze bar follows the
 * record timer, and the equaliser's flat action resets gains in one undo step. Fixture helpers
 * load a type into a unit on both sides, open the editor, and write values from either end; waits
 * last until the condition holds.
 */
#include "generic_fixture.h"

#include "effects/generic/generic_slots.h"
#include "effects/generic/meter_legend.h"
#include "link/memapi/editor_shell.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/buttons/toggle_control.h"

#include "support/thread_guard.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QProgressBar>

#include <atomic>
#include <thread>

using namespace GenericTest;
using LinkTest::Bytes;
using LinkTest::pollUntil;
using LinkTest::waitUntil;

namespace {

// Effect type numbers that these tests load into units.
constexpr int kDelayLcr = 10;
constexpr int kEqualizer = 56;
const Bytes kTriggerPrefix = {0xF0, 0x43};

class GenericBehaviourTest : public GenericEditorTest {
protected:
    // Reads the emulator's own memory, so it shows what reached the console rather than what the
    // editor holds.
    int consoleValue(int element, int parameter, int channel)
    {
        return cable.console.memory().element(element)->value(channel, parameter);
    }

    // The event-trigger messages (F0 43 1n 3E 7F 12 ...) the console received.
    std::vector<Bytes> triggersAtConsole() const
    {
        // Only twelve-byte messages whose bytes 3 to 5 are 3E 7F 12 count. Byte 2 carries the
        // device number: 0x10 by default and 0x13 once the device is 3. Byte 10 carries the unit.
        std::vector<Bytes> found;
        for (const Bytes& message : cable.atConsole) {
            if (message.size() == 12 && message[3] == 0x3E && message[4] == 0x7F && message[5] == 0x12)
                found.push_back(message);
        }
        return found;
    }

    // The first used dial slot from 1 on that holds one parameter of its own.
    int singleParameterSlot(int unit, int type, GenericSlots::SlotAddress& address)
    {
        for (int slot = 1; slot < GenericSlots::kDialGroupCount; ++slot) {
            if (!api->isEffectParameterUnused(unit, slot)
                && GenericSlots::resolveSlotAddress(type, slot, address) == GenericSlots::kBound && address.companion == 0
                && api->maximumValue(kEffect, address.parameter, unit) >= 2)
                return slot;
        }
        return -1;
    }

    static void press(QWidget* widget, QEvent::Type type)
    {
        // The event goes to the widget's centre; the held buttons are LeftButton on a press and
        // none after a release.
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
};

// ---- Dials bound both ways -------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, ADialWritesItsParameterToTheConsoleAndFollowsTheConsole)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    genericEditor& form = open(0);
    GenericSlots::SlotAddress address;
    const int slot = singleParameterSlot(0, kDelayLcr, address);
    ASSERT_GE(slot, 0);
    // Dials are numbered from 1 on the form while slots count from 0, hence slot + 1.
    CDial* dial = form.groupDial(slot + 1);
    auto* label = form.formWidget<CLabelDisplay>(QStringLiteral("valueLabel_%1").arg(slot + 1));
    const int maximum = api->maximumValue(kEffect, address.parameter, 0);

    // Control to console.
    const int edited = memoryValue(kEffect, address.parameter, 0) == 1 ? 2 : 1;
    dial->setValue(edited);
    // The editor's memory changes at once; the console's copy changes only after the message
    // crosses the cable.
    EXPECT_EQ(memoryValue(kEffect, address.parameter, 0), edited);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kEffect, address.parameter, 0) == edited; }))
        << consoleValue(kEffect, address.parameter, 0);
    const QString editedText = label->text();
    EXPECT_FALSE(editedText.isEmpty());

    // Console to control.
    const int fromConsole = maximum;
    setAtConsole(kEffect, address.parameter, 0, fromConsole);
    EXPECT_TRUE(waitUntil([&] { return dial->value() == fromConsole; })) << dial->value();
    EXPECT_NE(label->text(), editedText) << "the value text follows";
}

TEST_F(GenericBehaviourTest, ADialShowingTwoParametersFollowsBoth)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    genericEditor& form = open(0);
    auto* label = form.formWidget<CLabelDisplay>(QStringLiteral("valueLabel_1"));
    CDial* dial = form.groupDial(1);
    // Dial 1 shows parameter 2 as its sub-parameter, so toggling that parameter between 0 and 1
    // must change the dial's label.
    ASSERT_EQ(dial->subParameter(), effectParameter(2));
    const QString before = label->text();
    const int second = memoryValue(kEffect, effectParameter(2), 0);
    setAtConsole(kEffect, effectParameter(2), 0, second == 0 ? 1 : 0);
    EXPECT_TRUE(waitUntil([&] { return label->text() != before; })) << before.toStdString();
}

// ---- Following the console ---------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, AFollowingEditorRebuildsForTheConsolesSelectedUnit)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    ASSERT_TRUE(loadType(2, 49));
    // Opened as following, the editor is tied to no unit and carries no effectUnitId property.
    genericEditor& form = open(0, false);
    ASSERT_EQ(form.unit(), 0);
    // Selecting unit 2 at the console makes it the current effect unit, and the following editor
    // rebuilds for it; the mix dial then addresses channel 2.
    setAtConsole(kBackupKeySelect, kKeySelectEffUnit, 0, 2);
    ASSERT_EQ(api->currentEffectUnit(), 2);
    EXPECT_TRUE(waitUntil([&] { return form.unit() == 2; }));
    EXPECT_EQ(widget<CDial>("mixBalanceDial")->namedAddress(), QStringLiteral("02kEffect/kEffectMix"));
    EXPECT_FALSE(hidden("GR"));
    EXPECT_FALSE(form.property("effectUnitId").isValid());
}

TEST_F(GenericBehaviourTest, ATypeChangeAtTheConsoleRebuildsTheOpenEditor)
{
    ASSERT_TRUE(loadType(1, kDelayLcr));
    genericEditor& form = open(1);
    ASSERT_TRUE(hidden("soloGroup"));
    // Type 49 is recalled into unit 1 on both sides, the mixer memory under the API's lock; then
    // only the type notification tells the editor.
    ASSERT_TRUE(recallType(cable.console.memory(), 1, 49));
    api->lock();
    ASSERT_TRUE(recallType(*api->mixerMemory(), 1, 49));
    api->unlock();
    api->notifyChange(kEffect, kEffectType, 1);
    EXPECT_TRUE(waitUntil([&] { return !hidden("soloGroup"); }));
    EXPECT_FALSE(hidden("GR"));
    EXPECT_EQ(form.unit(), 1);
}

TEST_F(GenericBehaviourTest, AnEffectLoadedOffTheUserInterfaceThreadRebuildsThroughAPostedEvent)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    genericEditor& form = open(0);
    form.formWidget(QStringLiteral("dialGroup_1"))->hide();
    // The thread stays until the form is rebuilt, as the MIDI thread does: only the posted event
    // orders the post before the rebuild (in a ThreadSanitizer build, its hand-over marks).
    std::atomic<bool> posted{false};
    std::jthread other([&](const std::stop_token& rebuilt) {
        // Off the user-interface thread this call only posts, and the rebuild waits for the event
        // loop.
        form.effectLoaded(0);
        posted.store(true, std::memory_order_relaxed);
        TestThreads::waitForStop(rebuilt);
    });
    EXPECT_TRUE(pollUntil([&] { return posted.load(std::memory_order_relaxed); }));
    EXPECT_TRUE(form.formWidget(QStringLiteral("dialGroup_1"))->isHidden()) << "nothing built off the thread";
    EXPECT_TRUE(waitUntil([&] { return !form.formWidget(QStringLiteral("dialGroup_1"))->isHidden(); }));
    // The stop request releases the thread from waitForStop once the rebuild is seen.
    other.request_stop();
    other.join();
}

// A reverb with its own editor may still be shown here; its first dial's text (the reverb time)
// depends on the room size, so a change of the room size redraws it.
TEST_F(GenericBehaviourTest, TheReverbTimeTextFollowsTheRoomSize)
{
    ASSERT_TRUE(loadType(0, 58));
    genericEditor& form = open(0);
    ASSERT_FALSE(form.dialGroup(1)->isHidden()) << "the generic editor serves the type from its slot table";
    auto* label = form.formWidget<CLabelDisplay>(QStringLiteral("valueLabel_1"));
    const QString before = label->text();
    const int roomSize = memoryValue(kEffect, effectParameter(6), 0);
    // Moving the room size by 10, down when above 10 and up otherwise, always changes it.
    setAtConsole(kEffect, effectParameter(6), 0, roomSize > 10 ? roomSize - 10 : roomSize + 10);
    EXPECT_TRUE(waitUntil([&] { return label->text() != before; })) << before.toStdString();
}

// ---- Event triggers ---------------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, TriggersReachTheConsoleAsTheirBytes)
{
    // Searches from the last unit down for one that can hold type 45, since loadType fails where
    // the type does not fit.
    int unit = kUnitCount - 1;
    while (unit >= 0 && !loadType(unit, 45))
        --unit;
    ASSERT_GE(unit, 0) << "AUTO PAN 5.1 fits a unit";
    const uint8_t unitByte = uint8_t(unit);
    genericEditor& form = open(unit);
    ASSERT_FALSE(hidden("triggerGroup"));
    form.AutoPanTriggerEvent();
    ASSERT_TRUE(waitUntil([&] { return triggersAtConsole().size() == 1; }));
    // With the default device, byte 2 is 0x10, and byte 10 is the unit found above.
    EXPECT_EQ(triggersAtConsole()[0], (Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x12, 0x02, 0x00, 0x01, 0x00, unitByte, 0xF7}));

    // Device 3 is set both at the console and in the editor's settings, so that both ends agree on
    // byte 2, 0x13.
    ASSERT_TRUE(cable.console.setDeviceNumber(3));
    ASSERT_TRUE(api->settings().setValue(TEditorSettings::DeviceId, 3));
    press(widget<CToggleControl>("resetButton"), QEvent::MouseButtonPress);
    press(widget<CToggleControl>("resetButton"), QEvent::MouseButtonRelease);
    ASSERT_TRUE(waitUntil([&] { return triggersAtConsole().size() == 2; }));
    EXPECT_EQ(triggersAtConsole()[1], (Bytes{0xF0, 0x43, 0x13, 0x3E, 0x7F, 0x12, 0x03, 0x00, 0x01, 0x00, unitByte, 0xF7}));
    // A trigger leaves the stored trigger parameter equal on both sides.
    EXPECT_EQ(memoryValue(kBackupEffect, kEffectPanTrig, unit), consoleValue(kBackupEffect, kEffectPanTrig, unit))
        << "a trigger is no parameter change";
}

TEST_F(GenericBehaviourTest, PlayPressAndReleaseSendTwoMessagesDifferingInTheState)
{
    ASSERT_TRUE(loadType(0, 41));
    open(0);
    auto* play = widget<CToggleControl>("playButton");
    ASSERT_FALSE(hidden("plyRecGroup"));
    press(play, QEvent::MouseButtonPress);
    press(play, QEvent::MouseButtonRelease);
    ASSERT_TRUE(waitUntil([&] { return triggersAtConsole().size() == 2; }));
    const std::vector<Bytes> sent = triggersAtConsole();
    // Byte 8 is 1 on the press and 0 on the release; the press message with byte 8 cleared must
    // equal the release message.
    EXPECT_EQ(sent[0][6], 0x00);
    EXPECT_EQ(sent[0][8], 0x01);
    EXPECT_EQ(sent[1][8], 0x00);
    Bytes pressed = sent[0];
    pressed[8] = 0x00;
    EXPECT_EQ(pressed, sent[1]) << "nothing else differs";
}

TEST_F(GenericBehaviourTest, WithoutAMidiOutputTriggersSendNothing)
{
    ASSERT_TRUE(loadType(0, 45));
    genericEditor& form = open(0);
    // With no MIDI output, triggers produce no message; draining the cable confirms none is in
    // flight.
    api->setMidiOutput(nullptr);
    form.AutoPanTriggerEvent();
    form.FreezeRecEvent();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_TRUE(triggersAtConsole().empty());
}

// ---- Tap tempo ------------------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, TapsSetTheTempoDialFromTheirInterval)
{
    const int unit = 0;
    int tempoType = -1;
    // The first type whose parameter 66 is in use has a tempo, and the loop stops there.
    for (int type = 0; type < kTypeCount && tempoType < 0; ++type) {
        if (loadType(unit, type) && !api->isEffectParameterUnused(unit, 66))
            tempoType = type;
    }
    ASSERT_GE(tempoType, 0) << "a type with a tempo";
    genericEditor& form = open(unit);
    ASSERT_FALSE(hidden("tempoGroup"));
    // The injected clock starts at 10000 ms and advances only as the test adds time.
    qint64 now = 10000;
    form.setTapClock([&now] { return now; });
    std::vector<int> emitted;
    QObject::connect(&form, &genericEditor::elapsedBPM, [&](int bpm) { emitted.push_back(bpm); });

    // Each interval in ms gives 60000 / interval: 500 gives 120, 2000 gives 30, and 7 gives 8571
    // after truncation.
    const std::pair<int, std::vector<int>> taps[] = {
        {0, {}},                  // the first tap only starts the clock
        {500, {120}},
        {2000, {120, 30}},
        {7, {120, 30, 8571}},
        {3001, {120, 30, 8571}},  // too long: ignored, but restarts the clock
        {500, {120, 30, 8571, 120}},
    };
    for (const auto& [after, expected] : taps) {
        now += after;
        form.tapTime();
        EXPECT_EQ(emitted, expected) << "after " << after << " ms";
    }
    // The tempo dial takes the tap's tempo and writes it as a user change.
    now += 500;
    form.tapTime();
    // The tapped 120 reaches the editor's memory at once and the console after the cable.
    EXPECT_EQ(memoryValue(kEffect, kEffectBPM, unit), 120);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kEffect, kEffectBPM, unit) == 120; }));
}

// ---- Name edit -------------------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, TheNameEditWritesSixteenPaddedCharactersOnlyWhenChanged)
{
    ASSERT_TRUE(loadType(3, kDelayLcr));
    genericEditor& form = open(3);
    auto* edit = widget<CNameEditor>("effectNameEdit");
    ASSERT_NE(form.nameObserver(), nullptr);
    const int title = form.nameObserver()->parameter();
    // Waits until the edit shows the stored name, so that the first accept is a true no-change.
    ASSERT_TRUE(waitUntil([&] { return edit->text() == form.nameObserver()->getName(); }));

    // Counts only console messages that changed a value, applied as sent or adjusted.
    int changesAtConsole = 0;
    QObject::connect(&cable.console, &TConsoleEmulator::messageHandled,
                     [&](const QByteArray&, TConsoleEmulator::EReceiveResult result) {
                         if (result == TConsoleEmulator::kApplied || result == TConsoleEmulator::kValueAdjusted)
                             ++changesAtConsole;
                     });
    emit edit->acceptEdit();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(changesAtConsole, 0) << "an unchanged name writes nothing";

    edit->setText(QString());
    edit->insert(QStringLiteral("Echo"));
    ASSERT_TRUE(edit->isModified());
    emit edit->acceptEdit();
    // "Echo" is padded with spaces to sixteen characters, one per parameter from title on.
    const QString expected = QStringLiteral("Echo            ");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(memoryValue(api->elementIndex(form.nameObserver()->area(), form.nameObserver()->element()), title + i, 3),
                  expected.at(i).toLatin1())
            << i;
    }
    const int element = api->elementIndex(form.nameObserver()->area(), form.nameObserver()->element());
    // The first and last characters at the console show that the whole name has crossed.
    EXPECT_TRUE(waitUntil([&] { return consoleValue(element, title + 15, 3) == ' ' && consoleValue(element, title, 3) == 'E'; }));

    edit->setText(QString());
    edit->insert(QStringLiteral("Other"));
    // An abort discards "Other" and shows the stored name again.
    emit edit->abortEdit();
    EXPECT_EQ(edit->text().trimmed(), QStringLiteral("Echo")) << "an abort shows the stored name again";
}

// A shown editor whose name edit has the focus is closed: the edit loses the focus while the window
// goes and accepts its edit, which must reach neither the editor nor the console.
TEST_F(GenericBehaviourTest, ClosingAShownEditorWhileTheNameIsEditedIsSafe)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    genericEditor& form = open(0);
    form.show();
    form.activateWindow();
    auto* edit = widget<CNameEditor>("effectNameEdit");
    edit->setFocus();
    edit->insert(QStringLiteral("X"));
    const int title = form.nameObserver()->parameter();
    const int before = memoryValue(kEffect, title, 0);
    // Destroying the editor while the edit has the focus makes the edit accept on losing it; the
    // name in memory must stay as it was.
    editor.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(memoryValue(kEffect, title, 0), before);
}

// The editor's controller, as far as the library button needs it: the tabs asked for, with their modes.
class LibraryOpener : public IEditorShell {
public:
    // Each openLibraryWindow call, recorded as its tab and mode.
    QList<QPair<ELibraryTab, int>> opened;

    // The other shell calls do nothing or answer fixed values.
    QString mainCaption() const override { return {}; }
    QWidget* dialogParent() const override { return nullptr; }
    bool checkAutomixIdle() override { return true; }
    void openDedicatedEffectEditor(int) override {}
    void refreshAllWindows() override {}
    void openMixerWindow() override {}
    QWidget* openLibraryWindow(ELibraryTab tab, int mode) override
    {
        opened.append({tab, mode});
        return nullptr;
    }
};

TEST_F(GenericBehaviourTest, TheLibraryButtonOpensTheEffectLibrary)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    open(0, false);
    LibraryOpener opener;
    // The shell is set only around the click and cleared before the local opener is destroyed.
    api->setEditorShell(&opener);
    widget<QAbstractButton>("ge_libraryButton")->click();
    api->setEditorShell(nullptr);
    EXPECT_EQ(opener.opened, (QList<QPair<ELibraryTab, int>>{{ELibraryTab::Effect, -1}}));
}

// ---- Meter source ---------------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, TheMeterSwitchRebindsTheMetersAndTheLegend)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    genericEditor& form = open(0);
    // Meter position 1 is written and the handler is called directly, so the switch applies
    // without a round trip through the console.
    setFromEditor(kBackupEffect, kEffectMeterPos, 0, 1);
    form.handle_FxMeterInOutChanged(1);
    for (int number = 1; number <= 8; ++number) {
        auto* meter = widget<CMeter>(qPrintable(QStringLiteral("effect_large_meter_%1").arg(number)));
        // Output meters 1 to 8 address kMeterOut1 to kMeterOut8 on channel 0.
        EXPECT_EQ(meter->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterOut%1").arg(number));
        EXPECT_EQ(meter->channel(), 0);
    }
    // The output legend is kept, to compare after switching back to inputs.
    const QString outputs = text("FxChInfoLabel_l");

    setFromEditor(kBackupEffect, kEffectMeterPos, 0, 0);
    form.handle_FxMeterInOutChanged(0);
    for (const char* name : {"effect_large_meter_1", "effect_large_meter_8", "effect_small_meter_2"}) {
        EXPECT_TRUE(widget<CMeter>(name)->namedAddress().startsWith(QStringLiteral("FEkMeterEffectRaw/kMeterIn"))) << name;
    }
    EXPECT_EQ(widget<CMeter>("effect_small_meter_2")->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterIn2"));
    // With inputs selected, both legend labels show the same input legend, built from the unit's
    // I/O map.
    EXPECT_EQ(text("FxChInfoLabel_l"), text("FxChInfoLabel_s"));
    std::array<uint8_t, 32> map{};
    api->getEffectUnitIOMap(0, map);
    EXPECT_EQ(text("FxChInfoLabel_s"), MeterLegend::legend(map, MeterLegend::kInputs));
    EXPECT_EQ(outputs, MeterLegend::legend(map, MeterLegend::kOutputs));
    EXPECT_FALSE(outputs.isEmpty());
}

TEST_F(GenericBehaviourTest, TheSwitchOnTheFormFollowsTheConsole)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    open(0);
    setAtConsole(kBackupEffect, kEffectMeterPos, 0, 0);
    EXPECT_TRUE(waitUntil([&] {
        return widget<CMeter>("effect_large_meter_3")->namedAddress() == QStringLiteral("FEkMeterEffectRaw/kMeterIn3");
    }));
    setAtConsole(kBackupEffect, kEffectMeterPos, 0, 1);
    EXPECT_TRUE(waitUntil([&] {
        return widget<CMeter>("effect_large_meter_3")->namedAddress() == QStringLiteral("FEkMeterEffectRaw/kMeterOut3");
    }));
}

// ---- Freeze progress ------------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, TheFreezeBarShowsTheRecordTimerOfTheUnit)
{
    ASSERT_TRUE(loadType(0, 41));
    genericEditor& form = open(0);
    auto* bar = widget<QProgressBar>("FrzprogressBar");
    EXPECT_EQ(form.freezeProgressTotal(), 262143);
    EXPECT_EQ(bar->maximum(), 262143);
    setAtConsole(kBackupEffect, kEffectRecTimer, 0, 1000);
    // The record timer written at the console becomes the bar's value.
    EXPECT_TRUE(waitUntil([&] { return bar->value() == 1000; })) << bar->value();
}

// ---- Equaliser flat -------------------------------------------------------------------------------

TEST_F(GenericBehaviourTest, FlatResetsTheGainsInOneUndoStep)
{
    ASSERT_TRUE(loadType(0, kEqualizer));
    genericEditor& form = open(0);
    ASSERT_FALSE(hidden("NEXOR5Group"));
    // The gains are every fourth parameter from 3 to 23; the full list adds 4 and 24, which flat
    // treats conditionally.
    const int gains[] = {3, 7, 11, 15, 19, 23};
    const int all[] = {3, 7, 11, 15, 19, 23, 4, 24};
    for (int number : gains) {
        // Each gain is set to 1 if its default is 0, otherwise to 0, so every gain differs from
        // its default.
        const int changed = api->defaultValue(kEffect, effectParameter(number), 0) == 0 ? 1 : 0;
        setFromEditor(kEffect, effectParameter(number), 0, changed);
    }
    // Parameter 1 is set below 2 and parameter 21 to 3; these decide what flat does to parameters
    // 4 and 24.
    setFromEditor(kEffect, effectParameter(1), 0, 1);
    setFromEditor(kEffect, effectParameter(21), 0, 3);
    const int band4 = api->maximumValue(kEffect, effectParameter(4), 0);
    const int band24 = api->maximumValue(kEffect, effectParameter(24), 0);
    ASSERT_GT(band4, 0);
    // Both are set to their maximum, so a reset to 0 shows.
    setFromEditor(kEffect, effectParameter(4), 0, band4);
    setFromEditor(kEffect, effectParameter(24), 0, band24);
    std::map<int, int> before;
    for (int number : all)
        before[number] = memoryValue(kEffect, effectParameter(number), 0);
    ASSERT_EQ(before[4], band4);
    const qsizetype undoSteps = api->undoList().size();

    form.handle_NEXOR5doFlat();
    EXPECT_EQ(api->undoList().size(), undoSteps + 1) << "one undo step";
    EXPECT_EQ(memoryValue(kEffect, effectParameter(4), 0), 0) << "parameter 1 below 2";
    EXPECT_EQ(memoryValue(kEffect, effectParameter(24), 0), before[24]) << "parameter 21 is 3";
    for (int number : gains) {
        EXPECT_EQ(memoryValue(kEffect, effectParameter(number), 0), api->defaultValue(kEffect, effectParameter(number), 0))
            << number;
    }
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kEffect, effectParameter(4), 0) == 0; }));

    // Undoing that one step restores all eight parameters at once.
    api->applyUndoStep(true);
    for (int number : all)
        EXPECT_EQ(memoryValue(kEffect, effectParameter(number), 0), before[number]) << number;
}

TEST_F(GenericBehaviourTest, FlatDoesNothingForOtherTypes)
{
    ASSERT_TRUE(loadType(0, kDelayLcr));
    genericEditor& form = open(0);
    std::vector<int> before;
    // Parameters 1 to 32 are recorded; with no equaliser loaded, flat changes none of them and
    // adds no undo step.
    for (int number = 1; number <= 32; ++number)
        before.push_back(memoryValue(kEffect, effectParameter(number), 0));
    const qsizetype undoSteps = api->undoList().size();
    form.handle_NEXOR5doFlat();
    EXPECT_EQ(api->undoList().size(), undoSteps);
    for (int number = 1; number <= 32; ++number)
        EXPECT_EQ(memoryValue(kEffect, effectParameter(number), 0), before[size_t(number - 1)]) << number;
}

} // namespace
