/*
 * Tests for TNamedAddress, which parses a text made of one main segment and up to eight
 * ';'-separated alternatives into ProxySegments. It resolves a connection index to a ProxyBinding
 * of area, element, parameter and channel. Names are looked up in the named-address registry,
 * which the fixture opens before each test and closes after it. Channel counts come from a fake
 * IProxyElementInfo. The parsing tests check layout and refusal, and the resolution tests walk
 * indices through the segments and the '#', '@', '^' and '=' modes.
 */
#include "link/texts/named_address.h"

#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace named_address_test {

namespace {

// Stands in for the element tables. Area elements map through MemoryAreas::globalElement, the
// window-request area knows only its element 0 (as 414), and every element has 0 channels unless a
// test fills counts.
class FakeElementInfo : public IProxyElementInfo {
public:
    int elementIndex(int area, int areaElement) const override
    {
        if (area == MemoryAreas::kAreaWindowRequest) {
            return areaElement == 0 ? 414 : -1;
        }
        return MemoryAreas::globalElement(area, areaElement);
    }
    int channelCount(int element) const override
    {
        const auto found = counts.find(element);
        return found != counts.end() ? found->second : 0;
    }

    std::map<int, int> counts;
};

// Fails the test but still returns a default address when the registry lacks the name pair.
MemAddress addressOf(const char* element, const char* parameter)
{
    MemAddress address;
    EXPECT_TRUE(lookupNamedAddress(address, element, parameter)) << element << "/" << (parameter ? parameter : "");
    return address;
}

class NamedAddressTest : public ::testing::Test {
protected:
    void SetUp() override { openNamedAddressRegistry(); }
    void TearDown() override { closeNamedAddressRegistry(); }

    ProxyBinding bind(const char* text, int index) const { return TNamedAddress::parse(text).resolve(index, info); }

    // The binding is active on the named element, parameter and channel.
    void expectBound(const ProxyBinding& binding, const char* element, const char* parameter, int channel) const
    {
        const MemAddress expected = addressOf(element, parameter);
        EXPECT_TRUE(binding.active);
        EXPECT_TRUE(binding.isValidAddress());
        EXPECT_EQ(binding.element, expected.element) << element;
        EXPECT_EQ(binding.area, expected.area) << element;
        EXPECT_EQ(binding.parameter, expected.param) << element << "/" << (parameter ? parameter : "");
        EXPECT_EQ(binding.channel, channel) << element;
    }

    FakeElementInfo info;
};

// The main segment starts with channel pair FE, which follows the index. Each alternative starts
// with a hex count pair and then a channel pair before its name.
constexpr const char* kFaderAddress =
    "FEkInputFader;08FEkBusFader;0CFEkAUXFader;08FEkMatrixFader;02FEkStereoFader;60FE#kRemote/kRemoteFader1;"
    "08FEkInFaderGrpMaster/kFader;04FEkOutFaderGrpMaster/kFader";

// ---- Parsing -------------------------------------------------------------------------------------

TEST_F(NamedAddressTest, FaderAddressLaysOutTheChannelNumbering)
{
    // Offsets accumulate the spans: the main segment covers 96 here, then 8, 12, 8, 2, 96, 8 and
    // 4, so the last segment starts at 230. The '#' segment stores kModeStrip minus the parameter
    // instead of the parameter.
    const TNamedAddress parsed = TNamedAddress::parse(kFaderAddress);
    ASSERT_EQ(parsed.parseResult(), TNamedAddress::ParseResult::kOk);
    ASSERT_EQ(parsed.segmentCount(), 8);
    const std::vector<std::pair<int, int>> expected = {{0, 96},    {96, 8},   {104, 12}, {116, 8},
                                                       {124, 2},   {126, 96}, {222, 8},  {230, 4}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parsed.segments()[i].offset, expected[i].first) << "segment " << i;
        EXPECT_EQ(parsed.segments()[i].count, expected[i].second) << "segment " << i;
        EXPECT_EQ(parsed.segments()[i].channel, TNamedAddress::kChannelFollowsIndex) << "segment " << i;
    }
    const MemAddress remoteFader1 = addressOf("kRemote", "kRemoteFader1");
    EXPECT_EQ(parsed.segments()[5].parameter, TNamedAddress::kModeStrip - remoteFader1.param);
}

