// The factory state: the values every factory reset writes beyond the type defaults, and the live
// state cleared at initialisation.
#include "memory/base/mem_result.h"
#include "memory/elements/console_memory_extensions.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/rules/setup_defaults.h"
#include "memory/scenes/scene_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace factory_defaults_test {

namespace {

// Element numbers passed to CMixerMemory::element and used as indices into elements(); each
// constant names an element that a test below reads or writes.
constexpr int kRemote = 90;
constexpr int kStereoOut = 117;
constexpr int kSetupPreference = 128;
constexpr int kSetupEncoderFunc = 131;
constexpr int kSetupUserDefine = 132;
constexpr int kSetupPluginUDFTitle = 148;
constexpr int kSetupPluginUDFKnob = 149;
constexpr int kSetupRemote = 150;
constexpr int kSetupRemoteUDFBank = 151;
constexpr int kSetupRemoteUDFBCName = 152;
constexpr int kSetupRemoteUDFBDForm = 153;
constexpr int kSetupPortNameAD = 155;
constexpr int kSetupPortNameSlotIn = 156;
constexpr int kSetupPortNameD2TrIn = 157;
constexpr int kSetupPortNameA2Tr = 158;
constexpr int kSetupPortNameSlotOut = 159;
constexpr int kSetupPortNameOmniOut = 160;
constexpr int kSetupPortNameD2TrOut = 161;
constexpr int kSetupSolo = 172;
constexpr int kSetupSoloChOn = 173;
constexpr int kSetupSoloMasterOn = 174;
constexpr int kSetupSurrMonitor = 175;
constexpr int kSetupPGMChangeTable = 217;
constexpr int kSetupCntrlChangeTable = 218;
constexpr int kSetupSurrBusAssign = 219;
constexpr int kSetupGroupSoloChOn = 246;
constexpr int kSetupGroupSoloMasterOn = 247;
constexpr int kBackupMemoryScene = 265;
constexpr int kBackupSolo = 303;
constexpr int kBackupInPatchTitle = 304;
constexpr int kBackupMonLibraryTitle = 313;
constexpr int kOperationLock = 333;
// A parameter index, not an element number: it is read from channel 0 of kBackupMemoryScene.
constexpr int kMemSceneEditFlag = 2;

// Each test gets its own CMixerMemory, so values written by one test never reach another.
class FactoryDefaultsTest : public ::testing::Test {
protected:
    // The memory member is already built when this body runs, because member initialisers run
    // before the constructor body; initialize comes before factoryReset here, in the same order as
    // in the stand-alone tests below.
    FactoryDefaultsTest()
    {
        memory->initialize();
        memory->factoryReset();
    }

    // The pointer returned by element() is dereferenced directly, so tests pass only element
    // numbers the memory has.
    CElement& element(int number) { return *memory->element(number); }
    // Reads one parameter of one channel, with channel before parameter, the same order
    // CElement::value takes.
    int value(int number, int channel, int param) { return element(number).value(channel, param); }
    // Characters of consecutive parameters as a string.
    std::string text(int number, int channel, int firstParam, int length)
    {
        // Each parameter holds one character code; for example, text(kSetupPortNameAD, 0, 4, 16)
        // reads parameters 4 to 19 and returns the sixteen-character long name.
        std::string out;
        for (int i = 0; i < length; ++i) {
            out += static_cast<char>(value(number, channel, firstParam + i));
        }
        return out;
    }
    // Returns count consecutive parameter values starting at firstParam, so a whole 16-word form
    // can be compared in one EXPECT_EQ.
    std::vector<int> words(int number, int channel, int firstParam, int count)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(value(number, channel, firstParam + i));
        }
        return out;
    }

    std::unique_ptr<CMixerMemory> memory = std::make_unique<CMixerMemory>();
};

// Pads the listed words with 257 up to 16 entries; format({258}) is 258 followed by fifteen 257s,
// the shape of every 16-word data form checked below. A list longer than 16 would be cut to 16 by
// resize.
std::vector<int> format(std::initializer_list<int> listed)
{
    std::vector<int> out(listed);
    out.resize(16, 257);
    return out;
}

