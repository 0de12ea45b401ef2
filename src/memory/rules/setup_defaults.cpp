/*
 * Fills an element array with the console's factory setup: preferences, port names, remote layer
 * names and message formats, external unit knobs, library titles, user key banks, a few single
 * settings and the MIDI program and control tables. Most data comes from .inc tables expanded
 * through macros, with static_asserts that fail the build if a table's entry count changes. Every
 * write goes through put, which skips element numbers outside the array and marks each value with
 * MarkMasks::kAll. applySetupDefaults runs the write steps and then clears the scene edit flag.
 * applyInitialSetupValues clears solo and monitor switches and returns every transient-class
 * element to its descriptor defaults.
 */
#include "memory/rules/setup_defaults.h"

#include "memory/base/mem_result.h"
#include "memory/rules/rule_elements.h"
#include "memory/rules/surround_rules.h"
#include "memory/tables/element_numbers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace SetupDefaults {

namespace {

using namespace RuleElements;

// Elements the setup defaults write that the change rules do not name.
constexpr int kStereoOut = 117;
constexpr int kSetupEncoderFunc = 131;
constexpr int kSetupUserDefine = 132;
constexpr int kSetupPluginUDFTitle = 148;
constexpr int kSetupRemoteUDFBank = 151;
constexpr int kSetupRemoteUDFBCName = 152;
constexpr int kSetupRemoteUDFBDForm = 153;
constexpr int kSetupPGMChangeTable = 217;
constexpr int kSetupCntrlChangeTable = 218;
constexpr int kBackupInPatchTitle = 304;
constexpr int kBackupMonLibraryTitle = 313;
constexpr int kOperationLock = 333;
constexpr int kCardFiler = 367;
constexpr int kTouchSenseSel = 368;

constexpr int kSetupRemoteSwLatch = 2;  // kSetupRemote
constexpr int kSoloInOut = 6;           // kSetupSolo
constexpr int kKeySelectGEQFader = 42;  // kBackupKeySelect
constexpr int kStereoOutIndex = 0;      // kStereoOut
constexpr int kEncoderFunc = 0;         // kSetupEncoderFunc
constexpr int kPluginKnobDataForm1 = 18; // kSetupPluginUDFKnob
constexpr int kPluginKnobValForm = 34;
constexpr int kCardFilerEnable = 0;
constexpr int kTouchSenseSelMask = 0;
// applyInitialSetupValues resets every element whose descriptor reports this class.
constexpr int kTransientClass = 10;     // memory class of status, meter, remote and request elements

// kSetupUserDefine: key functions, their arguments and the bank name, 16 each.
constexpr int kKeyFunctionsFirst = 0;
// Parameter layout of each bank channel: functions at 0-15, arguments at 16-31, the name at 32-47;
// key 3 of bank 2 is channel 2, parameters 3 and 19.
constexpr int kKeyArgumentsFirst = 16;
constexpr int kKeyBankNameFirst = 32;
constexpr int kKeysPerBank = 16;

// Message formats: 16 words each, three per remote strip (on switch, fader, encoder).
constexpr int kFormatWords = 16;
// Each strip channel holds three 16-word formats back to back: on switch at 0-15, fader at 16-31,
// encoder at 32-47.
constexpr int kFormatOn = 0;
constexpr int kFormatFad = 16;
constexpr int kFormatEnc = 32;
// putFormat stops copying words at this token and writes kFormatFill in every word after it.
constexpr int kFormatEnd = 258;
constexpr int kFormatFill = 257;
constexpr int kFormatValue = 256;

constexpr int kTitleLength = 16;
constexpr int kRemoteStrips = 24;
constexpr int kKnobsPerUnit = 4;
// Exactly kTitleLength characters (3 blanks, 8 letters, 5 blanks), so putText adds no padding.
constexpr std::string_view kLibraryTitle = "   New Data     ";

// The control-change table has one channel per entry, with three parameters per group, giving
// parameters 0-47.
constexpr int kControlChangeGroups = 16;
constexpr int kControlChangeEntries = 114;
constexpr int kProgramChangeEntries = 128;

// ---- Tables ----------------------------------------------------------------------------------

struct Preference {
    // number is the kSetupPreference channel, and value goes to parameter kPreference of that
    // channel.
    uint8_t number;
    uint8_t value;
};
constexpr Preference kPreferences[] = {
#define PREFERENCE(number, value) Preference{number, value},
#include "data/setup_preferences.inc"
#undef PREFERENCE
};
static_assert(std::size(kPreferences) == 56);

// The first named strips of a layer use shortName and longName, and the rest use restShort and
// restLong; all four are printf patterns given the 1-based strip number.
struct RemoteTemplate {
    const char* title;
    int named;
    const char* shortName;
    const char* longName;
    const char* restShort;
    const char* restLong;
    int switchLatch;
};
constexpr RemoteTemplate kRemoteTemplates[] = {
#define REMOTE_TEMPLATE(title, named, shortName, longName, restShort, restLong, latch) \
    RemoteTemplate{title, named, shortName, longName, restShort, restLong, latch},
#include "data/remote_layer_templates.inc"
#undef REMOTE_TEMPLATE
};
// One template per remote row; writeRemoteLayers indexes it by row 0-3.
static_assert(std::size(kRemoteTemplates) == kRemoteCount);

struct UnitKnob {
    const char* name;
    int minimum;
    int maximum;
    int valueForm;
    // The array always has 16 words, so a list without kFormatEnd is written as given, trailing
    // zeros included, with no end token added.
    std::array<int, kFormatWords> format; // the listed words; zeros after the end token are filled
};
// The same .inc is expanded twice: this pass keeps only the unit titles, and the next pass keeps
// only the knobs.
constexpr const char* kUnitTitles[] = {
#define UNIT_TEMPLATE(title) title,
#define UNIT_KNOB(...)
#include "data/external_unit_templates.inc"
#undef UNIT_KNOB
#undef UNIT_TEMPLATE
};
constexpr UnitKnob kUnitKnobs[] = {
#define UNIT_TEMPLATE(title)
#define UNIT_KNOB(name, minimum, maximum, form, ...) UnitKnob{name, minimum, maximum, form, {__VA_ARGS__}},
#include "data/external_unit_templates.inc"
#undef UNIT_KNOB
#undef UNIT_TEMPLATE
};
// Knob k of unit u sits at index u * kKnobsPerUnit + k, for example unit 2 knob 1 at index 9.
static_assert(std::size(kUnitTitles) == 8 && std::size(kUnitKnobs) == 8 * kKnobsPerUnit);

struct KeyBank {
    const char* name;
    std::array<int, kKeysPerBank> functions;
    std::array<int, kKeysPerBank> arguments;
};
// Turns a parenthesised list from the .inc, such as (1, 2, 3), into the brace initialiser {1, 2,
// 3} for the std::array members.
#define KEY_LIST(...) {__VA_ARGS__}
constexpr KeyBank kKeyBanks[] = {
#define KEY_BANK(name, functions, arguments) KeyBank{name, KEY_LIST functions, KEY_LIST arguments},
#include "data/user_key_banks.inc"
#undef KEY_BANK
};
#undef KEY_LIST
static_assert(std::size(kKeyBanks) == 8);

// ---- Writing ---------------------------------------------------------------------------------

CElement* elementAt(ElementArray elements, int element)
{
    // A negative number converts to a huge size_t and also fails the check; a null entry inside
    // the range is returned as null.
    return static_cast<size_t>(element) < elements.size() ? elements[static_cast<size_t>(element)] : nullptr;
}

// Returns setValue's result, or kMemErrRange when the element is missing; most callers ignore the
// result.
int put(ElementArray elements, int element, int channel, int param, int value)
{
    CElement* target = elementAt(elements, element);
    return target != nullptr ? target->setValue(channel, param, value, MarkMasks::kAll) : kMemErrRange;
}

// Characters of text from firstParam on, one per parameter, padded with blanks to length.
void putText(ElementArray elements, int element, int channel, int firstParam, std::string_view text, int length)
{
    // Always writes exactly length parameters: longer text is cut off, and shorter text is
    // blank-padded, so "AD1" with length 4 becomes 'A', 'D', '1', ' '. Characters go through
    // unsigned char so that bytes 128-255 stay positive.
    for (int i = 0; i < length; ++i) {
        const char c = static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : ' ';
        put(elements, element, channel, firstParam + i, static_cast<unsigned char>(c));
    }
}

// A name element: four short characters, then sixteen long ones.
void putName(ElementArray elements, int element, int channel, std::string_view shortName, std::string_view longName)
{
    // The short name fills parameters 0-3 and the long name fills 4-19.
    putText(elements, element, channel, 0, shortName, kNameShortLength);
    putText(elements, element, channel, kNameShortLength, longName, kNameLength - kNameShortLength);
}

// A message format: the given words up to the end token, the rest filled.
void putFormat(ElementArray elements, int element, int channel, int firstParam, std::span<const int> words)
{
    // Trace for {176, 7, kFormatValue, kFormatEnd}: words 0-3 are copied and words 4-15 become
    // kFormatFill. A list that runs out before an end token gets kFormatEnd appended in the next
    // word, so {} yields kFormatEnd followed by 15 fills.
    bool ended = false;
    for (int i = 0; i < kFormatWords; ++i) {
        int word = kFormatFill;
        if (!ended && static_cast<size_t>(i) < words.size()) {
            word = words[static_cast<size_t>(i)];
            ended = word == kFormatEnd;
        } else if (!ended) {
            word = kFormatEnd;
            ended = true;
        }
        put(elements, element, channel, firstParam + i, word);
    }
}

void putFormat(ElementArray elements, int element, int channel, int firstParam, std::initializer_list<int> words)
{
    // Lets callers pass brace lists; the span views the list's storage, which lives until the call
    // returns.
    putFormat(elements, element, channel, firstParam, std::span<const int>(words.begin(), words.size()));
}

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    // snprintf cuts results longer than 39 characters and always zero-terminates the buffer.
    char text[40] = {};
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// ---- The steps of applySetupDefaults ---------------------------------------------------------

void writePreferences(ElementArray elements)
{
    // The preference number is the channel, and every value goes to parameter kPreference.
    for (const Preference& preference : kPreferences) {
        put(elements, kSetupPreference, preference.number, kPreference, preference.value);
    }
}

// "S1-1" to "S1-9", then "S110" to "S116": the slot number, then the channel in two places.
std::string slotShortName(int slot, int channel)
{
    // Keeps the short name at four characters: slot 2 channel 5 gives "S2-5", and slot 1 channel
    // 12 gives "S112".
    return channel < 10 ? format("S%d-%d", slot, channel) : format("S%d%d", slot, channel);
}

void writePortNames(ElementArray elements)
{
    for (int n = 1; n <= 24; ++n) {
        putName(elements, kSetupPortNameAD, n - 1, format("AD%d", n), format("AD IN %d", n));
    }
    for (int slot = 1; slot <= 6; ++slot) {
        for (int channel = 1; channel <= 16; ++channel) {
            // Slots are laid out 16 ports each: slot 3 channel 1 is port 32, and the six slots
            // fill ports 0-95 of both elements.
            const int port = (slot - 1) * 16 + channel - 1;
            putName(elements, kSetupPortNameSlotIn, port, slotShortName(slot, channel),
                    format("Slot%d CH%d IN", slot, channel));
            putName(elements, kSetupPortNameSlotOut, port, slotShortName(slot, channel),
                    format("Slot%d CH%d OUT", slot, channel));
        }
    }
    for (int port = 0; port < 6; ++port) {
        // Ports alternate L and R within pairs 1-3; port 3 gives pair 2 R and the short name
        // "2D2R", shared by the input and output names.
        const int pair = port / 2 + 1;
        const char side = port % 2 == 0 ? 'L' : 'R';
        const std::string shortName = format("2D%d%c", pair, side);
        putName(elements, kSetupPortNameD2TrIn, port, shortName, format("2TR IN Dig%d %c", pair, side));
        putName(elements, kSetupPortNameD2TrOut, port, shortName, format("2TR OUT Dig %d%c", pair, side));
    }
    for (int port = 0; port < 4; ++port) {
        const int pair = port / 2 + 1;
        const char side = port % 2 == 0 ? 'L' : 'R';
        putName(elements, kSetupPortNameA2Tr, port, format("2A%d%c", pair, side), format("2TR IN Analog%d %c", pair, side));
    }
    for (int n = 1; n <= 8; ++n) {
        putName(elements, kSetupPortNameOmniOut, n - 1, format("OMN%d", n), format("OMNI OUT %d", n));
    }
}

// Each format was first set to a lone kFormatEnd, so any format this function leaves alone stays
// empty. Rows 0 and 1 write only strips 0-15, row 2 writes the same fixed word list for every
// strip with the strip number as word 5, and any other row also writes the on-switch format.
void writeRemoteStripFormats(ElementArray elements, int row, int strip, int channel)
{
    const int s = strip;
    switch (row) {
    case 0:
    case 1:
        if (s < 16) {
            putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatEnc,
                      {176 + s, row == 0 ? 10 : 91, kFormatValue, kFormatEnd});
            putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatFad, {176 + s, 7, kFormatValue, kFormatEnd});
        }
        break;
    case 2:
        putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatEnc,
                  {240, 67, 16, 76, 8, s, 14, kFormatValue, 247, kFormatEnd});
        putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatFad,
                  {240, 67, 16, 76, 8, s, 11, kFormatValue, 247, kFormatEnd});
        break;
    default: {
        const bool low = s < 16;
        // Strips 16 and up use the second base: strip 18 gets status 178 and second words 42, 96
        // and 39, while strip 2 gets 178 with 10, 64 and 7.
        const int status = (low ? 176 : 160) + s;
        putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatEnc,
                  {status, low ? 10 : 42, kFormatValue, kFormatEnd});
        putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatOn,
                  {status, low ? 64 : 96, kFormatValue, kFormatEnd});
        putFormat(elements, kSetupRemoteUDFBDForm, channel, kFormatFad,
                  {status, low ? 7 : 39, kFormatValue, kFormatEnd});
        break;
    }
    }
}

