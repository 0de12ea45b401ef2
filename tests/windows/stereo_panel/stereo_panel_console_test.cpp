/*
 * Checks the mixer's stereo panel against a simulated console reached through the memory API:
 * surround meters bound to buses by mode and bus assignment, the scene display, the DSP on key,
 * the layer and select keys, the online indicator, the stereo fader, and the lifetime of the
 * panel's notifiers and meter subscriptions. Each test sets values on the console with consoleSets
 * and waits with waitUntil for the panel to follow. setUpPanel binds the panel; some tests set
 * console state before it, so the panel starts from that state.
 */
#include "windows/mixer/stereo_panel/stereo_panel.h"

#include "link/notifiers/meter_observer_proxy.h"
#include "widgets/button_group.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/buttons/radio_button.h"

#include "mixer_console_fixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace MixerTest;
using LinkTest::waitUntil;

namespace {

// Named address of the console's surround mode; going by the meter sets these tests expect, 0
// shows the stereo meters, 1 the 3-1 set, 2 the 5.1 set and 3 the 6.1 set.
const QString kSurroundMode = QStringLiteral("00kSceneSurroundMode/kSurroundMode");

// Builds the named address of one bus's assignment in a surround mode; mode must be 1 to 3 to pick
// a parameter name, e.g. busAssign(2, 4) gives '04kSetupSurrBusAssign/kSurr51BusAssign'.
QString busAssign(int mode, int bus)
{
    static const char* const parameters[] = {"kSurr31BusAssign", "kSurr51BusAssign", "kSurr61BusAssign"};
    return QStringLiteral("0%1kSetupSurrBusAssign/%2").arg(bus).arg(QLatin1String(parameters[mode - 1]));
}

// The panel set up as the master-section window sets it up, with the console behind the memory API.
class StereoPanelConsoleTest : public ::testing::Test, protected MixerConsoleFixture {
protected:
    // Binds the panel to the fixture's API; call it after setting any console state the panel
    // should start from.
    void setUpPanel() { panel.postInitialize(*api); }
    template <class T = QWidget>
    T* widget(const char* name) const
    {
        return panel.formWidget<T>(QString::fromLatin1(name));
    }
    // The bus a surround meter shows.
    int busOf(const char* meter) const
    {
        auto* m = widget<CMeter>(meter);
        // The meter's named address must carry the same channel, zero-padded to two digits, so the
        // address and the returned bus cannot disagree.
        EXPECT_EQ(m->namedAddress(), QStringLiteral("%1kMeterBusRaw/kMeterChannel").arg(m->channel(), 2, 10, QLatin1Char('0')));
        return m->channel();
    }
    QString shownMeterSet() const
    {
        // Concatenates the names of all frames not hidden, so a single shown frame yields just its
        // name and any extra shown frame makes a longer string.
        QString shown;
        for (const char* frame : {"StSurrMeter1", "StSurrMeter2", "StSurrMeter3", "StSurrMeter4"}) {
            if (!widget(frame)->isHidden())
                shown += QString::fromLatin1(frame);
        }
        return shown;
    }

    StereoPanel panel;
};

// Each surround meter shows the bus that carries its role in the console's mode; when two buses
// carry one role the higher one wins, and a role no bus carries keeps the bus of its own number.
TEST_F(StereoPanelConsoleTest, SurroundMetersFollowTheModeAndTheBusAssignment)
{
    // Role code k belongs to the k-th meter listed for the mode. E.g. '3-1 shared role': buses 2
    // and 3 both carry role 2, so the C meter takes the higher bus 3, and role 3, carried by no
    // bus, leaves the S meter on bus 3 too.
    struct Case {
        const char* name;
        int mode;
        std::vector<int> codes; // role code of bus 0, 1, ...
        const char* set;
        std::map<std::string, int> buses;
    } const cases[] = {
        {"5.1 straight", 2, {0, 1, 2, 3, 4, 5}, "StSurrMeter3",
         {{"meter_5_1_L", 0}, {"meter_5_1_R", 1}, {"meter_5_1_LS", 2}, {"meter_5_1_RS", 3}, {"meter_5_1_C", 4}, {"meter_5_1_LFE", 5}}},
        {"3-1 swapped", 1, {1, 0, 3, 2}, "StSurrMeter2",
         {{"meter_3_1_L", 1}, {"meter_3_1_R", 0}, {"meter_3_1_C", 3}, {"meter_3_1_S", 2}}},
        {"3-1 shared role", 1, {0, 1, 2, 2}, "StSurrMeter2",
         {{"meter_3_1_L", 0}, {"meter_3_1_R", 1}, {"meter_3_1_C", 3}, {"meter_3_1_S", 3}}},
        {"6.1 reversed", 3, {6, 5, 4, 3, 2, 1, 0}, "StSurrMeter4",
         {{"meter_6_1_L", 6}, {"meter_6_1_R", 5}, {"meter_6_1_LS", 4}, {"meter_6_1_RS", 3}, {"meter_6_1_C", 2},
          {"meter_6_1_BS", 1}, {"meter_6_1_LFE", 0}}},
    };
    setUpPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The assignments are written before the mode, so the meters rebind once the mode arrives
        // with all buses in place.
        for (size_t bus = 0; bus < c.codes.size(); ++bus)
            ASSERT_TRUE(consoleSets(busAssign(c.mode, int(bus)), c.codes[bus]));
        ASSERT_TRUE(consoleSets(kSurroundMode, c.mode));
        ASSERT_TRUE(waitUntil([&] { return shownMeterSet() == QLatin1String(c.set); })) << shownMeterSet().toStdString();
        for (const auto& [meter, bus] : c.buses)
            EXPECT_EQ(busOf(meter.c_str()), bus) << meter;
        // In every surround mode the surround view key is shown and its disabled twin hidden.
        EXPECT_FALSE(widget("surrRadioButton")->isHidden());
        EXPECT_TRUE(widget("surrRadioButtonDisable")->isHidden());
    }
}

