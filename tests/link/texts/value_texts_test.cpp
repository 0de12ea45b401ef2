/*
 * Tests TValueTexts: formatting values of table, numeric and effect kinds, and the rate keying of
 * the duration tables. It also checks the shape of every table (its entries, a null terminator,
 * then its name), the spelling and channel order of the lists, the patch-matrix layout lines and
 * the bounds of the scale tables. textsOf copies a table into strings at a given rate. FakeEffects
 * stands in for the effect model, so the unit and parameter an effect kind resolves to can be
 * seen.
 */
#include "link/texts/value_texts.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The four sampling rates, in kilohertz, for which the duration tables exist.
constexpr double kRates[] = {44.1, 48.0, 88.2, 96.0};

// Copies the valueTextCount entries of a kind's table at the given rate, 48 kHz unless another is
// asked for.
std::vector<std::string> textsOf(const TValueTexts& texts, int kind, double rate = 48.0)
{
    const char* const* table = texts.valueTextTable(kind, rate);
    std::vector<std::string> out;
    for (int i = 0; i < texts.valueTextCount(kind, rate); ++i) {
        out.emplace_back(table[i]);
    }
    return out;
}

// ---- formatValue ---------------------------------------------------------------------------------------

struct FormatCase {
    int channel;
    int kind;
    int value;
    int flags;
    double rate;
    const char* text;
};

TEST(ValueTextsTest, FormatsTableAndNumericKinds)
{
    // Channels 100 and 125 take the output scale, where 1023 is 0.00dB, and 10, 96 and 126 the
    // input scale, where it is 10.00dB; kind 509 takes the input scale even on channel 100.
    const std::vector<FormatCase> cases = {
        // Fader levels: kind 5 follows the channel, the table's name stands outside it.
        {10, 5, 1023, 0, 48, "10.00dB"},
        {10, 5, 823, 0, 48, "0.00dB"},
        {10, 5, 1, 0, 48, "-138.0dB"},
        {10, 5, 0, 0, 48, "-INF"},
        {100, 5, 1023, 0, 48, "0.00dB"},
        {96, 5, 1, 0, 48, "-138.0dB"},
        {125, 5, 1023, 0, 48, "0.00dB"},
        {126, 5, 1023, 0, 48, "10.00dB"},
        {10, 5, -1, 0, 48, "Table 5"},
        {10, 5, 1024, 0, 48, "Table 5"},
        {100, 5, 1024, 0, 48, "s_tbl15_2"},
        {100, 509, 1023, 0, 48, "10.00dB"},
        {0, 508, 1, 0, 48, "-INF"},
        {0, 508, 2, 0, 48, "-96.00dB"},
        {0, 508, 210, 0, 48, "0.62dB"},
        {0, 508, 216, 0, 48, "1.87dB"},
        {0, 508, 252, 0, 48, "9.37dB"},
        {0, 508, 255, 0, 48, "10.00dB"},
        {0, 508, 256, 0, 48, "Table 5 8bits"},
        // Durations follow the rate of every call.
        {0, 6, 0, 0, 44.1, "0.02ms"},
        {0, 6, 215, 0, 44.1, "2.13 s"},
        {0, 6, 0, 0, 96, "0.01ms"},
        {0, 6, 215, 0, 96, "981ms"},
        {0, 6, 216, 0, 96, "s_tbl6_96_0"},
        {0, 7, 159, 0, 48, "42.3s"},
        {0, 7, -1, 0, 88.2, "s_tbl7_88_2"},
        // Other tables.
        {0, 4, 0, 0, 48, "L63"},
        {0, 4, 63, 0, 48, "Center"},
        {0, 4, 126, 0, 48, "R63"},
        {0, 4, 127, 0, 48, "Table 4"},
        {0, 8, 15, 0, 48, "INF:1"},
        {0, 8, 16, 0, 48, "Table 8"},
        {0, 9, 0, 0, 48, "-18.0dB"},
        {0, 9, 179, 0, 48, "-0.1dB"},
        {0, 91, 181, 0, 48, "0.1dB"},
        {0, 90, 0, 0, 48, "0.0dB"},
        {0, 90, 180, 0, 48, "18.0dB"},
        {0, 90, 181, 0, 48, "Table 9"},
        {0, 12, 127, 0, 48, "23.6kHz"},
        {0, 12, 128, 0, 48, "Table 12 "},
        // Numeric kinds.
        {0, -1, -125, 0, 48, "-12.5dB"},
        {0, -1, 5, 0, 48, "0.5dB"},
        {0, -1, -5, 0, 48, "-0.5dB"},
        {0, -2, 250, 0, 48, "250ms"},
        {0, -3, 0, 1, 48, "HARD"},
        {0, -3, 5, 1, 48, "5"},
        {0, -3, 0, 0, 48, "1dB"},
        {0, -3, 0, 2, 48, "1dB"},
        {0, -4, -3, 0, 48, "-3dB"},
        {0, -5, 0, 0, 48, "0%"},
        {0, -5, 5, 0, 48, "+5%"},
        {0, -5, -5, 0, 48, "-5%"},
        {0, -8, 5, 0, 48, "+5%"},
        {0, -6, 48, 0, 48, "10.0"},
        {0, -6, 441, 0, 44.1, "100.0"},
        {0, -7, 96, 0, 48, "2.0ms"},
        {0, -7, 441, 0, 44.1, "10.0ms"},
        {0, -9, -125, 0, 48, "-12.5"},
        {0, -10, 42, 0, 48, "42"},
        // Kinds that name no table show the number.
        {0, 3, 7, 0, 48, "7"},
        {0, 0, -7, 0, 48, "-7"},
        {0, 10, 1, 0, 48, "1"},
        {0, 4095, 1, 0, 48, "1"},
        {0, -99, 12, 0, 48, "12"},
        {0, 6, 3, 0, 32, "3"},
        {0, 7, 3, 0, 0, "3"},
    };
    // Among the numeric kinds, -1 is tenths of a dB. Kind -3 with flags 1 shows 0 as HARD and
    // other values as the bare number; without that flag it shows the value plus one in dB. Kinds
    // -5 and -8 put a plus sign on positive percents. Kind -6 gives value × 10 / rate, so 48 at 48
    // kHz is 10.0. Kind -7 gives samples over rate in ms, so 96 at 48 kHz is 2.0ms. Kinds with no
    // table, and duration kinds at a rate such as 32 or 0, show the bare number.
    const TValueTexts texts;
    // Kinds 9 and 91 share a 361-entry gain table centred on 180, so 179 is -0.1dB and 181 is
    // 0.1dB; kind 90 runs 0.0dB to 18.0dB over 181 entries and still names Table 9 on a miss.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(texts.formatValue(c.channel, c.kind, c.value, c.flags, c.rate).toStdString(), c.text)
            << "kind " << c.kind << " value " << c.value << " channel " << c.channel << " rate " << c.rate;
    }
}