void writeRemoteLayers(ElementArray elements)
{
    for (int row = 0; row < kRemoteCount; ++row) {
        const RemoteTemplate& layer = kRemoteTemplates[row];
        putText(elements, kSetupRemoteUDFBank, row, 0, layer.title, kTitleLength);
        for (int strip = 0; strip < kRemoteStrips; ++strip) {
            // 24 strips per row, so row 2 strip 5 is channel 53, and the four rows fill channels
            // 0-95.
            const int channel = kRemoteStrips * row + strip;
            const bool named = strip < layer.named;
            putName(elements, kSetupRemoteUDFBCName, channel,
                    format(named ? layer.shortName : layer.restShort, strip + 1),
                    format(named ? layer.longName : layer.restLong, strip + 1));
            // Clears all three formats before writeRemoteStripFormats overwrites the ones its row
            // defines.
            for (const int formatParam : {kFormatOn, kFormatFad, kFormatEnc}) {
                putFormat(elements, kSetupRemoteUDFBDForm, channel, formatParam, {kFormatEnd});
            }
            writeRemoteStripFormats(elements, row, strip, channel);
        }
        // The element is only dereferenced after put returned kMemOk, which requires it to exist.
        if (put(elements, kSetupRemote, row, kSetupRemoteSwLatch, layer.switchLatch) == kMemOk) {
            elementAt(elements, kSetupRemote)->markValue(row, kSetupRemoteSwLatch, MarkMasks::kAll);
        }
    }
}