TEST_F(StereoPanelConsoleTest, AnAssignmentChangedOnTheConsoleRebindsTheShownSet)
{
    ASSERT_TRUE(consoleSets(kSurroundMode, 1));
    for (int bus = 0; bus < 4; ++bus)
        ASSERT_TRUE(consoleSets(busAssign(1, bus), bus));
    // The panel is set up after the console holds mode 1 and an identity assignment, so it binds
    // from them at once.
    setUpPanel();
    EXPECT_EQ(busOf("meter_3_1_S"), 3);
    // Buses 0 and 3 swap roles: bus 0 now carries role 3 and bus 3 role 0, so S moves to bus 0 and
    // L to bus 3.
    ASSERT_TRUE(consoleSets(busAssign(1, 3), 0));
    ASSERT_TRUE(consoleSets(busAssign(1, 0), 3));
    ASSERT_TRUE(waitUntil([&] { return busOf("meter_3_1_S") == 0; }));
    EXPECT_EQ(busOf("meter_3_1_L"), 3);
    // Another mode's assignment rebinds the 3-1 meters with their own assignment, unchanged.
    ASSERT_TRUE(consoleSets(busAssign(2, 1), 4));
    EXPECT_EQ(busOf("meter_3_1_S"), 0);
    EXPECT_EQ(busOf("meter_3_1_R"), 1);
}

TEST_F(StereoPanelConsoleTest, StereoModeShowsTheStereoMetersAndSwitchesTheEditorToStereo)
{
    ASSERT_TRUE(consoleSets(kSurroundMode, 2));
    // The editor's sound mode is set first, so the console's drop to stereo is a change the flag
    // and signal must reflect.
    api->settings().setValue(TEditorSettings::SoundMode, 1);
    setUpPanel();
    EXPECT_EQ(shownMeterSet(), QStringLiteral("StSurrMeter3"));
    // The spy starts after setup, so it catches only what the console's change to mode 0 causes.
    QSignalSpy modes(api.get(), &TMemAPIBasic::surroundModeChanged);
    ASSERT_TRUE(consoleSets(kSurroundMode, 0));
    ASSERT_TRUE(waitUntil([&] { return shownMeterSet() == QLatin1String("StSurrMeter1"); }));
    EXPECT_TRUE(widget("surrRadioButton")->isHidden());
    EXPECT_FALSE(widget("surrRadioButtonDisable")->isHidden());
    // The view keys' group follows to id 0, the stereo key.
    EXPECT_EQ(panel.buttonGroup()->selectedId(), 0);
    EXPECT_FALSE(api->settings().flag(TEditorSettings::kFlagSurroundMode));
    ASSERT_FALSE(modes.isEmpty());
    EXPECT_EQ(modes.last().at(0).value<ESoundSelector>(), kSoundStereo);
    // The stereo meters keep the stereo bus.
    EXPECT_EQ(widget<CMeter>("meter_st_L")->channel(), 0);
    EXPECT_EQ(widget<CMeter>("meter_st_R")->channel(), 1);
}

