#pragma once

#include <array>
#include <cstdint>

// The constant tables of the effect parameter model: the 68 effect types, the 383 parameter
// descriptors, the parameter map of each algorithm, the slot tables (editor index to storage slot and
// back) and the tempo links. The data live in data/effect_*.inc; every accessor checks its indices and
// answers "none" for anything outside the tables.
namespace EffectTables {

constexpr int kTypeCount = 68;
constexpr int kLastType = kTypeCount - 1;
constexpr int kSlotCount = 32;
constexpr int kDescriptorCount = 383;
constexpr int kAlgorithmCount = 62;
constexpr int kTempoRowCount = 28;
constexpr int kNoteCount = 15;           // time notes 0-14
constexpr int kFrequencyNoteCount = 13;  // frequency notes 0-12

constexpr uint16_t kLowWord = 0xFFFF;    // map entry: low word of the value begun in the slot before, or empty
constexpr uint16_t kSampleView = 142;    // "[SAMPLE]": a low word shown as a parameter of its own
constexpr uint16_t kSyncDescriptor = 39; // "SYNC"
constexpr uint8_t kNoSlot = 255;
constexpr uint8_t kNoTempo = 255;
constexpr int kNoTextTable = 255;
constexpr int32_t kTwoWordLimit = 0x4000; // a maximum from here on needs two 14-bit words

// Display kinds of the format word (bits 0-2).
enum DisplayKind : int {
    kNumber = 0,
    kSignedNumber = 1,
    kTableAndUnit = 2,
    kTableOnly = 3,
    kNotePicture = 4,
    kRatioPicture = 5,
    kReverbTime = 6,
    kNoDisplay = 7,
};

struct EffectType {
    char name[17];        // blank-padded to 16; the first 12 characters are shown
    uint8_t algorithm;    // row of the parameter map
    uint8_t count;        // storage slots in use
    uint8_t tempoRow;     // kNoTempo: the type has no tempo
    uint8_t inputCode;    // configuration codes of the inputs and outputs
    uint8_t outputCode;
    uint8_t usage;        // units of resources the type takes (1 or 4)
};

struct ParamDescriptor {
    char name[9];         // 8 characters and a terminating 0
    char unit[3];         // 2 characters and a terminating 0
    int32_t maximum;      // the minimum is always 0
    int16_t offset;       // added to the raw value before it is shown
    uint16_t format;      // bits 0-2 kind, bit 3 lookup, bits 4-7 text width, bits 8-11 decimals
    int16_t textTable;    // kNoTextTable: none

    int kind() const { return format & 0x7; }
    bool lookup() const { return (format & 0x8) != 0; }
    int width() const { return (format >> 4) & 0xF; }
    int decimals() const { return (format >> 8) & 0xF; }
    bool twoWords() const { return maximum >= kTwoWordLimit; }
};

enum TempoLinkKind : uint8_t {
    kLinkNone = 0,
    kTimeDrivesNote = 1,
    kTwoWordTimeDrivesNote = 2,
    kSecondWord = 3,
    kNoteDrivesTime = 4,
    kNoteDrivesTwoWordTime = 5,
    kFrequencyDrivesNote = 6,
    kTwoWordFrequencyDrivesNote = 7,
    kNoAction = 8,
    kNoteDrivesFrequency = 9,
    kNoteDrivesTwoWordFrequency = 10,
};

struct TempoLink {
    uint8_t kind = kLinkNone;
    uint8_t target = kNoSlot;
};

// nullptr for a type outside 0-67 or a descriptor outside 0-382.
const EffectType* effectType(int type);
const ParamDescriptor* descriptor(int number);

// The descriptor number in a storage slot of an algorithm or type; kLowWord outside the tables.
uint16_t mapEntry(int algorithm, int slot);
uint16_t slotDescriptorOfType(int type, int slot);

// The storage slot of an editor index (kNoSlot for none or outside the tables), and the editor index
// of a storage slot (kNoSlot for none; both slots of a two-word value name the value's index).
uint8_t slotOfIndex(int type, int index);
uint8_t indexOfSlot(int type, int slot);

// The tempo link of a storage slot in a tempo row; kind kLinkNone outside the table.
TempoLink tempoLink(int row, int slot);

// Note lengths in 48ths of a beat; a frequency note n has the length of time note n + 2. 0 outside.
int noteLength(int note);
int frequencyNoteLength(int note);

} // namespace EffectTables