void writeExternalUnits(ElementArray elements)
{
    for (int unit = 0; unit < static_cast<int>(std::size(kUnitTitles)); ++unit) {
        putText(elements, kSetupPluginUDFTitle, unit, 0, kUnitTitles[unit], kTitleLength);
        for (int knob = 0; knob < kKnobsPerUnit; ++knob) {
            const UnitKnob& k = kUnitKnobs[unit * kKnobsPerUnit + knob];
            // The 16-word format at parameters 18-33 ends just before kPluginKnobValForm at 34.
            const int channel = unit * kKnobsPerUnit + knob;
            putText(elements, kSetupPluginUDFKnob, channel, 0, k.name, kTitleLength);
            put(elements, kSetupPluginUDFKnob, channel, kPluginKnobMin, k.minimum);
            put(elements, kSetupPluginUDFKnob, channel, kPluginKnobMax, k.maximum);
            put(elements, kSetupPluginUDFKnob, channel, kPluginKnobValForm, k.valueForm);
            putFormat(elements, kSetupPluginUDFKnob, channel, kPluginKnobDataForm1, k.format);
        }
    }
}

void writeLibraryTitles(ElementArray elements)
{
    // Covers every element number from 304 to 313 inclusive, channel 0; numbers outside the array
    // are skipped by put.
    for (int element = kBackupInPatchTitle; element <= kBackupMonLibraryTitle; ++element) {
        putText(elements, element, 0, 0, kLibraryTitle, kTitleLength);
    }
}