TEST_F(StereoPanelConsoleTest, TheViewKeysSetTheEditorsSoundMode)
{
    ASSERT_TRUE(consoleSets(kSurroundMode, 1));
    setUpPanel();
    QSignalSpy modes(api.get(), &TMemAPIBasic::surroundModeChanged);
    // The surround key must set the flag and signal kSoundSurround; the stereo key must then emit
    // a second signal and clear the flag.
    QTest::mouseClick(widget("surrRadioButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !modes.isEmpty(); }));
    EXPECT_TRUE(api->settings().flag(TEditorSettings::kFlagSurroundMode));
    EXPECT_EQ(modes.last().at(0).value<ESoundSelector>(), kSoundSurround);
    QTest::mouseClick(widget("stereoRadioButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return modes.size() == 2; }));
    EXPECT_FALSE(api->settings().flag(TEditorSettings::kFlagSurroundMode));
}

TEST_F(StereoPanelConsoleTest, TheSceneNumberFollowsTheConsole)
{
    setUpPanel();
    auto* scene = widget<QLabel>("scene_display");
    struct Case {
        int last;
        int edited;
        const char* text;
    } const cases[] = {{0, 0, " Ud "}, {6, 0, " 05 "}, {6, 1, " 05."}, {12, 1, " 11."}, {12, 0, " 11 "}};
    for (const Case& c : cases) {
        ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupMemoryScene/kMemSceneLast"), c.last));
        ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupMemoryScene/kMemSceneEditFlag"), c.edited));
        EXPECT_TRUE(waitUntil([&] { return scene->text() == QLatin1String(c.text); }))
            << c.text << " shown: " << scene->text().toStdString();
    }
}

// A console file holds the current scene and no edit flag: once read, the scene number shows the
// scene unedited, and the read sends the console nothing.
TEST_F(StereoPanelConsoleTest, AConsoleFileReadShowsTheSceneUnedited)
{
    setUpPanel();
    auto* scene = widget<QLabel>("scene_display");
    QByteArray file;
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        ASSERT_EQ(api->writeDocument(stream, TMemAPI::kDocumentConsoleFile), 0);
    }
    ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupMemoryScene/kMemSceneLast"), 6));
    ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupMemoryScene/kMemSceneEditFlag"), 1));
    ASSERT_TRUE(waitUntil([&] { return scene->text() == QLatin1String(" 05."); }));

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    // Reading shows the scene unedited and clears the edit flag only on the editor side; the
    // console keeps flag 1 because the read sends nothing.
    ASSERT_EQ(api->readDocument(stream, TMemAPI::kDocumentConsoleFile), 0);
    EXPECT_TRUE(waitUntil([&] { return scene->text() == QLatin1String(" 05 "); })) << scene->text().toStdString();
    EXPECT_EQ(editorValue(QStringLiteral("00kBackupMemoryScene/kMemSceneEditFlag")), 0);
    EXPECT_EQ(consoleValue(QStringLiteral("00kBackupMemoryScene/kMemSceneEditFlag")), 1);
}

TEST_F(StereoPanelConsoleTest, TheGrayOnKeyStandsInWhileTheStereoDspIsOff)
{
    setUpPanel();
    // The sequence 0, 1, 0 checks both directions and ends with the DSP off.
    for (int on : {0, 1, 0}) {
        ASSERT_TRUE(consoleSets(QStringLiteral("00kStereoChannelDSPOn/kChannelOn"), on));
        // With the DSP off only the gray key shows; with it on only the normal key.
        ASSERT_TRUE(waitUntil([&] { return widget("on")->isHidden() == (on == 0); })) << on;
        EXPECT_EQ(widget("onGray")->isHidden(), on != 0);
    }
    // Both keys edit the stereo channel's on switch.
    EXPECT_EQ(widget<COnOffButton>("onGray")->channel(), widget<COnOffButton>("on")->channel());
    EXPECT_EQ(widget<COnOffButton>("onGray")->parameter(), widget<COnOffButton>("on")->parameter());
}

TEST_F(StereoPanelConsoleTest, TheLayerKeysSwitchTheConsolesLayer)
{
    setUpPanel();
    const QString layer = QStringLiteral("00kBackupKeySelect/kKeySelectLayer");
    // layer2 must write layer value 1 and remote3 value 7; the console writing 4 must check the
    // master key and clear remote3.
    QTest::mouseClick(widget("layer2"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(layer) == 1; }));
    QTest::mouseClick(widget("remote3"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(layer) == 7; }));
    ASSERT_TRUE(consoleSets(layer, 4));
    EXPECT_TRUE(waitUntil([&] { return widget<CRadioButton>("master")->isChecked(); }));
    EXPECT_FALSE(widget<CRadioButton>("remote3")->isChecked());
}

TEST_F(StereoPanelConsoleTest, SelectingAStereoChannelOnTheConsoleShowsTheSelectKeyWithoutWriting)
{
    setUpPanel();
    // Messages sent during setup are skipped by starting from this count.
    const size_t sentBefore = cable.atConsole.size();
    ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupKeySelect/kKeySelectSelCh"), StereoPanel::kStereoChannel));
    EXPECT_TRUE(waitUntil([&] { return widget<COnOffButton>("master_select")->isChecked(); }));
    // Nothing goes back to the console but what the link itself asks for.
    for (size_t i = sentBefore; i < cable.atConsole.size(); ++i) {
        const LinkTest::Bytes& message = cable.atConsole[i];
        // Flags any message longer than four bytes whose third byte is 0x10, the kind the failure
        // text calls a parameter change.
        EXPECT_FALSE(message.size() > 4 && message[2] == 0x10) << "a parameter change was sent";
    }
    // Selecting channel 3 on the console must clear the master select key.
    ASSERT_TRUE(consoleSets(QStringLiteral("00kBackupKeySelect/kKeySelectSelCh"), 3));
    EXPECT_TRUE(waitUntil([&] { return !widget<COnOffButton>("master_select")->isChecked(); }));
}

// The indicator is on only while the console's heartbeat is there and the editor is online;
// clicking it switches the editor online or offline.
TEST_F(StereoPanelConsoleTest, TheOnlineIndicatorFollowsTheHeartbeatAndTheOnlineSwitch)
{
    setUpPanel();
    auto* indicator = widget<COnOffButton>("master_online_indicator");
    auto* tracker = widget<CHardwareWidget>("HARDWARE");
    EXPECT_FALSE(indicator->isChecked()) << "no heartbeat yet";
    cable.console.heartbeatTick();
    ASSERT_TRUE(waitUntil([&] { return tracker->isOnline(); }));
    EXPECT_TRUE(waitUntil([&] { return indicator->isChecked(); }));

    // Going offline clears the indicator, and a later heartbeat must not bring it back.
    api->setOnline(false);
    EXPECT_TRUE(waitUntil([&] { return !indicator->isChecked(); }));
    cable.console.heartbeatTick();
    // Nothing can be waited for here, so pending events are processed once before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(indicator->isChecked()) << "offline editor, heartbeat or not";

    QTest::mouseClick(indicator, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return api->isUserOnline(); }));
    EXPECT_TRUE(waitUntil([&] { return indicator->isChecked(); }));
    // A second click as a click of its own (two clicks in a row would make a double click).
    indicator->click();
    EXPECT_TRUE(waitUntil([&] { return !api->isUserOnline(); }));
    EXPECT_FALSE(indicator->isChecked());
}

