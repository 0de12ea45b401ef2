// The console setup, name and panel-state rules: name auto-copy, preferences and the secondary scene
// copies, the port guard, remotes, machine-control locate times (interactive and recalled), LCD and
// key select.
#include "memory/base/memory_helpers.h"
#include "memory/collections/collection_base.h"
#include "memory/rules/setup_rules.h"

#include "allocation_counter.h"
#include "rule_test_support.h"

#include <gtest/gtest.h>

namespace setup_rules_test {

using namespace RuleElements;
using namespace RuleTest;

namespace {

// Flattens several value lists into one, keeping their order, so that a case's setup or
// expectations can combine name, time and switch values; an empty list adds nothing.
std::vector<Value> join(std::initializer_list<std::vector<Value>> parts)
{
    std::vector<Value> all;
    for (const auto& part : parts) {
        // Appending part by part keeps later parts later, which matters when the same parameter
        // appears twice: the setup stores both, and the later value is the one left.
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// ---- Names --------------------------------------------------------------------------------------

std::vector<Value> name(int element, int channel, int first, const std::string& text)
{
    // Builds one value per character, the first at parameter first and the rest at first + 1,
    // first + 2 and so on; for example name(e, 3, 4, "Bass") yields parameters 4 to 7 on channel
    // 3.
    std::vector<Value> values;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast to unsigned char keeps characters above 127 positive instead of sign-extending
        // them to negative values.
        values.push_back({element, channel, first + static_cast<int>(i), static_cast<unsigned char>(text[i])});
    }
    return values;
}

// Short names sit at parameters 0 to 3 and long names from 4 on; a short-name write rewrites the
// whole long name as the four short characters padded with blanks, and a write to one of long
// parameters 4 to 7 rewrites the matching short character.
TEST(NameRules, ShortAndLongNamesCopyEachOther)
{
    // Channel 3 starts with short name "Kick" and a sixteen-character long name, so the blank
    // padding of a copied long name can be seen.
    const std::vector<Value> kick = join({name(kInputChannelName, 3, 0, "Kick"), name(kInputChannelName, 3, 4, "Bass drum long!!")});
    // Twelve blanks pad the four copied characters to the sixteen long-name characters the setup
    // stored.
    const std::string twelveBlanks(12, ' ');
    // The second case starts from a short name already reading "KDck", so its write of 'D' changes
    // nothing there, yet the long name is still rewritten. The recalling case shows that a recall
    // leaves the long name's first four characters as they were, and the stereo-input case expects
    // kMemErrRange with nothing stored.
    runCases({
        {"a short character makes the long name", kick, {kInputChannelName, 3, 1, 'D'}, kMemOk,
         join({name(kInputChannelName, 3, 0, "KDck"), name(kInputChannelName, 3, 4, "KDck" + twelveBlanks)})},
        {"the same character again still rewrites the long name",
         join({name(kInputChannelName, 3, 0, "KDck"), name(kInputChannelName, 3, 4, "xxxxyyyy")}),
         {kInputChannelName, 3, 1, 'D'}, kMemOk, name(kInputChannelName, 3, 4, "KDck" + twelveBlanks)},
        {"with the switch off only the character changes", join({kick, {{kSetupNameAutoCopy, 0, kChNameInputAutoCopy, 0}}}),
         {kInputChannelName, 3, 1, 'D'}, kMemOk,
         join({name(kInputChannelName, 3, 0, "KDck"), name(kInputChannelName, 3, 4, "Bass drum long!!")})},
        {"one of the first four long characters makes the short name", kick, {kInputChannelName, 3, 6, 'X'}, kMemOk,
         join({name(kInputChannelName, 3, 0, "BaXs"), name(kInputChannelName, 3, 8, " drum long!!")})},
        {"later long characters are the long name's own", kick, {kInputChannelName, 3, 9, 'X'}, kMemOk,
         name(kInputChannelName, 3, 0, "Kick")},
        {"a recall stores the character alone", kick, {kInputChannelName, 3, 1, 'D'}, kMemOk,
         name(kInputChannelName, 3, 4, "Bass"), {.recalling = true}},
        {"module names follow the output channel switch", {{kSetupNameAutoCopy, 0, kChNameInputAutoCopy, 0}},
         {kMatrixModuleName, 2, 0, 'M'}, kMemOk, {{kMatrixModuleName, 2, 4, 'M'}}},
        {"module names stop with it", {{kSetupNameAutoCopy, 0, kChNameOutputAutoCopy, 0}}, {kAUXModuleName, 2, 0, 'M'},
         kMemOk, {{kAUXModuleName, 2, 4, ' '}}},
        {"input port names follow their switch", {{kSetupNameAutoCopy, 0, kNameOutputAutoCopy, 0}},
         {kSetupPortNameA2Tr, 3, 7, 'Q'}, kMemOk, {{kSetupPortNameA2Tr, 3, 3, 'Q'}}},
        {"output port names follow theirs", {{kSetupNameAutoCopy, 0, kNameOutputAutoCopy, 0}},
         {kSetupPortNameOmniOut, 3, 7, 'Q'}, kMemOk, {{kSetupPortNameOmniOut, 3, 3, ' '}}},
        {"the stereo input name has no channels", {}, {kStereoInChannelName, 0, 0, 'A'}, kMemErrRange, {}},
    });
}

// ---- Preferences --------------------------------------------------------------------------------

// A scene memory that only counts what the preference asks of it.
class FakeSceneCopies : public SetupRules::ISecondarySceneCopies {
public:
    // Reports the free share of the scene store that the preference rule checks before starting
    // copies; 50 is enough, 40 is not.
    int freePercent() const override { return free; }
    // Counts each copy request and remembers its overwrite flag, which starts true so that a
    // request passing false can be told apart.
    void copyAllScenes(bool overwrite) override
    {
        ++copies;
        lastOverwrite = overwrite;
    }
    // Counts the requests to drop the secondary copies, made when the preference is switched off.
    void clearSecondaryCopies() override { ++clears; }

    int free = 100;
    int copies = 0;
    int clears = 0;
    bool lastOverwrite = true;
};

// The lookup lambda captures nothing and reaches the fixture's fake through this pointer; SetUp
// points it at the current test's fake and TearDown clears it.
FakeSceneCopies* g_sceneCopies = nullptr;

class PreferenceRules : public ::testing::Test {
protected:
    // Installs the lookup before each test so that every preference write in it finds this
    // fixture's fake scene store.
    void SetUp() override
    {
        g_sceneCopies = &scenes;
        SetupRules::setSecondarySceneCopiesLookup([](ElementArray) -> SetupRules::ISecondarySceneCopies* {
            return g_sceneCopies;
        });
    }
    // Removes the lookup and the pointer so that tests run later do not reach a fake whose fixture
    // has been destroyed.
    void TearDown() override
    {
        SetupRules::setSecondarySceneCopiesLookup(nullptr);
        g_sceneCopies = nullptr;
    }

    // Writes one preference channel with every mark, the way an interactive write is made, and
    // returns the memory's result code.
    int writePreference(int channel, int value)
    {
        return memory->element(kSetupPreference)->setValue(channel, kPreference, value, MarkMasks::kAll);
    }
    int preference(int channel) const { return valueOf(*memory, kSetupPreference, channel, kPreference); }

    FakeSceneCopies scenes;
    // Each test gets a fresh memory with factory values, so a preference changed in one test
    // cannot leak into the next.
    std::unique_ptr<CMixerMemory> memory = makeRuleMemory();
};

// Channel 37 is the default copy buffer and channels such as 38, 40, 42 and 44 are the choices.
// Turning any choice on turns the default off, the default returns only when the last choice goes
// off, and turning the default on clears every choice.
TEST_F(PreferenceRules, CopyBufferChoicesExcludeTheDefault)
{
    // The default is stored on without rules so that the first choice written has a default to
    // turn off.
    storeWithoutRules(*memory, {{kSetupPreference, 37, kPreference, 1}});
    EXPECT_EQ(writePreference(40, 1), kMemOk);
    EXPECT_EQ(preference(37), 0);
    EXPECT_EQ(writePreference(42, 1), kMemOk);
    // Choice 42 is still on here, so dropping 40 must not bring the default back.
    EXPECT_EQ(writePreference(40, 0), kMemOk);
    EXPECT_EQ(preference(37), 0) << "choice 42 is still on";
    EXPECT_EQ(writePreference(42, 0), kMemOk);
    EXPECT_EQ(preference(37), 1) << "no choice left: the default again";
    // Writing the default off directly is refused with kMemNoChange: only a choice turning on may
    // clear it.
    EXPECT_EQ(writePreference(37, 0), kMemNoChange) << "the default goes off only when a choice goes on";
    EXPECT_EQ(preference(37), 1);

    // Two choices are stored on next to the default being off, so one write of the default must
    // clear both.
    storeWithoutRules(*memory, {{kSetupPreference, 38, kPreference, 1}, {kSetupPreference, 44, kPreference, 1},
                                {kSetupPreference, 37, kPreference, 0}});
    EXPECT_EQ(writePreference(37, 1), kMemOk);
    EXPECT_EQ(preference(38), 0);
    EXPECT_EQ(preference(44), 0);
}

// Channel 21 starts the secondary scene copies only when the store reports at least half of it
// free; below that the write succeeds but the value is stored off and nothing is copied.
TEST_F(PreferenceRules, SecondarySceneCopiesNeedHalfTheStore)
{
    // At 40 percent free the write still answers kMemOk, but the stored value is 0 and no copy is
    // asked for.
    scenes.free = 40;
    EXPECT_EQ(writePreference(21, 1), kMemOk);
    EXPECT_EQ(preference(21), 0) << "stored off without room";
    EXPECT_EQ(scenes.copies, 0);

    // At 50 percent the copy starts once, asked not to overwrite existing copies.
    scenes.free = 50;
    EXPECT_EQ(writePreference(21, 1), kMemOk);
    EXPECT_EQ(preference(21), 1);
    EXPECT_EQ(scenes.copies, 1);
    EXPECT_FALSE(scenes.lastOverwrite);

    // Turning the preference off asks the store to clear the copies exactly once.
    EXPECT_EQ(writePreference(21, 0), kMemOk);
    EXPECT_EQ(scenes.clears, 1);

    // With no lookup the rule finds no scene store, so the preference cannot be turned on at all.
    SetupRules::setSecondarySceneCopiesLookup(nullptr);
    EXPECT_EQ(writePreference(21, 1), kMemOk);
    EXPECT_EQ(preference(21), 0) << "a memory without a scene store keeps no copies";
}

// ---- Ports --------------------------------------------------------------------------------------

struct PortParam {
    int element;
    int param;
};
// Each entry names a guarded port parameter; every one is expected to refuse writes lacking kind 2
// or the transmit mark and to accept them during a recall.
constexpr PortParam kGuardedPorts[] = {
    {kSetupMachineConfig, kMachineConfigPortTerminal}, {kSetupMachineConfig, kMachineConfigPortPortNum},
    {kSetupPluginUDTPort, kPluginPortTerminal},        {kSetupPluginUDTPort, kPluginPortPortNum},
    {kSetupRemote, kSetupRemoteTerminal},              {kSetupRemote, kSetupRemotePortNum},
    {kSetupMIDIRx, 0}, {kSetupMIDIRx, 1}, {kSetupMIDITx, 0}, {kSetupMIDITx, 1}, {kSetupMIDIThruPort, 0},
    {kSetupMIDIThruPort, 1}, {kSetupProToolsPort, 0}, {kSetupProToolsPort, 1}, {kSetupOstrelPort, 0},
    {kSetupOstrelPort, 1}, {kSetupTimeReference, kTimeReference}, {kSetupTimeReference, 1},
    {kSetupTimeReference, 2}, {kSetupTimeReference, kTimeRefSlotPortNum},
};

// Only a write with mark kind 2 and the transmit mark, or a recall, changes a port setting.
TEST(PortRules, PortGuardByMarks)
{
    // Each port gets its own fresh memory, so the recalling flag set at the end of one pass cannot
    // reach the next.
    for (const PortParam port : kGuardedPorts) {
        SCOPED_TRACE(::testing::Message() << "element " << port.element << " param " << port.param);
        const auto memory = makeRuleMemory();
        CElement& element = *memory->element(port.element);
        // Clearing the marks first means a transmit mark found later can only have come from the
        // accepted write.
        element.clearMarks(MarkMasks::kAll);
        EXPECT_EQ(element.setValue(0, port.param, 1, MarkMasks::kLocal), kMemNoChange) << "no transmit mark";
        // The mask 0x004u is removed from kAll to take away only the mark of kind 2 that the guard
        // looks for.
        EXPECT_EQ(element.setValue(0, port.param, 1, MarkMasks::kAll & ~0x004u), kMemNoChange) << "no kind 2";
        EXPECT_EQ(element.value(0, port.param), 0);

        EXPECT_EQ(element.setValue(0, port.param, 1, MarkMasks::kAll), kMemOk);
        EXPECT_EQ(element.value(0, port.param), 1);
        // The memory does not mark on write, so the transmit mark shows the rule itself carried
        // the write's marks through.
        EXPECT_TRUE(element.testMark(0, port.param, MarkMasks::kTransmit, false)) << "marked without mark-on-write";

        memory->setRecalling(true);
        // During a recall even the local mask alone is enough to change the port.
        EXPECT_EQ(element.setValue(0, port.param, 2, MarkMasks::kLocal), kMemOk) << "a recall may";
        EXPECT_EQ(element.value(0, port.param), 2);
    }
    // The MIDI channel and ID that follow the port are free.
    const auto memory = makeRuleMemory();
    // Parameter 2 of these elements follows the guarded port fields and takes a local write with
    // kMemOk.
    EXPECT_EQ(memory->element(kSetupMIDIRx)->setValue(0, 2, 5, MarkMasks::kLocal), kMemOk);
    EXPECT_EQ(memory->element(kSetupOstrelPort)->setValue(0, 2, 5, MarkMasks::kLocal), kMemOk);
}

// Machine types 0 and 2 clear the port terminal. A plug-in card in the slot forces the plug-in
// port's target to 1 and clears its terminal. A time reference moving to or away from 2 resets the
// automix offsets, except during a recall.
TEST(PortRules, PortSettings)
{
    runCases({
        {"machine type 0 or 2 drops the terminal", {{kSetupMachineConfig, 2, kMachineConfigPortTerminal, 4},
                                                    {kSetupMachineConfig, 2, kMachineConfigType, 1}},
         {kSetupMachineConfig, 2, kMachineConfigType, 2}, kMemOk,
         {{kSetupMachineConfig, 2, kMachineConfigPortTerminal, 0}, {kSetupMachineConfig, 2, kMachineConfigType, 2}}},
        {"another type keeps it", {{kSetupMachineConfig, 2, kMachineConfigPortTerminal, 4}},
         {kSetupMachineConfig, 2, kMachineConfigType, 3}, kMemOk, {{kSetupMachineConfig, 2, kMachineConfigPortTerminal, 4}}},
        {"a plug-in card makes the port's target 1", {{kBackupDIOSlot, 1, kSlotCardID, 9}, {kSetupPluginUDTPort, 1, kPluginPortTerminal, 3}},
         {kSetupPluginUDTPort, 1, kPluginPortTarget, 2}, kMemOk,
         {{kSetupPluginUDTPort, 1, kPluginPortTarget, 1}, {kSetupPluginUDTPort, 1, kPluginPortTerminal, 0}}},
        {"target 2 keeps the terminal", {{kSetupPluginUDTPort, 1, kPluginPortTerminal, 3}},
         {kSetupPluginUDTPort, 1, kPluginPortTarget, 2}, kMemOk, {{kSetupPluginUDTPort, 1, kPluginPortTerminal, 3}}},
        {"the time reference moving to 2 resets the automix offsets",
         {{kSetupAutomixSetup, 0, kAutomixOffset, 5}, {kAutomixEdit, 0, kEditCpToTime, 3000}},
         {kSetupTimeReference, 0, kTimeReference, 2}, kMemOk,
         {{kSetupAutomixSetup, 0, kAutomixOffset, 0}, {kAutomixEdit, 0, kEditCpToTime, 0}}},
        {"and moving away from 2", {{kSetupTimeReference, 0, kTimeReference, 2}, {kSetupAutomixSetup, 0, kAutomixOffset, 5}},
         {kSetupTimeReference, 0, kTimeReference, 1}, kMemOk, {{kSetupAutomixSetup, 0, kAutomixOffset, 0}}},
        {"not between other references", {{kSetupAutomixSetup, 0, kAutomixOffset, 5}}, {kSetupTimeReference, 0, kTimeReference, 3},
         kMemOk, {{kSetupAutomixSetup, 0, kAutomixOffset, 5}}},
        {"nor during a recall", {{kSetupAutomixSetup, 0, kAutomixOffset, 5}}, {kSetupTimeReference, 0, kTimeReference, 2},
         kMemOk, {{kSetupAutomixSetup, 0, kAutomixOffset, 5}, {kSetupTimeReference, 0, kTimeReference, 2}}, {.recalling = true}},
        {"the frame rate is free", {}, {kSetupTimeReference, 0, kTimeRefFrames, 4}, kMemOk, {{kSetupTimeReference, 0, kTimeRefFrames, 4}}},
    });

    // The remote function and the host serial port carry the write's marks whatever the memory does.
    const auto memory = makeRuleMemory();
    // The mark check below only means something if the memory does not add marks on its own.
    ASSERT_FALSE(memory->markOnWrite());
    for (const int element : {kSetupRemoteFunc, kSetupToHostSerial}) {
        EXPECT_EQ(memory->element(element)->setValue(0, 0, 2, MarkMasks::kAll), kMemOk);
        EXPECT_TRUE(memory->element(element)->testMark(0, 0, MarkMasks::kTransmit, false)) << element;
    }
}

// ---- Remotes ------------------------------------------------------------------------------------

TEST(RemoteRules, TargetsBanksAndLearning)
{
    // Targets 2, 3, 4 and 6 are exclusive: setting one on remote 1 sets remote 0 back to 0, while
    // target 5 is shared. Target and bank are copied to the remote element, leaving target 1
    // clears the terminal, and each learn mode clears the other two.
    runCases({
        {"one remote at a time has targets 2, 3, 4 or 6", {{kSetupRemote, 0, kSetupRemoteTarget, 3}},
         {kSetupRemote, 1, kSetupRemoteTarget, 2}, kMemOk,
         {{kSetupRemote, 0, kSetupRemoteTarget, 0}, {kSetupRemote, 1, kSetupRemoteTarget, 2}, {kRemote, 1, kRemoteTarget, 2}}},
        {"other targets share", {{kSetupRemote, 0, kSetupRemoteTarget, 5}}, {kSetupRemote, 1, kSetupRemoteTarget, 5},
         kMemOk, {{kSetupRemote, 0, kSetupRemoteTarget, 5}, {kRemote, 1, kRemoteTarget, 5}}},
        {"leaving target 1 drops the terminal", {{kSetupRemote, 2, kSetupRemoteTarget, 1}, {kSetupRemote, 2, kSetupRemoteTerminal, 6}},
         {kSetupRemote, 2, kSetupRemoteTarget, 4}, kMemOk, {{kSetupRemote, 2, kSetupRemoteTerminal, 0}}},
        {"the bank reaches the remote", {}, {kSetupRemote, 3, kSetupRemoteBank, 2}, kMemOk, {{kRemote, 3, kRemoteBank, 2}}},
        {"one learn mode at a time", {{kSetupRemote, 1, kSetupRemoteOnLearn, 1}, {kSetupRemote, 1, kSetupRemoteEncLearn, 1}},
         {kSetupRemote, 1, kSetupRemoteFdLearn, 1}, kMemOk,
         {{kSetupRemote, 1, kSetupRemoteOnLearn, 0}, {kSetupRemote, 1, kSetupRemoteEncLearn, 0}, {kSetupRemote, 1, kSetupRemoteFdLearn, 1}}},
        {"the free channel 1 takes over the control-room sources",
         {{kBackupMonitor, 0, kMonitorCrMoni, 3}, {kBackupMonitor, 0, kMonitorCrStereo, 1}, {kBackupMonitor, 0, kMonitorCrAssign2, 1},
          {kBackupMonitor, 0, kMonitorSelSurr, 1}},
         {kSetupRemoteFreeChAss, 2, kRemoteFreeChAssign1, 7}, kMemOk,
         {{kBackupMonitor, 0, kMonitorCrMoni, 0}, {kBackupMonitor, 0, kMonitorCrStereo, 0}, {kBackupMonitor, 0, kMonitorCrAssign2, 0},
          {kBackupMonitor, 0, kMonitorSelSurr, 1}}},
        {"the free channel 2 the surround selection", {{kBackupMonitor, 0, kMonitorSelSurr, 1}},
         {kSetupRemoteFreeChAss, 0, kRemoteFreeChAssign2, 7}, kMemOk, {{kBackupMonitor, 0, kMonitorSelSurr, 0}}},
    });
}

// The user layers belong to the remote with target 5: when it leaves them, the masters on the layers
// give up their solos, unless another remote still has the layers.
TEST(RemoteRules, LeavingTheUserLayersReleasesTheirMasterSolos)
{
    // User layer strips are given the value 127, a group solo and local solos are on, and remote 0
    // holds the user layers with target 5.
    const std::vector<Value> layers = {{kUserAssignableLayer, 1, 4, 127}, {kUserAssignableLayer, 3, 23, 127},
                                       {kSetupGroupSoloChOn, 2, kSoloChOn, 1}, {kBackupSolo, 0, kSoloLocal, 1},
                                       {kBackupSolo, 0, kSoloInOutLocal, 3}, {kSetupRemote, 0, kSetupRemoteTarget, 5}};
    // The second case adds remote 3 with target 5, so the layers keep an owner and the solo stays
    // on.
    runCases({
        {"released", layers, {kSetupRemote, 0, kSetupRemoteTarget, 0}, kMemOk,
         {{kSetupGroupSoloChOn, 2, kSoloChOn, 0}, {kBackupSolo, 0, kSoloLocal, 0}}},
        {"kept while another remote has the layers", join({layers, {{kSetupRemote, 3, kSetupRemoteTarget, 5}}}),
         {kSetupRemote, 0, kSetupRemoteTarget, 0}, kMemOk, {{kSetupGroupSoloChOn, 2, kSoloChOn, 1}}},
    });
}

// ---- Locate times -------------------------------------------------------------------------------

std::vector<Value> locateTime(int firstParam, int h, int m, int s, int f)
{
    // The four time fields are consecutive parameters from firstParam: hours, minutes, seconds,
    // frames.
    return {{kSetupMachineControl, 0, firstParam, h},
            {kSetupMachineControl, 0, firstParam + 1, m},
            {kSetupMachineControl, 0, firstParam + 2, s},
            {kSetupMachineControl, 0, firstParam + 3, f}};
}

std::vector<Value> inTime(int h, int m, int s, int f)
{
    return locateTime(kMachineInTimeHour, h, m, s, f);
}

std::vector<Value> outTime(int h, int m, int s, int f)
{
    return locateTime(kMachineOutTimeHour, h, m, s, f);
}

// The frame-rate setting; 0 is used below for 30 fps, 4 for 25 fps and 5 for 24 fps.
std::vector<Value> frames(int setting)
{
    return {{kSetupTimeReference, 0, kTimeRefFrames, setting}};
}

// Interactive writes keep In strictly before Out and both inside the day, carrying frames above
// the rate into seconds. The expected code is kMemNoChange even where values do change, as the
// local-mask check at the end shows.
TEST(LocateTimeRules, InteractiveWritesKeepInBeforeOut)
{
    // Parameter offsets from the first field: +2 is seconds, +3 is frames.
    constexpr int kInFrame = kMachineInTimeHour + 3;
    constexpr int kInSecond = kMachineInTimeHour + 2;
    constexpr int kOutSecond = kMachineOutTimeHour + 2;
    constexpr int kOutFrame = kMachineOutTimeHour + 3;
    // Traces: at 25 fps, In frame 29 over 0:0:5 carries to 0:0:6:4, and at 24 fps to 0:0:6:5. At
    // 30 fps In 23:59:59:29 clamps to frame 28 with Out at 29. An Out of 0:0:10:0 below In
    // 0:0:20:0 pulls In to 0:0:9:24 at 25 fps.
    runCases({
        {"30 fps: an In time reaching Out pushes Out one frame on",
         join({frames(0), outTime(0, 0, 10, 0), inTime(0, 0, 4, 0)}), {kSetupMachineControl, 0, kInSecond, 10},
         kMemNoChange, join({inTime(0, 0, 10, 0), outTime(0, 0, 10, 1)})},
        {"25 fps: frame 29 carries into the seconds", join({frames(4), outTime(0, 1, 0, 0), inTime(0, 0, 5, 0)}),
         {kSetupMachineControl, 0, kInFrame, 29}, kMemNoChange, join({inTime(0, 0, 6, 4), outTime(0, 1, 0, 0)})},
        {"24 fps: frame 29 carries too", join({frames(5), outTime(0, 1, 0, 0), inTime(0, 0, 5, 0)}),
         {kSetupMachineControl, 0, kInFrame, 29}, kMemNoChange, join({inTime(0, 0, 6, 5), outTime(0, 1, 0, 0)})},
        {"30 fps: In ends two frames before 24 hours", join({frames(0), inTime(23, 59, 59, 0)}),
         {kSetupMachineControl, 0, kInFrame, 29}, kMemNoChange, join({inTime(23, 59, 59, 28), outTime(23, 59, 59, 29)})},
        {"25 fps: the last In frame of the day", join({frames(4), inTime(23, 59, 59, 0)}),
         {kSetupMachineControl, 0, kInFrame, 29}, kMemNoChange, join({inTime(23, 59, 59, 23), outTime(23, 59, 59, 24)})},
        {"an Out time of 0 becomes one frame, In before it", join({frames(0), outTime(0, 0, 0, 5), inTime(0, 0, 0, 3)}),
         {kSetupMachineControl, 0, kOutFrame, 0}, kMemNoChange, join({outTime(0, 0, 0, 1), inTime(0, 0, 0, 0)})},
        {"an Out time before In pulls In one frame back", join({frames(4), outTime(0, 0, 30, 0), inTime(0, 0, 20, 0)}),
         {kSetupMachineControl, 0, kOutSecond, 10}, kMemNoChange, join({outTime(0, 0, 10, 0), inTime(0, 0, 9, 24)})},
        {"24 fps: a carried Out frame stops at the last frame of the day", join({frames(5), outTime(23, 59, 59, 0)}),
         {kSetupMachineControl, 0, kOutFrame, 29}, kMemNoChange, outTime(23, 59, 59, 23)},
        {"other machine settings are free", {}, {kSetupMachineControl, 0, 0, 5}, kMemOk, {{kSetupMachineControl, 0, 0, 5}}},
    });

    // The rule's own writes carry every mark kind.
    const auto memory = makeRuleMemory();
    // A write with only the local mask is still stored, answers kMemNoChange and ends up with the
    // transmit mark.
    CElement& machine = *memory->element(kSetupMachineControl);
    EXPECT_EQ(machine.setValue(0, kInSecond, 12, MarkMasks::kLocal), kMemNoChange);
    EXPECT_EQ(machine.value(0, kInSecond), 12);
    EXPECT_TRUE(machine.testMark(0, kInSecond, MarkMasks::kTransmit, false));
}

// Ticks count 600 per second whatever the rate, so a frame is 600 / fps ticks: 20 at 30 fps, 24 at
// 25 fps and 25 at 24 fps.
TEST(LocateTimeRules, TimeCodeArithmetic)
{
    using SetupRules::fromTicks;
    using SetupRules::toTicks;
    // For 01:02:03:04 at setting 0: (62 * 60 + 3) * 600 + 4 * 20 = 2233880 ticks.
    EXPECT_EQ(toTicks({1, 2, 3, 4}, 0), ((1 * 60 + 2) * 60 + 3) * 600 + 4 * 20);
    // Frame 24 at setting 4 is 24 * 24 = 576 ticks, and frame 23 at setting 5 is 23 * 25 = 575.
    EXPECT_EQ(toTicks({0, 0, 0, 24}, 4), 576);
    EXPECT_EQ(toTicks({0, 0, 0, 23}, 5), 575);
    // For each setting, the last frame of the day must survive a round trip through ticks with its
    // hour and frame unchanged.
    for (const int setting : {0, 1, 2, 3, 4, 5}) {
        const int fps = SetupRules::framesPerSecond(setting);
        EXPECT_EQ(SetupRules::ticksPerFrame(setting) * fps, 600) << setting;
        const SetupRules::TimeCode last = fromTicks(toTicks({23, 59, 59, fps - 1}, setting), setting);
        EXPECT_EQ(last.hours, 23);
        EXPECT_EQ(last.frames, fps - 1) << setting;
    }
    // Packing must round-trip: unpack returns each of the four fields as given.
    const uint32_t packed = SetupRules::packTimeCode({23, 59, 58, 29});
    EXPECT_EQ(packed, 0x173B3A1Du);
    const SetupRules::TimeCode back = SetupRules::unpackTimeCode(packed);
    EXPECT_EQ(back.hours, 23);
    EXPECT_EQ(back.minutes, 59);
    EXPECT_EQ(back.seconds, 58);
    EXPECT_EQ(back.frames, 29);
}

// A setup recall writes the locate-time fields one at a time. Clamping each against the other, still
// stale, fields would corrupt the recalled times (here the In time would end at 00:00:00:00); the
// recall stores them as given, with its own marks.
TEST(LocateTimeRules, SetupRecallStoresTheRecalledTimes)
{
    // Index of the setup collection in the memory's collection list, as this test uses it.
    constexpr int kSetupCollection = 9;
    // Built directly rather than with makeRuleMemory, so rules are switched on explicitly before
    // the recall.
    CMixerMemory memory;
    memory.initialize();
    memory.factoryReset();
    memory.setRulesEnabled(true);
    CCollectionBase& setup = *memory.collections()[kSetupCollection];
    // The record starts as a copy of stored record 0, so only the locate times differ from it.
    std::vector<uint8_t> record(setup.recordSize());
    ASSERT_EQ(setup.readRecord(0, record), kMemOk);
    const std::vector<Value> recalled = join({inTime(0, 0, 30, 0), outTime(0, 0, 40, 0)});
    for (const Value& v : recalled) {
        // The record setter takes element, parameter, channel, value: a different order from
        // Value's fields.
        const int result = setup.setRecordValue(v.element, v.param, v.channel, v.value, record);
        ASSERT_TRUE(result == kMemOk || result == kMemNoChange) << v << " answered " << result;
    }
    // The checksum is recomputed after the edits so that it matches the changed record bytes.
    MemoryHelpers::storeRecordChecksum(record);

    // The live times differ from the recalled ones, so every recalled field must really be
    // written; clearing the marks makes any mark seen afterwards come from the recall.
    storeWithoutRules(memory, join({inTime(0, 10, 0, 0), outTime(0, 20, 0, 0)}));
    CElement& machine = *memory.element(kSetupMachineControl);
    machine.clearMarks(MarkMasks::kAll);
    // The recall writes through the collection with only the local mask.
    ASSERT_EQ(setup.writeRecord(0, record, MarkMasks::kLocal), kMemOk);
    for (const Value& v : recalled) {
        EXPECT_EQ(machine.value(0, v.param), v.value) << v;
        EXPECT_FALSE(machine.testMark(0, v.param, MarkMasks::kTransmit, false)) << "nothing recalled is sent: " << v;
    }
    // The recall leaves the observer mark, so the new times are shown without being sent.
    EXPECT_TRUE(machine.testMark(0, kMachineInTimeHour + 2, MarkMasks::kObserver, false)) << "but it is shown";

    // Interactive writes keep their clamp afterwards.
    EXPECT_EQ(machine.setValue(0, kMachineOutTimeHour + 2, 20, MarkMasks::kAll), kMemNoChange);
    // Out set to 0:0:20:0 lands below the recalled In 0:0:30:0, so at the default rate In is
    // pulled one frame back to 0:0:19:29.
    EXPECT_EQ(machine.value(0, kMachineInTimeHour + 2), 19);
    EXPECT_EQ(machine.value(0, kMachineInTimeHour + 3), 29);
}

// ---- Panel state --------------------------------------------------------------------------------

TEST(PanelRules, LcdAndKeySelect)
{
    // Key-select layer 6 paired with remote 1 at target 3 is the state in which the LCD screen and
    // page are held.
    const std::vector<Value> remoteLayer = {{kBackupKeySelect, 0, kKeySelectLayer, 6}, {kSetupRemote, 1, kSetupRemoteTarget, 3}};
    // Cursor positions run from 0 to 31999: 32000 and above wrap to 0. Selecting layer 6 sets LCD
    // 8 with page 1. Channel 119 selects a matrix side and drops the group fader, and channel 124
    // clears the stereo selection. The pan link needs a surround mode and no effect link, and the
    // effect link ends it.
    runCases({
        {"the LCD stays on a selected remote layer's screen", remoteLayer, {kBackupLCD, 0, kLCDNo, 2}, kMemNoChange,
         {{kBackupLCD, 0, kLCDNo, 0}}},
        {"and on its page", remoteLayer, {kBackupLCDPage, 4, kLCDPage, 2}, kMemNoChange, {{kBackupLCDPage, 4, kLCDPage, 0}}},
        {"a remote layer of another target lets it go", {{kBackupKeySelect, 0, kKeySelectLayer, 6}, {kSetupRemote, 1, kSetupRemoteTarget, 5}},
         {kBackupLCD, 0, kLCDNo, 2}, kMemOk, {{kBackupLCD, 0, kLCDNo, 2}}},
        {"other LCD settings are free", remoteLayer, {kBackupLCD, 0, 1, 2}, kMemOk, {{kBackupLCD, 0, 1, 2}}},
        {"a cursor position in range is stored", {}, {kBackupLCDCursorPos, 100, kLCDCp, 31999}, kMemOk,
         {{kBackupLCDCursorPos, 100, kLCDCp, 31999}}},
        {"a cursor position beyond the last starts again at 0", {{kBackupLCDCursorPos, 100, kLCDCp, 500}},
         {kBackupLCDCursorPos, 100, kLCDCp, 40000}, kMemOk, {{kBackupLCDCursorPos, 100, kLCDCp, 0}}},
        {"so does the first one past the last", {{kBackupLCDCursorPos, 7, kLCDCp, 500}},
         {kBackupLCDCursorPos, 7, kLCDCp, 32000}, kMemOk, {{kBackupLCDCursorPos, 7, kLCDCp, 0}}},
        {"selecting a remote layer shows its screen", {}, {kBackupKeySelect, 0, kKeySelectLayer, 6}, kMemOk,
         {{kBackupLCD, 0, kLCDNo, 8}, {kBackupLCDPage, 8, kLCDPage, 1}}},
        {"selecting a matrix selects its side", {{kBackupKeySelect, 0, kKeySelectGrpFader, 1}},
         {kBackupKeySelect, 0, kKeySelectSelCh, 119}, kMemOk,
         {{kBackupKeySelect, 0, kKeySelectSelMtrx1 + 1, 1}, {kBackupKeySelect, 0, kKeySelectGrpFader, 0}}},
        {"selecting stereo L selects its side", {{kBackupKeySelect, 0, kKeySelectSelStereo, 1}},
         {kBackupKeySelect, 0, kKeySelectSelCh, 124}, kMemOk, {{kBackupKeySelect, 0, kKeySelectSelStereo, 0}}},
        {"the pan link is refused while the effect link is on", {{kSceneSurroundMode, 0, kSurroundMode, 1}, {kBackupKeySelect, 0, kKeySelectEffLink, 1}},
         {kBackupKeySelect, 0, kKeySelectPanLink, 1}, kMemNoChange, {{kBackupKeySelect, 0, kKeySelectPanLink, 0}}},
        {"and without a surround mode", {}, {kBackupKeySelect, 0, kKeySelectPanLink, 1}, kMemNoChange,
         {{kBackupKeySelect, 0, kKeySelectPanLink, 0}}},
        {"linking the surround pan stops the linked pan modes",
         {{kSceneSurroundMode, 0, kSurroundMode, 1}, {kScenePanMode, 0, kPanModeChannel, 2}, {kScenePanMode, 0, 1, 2},
          {kScenePanMode, 0, 2, 1}, {kScenePanLink, 0, 1, 1}},
         {kBackupKeySelect, 0, kKeySelectPanLink, 1}, kMemOk,
         {{kBackupKeySelect, 0, kKeySelectPanLink, 1}, {kScenePanMode, 0, kPanModeChannel, 0}, {kScenePanMode, 0, 1, 0},
          {kScenePanMode, 0, 2, 1}}},
        {"the effect link ends the pan link", {{kBackupKeySelect, 0, kKeySelectPanLink, 1}},
         {kBackupKeySelect, 0, kKeySelectEffLink, 1}, kMemOk, {{kBackupKeySelect, 0, kKeySelectPanLink, 0}}},
    });
}

// The rule alone: the cursor position wraps to 0 beyond its last position.
TEST(PanelRules, CursorPositionBeyondTheLastStartsAgain)
{
    const auto memory = makeRuleMemory();
    uint32_t element = kBackupLCDCursorPos;
    uint32_t channel = 3;
    uint32_t param = kLCDCp;
    int32_t value = 40000;
    // The test expects the local value to be rewritten, so the rule changes the value through
    // change, not through the memory.
    ParamChange change{element, channel, param, value};
    // Calls the rule directly, with no memory write, and expects it to report that it acted.
    EXPECT_TRUE(SetupRules::lcdCursorRule(memory->elements(), change, MarkMasks::kAll));
    EXPECT_EQ(value, 0);
}

TEST(PanelRules, SelectingALayerShowsTheRemoteTargetsAgain)
{
    const auto memory = makeRuleMemory();
    CElement& remotes = *memory->element(kSetupRemote);
    // Clearing first ensures that the marks checked below come from the layer write.
    remotes.clearMarks(MarkMasks::kAll);
    EXPECT_EQ(memory->element(kBackupKeySelect)->setValue(0, kKeySelectLayer, 2, MarkMasks::kAll), kMemOk);
    // Every remote's target is re-marked for the observer only, so it is shown again but not sent.
    for (int remote = 0; remote < kRemoteCount; ++remote) {
        EXPECT_TRUE(remotes.testMark(remote, kSetupRemoteTarget, MarkMasks::kObserver, false)) << remote;
        EXPECT_FALSE(remotes.testMark(remote, kSetupRemoteTarget, MarkMasks::kTransmit, false)) << remote;
    }
}


// ---- The write path -----------------------------------------------------------------------------

// The widest writes of the solo, surround, processing and setup rules, each made twice so that every
// write changes its value, allocate nothing.
TEST(RuleWritePath, LayerSoloPanAndSetupWritesAllocateNothing)
{
    // Builds the widest state first so that the timed writes below take the rules' longest paths.
    const auto memory = makeRuleMemory();
    std::vector<Value> state;
    for (int layer = 0; layer < kUserLayerCount; ++layer) {
        for (int strip = 0; strip < kUserLayerStrips; ++strip) {
            // Strip values run from 125 to 136, cycling every 12 strips, so the layers hold a
            // spread of values.
            state.push_back({kUserAssignableLayer, layer, strip, 125 + (layer * kUserLayerStrips + strip) % 12});
        }
    }
    for (int input = 0; input < kInputCount; ++input) {
        state.push_back({kSetupSoloChOn, input, kSoloChOn, 1});
    }
    state.push_back({kSetupRemote, 0, kSetupRemoteTarget, 5});
    state.push_back({kSetupSoloMasterOn, 3, kSoloMasterOnBK, 1});
    state.push_back({kBackupSolo, 0, kSoloLocal, 1});
    for (int aux = 0; aux < kAUXCount; ++aux) {
        state.push_back({kAUXPair, aux, kPair, 1});
    }
    storeWithoutRules(*memory, state);
    struct Write {
        int element, channel, param, first, second;
    };
    // Each write goes to first and then to second; the two differ, so both writes change the
    // stored value.
    const Write writes[] = {
        {kUserAssignableLayer, 0, 0, 5, 126},
        {kSetupRemote, 0, kSetupRemoteTarget, 0, 5},
        {kSetupSolo, 0, kSoloSel, 1, 0},
        {kBackupSolo, 0, kSoloInOutGlobal, 0, 1},
        {kScenePanLink, 0, 2, 1, 0},
        {kInputAUXPan, 3, 2, 20, -20},
        {kGEQ, 0, kGEQLinkType, 63, 5},
        {kOutPortTrimParam, 0, kOutPortTrimInit, 1, 0},
        {kSetupMachineControl, 0, kMachineInTimeHour + 1, 30, 10},
        {kSetupPreference, 40, kPreference, 1, 0},
        {kInputChannelName, 7, 2, 'A', 'B'},
    };
    // Only the writes fall between start and stop, so allocations made while building the state
    // are not counted.
    AllocationCounter::start();
    for (const Write& w : writes) {
        CElement& element = *memory->element(w.element);
        element.setValue(w.channel, w.param, w.first, MarkMasks::kAll);
        element.setValue(w.channel, w.param, w.second, MarkMasks::kAll);
    }
    const size_t allocations = AllocationCounter::stop();
    EXPECT_EQ(allocations, 0u);
    // The second write of each pair is the one left stored.
    EXPECT_EQ(valueOf(*memory, kUserAssignableLayer, 0, 0), 126);
    // Writing the solo selection to 1 and then to 0 leaves input channel 95's solo off.
    EXPECT_EQ(valueOf(*memory, kSetupSoloChOn, 95, kSoloChOn), 0) << "the exclusive-mode write cleared every solo";
}

} // namespace

} // namespace setup_rules_test