void writeKeyBanks(ElementArray elements)
{
    // One bank per kSetupUserDefine channel, 0-7.
    for (int bank = 0; bank < static_cast<int>(std::size(kKeyBanks)); ++bank) {
        const KeyBank& keys = kKeyBanks[bank];
        for (int key = 0; key < kKeysPerBank; ++key) {
            put(elements, kSetupUserDefine, bank, kKeyFunctionsFirst + key, keys.functions[static_cast<size_t>(key)]);
            put(elements, kSetupUserDefine, bank, kKeyArgumentsFirst + key, keys.arguments[static_cast<size_t>(key)]);
        }
        putText(elements, kSetupUserDefine, bank, kKeyBankNameFirst, keys.name, kKeysPerBank);
    }
}

void writeSingleSettings(ElementArray elements, const FactorySettings& settings)
{
    put(elements, kStereoOut, 0, kStereoOutIndex, 9);
    put(elements, kStereoOut, 1, kStereoOutIndex, 10);
    const int encoderFunctions[] = {2, 5, 40, 41};
    for (int encoder = 0; encoder < 4; ++encoder) {
        put(elements, kSetupEncoderFunc, encoder, kEncoderFunc, encoderFunctions[encoder]);
    }
    const int remoteTargets[] = {2, 1, 1, 1};
    for (int remote = 0; remote < kRemoteCount; ++remote) {
        put(elements, kSetupRemote, remote, kSetupRemoteTarget, remoteTargets[remote]);
    }
    // Every LCD cursor position's factory default is 0, which the reset already stored.
    put(elements, kRemote, 0, kRemoteTarget, 2);
    // Written only when a password was given; it holds four characters, and a password made by
    // parsePassword holds four digits.
    if (settings.operationLockPassword) {
        for (int i = 0; i < 4; ++i) {
            put(elements, kOperationLock, 0, i, static_cast<unsigned char>((*settings.operationLockPassword)[static_cast<size_t>(i)]));
        }
    }
    // Writes an identity assignment per surround format: buses 0-3 for the first format, 0-5 for
    // the second and 0-6 for the third. Higher buses keep their current value.
    const int busesPerFormat[] = {4, 6, 7};
    for (int formatIndex = 0; formatIndex < 3; ++formatIndex) {
        for (int bus = 0; bus < busesPerFormat[formatIndex]; ++bus) {
            put(elements, kSetupSurrBusAssign, bus, kSurr31BusAssign + formatIndex, bus);
        }
    }
}