// Even with 08 as its count pair, the second alternative spans 12 indices, so the next offset is
// 104 + 12 = 116 and index 115 is AUX channel 115 - 104 = 11.
TEST_F(NamedAddressTest, SecondAlternativeAlwaysCoversTwelveIndices)
{
    const TNamedAddress parsed = TNamedAddress::parse("FEkInputFader;08FEkBusFader;08FEkAUXFader;08FEkMatrixFader");
    ASSERT_EQ(parsed.segmentCount(), 4);
    EXPECT_EQ(parsed.segments()[2].count, 12);
    EXPECT_EQ(parsed.segments()[3].offset, 116);
    expectBound(bind("FEkInputFader;08FEkBusFader;08FEkAUXFader;08FEkMatrixFader", 115), "kAUXFader", nullptr, 11);
}

// The count pair FD is read as 28, not 253.
TEST_F(NamedAddressTest, CountPairFdStandsFor28)
{
    const TNamedAddress parsed = TNamedAddress::parse("FEkInputFader;FDFEkBusFader");
    ASSERT_EQ(parsed.segmentCount(), 2);
    EXPECT_EQ(parsed.segments()[1].count, 28);
}

// The pair becomes a signed byte, so 80 is -128 and 7F is 127.
TEST_F(NamedAddressTest, PairsAreReadWithoutValidation)
{
    // 'a' counts as its code minus 55, like an upper-case letter would.
    EXPECT_EQ(TNamedAddress::parse("0akInputFader").segments()[0].channel, 42);
    EXPECT_EQ(TNamedAddress::parse("7FkInputFader").segments()[0].channel, 127);
    EXPECT_EQ(TNamedAddress::parse("80kInputFader").segments()[0].channel, -128);
}

// Only the first '/' part names the parameter, and later parts are dropped.
TEST_F(NamedAddressTest, FurtherSlashPartsAreIgnored)
{
    const TNamedAddress plain = TNamedAddress::parse("FEkInputGate/kGateRange;08FEkBusFader");
    const TNamedAddress extra = TNamedAddress::parse("FEkInputGate/kGateRange/x/y;08FEkBusFader");
    ASSERT_EQ(extra.segmentCount(), 2);
    EXPECT_EQ(extra.segments()[0].parameter, plain.segments()[0].parameter);
    EXPECT_EQ(extra.segments()[1].element, plain.segments()[1].element);
}

// With no parameter name, or an empty one before '/' or ';', the segment takes parameter 0 of the
// element, which is area 1, element 29 here.
TEST_F(NamedAddressTest, MissingOrEmptyParameterNameSelectsTheFirstParameter)
{
    for (const char* text : {"00kInputGate", "00kInputGate/", "00kInputGate;"}) {
        const TNamedAddress parsed = TNamedAddress::parse(text);
        ASSERT_EQ(parsed.segmentCount(), 1) << text;
        EXPECT_EQ(parsed.segments()[0].area, 1) << text;
        EXPECT_EQ(parsed.segments()[0].element, 29) << text;
        EXPECT_EQ(parsed.segments()[0].parameter, 0) << text;
    }
}

// An unknown or wrongly cased name, or an empty one, leaves that segment's area, element and
// parameter at 0. The other segments keep theirs.
TEST_F(NamedAddressTest, UnknownNamesGiveAnInactiveSegment)
{
    struct Case {
        const char* text;
        int segment;
    };
    for (const Case& c : {Case{"FEkNoSuchElement;08FEkBusFader", 0}, Case{"FEkInputFader/kNoSuchParam", 0},
                          Case{"FEkinputfader", 0}, Case{"FEkInputFader;08FE#kNoSuch/kRemoteFader1", 1},
                          Case{"FE", 0}, Case{"FE;08FE", 1}}) {
        const TNamedAddress parsed = TNamedAddress::parse(c.text);
        ASSERT_GT(parsed.segmentCount(), c.segment) << c.text;
        const ProxySegment& segment = parsed.segments()[static_cast<size_t>(c.segment)];
        EXPECT_EQ(segment.area, 0) << c.text;
        EXPECT_EQ(segment.element, 0) << c.text;
        EXPECT_EQ(segment.parameter, 0) << c.text << ": no mode either";
    }
}

