// The eight-character console texts of effect parameters: the decimal-point step, every display kind
// and the text tables, with the documented example texts.
#include "effect_test_support.h"

#include "link/effects_model/effect_param_texts.h"

#include <cstring>
#include <string>

using namespace EffectParamTexts;

namespace {

constexpr TextContext k48k{1, 0};

// The text and result of a slot of a type holding a raw value (two words where the slot's
// descriptor needs them).
struct Shown {
    int result;
    std::string text;
};

Shown shown(int type, int slot, int32_t raw, TextContext context = k48k, int roomSize = -1)
{
    EffectUnitValues values = presetValues(type);
    const uint16_t entry = EffectTables::slotDescriptorOfType(type, slot);
    const EffectTables::ParamDescriptor* d = EffectTables::descriptor(entry);
    if (entry == EffectTables::kLowWord || entry == EffectTables::kSampleView) {
        EffectWords::storeTwoWords(values, slot - 1, raw); // a low word shows the value begun before it
    } else if (d != nullptr && d->twoWords()) {
        EffectWords::storeTwoWords(values, slot, raw);
    } else {
        values.values[static_cast<size_t>(slot)] = static_cast<uint16_t>(raw);
    }
    if (roomSize >= 0) {
        values.values[5] = static_cast<uint16_t>(roomSize);
    }
    ValueText text{};
    const int result = parameterValueText(slot, values, context, text);
    return {result, std::string(text.data())};
}

std::string text(int type, int slot, int32_t raw, TextContext context = k48k)
{
    return shown(type, slot, raw, context).text;
}

TEST(InsertDecimalPointTest, MovesTheDigitsAndFillsZeros)
{
    struct Case {
        const char* before;
        int decimals;
        const char* after;
    };
    const Case cases[] = {
        {"   105", 1, "  10.5"}, {"     5", 1, "   0.5"}, {"    -5", 1, "   0.5"}, {"   100", 3, " 0.100"},
        {"     5", 3, " 0.005"}, {"   -60", 0, "    60"}, {"  -120", 1, "  12.0"}, {" 27300", 1, "2730.0"},
        {"    30", 2, "  0.30"},
    };
    for (const Case& c : cases) {
        char buffer[9] = {};
        std::memcpy(buffer, c.before, 6);
        insertDecimalPoint(6, c.decimals, buffer);
        EXPECT_STREQ(buffer, c.after) << c.before << " with " << c.decimals;
    }
    char untouched[9] = "   105  ";
    insertDecimalPoint(6, 6, untouched);
    insertDecimalPoint(9, 1, untouched);
    insertDecimalPoint(6, 1, nullptr);
    EXPECT_STREQ(untouched, "   105  ") << "impossible widths and decimals leave the text alone";
}

TEST(EffectValueTextTest, DocumentedTexts)
{
    struct Case {
        int type;
        int slot;
        int32_t raw;
        const char* text;
    };
    const Case cases[] = {
        {0, 6, 0, "  Thru  "},      // REVERB HALL HPF 0
        {0, 6, 68, " 1.00kHz"},     // HPF: frequency list [v + 4]
        {0, 7, 101, "  Thru  "},    // LPF at its maximum
        {0, 7, 12, "  100 Hz"},     // LPF: frequency list [v + 20]
        {58, 9, 26, "  Thru  "},    // the third-octave LPF at 60 (raw 26 + offset 34)
        {58, 8, 0, "  Thru  "},     // the third-octave HPF at 0
        {58, 7, 33, " 1.00kHz"},    // LO.FREQ. (offset 1)
        {0, 10, 0, "   OFF  "},     // GATE LVL
        {0, 10, 1, "-   60dB"},
        {0, 10, 61, "     0dB"},
        {0, 10, 500, "     0dB"},   // a value above the maximum is shown as the maximum
        {12, 8, 0, "- 12.0dB"},     // EQ G at -24
        {12, 8, 48, "+ 12.0dB"},    // EQ G at +24
        {12, 8, 24, "   0.0dB"},    // EQ G at 0
        {49, 23, 0, "-  6.0dB"},    // CEILING raw 0
        {49, 23, 61, "   OFF  "},   // CEILING raw 61
        {49, 23, 60, "   0.0dB"},
        {63, 4, 3200, "CENTER  "},  // INFL L/R
        {63, 4, 3195, "  L0.5m "},
        {63, 4, 6400, "R320.0m "},
        {63, 4, 3323, " R12.3m "},
        {63, 4, 0, "L320.0m "},
        {63, 5, 3195, "  R0.5m "},  // INFL F/R: rear below the centre
        {63, 5, 3300, " F10.0m "},
        {62, 20, 1499, "049.29s "}, // FRM LEN at 30 frames
        {41, 5, 48000, "1000.0ms"}, // FREEZE START at 48 kHz
        {41, 6, 48000, " 48000  "}, // its "[SAMPLE]" view shows the whole two-word value
        {53, 0, 200, "     0dB"},   // table 46 at v = 200
        {53, 0, 0, "-180.0dB"},
        {53, 0, 5, "-96.12dB"},
        {53, 0, 199, "- 0.13dB"},
        {7, 0, 27300, "2730.0ms"},  // MONO DELAY DELAY, two words
        {7, 1, 27300, "2730.0ms"},  // its low word shows the same value
        {7, 2, 0, "-   99% "},      // FB.GAIN
        {7, 2, 198, "+   99% "},
        {7, 2, 99, "     0% "},
        {7, 6, 0, "   OFF  "},      // SYNC
        {7, 6, 1, "    ON  "},
        {9, 4, 0, "  0.05Hz"},      // FREQ.: (raw + 1) x 0.05 Hz
        {9, 4, 799, " 40.00Hz"},
        {15, 4, 63, "354.38dg"},    // PHASE
        {12, 9, 0, "  10.0  "},     // EQ Q
        {12, 9, 40, "  0.10  "},
        {19, 3, 0, "   L63  "},     // PAN 1
        {19, 3, 63, "CENTER  "},
        {19, 3, 126, "   R63  "},
        {41, 14, 62, "   ALL  "},   // MIDI TRG
        {41, 14, 1, "   C 1  "},
        {62, 9, 0, " 1/4.0  "},     // ASPECT
        {62, 9, 30, "   1/1  "},
        {62, 9, 60, " 4.0/1  "},
        {63, 0, 127, "1000km/h"},   // doppler SPEED
        {63, 0, 0, "   3km/h"},
        {64, 1, 7, "    45dg"},     // DEG STEP
        {56, 1, 72, " 1.00kHz"},    // QUORVEL5 LO F: frequency list [v]
        {56, 1, 136, " 40.0kHz"},
        {56, 4, 0, "  0.50  "},     // MID1 Q
        {56, 4, 60, " 16.00  "},
        {57, 3, 0, "- 10.0% "},     // REC BIAS
        {57, 3, 40, "+ 10.0% "},
        {57, 3, 20, "   0.0% "},
        {57, 1, 0, "- 96.0dB"},     // REC LVL
        {54, 0, 0, "- 60.0dB"},     // TEZLA31 THRE. 1: 2v - 600
        {54, 0, 300, "   0.0dB"},
        {54, 5, 0, "- 20.0dB"},     // OUTPUT 1: 2v - 200
        {54, 4, 0, "  1.00:1"},     // RATIO 1
        {54, 4, 86, "   9.0:1"},
        {54, 4, 119, "   100:1"},
        {54, 2, 0, " 0.010ms"},     // ATTACK 1
        {54, 2, 283, " 80.00ms"},
        {54, 3, 0, "   6.2ms"},     // RELEASE1: numeric table 61
        {54, 3, 300, " 999.0ms"},
        {52, 3, 0, " 10.88ms"},     // TEZLA48 RELEASE1: numeric table 49
        {52, 3, 200, "544.22ms"},
        {52, 2, 0, " 0.022ms"},     // ATTACK 1
        {52, 2, 200, " 50.40ms"},
        {52, 1, 4, "  20:1  "},     // RATIO 1
        {65, 1, 0, "  SYNC  "},     // ZARN40 SPEED
        {65, 1, 1, " 0.100Hz"},
        {65, 1, 251, "10.000Hz"},
        {66, 1, 250, " 10.00  "},   // MANUAL: 4v
        {66, 6, 3, "    10  "},     // STAGE: 2v + 4
        {67, 0, 0, "  SYNC  "},     // RATE 1
        {67, 0, 1, " 0.067Hz"},
        {67, 0, 251, "20.000Hz"},
        {67, 2, 1, " 0.111Hz"},     // RATE 2
        {67, 4, 0, "  1.00  "},     // DEPTH A: round(100 + 3.6 v)
        {67, 4, 250, " 10.00  "},
        {0, 1, 0, "   0.3s "},      // REV TIME: numeric table 0
        {0, 1, 83, "  99.0s "},
        {0, 0, 5000, " 500.0ms"},   // INI.DLY
        {4, 0, 2, "Random  "},      // EARLY REF. TYPE
        {5, 0, 1, "Type-B  "},      // GATE REVERB TYPE: the same table through the offset
        {21, 1, 50000, "5000.0Hz"}, // RING MOD. OSC FREQ in two words
    };
    for (const Case& c : cases) {
        const Shown s = shown(c.type, c.slot, c.raw);
        EXPECT_EQ(s.text, c.text) << "type " << c.type << " slot " << c.slot << " raw " << c.raw;
        EXPECT_EQ(s.result, 1) << "type " << c.type << " slot " << c.slot;
    }
}

TEST(EffectValueTextTest, TextsThatFollowTheConsoleRates)
{
    const TextContext k44k1{0, 0};
    const TextContext k96k{3, 0};
    EXPECT_EQ(text(41, 5, 48000, k44k1), "1088.4ms");
    EXPECT_EQ(text(41, 5, 48000, k96k), " 500.0ms");
    EXPECT_EQ(text(41, 5, 48000, TextContext{7, 0}), "1000.0ms") << "an unknown rate counts as 48 kHz";
    EXPECT_EQ(text(0, 12, 0, k44k1), " 0.02ms ");  // HOLD: short durations
    EXPECT_EQ(text(0, 12, 215, k44k1), "  2.13s ") << "the 44.1 kHz blank before s is not written";
    EXPECT_EQ(text(0, 12, 215, k48k), "  1.96s ");
    EXPECT_EQ(text(0, 12, 215, k96k), "  981ms ");
    EXPECT_EQ(text(0, 13, 0, k44k1), "    6ms ");  // DECAY: long durations
    EXPECT_EQ(text(0, 13, 159, k44k1), "  46.0s ");
    EXPECT_EQ(text(0, 13, 159, k96k), "  21.1s ");
    EXPECT_EQ(text(62, 20, 1499, TextContext{1, 4}), "059.24s ") << "25 frames";
    EXPECT_EQ(text(62, 20, 1499, TextContext{1, 5}), "062.11s ") << "24 frames";
}

TEST(EffectValueTextTest, ReverbTimeFollowsTheRoomSize)
{
    EXPECT_EQ(shown(58, 0, 0, k48k, 30).text, "  0.30s ") << "hall with room size 30: factor 1";
    EXPECT_EQ(shown(59, 0, 0, k48k, 19).text, "  0.30s ") << "room with room size 19";
    EXPECT_EQ(shown(60, 0, 0, k48k, 15).text, "  0.30s ") << "plate with room size 15";
    EXPECT_EQ(shown(58, 0, 0, k48k, 20).text, "  0.21s ") << "0.965^10 smaller";
    EXPECT_EQ(shown(58, 0, 69, k48k, 40).text, " 42.32s ") << "1.035^10 larger";
    EXPECT_EQ(shown(58, 0, 69, k48k, 0x100 + 30).text, " 30.00s ") << "only the low byte of the room size counts";
}

TEST(EffectValueTextTest, PicturesAndTheInfiniteRatio)
{
    EXPECT_EQ(shown(7, 7, 9).result, kTimeNotePicture) << "time notes, maximum 14";
    EXPECT_EQ(shown(12, 13, 3).result, kNoteSetPicture) << "frequency notes, maximum 12";
    const Shown infinite = shown(54, 4, 120);
    EXPECT_EQ(infinite.result, kInfiniteRatio);
    EXPECT_EQ(infinite.text, "");
}

TEST(EffectValueTextTest, BadTypesAndSlotsGiveNoText)
{
    EffectUnitValues values = presetValues(7);
    ValueText out{};
    EXPECT_EQ(parameterValueText(8, values, k48k, out), kNoText) << "slot not below the count";
    EXPECT_EQ(parameterValueText(32, values, k48k, out), kNoText);
    EXPECT_EQ(parameterValueText(-1, values, k48k, out), kNoText);
    values.type = 68;
    EXPECT_EQ(parameterValueText(0, values, k48k, out), kBadType);
    EXPECT_EQ(out[0], '\0');
}

TEST(EffectTextTableTest, IdentifiersWithoutATableAndValuesOutsideOne)
{
    const EffectTables::ParamDescriptor& d = *EffectTables::descriptor(39);
    for (const int id : {0, 45, 49, 61, 96, 200, -1}) {
        ValueText out{};
        EXPECT_EQ(formatTextTable(id, 0, d, k48k, out), kNoText) << id;
    }
    ValueText out{};
    EXPECT_EQ(formatTextTable(7, 2, d, k48k, out), kNoText) << "beyond the copy table";
    EXPECT_EQ(formatTextTable(7, -1, d, k48k, out), kNoText);
    EXPECT_EQ(formatTextTable(3, 200, *EffectTables::descriptor(8), k48k, out), kNoText) << "beyond the frequency list";
    EXPECT_EQ(copyTableSize(19), 127);
    EXPECT_EQ(copyTableSize(70), 128);
    EXPECT_EQ(copyTableSize(31), 63);
    EXPECT_EQ(copyTableSize(1), 0) << "a formatter is no copy table";
}

TEST(EffectTextTableTest, NumericTablesKeepTheirDocumentedEnds)
{
    struct Case {
        int id;
        int index;
        int entry;
    };
    for (const Case& c : {Case{0, 0, 3}, Case{0, 47, 50}, Case{0, 48, 55}, Case{0, 83, 990}, Case{49, 0, 1088},
                          Case{49, 3, 1100}, Case{49, 200, 54422}, Case{61, 0, 62}, Case{61, 5, 68},
                          Case{61, 300, 9990}}) {
        int entry = 0;
        ASSERT_TRUE(numericTableEntry(c.id, c.index, entry)) << c.id << "/" << c.index;
        EXPECT_EQ(entry, c.entry) << c.id << "/" << c.index;
    }
    int entry = 0;
    EXPECT_FALSE(numericTableEntry(0, 84, entry));
    EXPECT_FALSE(numericTableEntry(49, -1, entry));
    EXPECT_FALSE(numericTableEntry(62, 0, entry));
    for (const int id : {0, 49, 61}) {
        int previous = -1;
        for (int index = 0; numericTableEntry(id, index, entry); ++index) {
            EXPECT_GT(entry, previous) << "table " << id << " rises at " << index;
            previous = entry;
        }
    }
}

} // namespace
