// The effect model's tables as a whole: every parameter of every type resolves to a descriptor, has a
// kEffect address that maps back to it, and formats to at most eight characters over its range.
#include "effect_test_support.h"

#include "link/effects_model/effect_param_texts.h"

#include <cstring>
#include <set>

using namespace EffectTables;

namespace {

// One listed parameter: its effect type, its index in the type's parameter list, and the value
// slot that slotOfIndex maps that index to.
struct Listed {
    int type;
    int index;
    int slot;
};

// Walks every type and every index below kSlotCount and keeps only the indices whose slot is not
// kNoSlot. A type whose indices all map to kNoSlot adds nothing. Both the resolution test and the
// exhaustive formatting test iterate over this list.
std::vector<Listed> listedParameters()
{
    std::vector<Listed> out;
    for (int type = 0; type < kTypeCount; ++type) {
        for (int index = 0; index < kSlotCount; ++index) {
            const int slot = slotOfIndex(type, index);
            if (slot != kNoSlot) {
                out.push_back({type, index, slot});
            }
        }
    }
    return out;
}

// Writes a test value the way the slot holds it: through EffectWords::storeTwoWords for a two-word
// value, otherwise as one word cast to uint16_t. A one-word value above 65535 would wrap in that
// cast.
void storeSlotValue(EffectUnitValues& values, int slot, int32_t value, bool twoWords)
{
    if (twoWords) {
        EffectWords::storeTwoWords(values, slot, value);
    } else {
        values.values[static_cast<size_t>(slot)] = static_cast<uint16_t>(value);
    }
}

// Checks both ends of the type table (67 present, 68 and -1 null), one record's fields in detail,
// and for every type the ranges the other tests rely on: algorithm, slot count, usage and tempo
// row.
TEST(EffectTypeTableTest, SixtyEightTypesWithTheirRecords)
{
    ASSERT_NE(effectType(67), nullptr);
    EXPECT_EQ(effectType(68), nullptr);
    EXPECT_EQ(effectType(-1), nullptr);
    // Building the string from the whole name reads up to its terminator, so this checks the
    // padding to 16. The next check compares only the first 12 characters.
    EXPECT_EQ(std::string(effectType(52)->name), "TEZLA48         ") << "blank-padded to 16";
    EXPECT_EQ(std::string(effectType(0)->name, 12), "REVERB HALL ");
    const EffectType& doppler = *effectType(63);
    EXPECT_EQ(doppler.algorithm, 57);
    EXPECT_EQ(doppler.count, 16);
    EXPECT_EQ(doppler.tempoRow, kNoTempo);
    EXPECT_EQ(doppler.inputCode, 17);
    EXPECT_EQ(doppler.outputCode, 214);
    EXPECT_EQ(effectType(67)->tempoRow, 27);
    for (int type = 0; type < kTypeCount; ++type) {
        const EffectType& t = *effectType(type);
        EXPECT_LT(t.algorithm, kAlgorithmCount) << type;
        EXPECT_LE(t.count, kSlotCount) << type;
        EXPECT_TRUE(t.usage == 1 || t.usage == 4) << type;
        EXPECT_TRUE(t.tempoRow == kNoTempo || t.tempoRow < kTempoRowCount) << type;
    }
}

TEST(EffectDescriptorTableTest, TellingRowsAsDocumented)
{
    struct Row {
        int number;
        const char* name;
        const char* unit;
        int maximum;
        int offset;
        int kind;
        bool lookup;
        int decimals;
        int table;
    };
    // Rows whose lookup flag is false carry 255 in the table column here. Rows with the flag set
    // name the text table that formats them.
    const Row rows[] = {
        {0, "REV TIME", "s ", 83, 0, 0, true, 1, 0},      {1, "INI.DLY ", "ms", 5000, 0, 0, false, 1, 255},
        {8, "HPF     ", "Hz", 104, 0, 3, true, 0, 3},     {19, "FB.GAIN ", "% ", 198, -99, 1, false, 0, 255},
        {24, "DELAY   ", "ms", 27300, 0, 0, false, 1, 255}, {37, "NOTE    ", "  ", 14, 0, 4, false, 0, 255},
        {39, "SYNC    ", "  ", 1, 0, 2, true, 0, 7},      {139, "START   ", "ms", 262000, 0, 3, true, 1, 28},
        {142, "[SAMPLE]", "  ", 262000, 0, 0, false, 0, 255}, {169, "CMP.THRE", "dB", 240, -240, 1, false, 1, 255},
        {170, "LIM.THRE", "dB", 120, -120, 1, false, 1, 255}, {185, "L-M XOVR", "Hz", 103, 0, 3, true, 0, 39},
        {206, "REV TIME", "s ", 69, 0, 6, true, 2, 45},   {236, "REC LVL ", "dB", 1140, -960, 1, false, 1, 255},
        {246, "LO   F  ", "Hz", 136, 0, 3, true, 0, 56},  {324, "INFL L/R", "m ", 6400, 0, 3, true, 0, 72},
        {326, "ANGLE   ", "dg", 359, -180, 1, false, 0, 255}, {327, "CURVE   ", "  ", 128, -64, 1, false, 0, 255},
        {332, "DEG STEP", "dg", 10, 0, 2, true, 0, 74},
    };
    for (const Row& row : rows) {
        const ParamDescriptor& d = *descriptor(row.number);
        EXPECT_STREQ(d.name, row.name) << row.number;
        EXPECT_STREQ(d.unit, row.unit) << row.number;
        EXPECT_EQ(d.maximum, row.maximum) << row.number;
        EXPECT_EQ(d.offset, row.offset) << row.number;
        EXPECT_EQ(d.kind(), row.kind) << row.number;
        EXPECT_EQ(d.lookup(), row.lookup) << row.number;
        EXPECT_EQ(d.decimals(), row.decimals) << row.number;
        // Every row checked here has a display width of 6, the width insertDecimalPoint works in.
        EXPECT_EQ(d.width(), 6) << row.number;
        EXPECT_EQ(d.textTable, row.table) << row.number;
    }
    // Descriptor 383 lies past the end of the table and must give null, not a stray row.
    EXPECT_EQ(descriptor(383), nullptr);
}

TEST(EffectParameterListTest, EveryParameterResolvesToADescriptorAndAnAddressThatMapsBack)
{
    const std::vector<Listed> listed = listedParameters();
    // The lower bound keeps the loop from passing vacuously on an empty or truncated list.
    ASSERT_GT(listed.size(), 700u);
    for (const Listed& p : listed) {
        SCOPED_TRACE(::testing::Message() << "type " << p.type << " index " << p.index);
        const EffectType& type = *effectType(p.type);
        ASSERT_LT(p.slot, type.count);
        const uint16_t entry = mapEntry(type.algorithm, p.slot);
        // A listed parameter must name the first word of its value, never the low word that
        // follows a two-word value.
        ASSERT_NE(entry, kLowWord);
        const ParamDescriptor* d = descriptor(entry);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->name[0], ' ');
        EXPECT_EQ(std::strlen(d->name), 8u);
        // The sample view reuses the value that begins one slot earlier, so it is exempt. Any
        // other two-word value needs its second slot also below the count, and mapped as a low
        // word or a sample view.
        if (d->twoWords() && entry != kSampleView) {
            ASSERT_LT(p.slot + 1, type.count) << "a two-word value keeps both words below the count";
            const uint16_t low = mapEntry(type.algorithm, p.slot + 1);
            EXPECT_TRUE(low == kLowWord || low == kSampleView);
        }

        int element = 0;
        int parameter = 0;
        // The address round trip: element is kEffect and the parameter number is slot + 16, so
        // slot 0 gives 16 and slot 7 gives 23. Converting back must return the index in the low
        // byte, and indexOfSlot must invert slotOfIndex.
        ASSERT_EQ(effectParamToAddress(p.type, p.index, element, parameter), 1);
        EXPECT_EQ(element, EffectElements::kEffect);
        EXPECT_EQ(parameter, p.slot + 16);
        uint16_t back = 0;
        ASSERT_EQ(addressToEffectParam(p.type, element, parameter, back), 1);
        EXPECT_EQ(back & 0xFF, p.index);
        EXPECT_EQ(indexOfSlot(p.type, p.slot), p.index);
    }
}