// The lookup uses the full length, so a NUL inside a name makes it fail instead of cutting the
// name short.
TEST_F(NamedAddressTest, NameWithEmbeddedNulIsNotFound)
{
    const std::string text("00kInputGate\0junk", 17);
    EXPECT_EQ(TNamedAddress::parse(text).segments()[0].area, 0);
}

// The registry is reopened so that TearDown closes an open registry.
TEST_F(NamedAddressTest, ClosedRegistryFindsNothing)
{
    closeNamedAddressRegistry();
    EXPECT_FALSE(TNamedAddress::parse("00kInputGate").resolve(0, info).active);
    openNamedAddressRegistry();
}

// A malformed text yields no segments at all and binds no index, not even -1. Under two characters
// gives kTooShort, a cut pair gives kTruncated, and a ninth alternative gives
// kTooManyAlternatives.
TEST_F(NamedAddressTest, MalformedTextsAreRefusedWhole)
{
    struct Case {
        std::string text;
        TNamedAddress::ParseResult result;
    };
    std::string eight = "FEkInputFader";
    for (int i = 0; i < 8; ++i) {
        eight += ";01FEkBusFader";
    }
    const std::vector<Case> cases = {
        {"", TNamedAddress::ParseResult::kTooShort},
        {"F", TNamedAddress::ParseResult::kTooShort},
        {"FEkInputFader;0", TNamedAddress::ParseResult::kTruncated},
        {"FEkInputFader;08", TNamedAddress::ParseResult::kTruncated},
        {"FEkInputFader;08F", TNamedAddress::ParseResult::kTruncated},
        {"FEkInputFader;08FEkBusFader;0", TNamedAddress::ParseResult::kTruncated},
        {eight + ";01FEkBusFader", TNamedAddress::ParseResult::kTooManyAlternatives},
    };
    for (const Case& c : cases) {
        const TNamedAddress parsed = TNamedAddress::parse(c.text);
        EXPECT_EQ(parsed.parseResult(), c.result) << c.text;
        EXPECT_EQ(parsed.segmentCount(), 0) << c.text;
        EXPECT_FALSE(parsed.resolve(5, info).active) << c.text;
        EXPECT_FALSE(parsed.resolve(-1, info).active) << c.text;
    }
    EXPECT_EQ(TNamedAddress::parse(eight).segmentCount(), 9) << "eight alternatives are allowed";
    EXPECT_EQ(TNamedAddress::parse("FEkInputFader;08FE").segmentCount(), 2) << "names may be empty";
    EXPECT_EQ(TNamedAddress::parse("FE").segmentCount(), 1);
}

// Every prefix of a text is parsed from a heap block of exactly its length: a read past the end is an
// error under the address sanitizer, and the result equals that of the same text held in a string.
TEST_F(NamedAddressTest, NeverReadsPastTheText)
{
    const std::string full = kFaderAddress;
    for (size_t length = 0; length <= full.size(); ++length) {
        // An empty prefix still gets a one-byte block, but the view passed on has length 0.
        auto block = std::make_unique<char[]>(length == 0 ? 1 : length);
        std::copy_n(full.data(), length, block.get());
        const TNamedAddress fromBlock = TNamedAddress::parse(std::string_view(block.get(), length));
        const TNamedAddress fromString = TNamedAddress::parse(full.substr(0, length));
        ASSERT_EQ(fromBlock.parseResult(), fromString.parseResult()) << length;
        ASSERT_EQ(fromBlock.segmentCount(), fromString.segmentCount()) << length;
        for (int i = 0; i < fromBlock.segmentCount(); ++i) {
            const ProxySegment& a = fromBlock.segments()[static_cast<size_t>(i)];
            const ProxySegment& b = fromString.segments()[static_cast<size_t>(i)];
            EXPECT_EQ(a.element, b.element);
            EXPECT_EQ(a.parameter, b.parameter);
            EXPECT_EQ(a.offset, b.offset);
        }
    }
}

// ---- Resolution ----------------------------------------------------------------------------------

