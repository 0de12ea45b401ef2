// The text services about effect units: the shown type name, the input/output text of a type and a
// unit's port map.
#include "effect_test_support.h"

#include "link/effects_model/effect_unit_io.h"

using namespace EffectElements;

namespace {

class EffectUnitIOTest : public EffectMemoryTest {
protected:
    // Surround mode lives in unit 0 of the scene surround mode element. The texts of types 63 and
    // 64 checked below change with it.
    void setSurroundMode(int mode) { element(kSceneSurroundMode).setValue(0, kSurroundMode, mode, 0); }
    std::string inOut(int type)
    {
        // Nine bytes hold an eight-character text such as "1IN/2OUT" plus its terminator.
        std::array<char, 9> text{};
        EXPECT_EQ(EffectUnitIO::formatEffectInOut(memory->elements(), type, text), 1) << type;
        return std::string(text.data());
    }
    std::array<uint8_t, 32> ioMap(int unit, int expectedResult = 1)
    {
        std::array<uint8_t, 32> map{};
        // The 0xAA fill is a value none of the expected maps contain, so any entry the call leaves
        // unwritten shows up.
        map.fill(0xAA);
        EXPECT_EQ(EffectUnitIO::getEffectUnitIOMap(memory->elements(), unit, map), expectedResult);
        return map;
    }
};

TEST_F(EffectUnitIOTest, TypeNameOrNotWorking)
{
    load(2, 52);
    effect().setValue(2, kEffectUtility, 1, 0);
    // Thirteen bytes hold a twelve-character name, padded with spaces, plus the terminator.
    std::array<char, 13> name{};
    EXPECT_EQ(EffectUnitIO::getEffectTypeName(memory->elements(), 2, name), 1);
    EXPECT_STREQ(name.data(), "TEZLA48     ");
    effect().setValue(2, kEffectUtility, 0, 0);
    EXPECT_EQ(EffectUnitIO::getEffectTypeName(memory->elements(), 2, name), 1);
    EXPECT_STREQ(name.data(), "Not Work !! ");

    // The 'x' fill shows that a call returning 2 writes nothing. That holds both for an
    // out-of-range unit (8) and for a stored type code past the table (99).
    name.fill('x');
    EXPECT_EQ(EffectUnitIO::getEffectTypeName(memory->elements(), 8, name), 2);
    storeRawType(2, 99);
    EXPECT_EQ(EffectUnitIO::getEffectTypeName(memory->elements(), 2, name), 2);
    EXPECT_EQ(name[0], 'x') << "untouched";
}

TEST_F(EffectUnitIOTest, InputOutputTexts)
{
    // Under modes 2, 3 and 1, type 63 gives 5, 6 and 4 outputs, and type 64 gives 6, 7 and 4
    // channels in and out.
    setSurroundMode(2);
    EXPECT_EQ(inOut(0), "1IN/2OUT");
    EXPECT_EQ(inOut(8), "2IN/2OUT");
    EXPECT_EQ(inOut(19), "2IN/2OUT");
    EXPECT_EQ(inOut(43), "1IN/6OUT");
    EXPECT_EQ(inOut(44), "8IN/8OUT");
    EXPECT_EQ(inOut(63), "1IN/5OUT") << "code 214 at 5.1";
    EXPECT_EQ(inOut(64), "6IN/6OUT") << "code 231 at 5.1";
    setSurroundMode(3);
    EXPECT_EQ(inOut(63), "1IN/6OUT");
    EXPECT_EQ(inOut(64), "7IN/7OUT");
    setSurroundMode(1);
    EXPECT_EQ(inOut(63), "1IN/4OUT");
    EXPECT_EQ(inOut(64), "4IN/4OUT");
    std::array<char, 9> text{};
    // Type 68 lies past the highest type and returns 2. The zero-filled buffer still starts with
    // '\0'.
    EXPECT_EQ(EffectUnitIO::formatEffectInOut(memory->elements(), 68, text), 2);
    EXPECT_EQ(text[0], '\0');
}

TEST_F(EffectUnitIOTest, ANotWorkingUnitHasNoTargets)
{
    // A unit switched off by utility 0 maps the first and third groups of eight to 0..7 and the
    // second and fourth to 255 throughout, with no targets at all.
    load(6, 0);
    effect().setValue(6, kEffectUtility, 0, 0);
    const auto map = ioMap(6);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(map[static_cast<size_t>(i)], i);
        EXPECT_EQ(map[static_cast<size_t>(8 + i)], 255);
        EXPECT_EQ(map[static_cast<size_t>(16 + i)], i);
        EXPECT_EQ(map[static_cast<size_t>(24 + i)], 255);
    }
}