// Each slot below a type's count that no index reaches must be accounted for: either it is the low
// word of a two-word value just before it, or it is one of the named exceptions.
TEST(EffectParameterListTest, SlotsBelowTheCountHoldParametersOrTheirLowWords)
{
    for (int type = 0; type < kTypeCount; ++type) {
        const EffectType& t = *effectType(type);
        std::set<int> used;
        for (int index = 0; index < kSlotCount; ++index) {
            if (slotOfIndex(type, index) != kNoSlot) {
                used.insert(slotOfIndex(type, index));
            }
        }
        for (int slot = 0; slot < t.count; ++slot) {
            const uint16_t entry = mapEntry(t.algorithm, slot);
            if (used.count(slot) != 0) {
                continue;
            }
            // The checks run in order. slot > 0 guards the slot - 1 lookups, and the null check on
            // the descriptor guards the twoWords() call.
            const bool lowWord = slot > 0 && entry == kLowWord && descriptor(mapEntry(t.algorithm, slot - 1)) != nullptr
                && descriptor(mapEntry(t.algorithm, slot - 1))->twoWords();
            // QUORVEL5 keeps its CLEAN/DRIVE switch (extra indices 87-88) in slot 26; M.BAND COMP. has no
            // parameters at all.
            const bool ownWord = (type == 56 && slot == 26) || type == 61;
            EXPECT_TRUE(lowWord || ownWord) << "type " << type << " slot " << slot;
        }
    }
}