TEST_F(NamedAddressTest, FaderAddressResolvesEveryKindOfStrip)
{
    struct Case {
        int index;
        const char* element;
        const char* parameter;
        int channel;
        int segmentOffset;
    };
    // The index minus the segment offset gives the channel, so 100 - 96 is bus channel 4. In the
    // '#' segment each channel spans 24 indices and the remainder picks the fader. For example,
    // 175 - 126 = 49 gives channel 49 / 24 = 2 and fader 49 % 24 + 1 = 2, and 221 gives 95:
    // channel 3, fader 24.
    const std::vector<Case> cases = {
        {5, "kInputFader", nullptr, 5, 0},
        {95, "kInputFader", nullptr, 95, 0},
        {100, "kBusFader", nullptr, 4, 96},
        {110, "kAUXFader", nullptr, 6, 104},
        {124, "kStereoFader", nullptr, 0, 124},
        {126, "kRemote", "kRemoteFader1", 0, 126},
        {150, "kRemote", "kRemoteFader1", 1, 126},
        {175, "kRemote", "kRemoteFader2", 2, 126},
        {221, "kRemote", "kRemoteFader24", 3, 126},
        {225, "kInFaderGrpMaster", "kFader", 3, 222},
        {233, "kOutFaderGrpMaster", "kFader", 3, 230},
    };
    const TNamedAddress parsed = TNamedAddress::parse(kFaderAddress);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const ProxyBinding binding = parsed.resolve(c.index, info);
        expectBound(binding, c.element, c.parameter, c.channel);
        EXPECT_EQ(binding.segmentOffset, c.segmentOffset);
        EXPECT_EQ(binding.connectionIndex, c.index);
    }
    // 234 lies past the last segment (230 + 4), so it binds nothing.
    EXPECT_FALSE(parsed.resolve(234, info).active);
    EXPECT_FALSE(parsed.resolve(234, info).isValidAddress());
}

// Both offsets of a pair bind its odd channel: matrix indices 116 and 117 (offsets 0 and 1) give
// channel 1, and offset 7 gives 7. Segments with empty names stay inactive.
TEST_F(NamedAddressTest, PairedOutputBalancesBindTheOddChannel)
{
    const char* text = "FE;08FE;0CFE;08FEkMatrixBalance/kBalance;02FEkStereoBalance/kBalance";
    EXPECT_FALSE(bind(text, 5).active) << "empty names";
    expectBound(bind(text, 116), "kMatrixBalance", "kBalance", 1);
    expectBound(bind(text, 117), "kMatrixBalance", "kBalance", 1);
    expectBound(bind(text, 123), "kMatrixBalance", "kBalance", 7);
    expectBound(bind(text, 124), "kStereoBalance", "kBalance", 1);
    expectBound(bind(text, 125), "kStereoBalance", "kBalance", 1);
}

// For the matrix and stereo names both the channel and the connection index are halved. Index 118
// is matrix offset 2, so channel 1 and connection index 59; 125 gives stereo channel 0 and index
// 62. The bus name halves neither, so 99 stays 99 with channel 3.
TEST_F(NamedAddressTest, PerPairNamesHalveChannelAndIndex)
{
    const char* text = "FEkInputChannelName;08FEkBusModuleName;0CFEkAUXModuleName;08FEkMatrixModuleName;"
                       "02FEkStereoOutModuleName;60FEkSetupRemoteUDFBCName";
    const ProxyBinding matrix = bind(text, 118);
    expectBound(matrix, "kMatrixModuleName", nullptr, 1);
    EXPECT_EQ(matrix.connectionIndex, 59);
    const ProxyBinding stereo = bind(text, 125);
    expectBound(stereo, "kStereoOutModuleName", nullptr, 0);
    EXPECT_EQ(stereo.connectionIndex, 62);
    const ProxyBinding bus = bind(text, 99);
    expectBound(bus, "kBusModuleName", nullptr, 3);
    EXPECT_EQ(bus.connectionIndex, 99);
}