TEST_F(StereoPanelConsoleTest, TheStereoFaderEditsTheStereoChannelAndShowsItsValueText)
{
    setUpPanel();
    auto* fader = widget<CFader>("master_stereo_fader");
    // The fader's channel plus its segment offset gives the stereo channel, so its channel alone
    // may be a different number.
    EXPECT_EQ(fader->channel() + fader->segmentOffset(), StereoPanel::kStereoChannel);
    ASSERT_TRUE(consoleSets(QStringLiteral("00kStereoFader/kFader"), 823));
    // Only a non-empty display text is required, not a particular string for the value.
    EXPECT_TRUE(waitUntil([&] { return !widget<QLabel>("fader_display")->text().isEmpty(); }));
}

TEST_F(StereoPanelConsoleTest, ASecondSetUpChangesNothing)
{
    setUpPanel();
    // Counts the notifiers the first setup created; the lower bound adds up to 30.
    const qsizetype watchers = panel.findChildren<CSimpleNotifier*>().size();
    EXPECT_GE(watchers, 2 + 1 + 1 + 24 + 1 + 1);
    MixerMemAPI other;
    // A second postInitialize with another API is ignored: the panel keeps the first API and adds
    // no notifiers.
    panel.postInitialize(other);
    EXPECT_EQ(panel.memoryAPI(), api.get());
    EXPECT_EQ(panel.findChildren<CSimpleNotifier*>().size(), watchers);
}

TEST_F(StereoPanelConsoleTest, ClosingThePanelDropsItsMeterSubscriptions)
{
    // Allocated on the heap so it can be destroyed mid-test; deleting it must bring the meter
    // hub's subscriber count back to zero.
    auto* owned = new StereoPanel;
    owned->postInitialize(*api);
    EXPECT_GT(api->meterHub()->subscriberCount(), 0);
    delete owned;
    EXPECT_EQ(api->meterHub()->subscriberCount(), 0);
}

} // namespace