// A hash of every value of the setup area and of the library titles: a change of the factory
// defaults must be made here on purpose.
TEST_F(FactoryDefaultsTest, SetupAreaHashIsPinned)
{
    // Start value of the hash; mix folds each 32-bit word into it one byte at a time, low byte
    // first, by xor and then multiply.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash = (hash ^ ((word >> (8 * i)) & 0xFF)) * 1099511628211ull;
        }
    };
    // Walks every element of the memory, but hashes only the setup-class elements and the library
    // titles and skips the rest.
    for (CElement* e : memory->elements()) {
        const int number = e->elementNumber();
        // Memory class 3 holds the setup area; elements 304 to 313 are the library titles, which
        // lie outside that class but are pinned too.
        if (e->descriptor().memoryClass() != 3 && (number < kBackupInPatchTitle || number > kBackupMonLibraryTitle)) {
            continue;
        }
        for (int param = 0; param < e->paramCount(); ++param) {
            for (int channel = 0; channel < e->channelCount(); ++channel) {
                // A key word is hashed before each value. It is built from the element number
                // shifted up 16 bits, the parameter shifted up 8 and the low byte of the channel,
                // so the same value moved to another cell changes the hash.
                mix(static_cast<uint32_t>(e->elementNumber() << 16 | param << 8 | (channel & 0xFF)));
                mix(static_cast<uint32_t>(e->value(channel, param)));
            }
        }
    }
    // Any changed factory value, or any element added to or removed from these ranges, gives a
    // different hash; the hex printout shows the new value to pin.
    EXPECT_EQ(hash, 0xb2530dbec7d8b3a9ull) << std::hex << hash;
}

// Entry 1 (shown as scene 0) is the factory scene: the memory as the reset left it, stored read-only.
TEST_F(FactoryDefaultsTest, FactorySceneIsStoredAsEntryOne)
{
    // Library 0 is the scene library; the dynamic_cast yields null for any other library type, and
    // that stops the test.
    auto* scenes = dynamic_cast<CSceneMemory*>(memory->libraries()[0]);
    ASSERT_NE(scenes, nullptr);
    ASSERT_TRUE(scenes->hasData(1));
    EXPECT_TRUE(scenes->isReadOnly(1));
    std::vector<uint8_t> record(scenes->recordSize());
    // Starts true so that the EXPECT_FALSE below proves that loadSceneRecord cleared it, meaning
    // the stored record needed no conversion.
    bool converted = true;
    ASSERT_EQ(scenes->loadSceneRecord(1, record, converted), kMemOk);
    EXPECT_FALSE(converted);
    const uint8_t* image = memory->sceneRegionStart();
    // Bytes 0 to 17 are compared as title and version; bytes 18 and 19 and the final two bytes of
    // the record are left out of both comparisons.
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 18, image)) << "title and version";
    EXPECT_TRUE(std::equal(record.begin() + 20, record.end() - 2, image + 20)) << "every scene value";
    // The reset leaves the scene edit flag cleared, so the live state counts as matching the
    // stored scene.
    EXPECT_EQ(value(kBackupMemoryScene, 0, kMemSceneEditFlag), 0);
    // After a reset only entry 1 holds data; entries 2 through kLastEntry are empty.
    for (int entry = 2; entry <= CSceneMemory::kLastEntry; ++entry) {
        EXPECT_FALSE(scenes->hasData(entry)) << entry;
    }
    // Unit n holds the effect library's preset n + 1.
    constexpr int kBackupMemoryEfLibrary = 272;
    for (int unit = 0; unit < 8; ++unit) {
        EXPECT_EQ(value(kBackupMemoryEfLibrary, unit, CLibraryBase::kStatusNow), unit + 1) << unit;
    }
}