void writeMidiTables(ElementArray elements)
{
    if (CElement* programs = elementAt(elements, kSetupPGMChangeTable)) {
        for (int entry = 0; entry < kProgramChangeEntries; ++entry) {
            // Each program-change entry is its own channel, with the value at parameter 0.
            programs->setValueMarked(entry, 0, programChangeEntry(entry), MarkMasks::kAll);
        }
    }
    if (elementAt(elements, kSetupCntrlChangeTable) != nullptr) {
        for (int group = 0; group < kControlChangeGroups; ++group) {
            for (int entry = 0; entry < kControlChangeEntries; ++entry) {
                const std::array<int, 3> bytes = controlChangeEntry(group, entry);
                for (int i = 0; i < 3; ++i) {
                    // Group g of an entry goes to parameters 3g to 3g+2, so group 5 writes
                    // parameters 15-17.
                    put(elements, kSetupCntrlChangeTable, entry, 3 * group + i, bytes[static_cast<size_t>(i)]);
                }
            }
        }
    }
}

} // namespace

// ---- Generated tables -----------------------------------------------------------------------------

int programChangeEntry(int entry)
{
    // Entries 0-98 map to 1-99, entry 99 maps to 0, and entries 100-127 all map to 100.
    if (entry < 99) {
        return entry + 1;
    }
    return entry == 99 ? 0 : 100;
}