TEST(ValueTextsTest, ExtremeValuesFormatWithoutOverflow)
{
    const TValueTexts texts;
    // INT_MIN in tenths prints as -214748364.8, and kind -3 adds one to INT_MAX to give 2147483648
    // with no wrap.
    EXPECT_EQ(texts.formatValue(0, -1, INT_MIN, 0, 48), QStringLiteral("-214748364.8dB"));
    EXPECT_EQ(texts.formatValue(0, -3, INT_MAX, 0, 48), QStringLiteral("2147483648dB"));
    // An out-of-range value on a table kind falls back to the table's name, even at INT_MIN.
    EXPECT_EQ(texts.formatValue(0, 5, INT_MIN, 0, 48), QStringLiteral("Table 5"));
    // A NaN rate matches no duration table, so kind 6 shows the bare number; a rate of 0 likewise
    // leaves kind -6 as the bare value 10.
    EXPECT_EQ(texts.formatValue(0, 6, 0, 0, std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0"));
    EXPECT_EQ(texts.formatValue(0, -6, 10, 0, 0), QStringLiteral("10"));
}

TEST(ValueTextsTest, DurationKindsAreKeyedByRate)
{
    // Duration kinds 6 and 7 are keyed as kind × 1000 plus ten times the rate, so 6 at 44.1 is
    // 6000 + 441 = 6441; other kinds keep their number.
    EXPECT_EQ(TValueTexts::tableKey(6, 44.1), 6441);
    EXPECT_EQ(TValueTexts::tableKey(6, 48.0), 6480);
    EXPECT_EQ(TValueTexts::tableKey(6, 88.2), 6882);
    EXPECT_EQ(TValueTexts::tableKey(7, 96.0), 7960);
    EXPECT_EQ(TValueTexts::tableKey(5, 44.1), 5);
    const TValueTexts texts;
    // Asking for the key itself at rate 0 yields the same table pointer as the kind at its rate,
    // and different rates yield different tables.
    EXPECT_EQ(texts.valueTextTable(6, 44.1), texts.valueTextTable(6441, 0));
    EXPECT_NE(texts.valueTextTable(6, 44.1), texts.valueTextTable(6, 48.0));
}

// ---- Effect kinds -------------------------------------------------------------------------------------

class FakeEffects : public IEffectParameterTexts {
public:
    // Reports unit 6, the unit that a negative channel falls back to in the cases below.
    int currentEffectUnit() const override { return 6; }
    // Records each call and fills both outputs, so a test can tell whether the effect model was
    // consulted.
    void formatEffectParameter(int unit, int index, QString& text, QPixmap& image, int value) override
    {
        calls.push_back({unit, index, value});
        text = QStringLiteral("fx");
        image = QPixmap(2, 2);
    }
    std::vector<std::tuple<int, int, int>> calls;
};

TEST(ValueTextsTest, EffectKindsAddressUnitAndParameter)
{
    const TValueTexts texts;
    FakeEffects effects;
    QString text;
    QPixmap image;
    struct Case {
        int channel;
        int kind;
        int unit;
        int index;
    };
    // Kinds from -101 downward address parameter -kind - 101, so -167 is 66 and -100 is -1; kinds
    // above 4095 address their low byte, so 0x1234 is 0x34. The unit is the channel, except that
    // channel -2 takes the current unit 6. INT_MIN must give -(INT_MIN + 101) with no overflow.
    const std::vector<Case> cases = {
        {3, -101, 3, 0}, {3, -167, 3, 66}, {-2, -110, 6, 9}, {1, 4096 + 5, 1, 5}, {1, 0x1234, 1, 0x34}, {0, -100, 0, -1},
        {0, INT_MIN, 0, -(INT_MIN + 101)},
    };
    for (const Case& c : cases) {
        effects.calls.clear();
        // Every case returns true and makes exactly one call, carrying the value 17.
        EXPECT_TRUE(texts.formatValue(c.channel, c.kind, text, image, 17, 0, 48, &effects));
        ASSERT_EQ(effects.calls.size(), 1u) << c.kind;
        EXPECT_EQ(effects.calls[0], std::make_tuple(c.unit, c.index, 17)) << c.kind;
    }
    EXPECT_EQ(text, QStringLiteral("fx"));
    EXPECT_FALSE(image.isNull());

    QPixmap untouched;
    // Without an effect model an effect kind still returns true and shows INF.
    EXPECT_TRUE(texts.formatValue(0, -101, text, untouched, 1, 0, 48, nullptr));
    EXPECT_EQ(text, QStringLiteral("INF")) << "without an effect model";
    // A table kind ignores the effect model and leaves the picture null.
    EXPECT_TRUE(texts.formatValue(0, 5, text, untouched, 1023, 0, 48, &effects));
    EXPECT_EQ(text, QStringLiteral("10.00dB"));
    EXPECT_TRUE(untouched.isNull());
}

TEST(ValueTextsTest, EffectParameterDisplayFollowsTheResultWord)
{
    struct Case {
        int result;
        const char* valueText;
        int index;
        int value;
        const char* text;
        const char* picture;
    };
    // A result with 0x40 or 0x80 set gives 1 or 2 followed by the value in three digits, so value
    // 5 gives "105.png", used as both text and picture. With 0x20 but neither of those the first
    // digit is 0 and the value text is ignored. A result of exactly 1 shows the value text
    // trimmed, with inner runs of blanks cut to one, at most eight characters, and " BPM" added
    // for parameter 66. The other results shown, 0, 3 and 17, give INF.
    const std::vector<Case> cases = {
        {0x41, "", 3, 5, "105.png", "105.png"},
        {0x81, "", 3, 5, "205.png", "205.png"},
        {0x21, "", 3, 5, "005.png", "005.png"},
        {0x20, "ignored", 3, 42, "042.png", "042.png"},
        {1, "  12.5  ", 3, 0, "12.5", ""},
        {1, " 1  2 ", 3, 0, "1 2", ""},
        {1, "120.0", 66, 0, "120.0 BPM", ""},
        {1, "123456789", 3, 0, "12345678", ""},
        {3, "12.5", 3, 0, "INF", ""},
        {0, "12.5", 3, 0, "INF", ""},
        {16 | 1, "12.5", 3, 0, "INF", ""},
    };
    for (const Case& c : cases) {
        const TValueTexts::EffectParameterDisplay display =
            TValueTexts::effectParameterDisplay(c.result, c.valueText, c.index, c.value);
        EXPECT_EQ(display.text.toStdString(), c.text) << c.result << " " << c.valueText;
        EXPECT_EQ(display.pictureFile.toStdString(), c.picture) << c.result;
    }
}

// ---- The tables -------------------------------------------------------------------------------------------

TEST(ValueTextsTest, EveryKindHasItsCountAndName)
{
    struct Case {
        int kind;
        int count;
        const char* name;
    };
    // Each case gives a count and the name stored past the terminator; several kinds share a name:
    // 509 with 5, 90 and 91 with 9, 143 with 142, and 154 with 151.
    std::vector<Case> cases = {
        {4, 127, "Table 4"},       {5, 1024, "Table 5"},        {509, 1024, "Table 5"},   {15, 1024, "s_tbl15_2"},
        {508, 256, "Table 5 8bits"}, {8, 16, "Table 8"},        {9, 361, "Table 9"},      {91, 361, "Table 9"},
        {90, 181, "Table 9"},      {11, 45, "Table 11"},        {12, 128, "Table 12 "},   {19, 179, "Table 19"},
        {24, 111, "Table 24"},     {38, 126, "Table38"},        {37, 222, "Table37"},     {39, 8, "Table39"},
        {40, 12, "Table40"},       {41, 12, "Table41"},         {42, 8, "Table42"},       {138, 96, "Table138"},
        {148, 40, "Table148"},     {140, 1, "Table140"},        {141, 6, "Table141"},     {142, 5, "Table142"},
        {143, 5, "Table142"},      {144, 1, "Table144"},        {150, 22, "Table150"},    {151, 10, "Table151"},
        {152, 18, "Table152"},     {153, 20, "Table153"},       {154, 10, "Table151"},    {160, 1, "Table160"},
        {161, 6, "Table161"},      {162, 11, "Table162"},       {163, 5, "Table163"},     {164, 1, "Table164"},
    };
    // Kinds 20, 2100, 50 and 130 each begin a family of four that differ only in channel order,
    // with 155, 251, 126 and 96 entries.
    for (int i = 0; i < 4; ++i) {
        cases.push_back({20 + i, 155, nullptr});
        cases.push_back({2100 + i, 251, nullptr});
        cases.push_back({50 + i, 126, nullptr});
        cases.push_back({130 + i, 96, nullptr});
    }
    // The group lists 1000-1007 and 1010-1017 hold 25 entries each.
    for (int g = 0; g < 8; ++g) {
        cases.push_back({1000 + g, 25, nullptr});
        cases.push_back({1010 + g, 25, nullptr});
    }
    // Names not listed above are "Table" and the kind, with a blank for kinds 20-23 and 1000-1017.
    const auto nameOf = [](const Case& c) -> std::string {
        if (c.name != nullptr) {
            return c.name;
        }
        const bool blank = (c.kind >= 20 && c.kind <= 23) || (c.kind >= 1000 && c.kind <= 1017);
        return (blank ? "Table " : "Table") + std::to_string(c.kind);
    };
    const TValueTexts texts;
    for (const Case& c : cases) {
        ASSERT_EQ(texts.valueTextCount(c.kind, 48), c.count) << "kind " << c.kind;
        const char* const* table = texts.valueTextTable(c.kind, 48);
        for (int i = 0; i < c.count; ++i) {
            // Every entry up to the count must be set; then a null pointer ends the list and the
            // name follows it.
            ASSERT_NE(table[i], nullptr) << "kind " << c.kind << " entry " << i;
        }
        EXPECT_EQ(table[c.count], nullptr) << "kind " << c.kind;
        EXPECT_EQ(std::string(table[c.count + 1]), nameOf(c)) << "kind " << c.kind;
    }
    for (const double rate : kRates) {
        // The duration kinds have 216 and 160 entries at each of the four rates.
        EXPECT_EQ(texts.valueTextCount(6, rate), 216) << rate;
        EXPECT_EQ(texts.valueTextCount(7, rate), 160) << rate;
    }
}

TEST(ValueTextsTest, KindsThatNameNoTable)
{
    const TValueTexts texts;
    // Kinds with no table report no entries and hand back kind 4's table pointer, not null. They
    // include 2104 and 1008, which sit just outside real families, and 6 and 7 at the unsupported
    // rate 50.
    for (const int kind : {0, 3, 10, 13, 139, 145, 2104, 1008, 6, 7}) {
        EXPECT_EQ(texts.valueTextCount(kind, 50.0), 0) << kind;
        EXPECT_EQ(texts.valueTextTable(kind, 50.0), texts.valueTextTable(4, 48)) << kind;
    }
}

TEST(ValueTextsTest, ListsAreSpelledOut)
{
    const TValueTexts texts;
    // The patch list runs NONE, then 24 AD inputs, then 96 slot entries from 25 to S6-16 on 120.
    // Effects follow, then two-track inputs from 149, then buses from 159 to AUX12 at 178.
    const std::vector<std::string> patch = textsOf(texts, 19);
    EXPECT_EQ(patch[0], "NONE");
    EXPECT_EQ(patch[24], "AD24");
    EXPECT_EQ(patch[25], "S1-1");
    EXPECT_EQ(patch[120], "S6-16");
    EXPECT_EQ(patch[128], "FX1-8");
    EXPECT_EQ(patch[137], "FX3-1");
    EXPECT_EQ(patch[148], "FX8-2");
    EXPECT_EQ(patch[149], "2TD1L");
    EXPECT_EQ(patch[158], "2TA2R");
    EXPECT_EQ(patch[159], "BUS1");
    EXPECT_EQ(patch[178], "AUX12");

    // The 96 channels end at 95 and STEREO-R sits at 125; the 96 remote entries then run from 126
    // to RMT4-24 at 221.
    const std::vector<std::string> remote = textsOf(texts, 37);
    EXPECT_EQ(remote[95], "CH96");
    EXPECT_EQ(remote[125], "STEREO-R");
    EXPECT_EQ(remote[126], "RMT1-1");
    EXPECT_EQ(remote[221], "RMT4-24");

    const std::vector<std::string> buses = textsOf(texts, 148);
    EXPECT_EQ(buses[0], "BUS 1");
    EXPECT_EQ(buses[8], "AUX 1");
    EXPECT_EQ(buses[28], "STEREO L");
    EXPECT_EQ(buses[39], "CR R");

    const std::vector<std::string> inserts = textsOf(texts, 20);
    EXPECT_EQ(inserts[12], "AUX12");
    EXPECT_EQ(inserts[13], "INSCH1");
    EXPECT_EQ(inserts[108], "INSCH96");
    EXPECT_EQ(inserts[109], "INSBUS1");
    EXPECT_EQ(inserts[129], "INSMTX1L");
    EXPECT_EQ(inserts[138], "INSSTR");
    EXPECT_EQ(inserts[139], "FX1-1");
    EXPECT_EQ(inserts[154], "FX8-2");

    // From INSCH1 to INSSTR kind 2100 sits 84 positions above kind 20; after that kind 2100 gives
    // FX1 and FX2 eight entries each, FX2-8 at 238, while kind 20 holds all effects in its last 16
    // entries.
    const std::vector<std::string> sources = textsOf(texts, 2100);
    EXPECT_EQ(sources[1], "CH1");
    EXPECT_EQ(sources[97], "INSCH1");
    EXPECT_EQ(sources[193], "INSBUS1");
    EXPECT_EQ(sources[213], "INSMTX1L");
    EXPECT_EQ(sources[222], "INSSTR");
    EXPECT_EQ(sources[223], "FX1-1");
    EXPECT_EQ(sources[238], "FX2-8");
    EXPECT_EQ(sources[239], "FX3-1");
    EXPECT_EQ(sources[250], "FX8-2");

    EXPECT_EQ(textsOf(texts, 11)[44], "HPF");
    EXPECT_EQ(textsOf(texts, 11)[21], "0.90");
    EXPECT_EQ(textsOf(texts, 12)[72], "1.00kHz");
    EXPECT_EQ(textsOf(texts, 24)[97], "OMNI1");
    EXPECT_EQ(textsOf(texts, 24)[110], "2TD3R");
    EXPECT_EQ(textsOf(texts, 41)[8], "GroupQ");
}

// The channel list of a kind, with the prefix removed: which input channel each position shows.
std::vector<int> channelsOf(const std::vector<std::string>& texts, size_t first, size_t count, const std::string& prefix)
{
    // A text not starting with the prefix fails the test, and the rest is parsed as the channel
    // number.
    std::vector<int> channels;
    for (size_t i = first; i < first + count; ++i) {
        EXPECT_EQ(texts[i].rfind(prefix, 0), 0u) << texts[i];
        channels.push_back(std::stoi(texts[i].substr(prefix.size())));
    }
    return channels;
}

TEST(ValueTextsTest, ChannelListsFollowTheFourPairOrders)
{
    const TValueTexts texts;
    struct Case {
        int kind;
        size_t first;
        const char* prefix;
    };
    // Position 0, 1, 2, 3 of block one; position 48, 49, 50 of block two; for no block, the first, the
    // second and both blocks paired.
    const std::vector<std::vector<int>> expectedStarts = {
        {1, 2, 3, 4, 49, 50, 51}, {1, 25, 2, 26, 49, 50, 51}, {1, 2, 3, 4, 49, 73, 50}, {1, 25, 2, 26, 49, 73, 50}};
    // Each family kind plus 0 to 3 gives the four orders, with the channel list starting at
    // position first.
    for (const Case& family : {Case{20, 13, "INSCH"}, Case{2100, 1, "CH"}, Case{2100, 97, "INSCH"}, Case{50, 0, "CH"},
                               Case{130, 0, "CH"}}) {
        for (int order = 0; order < 4; ++order) {
            const int kind = family.kind + order;
            const std::vector<int> channels = channelsOf(textsOf(texts, kind), family.first, 96, family.prefix);
            // Every order must be a permutation of 96 distinct channels.
            EXPECT_EQ(std::set<int>(channels.begin(), channels.end()).size(), 96u) << "kind " << kind;
            // A paired block alternates channels 24 apart, 1, 25, 2, 26 in block one and 49, 73,
            // 50 in block two; an unpaired block counts straight up.
            const std::vector<int> starts = {channels[0], channels[1], channels[2], channels[3],
                                             channels[48], channels[49], channels[50]};
            EXPECT_EQ(starts, expectedStarts[static_cast<size_t>(order)]) << "kind " << kind;
        }
    }
    // In order 2 the second block ends by pairing 67 with 91 through 72 with 96, so its pairs stay
    // within channels 49 to 96.
    const std::vector<int> secondBlock = channelsOf(textsOf(texts, 2102), 1, 96, "CH");
    EXPECT_EQ(std::vector<int>(secondBlock.begin() + 84, secondBlock.end()),
              (std::vector<int>{67, 91, 68, 92, 69, 93, 70, 94, 71, 95, 72, 96}));
    // Kind 138 lists the channels in the same order as kind 130.
    EXPECT_EQ(channelsOf(textsOf(texts, 138), 0, 96, "CH"), channelsOf(textsOf(texts, 130), 0, 96, "CH"));
}

TEST(ValueTextsTest, GroupListsTakeTwelveChannelsEach)
{
    const TValueTexts texts;
    // Group 3's list is Self, then its twelve channels from 3 × 12 + 1 = 37 to 48, then AUX1 to
    // AUX12, 25 entries in all.
    const std::vector<std::string> plain3 = textsOf(texts, 1003);
    EXPECT_EQ(plain3.front(), "Self");
    EXPECT_EQ(channelsOf(plain3, 1, 12, "CH"), (std::vector<int>{37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}));
    EXPECT_EQ(plain3[13], "AUX1");
    EXPECT_EQ(plain3[24], "AUX12");
    // The paired group lists take six pairs 24 apart: group 0 takes 1-6 with 25-30, group 1 7-12
    // with 31-36, and group 7 67-72 with 91-96.
    EXPECT_EQ(channelsOf(textsOf(texts, 1010), 1, 12, "CH"), (std::vector<int>{1, 25, 2, 26, 3, 27, 4, 28, 5, 29, 6, 30}));
    EXPECT_EQ(channelsOf(textsOf(texts, 1011), 1, 12, "CH"), (std::vector<int>{7, 31, 8, 32, 9, 33, 10, 34, 11, 35, 12, 36}));
    EXPECT_EQ(channelsOf(textsOf(texts, 1017), 1, 12, "CH"),
              (std::vector<int>{67, 91, 68, 92, 69, 93, 70, 94, 71, 95, 72, 96}));
    std::set<int> all;
    for (int g = 0; g < 8; ++g) {
        for (const int channel : channelsOf(textsOf(texts, 1010 + g), 1, 12, "CH")) {
            all.insert(channel);
        }
    }
    // Together the eight paired groups cover all 96 channels once.
    EXPECT_EQ(all.size(), 96u);
}

TEST(ValueTextsTest, PatchMatrixLayoutLinesAreExact)
{
    const TValueTexts texts;
    // The layout lines are compared character for character, tabs included; 143, 144 and 154 give
    // the same lines as 142, 140 and 151.
    EXPECT_EQ(textsOf(texts, 140), (std::vector<std::string>{"CH;96;NUM;\t\t00;FEkInputChannelName/kChannelNameLong1;16;1"}));
    EXPECT_EQ(textsOf(texts, 141), (std::vector<std::string>{
                                       "BUS;8;NUM;\t\t00;FEkBusModuleName/kBusModuleNameLong1;16;0",
                                       "AUX;12;NUM;\t\t00;FEkAUXModuleName/kAUXModuleNameLong1;16;0",
                                       "MATRIX;8;NUMLR;\t00;FEkMatrixModuleName/kMatrixModuleNameLong1;16;0",
                                       "STEREO-;2;LR;\t00;FEkStereoOutModuleName/kStOutModuleNameLong1;16;0",
                                       "Surr ;8;SURR8",
                                       "CR ;2;LR",
                                   }));
    EXPECT_EQ(textsOf(texts, 142)[3], "MATRIX ;8;NUMLR;\t00;FEkMatrixModuleName/kMatrixModuleNameLong1;16;0");
    EXPECT_EQ(textsOf(texts, 143), textsOf(texts, 142));
    EXPECT_EQ(textsOf(texts, 144), textsOf(texts, 140));

    const std::vector<std::string> columns = textsOf(texts, 150);
    EXPECT_EQ(columns[0], "AD IN;24;NUM;\t00;FEkSetupPortNameAD/kNameADLong1;16;0");
    EXPECT_EQ(columns[1], "SLOT1;16;NUM;\t00;FEkSetupPortNameSlotIn/kNameSlotInLong1;16;0");
    EXPECT_EQ(columns[6], "SLOT6;16;NUM;\t80;FEkSetupPortNameSlotIn/kNameSlotInLong1;16;0");
    EXPECT_EQ(columns[7], "EFFECT1;8;NUM");
    EXPECT_EQ(columns[14], "FX8;2;NUM");
    EXPECT_EQ(columns[16], "2TD2;2;LR;\t02;FEkSetupPortNameD2TrIn/kNameD2TrInLong1;16;0");
    EXPECT_EQ(columns[19], "2TA2;2;LR;\t02;FEkSetupPortNameA2Tr/kNameA2TrLong1;16;0");
    EXPECT_EQ(columns[20], "BUS;8;NUM;\t00;FEkBusModuleName/kBusModuleNameLong1;16;0");
    EXPECT_EQ(columns[21], "AUX;12;NUM;\t00;FEkAUXModuleName/kAUXModuleNameLong1;16;0");
    const std::vector<std::string> insertInputs = textsOf(texts, 153);
    // Kind 153 has two tabs where kind 150 has one in the same 2TD2 line, so the two column lists
    // differ in text.
    EXPECT_EQ(insertInputs[16], "2TD2;2;LR;\t\t02;FEkSetupPortNameD2TrIn/kNameD2TrInLong1;16;0");
    EXPECT_EQ(insertInputs.back(), "2TA2;2;LR;\t\t02;FEkSetupPortNameA2Tr/kNameA2TrLong1;16;0");

    const std::vector<std::string> outputs = textsOf(texts, 152);
    EXPECT_EQ(outputs[0], "SLOT1;16;NUM;\t00;FEkSetupPortNameSlotOut/kNameSlotOutLong1;16;0");
    EXPECT_EQ(outputs[14], "OMNI OUT;8;NUM;\t00;FEkSetupPortNameOmniOut/kNameOmniOutLong1;16;0");
    EXPECT_EQ(outputs[17], "2TD3;2;LR;\t\t04;FEkSetupPortNameD2TrOut/kNameD2TrOutLong1;16;0");
    EXPECT_EQ(textsOf(texts, 154), textsOf(texts, 151));

    EXPECT_EQ(textsOf(texts, 161), (std::vector<std::string>{
                                       "00;06;FEkSlotOutput/kSlotOut%1;1;16", "00;08;FEkOmniOutput/kOmniOut;0;0",
                                       "00;06;FEkDigital2trOut/kDigital2trOutIndex;0;0", "MASK;0;30;256;126",
                                       "BLANK;104;30;6;8", "BLANK;0;38;104;2"}));
    EXPECT_EQ(textsOf(texts, 162)[2], "02;06;FEkEffectInput/kEffectIn%1;1;2");
    EXPECT_EQ(textsOf(texts, 162)[10], "MASK;124;156;14;256");
    EXPECT_EQ(textsOf(texts, 163)[4], "00;02;FEkStereoInsertInput/kStereoInsertIn;0;0");
    EXPECT_EQ(textsOf(texts, 164), (std::vector<std::string>{"00;96;FEkDirectOut/kDirectOutIndex;0;0"}));
}

// ---- Scale tables -----------------------------------------------------------------------------------------

TEST(ValueTextsTest, ScaleTablesKeepTheirBounds)
{
    struct Case {
        int key;
        int count;
        quint16 first;
        std::vector<quint16> end;
    };
    const std::vector<Case> cases = {
        {1, 99, 132, {4040, 4095, 8191, 65535}},   {2, 99, 132, {4055, 4095, 8191, 65535}},
        {11, 13, 3331, {4095, 65535, 65535}},      {12, 13, 2052, {4095, 8191, 65535}},
        {32, 33, 1031, {4040, 4095, 8191, 65535}}, {1100, 41, 2595, {4072, 4095, 65535}},
        {1101, 52, 2339, {4083, 4095, 8191, 65535}}, {1110, 20, 1797, {3946, 4095, 65535}},
        {1120, 18, 2715, {3990, 4095, 65535}},     {1121, 60, 959, {4077, 4095, 8191, 65535}},
        {1130, 12, 2818, {3946, 4095, 65535}},     {1140, 51, 2001, {4040, 4095, 65535}},
    };
    const TValueTexts texts;
    // For each key, lastIndex must come back as count - 1, the first value and the last few must
    // match, and values must strictly rise up to the first 4095.
    for (const Case& c : cases) {
        int lastIndex = -1;
        const quint16* table = texts.scaleTable(c.key, lastIndex);
        ASSERT_NE(table, nullptr) << c.key;
        ASSERT_EQ(lastIndex, c.count - 1) << c.key;
        EXPECT_EQ(table[0], c.first) << c.key;
        const std::vector<quint16> end(table + c.count - static_cast<int>(c.end.size()), table + c.count);
        EXPECT_EQ(end, c.end) << c.key;
        int i = 1;
        // Each table listed contains 4095, which ends this loop.
        while (table[i] != 4095) {
            ASSERT_GT(table[i], table[i - 1]) << c.key << " at " << i;
            ++i;
        }
    }
    int lastIndex1 = 0;
    int lastIndex2 = 0;
    const quint16* key1 = texts.scaleTable(1, lastIndex1);
    const quint16* key2 = texts.scaleTable(2, lastIndex2);
    // Keys 1 and 2 agree up to key 1's first 3275, where key 2 also has 3275, and differ at the
    // next value.
    int shared = 0;
    while (key1[shared] != 3275) {
        ASSERT_EQ(key1[shared], key2[shared]) << shared;
        ++shared;
    }
    EXPECT_EQ(key2[shared], 3275);
    EXPECT_NE(key1[shared + 1], key2[shared + 1]);

    // An unknown key gives null and resets lastIndex to 0 from the 7 it held.
    int lastIndex = 7;
    EXPECT_EQ(texts.scaleTable(3, lastIndex), nullptr);
    EXPECT_EQ(lastIndex, 0);
}

} // namespace