TEST_F(FactoryDefaultsTest, PortNames)
{
    struct Case {
        int element;
        int channel;
        const char* shortName;
        const char* longName;
    };
    // Parameters 0 to 3 hold the four-character short name and parameters 4 to 19 the
    // sixteen-character long name, padded with spaces. Slot channels run sixteen per slot: channel
    // 95 gives 95 / 16 = 5, so slot 6, and 95 % 16 = 15, so CH16. From CH10 on, the short name
    // drops the dash, as channel 9's "S110" shows. Two-track ports alternate L and R, so channel 5
    // is pair 3, right.
    const Case cases[] = {
        {kSetupPortNameAD, 0, "AD1 ", "AD IN 1         "},
        {kSetupPortNameAD, 23, "AD24", "AD IN 24        "},
        {kSetupPortNameSlotIn, 0, "S1-1", "Slot1 CH1 IN    "},
        {kSetupPortNameSlotIn, 8, "S1-9", "Slot1 CH9 IN    "},
        {kSetupPortNameSlotIn, 9, "S110", "Slot1 CH10 IN   "},
        {kSetupPortNameSlotIn, 95, "S616", "Slot6 CH16 IN   "},
        {kSetupPortNameD2TrIn, 0, "2D1L", "2TR IN Dig1 L   "},
        {kSetupPortNameD2TrIn, 5, "2D3R", "2TR IN Dig3 R   "},
        {kSetupPortNameA2Tr, 0, "2A1L", "2TR IN Analog1 L"},
        {kSetupPortNameA2Tr, 3, "2A2R", "2TR IN Analog2 R"},
        {kSetupPortNameSlotOut, 0, "S1-1", "Slot1 CH1 OUT   "},
        {kSetupPortNameSlotOut, 95, "S616", "Slot6 CH16 OUT  "},
        {kSetupPortNameOmniOut, 7, "OMN8", "OMNI OUT 8      "},
        {kSetupPortNameD2TrOut, 0, "2D1L", "2TR OUT Dig 1L  "},
        {kSetupPortNameD2TrOut, 5, "2D3R", "2TR OUT Dig 3R  "},
    };
    // On a mismatch the message prints element and channel, which shows the failing case.
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.element, c.channel, 0, 4), c.shortName) << c.element << "/" << c.channel;
        EXPECT_EQ(text(c.element, c.channel, 4, 16), c.longName) << c.element << "/" << c.channel;
    }
}

TEST_F(FactoryDefaultsTest, PreferencesAndSingleSettings)
{
    // Preference n is channel n, parameter 0; the listed preferences are on after a reset and
    // every other one of the 56 is off.
    const std::set<int> on = {0, 2, 3, 4, 5, 8, 16, 17, 18, 20, 23, 24, 27, 29, 30, 32, 33, 35, 36, 37, 47};
    for (int n = 0; n < 56; ++n) {
        EXPECT_EQ(value(kSetupPreference, n, 0), on.count(n) != 0 ? 1 : 0) << "preference " << n;
    }
    EXPECT_EQ(value(kStereoOut, 0, 0), 9);
    EXPECT_EQ(value(kStereoOut, 1, 0), 10);
    // Reads the same cell as value(kSetupEncoderFunc, 0, 0), through words, so both accessors are
    // checked to agree.
    EXPECT_EQ(words(kSetupEncoderFunc, 0, 0, 1)[0], 2);
    // Channel i of the encoder-function and remote-setup elements must hold encoders[i] and
    // targets[i], and parameter 2 of each of the four remotes must be 1.
    const int encoders[] = {2, 5, 40, 41};
    const int targets[] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(value(kSetupEncoderFunc, i, 0), encoders[i]);
        EXPECT_EQ(value(kSetupRemote, i, 0), targets[i]) << "kSetupRemoteTarget";
        EXPECT_EQ(value(kSetupRemote, i, 2), 1) << "kSetupRemoteSwLatch";
    }
    // Parameter 72 of channel 0 in kRemote is checked as the target of remote layer 1, per the
    // message.
    EXPECT_EQ(value(kRemote, 0, 72), 2) << "kRemoteTarget of remote layer 1";
    // Every library title element from 304 to 313 starts with the same sixteen-character
    // placeholder.
    for (int element = kBackupInPatchTitle; element <= kBackupMonLibraryTitle; ++element) {
        EXPECT_EQ(text(element, 0, 0, 16), "   New Data     ") << element;
    }
}