// Runs of consecutive entries whose first two bytes are fixed and whose third byte counts up. A count
// of 25 values (0-24, or 96-120) is shared among the four groups of a block: 7, 7, 6 and 5 entries.
std::array<int, 3> controlChangeEntry(int group, int entry)
{
    static constexpr int kSplitStart[] = {0, 7, 14, 20};
    static constexpr int kSplitLength[] = {7, 7, 6, 5};
    // Groups 0-15 form blocks of four; q selects the group within its block and the slice of the
    // counted byte.
    const int q = group % 4;
    const int block = group / 4;
    auto run = [&](int first, int count, int a, int b, int start) -> std::optional<std::array<int, 3>> {
        if (entry >= first && entry < first + count) {
            return std::array<int, 3>{a, b, start + entry - first};
        }
        return std::nullopt;
    };
    // A full run covers 24 entries whose third byte starts at 24 * q; for q = 2, entry 5 of the
    // run at 1 gives 52.
    auto fullRun = [&](int first, int a, int b) { return run(first, 24, a, b, 24 * q); };
    // Trace for group 6 (block 1, q 2), entry 27: the run at 25 spans entries 25-30, and the third
    // byte is 96 + 14 + 2 = 112, giving {9, 17, 112}.
    auto splitRun = [&](int first, int a, int b, int base) {
        return run(first, kSplitLength[q], a, b, base + kSplitStart[q]);
    };
    std::optional<std::array<int, 3>> found;
    switch (block) {
    case 0:
        // Every run is evaluated, and the first one that matches the entry wins. Entries in no
        // run, such as 0, 32 and 88, fall through to {0, 0, 0}.
        for (auto r : {fullRun(1, 1, 0), splitRun(25, 1, 1, 0), fullRun(33, 2, 0), splitRun(57, 2, 1, 0),
                       fullRun(64, 3, 0), fullRun(89, 12, 0)}) {
            found = found ? found : r;
        }
        break;
    case 1:
        for (auto r : {fullRun(1, 9, 17), splitRun(25, 9, 17, 96), fullRun(33, 9, 18), splitRun(57, 9, 18, 96),
                       fullRun(64, 9, 0), group == 4 ? run(89, 25, 3, 1, 0) : std::nullopt}) {
            found = found ? found : r;
        }
        break;
    default: {
        // Blocks 2 and 3 have only full runs, with second bytes 0-3 and 4-7 respectively.
        const int second = block == 2 ? 0 : 4;
        for (auto r : {fullRun(1, 14, second), fullRun(33, 14, second + 1), fullRun(64, 14, second + 2),
                       fullRun(89, 14, second + 3)}) {
            found = found ? found : r;
        }
        break;
    }
    }
    return found.value_or(std::array<int, 3>{0, 0, 0});
}

std::optional<std::array<char, 4>> parsePassword(const char* text)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view digits(text);
    // Rejects null and anything other than exactly four ASCII digits, so "12a4" and "12345" both
    // give nullopt.
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::array<char, 4>{digits[0], digits[1], digits[2], digits[3]};
}

// ---- Entry points ---------------------------------------------------------------------------------