// With a fixed channel pair, the mode sign turns the offset into the parameter. '@' gives 2 *
// offset + 1 (118 is offset 2, so parameter 5) and '^' gives 2 * offset. '=' doubles the span to
// 16 and gives offset / 2 (131 is offset 15, so parameter 7).
TEST_F(NamedAddressTest, ParameterModesPickTheParameterByIndex)
{
    struct Case {
        const char* text;
        int index;
        const char* element;
        int parameter;
        int channel;
    };
    const std::vector<Case> cases = {
        {"FE;08FE;0CFE;0801@kBusToMatrix", 118, "kBusToMatrix", 5, 1},
        {"FE;08FE;0CFE;0801@kBusToMatrix", 116, "kBusToMatrix", 1, 1},
        {"FE;08FE;0CFE;0801^kBusToMatrix", 118, "kBusToMatrix", 4, 1},
        {"FE;08FE;0CFE;0802=kAUXToMatrixPan", 119, "kAUXToMatrixPan", 1, 2},
        {"FE;08FE;0CFE;0802=kAUXToMatrixPan", 131, "kAUXToMatrixPan", 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @ " + std::to_string(c.index));
        const ProxyBinding binding = bind(c.text, c.index);
        const MemAddress element = addressOf(c.element, nullptr);
        EXPECT_TRUE(binding.active);
        EXPECT_EQ(binding.element, element.element);
        EXPECT_EQ(binding.parameter, c.parameter);
        EXPECT_EQ(binding.channel, c.channel);
    }
    for (int index = 0; index < 116; ++index) {
        ASSERT_FALSE(bind("FE;08FE;0CFE;0801@kBusToMatrix", index).active) << index;
    }
    EXPECT_TRUE(bind("FE;08FE;0CFE;0802=kAUXToMatrixPan", 131).active) << "'=' doubles the count to 16";
    EXPECT_FALSE(bind("FE;08FE;0CFE;0802=kAUXToMatrixPan", 132).active);
}

// A fixed main channel binds for any index, including -1 and indices past every segment. It also
// wins over an alternative whose range holds the index, as 100 shows. With the pair 7C the binding
// keeps channel 0 but reports segment offset 124.
TEST_F(NamedAddressTest, FixedMainChannelIgnoresTheIndex)
{
    for (const int index : {-1, 0, 5, 100, 500}) {
        const ProxyBinding binding = bind("00kBackupKeySelect/kKeySelectSelCh", index);
        expectBound(binding, "kBackupKeySelect", "kKeySelectSelCh", 0);
        EXPECT_EQ(binding.segmentOffset, 0);
    }
    const ProxyBinding split = bind("7CkBackupKeySelect/kKeySelectSelCh", 3);
    expectBound(split, "kBackupKeySelect", "kKeySelectSelCh", 0);
    EXPECT_EQ(split.segmentOffset, 124);
    expectBound(bind("05kInputFader;08FEkBusFader", 100), "kInputFader", nullptr, 5);
}

// On its own, the main segment spans the element's channel count from the info: 96 covers indices
// 0 to 95.
TEST_F(NamedAddressTest, MainSegmentAloneCoversTheElementsChannels)
{
    const MemAddress gate = addressOf("kInputGate", "kGateRange");
    info.counts[info.elementIndex(gate.area, gate.element)] = 96;
    expectBound(bind("FEkInputGate/kGateRange", 95), "kInputGate", "kGateRange", 95);
    EXPECT_FALSE(bind("FEkInputGate/kGateRange", 96).active);
    info.counts.clear();
    EXPECT_FALSE(bind("FEkInputGate/kGateRange", 0).active) << "an element without channels covers nothing";
}

// A negative index still activates the main segment but leaves the channel at
// kChannelFollowsIndex, which isValidAddress rejects.
TEST_F(NamedAddressTest, NegativeIndexLeavesTheChannelFollowingAndInvalid)
{
    const ProxyBinding binding = bind(kFaderAddress, -1);
    EXPECT_TRUE(binding.active);
    EXPECT_EQ(binding.channel, TNamedAddress::kChannelFollowsIndex);
    EXPECT_FALSE(binding.isValidAddress());
}

// An unknown main name never binds, not even for -1 or a fixed channel. Known alternatives still
// bind their own indices.
TEST_F(NamedAddressTest, UnknownNamesNeverBind)
{
    for (const int index : {-1, 0, 5}) {
        EXPECT_FALSE(bind("FEkNoSuchElement", index).active) << index;
        EXPECT_FALSE(bind("00kNoSuchElement", index).active) << index;
        EXPECT_FALSE(bind("00kNoSuchElement", index).isValidAddress()) << index;
        EXPECT_FALSE(bind("FE", index).active) << index;
    }
    EXPECT_FALSE(bind("FEkNoSuchElement;08FEkBusFader", 5).active);
    EXPECT_TRUE(bind("FEkNoSuchElement;08FEkBusFader", 100).active);
}

} // namespace

} // namespace named_address_test