TEST_F(FactoryDefaultsTest, SurroundBusAssignmentsAreIdentityOnTheirBusesOnly)
{
    const CElement& assign = element(kSetupSurrBusAssign);
    // Number of identity buses for formats 0, 1 and 2. For example, format 1 expects buses 0 to 5
    // to hold 0 to 5, and buses 6 and 7 to hold the type default of parameter 1.
    const int buses[] = {4, 6, 7};
    for (int format = 0; format < 3; ++format) {
        for (int bus = 0; bus < 8; ++bus) {
            const int expected = bus < buses[format] ? bus : assign.defaultValue(format);
            // The bus is the channel and the format is the parameter, which is why defaultValue is
            // indexed by format.
            EXPECT_EQ(assign.value(bus, format), expected) << "format " << format << " bus " << bus;
        }
    }
}

TEST_F(FactoryDefaultsTest, MidiTables)
{
    // Program change entries checked: entry 0 gives 1, 98 gives 99, 99 gives 0, and both 100 and
    // 127 give 100.
    EXPECT_EQ(value(kSetupPGMChangeTable, 0, 0), 1);
    EXPECT_EQ(value(kSetupPGMChangeTable, 98, 0), 99);
    EXPECT_EQ(value(kSetupPGMChangeTable, 99, 0), 0);
    EXPECT_EQ(value(kSetupPGMChangeTable, 100, 0), 100);
    EXPECT_EQ(value(kSetupPGMChangeTable, 127, 0), 100);

    struct Case {
        int group;
        int entry;
        std::array<int, 3> bytes;
    };
    // Each table entry stores three values per group, at parameters 3 * group to 3 * group + 2.
    // For entries 1 to 24 of groups 0 to 3 the third value counts on across groups: group g, entry
    // e gives 24 * g + e - 1, so group 3, entry 24 gives 95. Entries 0, 32, 88 and 113 of group 0
    // are empty.
    const Case cases[] = {
        {0, 0, {0, 0, 0}},     {0, 1, {1, 0, 0}},     {0, 24, {1, 0, 23}},    {1, 1, {1, 0, 24}},
        {3, 24, {1, 0, 95}},   {0, 25, {1, 1, 0}},    {0, 31, {1, 1, 6}},     {0, 32, {0, 0, 0}},
        {1, 25, {1, 1, 7}},    {2, 30, {1, 1, 19}},   {2, 31, {0, 0, 0}},     {3, 29, {1, 1, 24}},
        {3, 30, {0, 0, 0}},    {0, 57, {2, 1, 0}},    {3, 61, {2, 1, 24}},    {2, 64, {3, 0, 48}},
        {0, 88, {0, 0, 0}},    {0, 89, {12, 0, 0}},   {0, 113, {0, 0, 0}},    {4, 1, {9, 17, 0}},
        {4, 25, {9, 17, 96}},  {7, 29, {9, 17, 120}}, {5, 33, {9, 18, 24}},   {6, 64, {9, 0, 48}},
        {4, 89, {3, 1, 0}},    {4, 113, {3, 1, 24}},  {5, 89, {0, 0, 0}},     {8, 1, {14, 0, 0}},
        {11, 87, {14, 2, 95}}, {12, 89, {14, 7, 0}},  {15, 112, {14, 7, 95}}, {15, 113, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The table in memory must match what controlChangeEntry computes for the same group and
        // entry, so the function and the reset cannot drift apart.
        EXPECT_EQ(SetupDefaults::controlChangeEntry(c.group, c.entry), c.bytes) << c.group << "/" << c.entry;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(value(kSetupCntrlChangeTable, c.entry, 3 * c.group + i), c.bytes[static_cast<size_t>(i)])
                << c.group << "/" << c.entry;
        }
    }
}