TEST_F(EffectUnitIOTest, PlainMaps)
{
    load(0, 0); // inputs 17 (one port, numbered from 0), outputs 2
    const auto first = ioMap(0);
    // With type 0 on unit 0, the second group has the single target 0 and the fourth has the
    // targets 8 and 9. Every other entry past the ports reads 255.
    const std::array<uint8_t, 32> expectedFirst = {
        0, 1, 2, 3, 4, 5, 6, 7,   0, 255, 255, 255, 255, 255, 255, 255,
        0, 1, 2, 3, 4, 5, 6, 7,   8, 9, 255, 255, 255, 255, 255, 255,
    };
    EXPECT_EQ(first, expectedFirst);

    load(4, 8); // STEREO DELAY on a unit with two ports
    const auto other = ioMap(4);
    // Unit 4 has two ports, so only entries 0 and 1 of each group are filled: 0 and 1 in groups
    // one and three, 8 and 9 in groups two and four.
    const std::array<uint8_t, 32> expectedOther = {
        0, 1, 255, 255, 255, 255, 255, 255,   8, 9, 255, 255, 255, 255, 255, 255,
        0, 1, 255, 255, 255, 255, 255, 255,   8, 9, 255, 255, 255, 255, 255, 255,
    };
    EXPECT_EQ(other, expectedOther);
}

TEST_F(EffectUnitIOTest, SurroundMaps)
{
    setSurroundMode(2);
    load(0, 63); // AUTO DOPPLER: output code 214 (D): six channels without the LFE target
    auto map = ioMap(0);
    // Five outputs, 14 to 18, are followed by 255 in the three entries with no target.
    const std::array<uint8_t, 8> outputs = {14, 15, 16, 17, 18, 255, 255, 255};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(map[static_cast<size_t>(24 + i)], outputs[static_cast<size_t>(i)]) << i;
    }

    setSurroundMode(3);
    load(1, 45); // AUTO PAN 5.1: code 6 in and out
    backup().setValue(1, kEffectFollowSurr, 1, 0);
    // The rules are off so that the six bus writes go in as given. They are turned back on before
    // the map is read.
    memory->setRulesEnabled(false); // an assignment of buses 0 and 2 swapped, whatever the rules start from
    for (int bus = 0; bus < 6; ++bus) {
        element(kSetupSurrBusAssign).setValue(bus, kSurr51BusAssign, bus == 0 ? 2 : (bus == 2 ? 0 : bus), 0);
    }
    memory->setRulesEnabled(true);
    map = ioMap(1);
    EXPECT_EQ(map[0], 2) << "follows the surround bus assignment";
    // Entries of the second group add 14 to the bus: bus 2 gives 16 and bus 0 gives 14. Bus 6 has
    // no output target, so entry 14 reads 255.
    EXPECT_EQ(map[8], 14 + 2);
    EXPECT_EQ(map[2], 0);
    EXPECT_EQ(map[10], 14);
    EXPECT_EQ(map[6], 6);
    EXPECT_EQ(map[14], 255);

    load(3, 0);
    setWord(3, 0, 0);
    effect().writeValue(3, kEffectType, 45, false); // a surround type where the placement rule refuses it
    // On unit 3, type 45 fails the placement rule, so the call returns 2 instead of 1.
    const auto refused = ioMap(3, 2);
    EXPECT_EQ(refused[0], 0xAA) << "the map is left alone";
}

} // namespace