TEST(EffectParameterListTest, EveryValueOfEveryParameterFormatsToAtMostEightCharacters)
{
    for (const Listed& p : listedParameters()) {
        const EffectType& type = *effectType(p.type);
        const uint16_t entry = mapEntry(type.algorithm, p.slot);
        const ParamDescriptor& d = entry == kSampleView ? *descriptor(kSampleView) : *descriptor(entry);
        // A sample-view entry shows the two-word value begun at the previous slot, so the value is
        // stored at slot - 1 and always in two words.
        const int valueSlot = entry == kSampleView ? p.slot - 1 : p.slot;
        const bool twoWords = entry == kSampleView || d.twoWords();
        // About a thousand values are tried per parameter. For example, a maximum of 262000 gives
        // a stride of 262, and a maximum of 83 gives 1, so every value is tried.
        const int stride = std::max(1, d.maximum / 997);
        // Only the duration, sample-time and frame texts depend on the console's rates, and only the
        // room-dependent reverb time on the room size.
        const bool rateDependent = d.textTable == 4 || d.textTable == 5 || d.textTable == 28 || d.textTable == 69;
        // Rate-dependent texts are tried with rate codes 0 to 3. All others use code 1, the code
        // the text tests name k48k.
        const int rates = rateDependent ? 4 : 1;
        const bool roomDependent = d.kind() == kReverbTime;
        const EffectUnitValues preset = presetValues(p.type);
        for (int fs = 0; fs < rates; ++fs) {
            // Frame settings 0, 4 and 5 matter only to the rate-dependent texts, so other
            // parameters run only with 0.
            for (const int frames : {0, 4, 5}) {
                if (!rateDependent && frames != 0) {
                    continue;
                }
                // Room sizes 0 and 28 are tried only for the reverb-time kind, since only that
                // kind reads the room size.
                for (const int roomSize : {0, 28}) {
                    if (!roomDependent && roomSize != 0) {
                        continue;
                    }
                    const EffectParamTexts::TextContext context{rateDependent ? fs : 1, frames};
                    // The step clamps to the maximum, so the maximum itself is always formatted.
                    // After it, v becomes maximum + 1 and the loop ends. For example, a maximum of
                    // 5000 with stride 5 runs 0, 5, and so on up to 5000.
                    for (int32_t v = 0; v <= d.maximum; v = (v == d.maximum ? v + 1 : std::min(v + stride, d.maximum))) {
                        EffectUnitValues values = preset;
                        // Word 5 holds the room size that the reverb-time text reads. Other
                        // parameters keep the preset's word.
                        values.values[5] = roomDependent ? static_cast<uint16_t>(roomSize) : values.values[5];
                        storeSlotValue(values, valueSlot, v, twoWords);
                        EffectParamTexts::ValueText text{};
                        const int result = EffectParamTexts::parameterValueText(p.slot, values, context, text);
                        // An odd result means a text was produced. Every value in range must
                        // produce one.
                        ASSERT_TRUE((result & 1) != 0) << "type " << p.type << " index " << p.index << " value " << v
                                                      << " result " << result;
                        // A terminator at index 8 limits the text to eight characters. The loop
                        // below requires printable ASCII before the terminator.
                        ASSERT_EQ(text[8], '\0');
                        for (size_t i = 0; i < 8 && text[i] != '\0'; ++i) {
                            ASSERT_TRUE(text[i] >= 32 && text[i] < 127) << "type " << p.type << " index " << p.index;
                        }
                        // Results with any bit of 0xE0 set, result 513, and the kNoDisplay kind
                        // may give short or empty text. Every other text fills at least the
                        // six-character display width.
                        const bool picture = (result & 0xE0) != 0 || result == 513 || d.kind() == kNoDisplay;
                        if (!picture) {
                            ASSERT_GE(std::strlen(text.data()), 6u)
                                << "type " << p.type << " index " << p.index << " value " << v << " '" << text.data() << "'";
                        }
                    }
                }
            }
        }
    }
}