TEST_F(FactoryDefaultsTest, RemoteLayerTemplates)
{
    EXPECT_EQ(text(kSetupRemoteUDFBank, 0, 0, 16), "General MIDI 1  ");
    EXPECT_EQ(text(kSetupRemoteUDFBank, 3, 0, 16), "FENRIC KZN MIXER");
    // Strip names are 20 characters long, and channel r * 24 + s is strip s + 1 of row r + 1,
    // counted as the message for channel 16 counts them: channel 15 is strip 16 of row 1, and
    // channel 48 + 23 is strip 24 of row 3.
    EXPECT_EQ(text(kSetupRemoteUDFBCName, 0, 0, 20), "GM1 GM-CH1  VOL&PAN ");
    EXPECT_EQ(text(kSetupRemoteUDFBCName, 15, 0, 20), "GM16GM-CH16 VOL&PAN ");
    EXPECT_EQ(text(kSetupRemoteUDFBCName, 16, 0, 20), "RM17NO ASSIGN       ");
    EXPECT_EQ(text(kSetupRemoteUDFBCName, 24, 0, 20), "GM1 GM-CH1  VOL&EFF1");
    EXPECT_EQ(text(kSetupRemoteUDFBCName, 48 + 23, 0, 20), "KV24KV-CH24 VOL&PAN ");
    EXPECT_EQ(text(kSetupRemoteUDFBCName, 72, 0, 20), "CH1 KZN MIXER CH1   ");

    // Each strip stores three 16-word forms side by side: the on switch at parameter 0, the fader
    // at 16 and the encoder at 32.
    constexpr int kOn = 0, kFad = 16, kEnc = 32;
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 3, kEnc, 16), format({179, 10, 256, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 3, kFad, 16), format({179, 7, 256, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 3, kOn, 16), format({258})) << "no on-switch format";
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 16, kEnc, 16), format({258})) << "strips 17-24 of row 1 are empty";
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 24 + 2, kEnc, 16), format({178, 91, 256, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 48 + 5, kEnc, 16), format({240, 67, 16, 76, 8, 5, 14, 256, 247, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 48 + 5, kFad, 16), format({240, 67, 16, 76, 8, 5, 11, 256, 247, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 72 + 1, kOn, 16), format({177, 64, 256, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 72 + 20, kOn, 16), format({180, 96, 256, 258}));
    EXPECT_EQ(words(kSetupRemoteUDFBDForm, 72 + 20, kFad, 16), format({180, 39, 256, 258}));
}

TEST_F(FactoryDefaultsTest, ExternalUnitTemplates)
{
    // Knob layout: the name in parameters 0 to 15, the minimum at 16, the maximum at 17, a 16-word
    // data form from 18 to 33 and the value form at 34.
    constexpr int kMin = 16, kMax = 17, kDataForm = 18, kValForm = 34;
    EXPECT_EQ(text(kSetupPluginUDFTitle, 0, 0, 16), "Brio7 REV PARAM ");
    EXPECT_EQ(text(kSetupPluginUDFKnob, 0, 0, 16), "REVERB  TIME    ");
    EXPECT_EQ(value(kSetupPluginUDFKnob, 0, kMin), 3);
    EXPECT_EQ(value(kSetupPluginUDFKnob, 0, kMax), 86);
    EXPECT_EQ(value(kSetupPluginUDFKnob, 0, kValForm), 5);
    // Written out in full here; its two trailing 257s are the same padding that format would add.
    EXPECT_EQ(words(kSetupPluginUDFKnob, 0, kDataForm, 16),
              (std::vector<int>{240, 67, 16, 30, 5, 0, 37, 1, 256, 256, 256, 256, 247, 258, 257, 257}));
    // Knobs 12 to 15 are the single delay knobs and knobs 16 to 19 the dual delay knobs, with
    // maxima of 32500 and 16250.
    for (int knob = 0; knob < 4; ++knob) {
        EXPECT_EQ(value(kSetupPluginUDFKnob, 12 + knob, kMax), 32500) << "single delay knob " << knob;
        EXPECT_EQ(value(kSetupPluginUDFKnob, 16 + knob, kMax), 16250) << "dual delay knob " << knob;
    }
    // A control-change knob: 0-127, value form 0, the controller's message.
    const int volume = 6 * 4 + 2;
    EXPECT_EQ(text(kSetupPluginUDFKnob, volume, 0, 16), "CC07    (VOL)   ");
    EXPECT_EQ(value(kSetupPluginUDFKnob, volume, kMin), 0);
    EXPECT_EQ(value(kSetupPluginUDFKnob, volume, kMax), 127);
    EXPECT_EQ(value(kSetupPluginUDFKnob, volume, kValForm), 0);
    EXPECT_EQ(words(kSetupPluginUDFKnob, volume, kDataForm, 16), format({176, 7, 256, 258}));
    EXPECT_EQ(text(kSetupPluginUDFTitle, 7, 0, 16), "CONTROL CHANGE 3");
}

TEST_F(FactoryDefaultsTest, UserDefinedKeyBanks)
{
    // Each bank holds sixteen key functions at parameters 0 to 15, sixteen arguments at 16 to 31
    // and a sixteen-character name at 32 to 47.
    constexpr int kArguments = 16, kName = 32;
    EXPECT_EQ(text(kSetupUserDefine, 0, kName, 16), "Surround Monitor");
    EXPECT_EQ(words(kSetupUserDefine, 0, 0, 16),
              (std::vector<int>{165, 0, 163, 162, 161, 72, 76, 73, 84, 0, 0, 0, 77, 74, 164, 75}));
    EXPECT_EQ(words(kSetupUserDefine, 0, kArguments, 4), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(words(kSetupUserDefine, 1, kArguments, 16),
              (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 0, 0}));
    // Key 7 of bank 1 has function 1, while its argument, at position 7 of the list above, is 0.
    EXPECT_EQ(value(kSetupUserDefine, 1, 7), 1);
    EXPECT_EQ(value(kSetupUserDefine, 1, 15), 2);
    EXPECT_EQ(value(kSetupUserDefine, 2, 15), 100);
    // Bank 3 has no functions assigned.
    EXPECT_EQ(words(kSetupUserDefine, 3, 0, 16), std::vector<int>(16, 0));
    EXPECT_EQ(words(kSetupUserDefine, 5, kArguments, 16),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(words(kSetupUserDefine, 6, 0, 16),
              (std::vector<int>{177, 177, 177, 177, 177, 177, 177, 177, 178, 178, 178, 178, 0, 0, 0, 0}));
    // Bank 7 has a blank name, yet its last argument is 15.
    EXPECT_EQ(text(kSetupUserDefine, 7, kName, 16), "                ");
    EXPECT_EQ(value(kSetupUserDefine, 7, kArguments + 15), 15);
}

// The operation-lock password comes from the installation's settings; the program has none of its own.
TEST(FactoryPasswordTest, PasswordComesFromTheSettings)
{
    // This test does not use the fixture, because it must reset again after changing the settings.
    CMixerMemory memory;
    memory.initialize();
    memory.factoryReset();
    CElement& lock = *memory.element(kOperationLock);
    for (int i = 0; i < 4; ++i) {
        // With no password setting, each of the four characters keeps its type default.
        EXPECT_EQ(lock.value(0, i), lock.defaultValue(i)) << "without a setting the type default stays";
    }
    auto* extensions = dynamic_cast<CConsoleMemoryExtensions*>(memory.extensions());
    ASSERT_NE(extensions, nullptr);
    // A new setting takes effect only on the next factoryReset, which is why the reset is repeated
    // before the check.
    extensions->setFactorySettings({SetupDefaults::parsePassword("4071")});
    memory.factoryReset();
    // Characters are stored as their character codes, '4' first and '1' last.
    EXPECT_EQ(lock.value(0, 0), '4');
    EXPECT_EQ(lock.value(0, 3), '1');

    // The installation's environment gives the setting to every console memory built afterwards.
    ASSERT_EQ(setenv(CConsoleMemoryExtensions::kPasswordVariable, "2718", 1), 0);
    CMixerMemory configured;
    unsetenv(CConsoleMemoryExtensions::kPasswordVariable);
    configured.initialize();
    configured.factoryReset();
    EXPECT_EQ(configured.element(kOperationLock)->value(0, 0), '2');
    EXPECT_EQ(configured.element(kOperationLock)->value(0, 3), '8');

    // parsePassword accepts exactly four digits, all zeros included, and returns no value for
    // empty, short, long, non-digit, space-led or null input.
    EXPECT_TRUE(SetupDefaults::parsePassword("0000").has_value());
    for (const char* bad : {"", "123", "12345", "12a4", " 123"}) {
        EXPECT_FALSE(SetupDefaults::parsePassword(bad).has_value()) << bad;
    }
    EXPECT_FALSE(SetupDefaults::parsePassword(nullptr).has_value());
}

// Initialisation clears the live state that must not survive: solos, the oscillator, transient
// elements; setting them and initialising again gives a clean console.
TEST(InitialSetupValuesTest, SolosAndTransientStateAreCleared)
{
    CMixerMemory memory;
    memory.initialize();
    memory.factoryReset();
    ElementArray elements = memory.elements();
    // With rules off, each setValue writes only its own cell, so no cascade can change the solos
    // before applyInitialSetupValues runs. The arguments are channel, parameter, value and mark
    // mask.
    memory.setRulesEnabled(false);
    elements[kSetupSoloChOn]->setValue(95, 0, 1, 0);
    elements[kSetupSoloChOn]->setValue(4, 2, 1, 0);
    elements[kSetupSoloMasterOn]->setValue(27, 1, 1, 0);
    elements[kSetupGroupSoloChOn]->setValue(7, 0, 1, 0);
    elements[kSetupGroupSoloMasterOn]->setValue(3, 1, 1, 0);
    elements[kBackupSolo]->setValue(0, 0, 1, 0);
    // The solo in/out setting is written 0 here and must come back as 1, not cleared to 0 like the
    // solo switches.
    elements[kSetupSolo]->setValue(0, 6, 0, 0);
    elements[kSetupSurrMonitor]->setValue(0, 26, 1, 0);
    elements[kSetupSurrMonitor]->setValue(0, 22, 1, 0);

    // Called on the element array directly, without another reset.
    SetupDefaults::applyInitialSetupValues(elements);

    EXPECT_EQ(elements[kSetupSoloChOn]->value(95, 0), 0);
    EXPECT_EQ(elements[kSetupSoloChOn]->value(4, 2), 0);
    EXPECT_EQ(elements[kSetupSoloMasterOn]->value(27, 1), 0);
    EXPECT_EQ(elements[kSetupGroupSoloChOn]->value(7, 0), 0);
    EXPECT_EQ(elements[kSetupGroupSoloMasterOn]->value(3, 1), 0);
    EXPECT_EQ(elements[kBackupSolo]->value(0, 0), 0);
    EXPECT_EQ(elements[kSetupSolo]->value(0, 6), 1) << "kSoloInOut";
    EXPECT_EQ(elements[kSetupSurrMonitor]->value(0, 26), 0) << "oscillator off";
    EXPECT_EQ(elements[kSetupSurrMonitor]->value(0, 22), 0) << "monitor bus solo off";
    // Every memory class 10 element must be back at its type defaults on channel 0.
    for (CElement* e : elements) {
        if (e->descriptor().memoryClass() != 10) {
            continue;
        }
        for (int param = 0; param < e->paramCount(); ++param) {
            EXPECT_EQ(e->value(0, param), e->defaultValue(param)) << e->elementNumber() << "/" << param;
        }
    }
}

TEST(InitialSetupValuesTest, ResetElementToDefaults)
{
    CMixerMemory memory;
    memory.initialize();
    // There is no factoryReset here: resetElementToDefaults is checked on a memory that is only
    // initialised.
    memory.setRulesEnabled(false);
    CElement& fader = *memory.element(27);
    fader.setValue(10, 0, 5, 0);
    fader.setValue(95, 1, 7, 0);
    // Resets element 27 by number; the two channels changed above must return to the defaults of
    // their parameters.
    SetupDefaults::resetElementToDefaults(memory.elements(), 27);
    EXPECT_EQ(fader.value(10, 0), fader.defaultValue(0));
    EXPECT_EQ(fader.value(95, 1), fader.defaultValue(1));
    SetupDefaults::resetElementToDefaults(memory.elements(), 100000); // no such element: nothing happens
}

} // namespace

} // namespace factory_defaults_test