void applySetupDefaults(ElementArray elements, const FactorySettings& settings)
{
    // Steps write disjoint elements, except that kSetupRemote is written in writeRemoteLayers and
    // writeSingleSettings at different parameters.
    writePreferences(elements);
    writePortNames(elements);
    writeRemoteLayers(elements);
    writeExternalUnits(elements);
    writeLibraryTitles(elements);
    writeKeyBanks(elements);
    writeSingleSettings(elements, settings);
    writeMidiTables(elements);
    // The reset wrote scene values, which raised the edit flag; the factory scene is not edited.
    if (CElement* status = elementAt(elements, Elements::kBackupMemoryScene)) {
        status->writeValue(0, Elements::kMemSceneEditFlag, 0, false);
    }
}

void applyInitialSetupValues(ElementArray elements)
{
    // The surround level is marked with the group mask only, and the bass-management pattern is
    // reapplied; both happen only when kBackupMonitor exists.
    if (CElement* monitor = elementAt(elements, kBackupMonitor)) {
        monitor->markValue(0, kMonitorSurrLevel, MarkMasks::kGroup);
        SurroundRules::reapplyBassManagePattern(elements, MarkMasks::kAll);
    }
    put(elements, kSetupSurrMonitor, 0, kSpeakerOscOn, 0);
    put(elements, kSetupSurrMonitor, 0, kSpeakerOscRotOn, 0);

    // Clears every input solo switch and its total, then the 28 output solos with their saved
    // switches, then the fader-group master solos.
    for (int channel = 0; channel < kInputCount; ++channel) {
        put(elements, kSetupSoloChOn, channel, kSoloChOn, 0);
        put(elements, kSetupSoloChOn, channel, kSoloChTotalOn, 0);
    }
    for (int channel = 0; channel < kOutputSoloCount; ++channel) {
        put(elements, kSetupSoloMasterOn, channel, kSoloMasterOn, 0);
        put(elements, kSetupSoloMasterOn, channel, kSoloMasterOnBK, 0);
        put(elements, kSetupSoloMasterOn, channel, kSoloMasterTotalOn, 0);
    }
    for (int channel = 0; channel < kInFaderMasterCount; ++channel) {
        put(elements, kSetupGroupSoloChOn, channel, kSoloChOn, 0);
    }
    for (int channel = 0; channel < kOutFaderMasterCount; ++channel) {
        put(elements, kSetupGroupSoloMasterOn, channel, kSoloMasterOn, 0);
        put(elements, kSetupGroupSoloMasterOn, channel, kSoloMasterOnBK, 0);
    }
    put(elements, kBackupSolo, 0, kSoloLocal, 0);
    // kSoloInOut is the one solo setting this step sets to 1 instead of 0.
    put(elements, kSetupSolo, 0, kSoloInOut, 1);
    put(elements, kSetupSurrMonitor, 0, kMonitorBusSolo, 0);

    put(elements, kCardFiler, 0, kCardFilerEnable, 0);
    put(elements, kTouchSenseSel, 0, kTouchSenseSelMask, 0);
    put(elements, kBackupKeySelect, 0, kKeySelectGEQFader, 0);

    // Runs last, so for any element of the transient class the descriptor defaults replace
    // whatever the steps above wrote.
    for (CElement* element : elements) {
        if (element != nullptr && element->descriptor().memoryClass() == kTransientClass) {
            resetElementToDefaults(*element);
        }
    }
}

void resetElementToDefaults(CElement& element)
{
    // Each parameter's single default is written to every channel; an element with no channels or
    // no parameters is left unchanged.
    for (int param = 0; param < element.paramCount(); ++param) {
        const int value = element.defaultValue(param);
        for (int channel = 0; channel < element.channelCount(); ++channel) {
            element.setValue(channel, param, value, MarkMasks::kAll);
        }
    }
}

void resetElementToDefaults(ElementArray elements, int element)
{
    // Unknown element numbers are ignored without an error.
    if (CElement* target = elementAt(elements, element)) {
        resetElementToDefaults(*target);
    }
}

} // namespace SetupDefaults