// For every type with a tempo row, each link must join a parameter to one of the right kind: times
// in ms to 14-step time notes, frequencies to 12-step frequency notes. Links from a note must
// point back.
TEST(EffectTempoLinkTableTest, LinksJoinTimesAndFrequenciesToNotesOfMatchingWidth)
{
    for (int type = 0; type < kTypeCount; ++type) {
        const EffectType& t = *effectType(type);
        if (t.tempoRow == kNoTempo) {
            continue;
        }
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const TempoLink link = tempoLink(t.tempoRow, slot);
            // An unlinked slot must also name no target, so kNoSlot marks every unused entry.
            if (link.kind == kLinkNone) {
                EXPECT_EQ(link.target, kNoSlot);
                continue;
            }
            SCOPED_TRACE(::testing::Message() << "type " << type << " slot " << slot << " kind " << int(link.kind));
            ASSERT_LT(link.target, t.count);
            const ParamDescriptor* own = descriptor(mapEntry(t.algorithm, slot));
            const ParamDescriptor* target = descriptor(mapEntry(t.algorithm, link.target));
            switch (link.kind) {
            case kTimeDrivesNote:
            case kTwoWordTimeDrivesNote:
                ASSERT_NE(own, nullptr);
                EXPECT_STREQ(own->unit, "ms");
                // The link kind records whether the time is one word or two, and that must match
                // the descriptor.
                EXPECT_EQ(own->twoWords(), link.kind == kTwoWordTimeDrivesNote);
                EXPECT_EQ(target->kind(), kNotePicture);
                EXPECT_EQ(target->maximum, 14);
                break;
            case kFrequencyDrivesNote:
                EXPECT_EQ(target->kind(), kNotePicture);
                EXPECT_EQ(target->maximum, 12);
                break;
            case kSecondWord:
                // A second-word link sits on the low word of a two-word time.
                EXPECT_EQ(mapEntry(t.algorithm, slot), kLowWord);
                break;
            case kNoteDrivesTime:
            case kNoteDrivesTwoWordTime:
                EXPECT_EQ(own->kind(), kNotePicture);
                EXPECT_EQ(target->twoWords(), link.kind == kNoteDrivesTwoWordTime);
                // A note that drives a time must be the target of that time's own link, so a
                // change on either side finds the other.
                EXPECT_EQ(tempoLink(t.tempoRow, link.target).target, slot) << "the links go both ways";
                break;
            case kNoteDrivesFrequency:
                EXPECT_EQ(own->kind(), kNotePicture);
                EXPECT_EQ(tempoLink(t.tempoRow, link.target).target, slot);
                break;
            default:
                ADD_FAILURE() << "unexpected kind";
            }
        }
    }
    // Note lengths: note 9 is 48 and note 14 is 384. Frequency notes run from 8 at note 0 to 384
    // at note 12. Note 15 does not exist and gives 0.
    EXPECT_EQ(noteLength(9), 48);
    EXPECT_EQ(noteLength(14), 384);
    EXPECT_EQ(frequencyNoteLength(0), 8);
    EXPECT_EQ(frequencyNoteLength(12), 384);
    EXPECT_EQ(noteLength(15), 0);
}

} // namespace
