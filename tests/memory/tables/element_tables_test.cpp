/*
 * Pins the built-in descriptor and type tables against fixed figures: sizes, how type rows spread
 * over value kinds, attribute flags, memory classes per area, agreement with the key tables, and a
 * few specific rows. The fixture parses the descriptor table for each test and resolves names to
 * numbers by linear search through ElementKeys, so tests can address elements by key. A change to
 * the tables' data shows up here as a changed count or value.
 */
#include "memory/tables/element_desc_parser.h"
#include "memory/tables/element_keys.h"
#include "memory/tables/element_tables.h"
#include "memory/tables/memory_areas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

class ElementTablesTest : public ::testing::Test {
protected:
    const CElementDescParser parser{ElementTables::descriptorTable()};
    const std::span<const ParamType> types = ElementTables::paramTypeTable();

    int elementOf(const char* key) const
    {
        // Elements whose key is a null pointer are skipped instead of compared.
        for (int element = 0; element < parser.count(); ++element) {
            const char* candidate = ElementKeys::elementKey(element);
            if (candidate != nullptr && std::strcmp(candidate, key) == 0) {
                return element;
            }
        }
        // A missing key fails the test but still returns element 0, so the caller keeps an
        // in-range number.
        ADD_FAILURE() << "no element " << key;
        return 0;
    }

    int paramOf(int element, const char* key) const
    {
        // A parameter's position in this key list is its index among the descriptor's parameters.
        const ElementKeys::ParamKeyList keys = ElementKeys::paramKeys(element);
        for (int p = 0; p < keys.count; ++p) {
            if (std::strcmp(keys[p], key) == 0) {
                return p;
            }
        }
        ADD_FAILURE() << "no parameter " << key << " in element " << element;
        return 0;
    }

    const ParamType& typeOf(int element, int param) const
    {
        // The descriptor gives each parameter a type id, and that id indexes the type table.
        return types[parser.descriptor(element).params.paramTypeId(param)];
    }

    // Adds 1 for each element whose descriptor the predicate accepts; the mark-kind and flag tests
    // are built on it.
    int countElements(auto predicate) const
    {
        int count = 0;
        for (int element = 0; element < parser.count(); ++element) {
            count += predicate(parser.descriptor(element)) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ElementTablesTest, TableSizes)
{
    EXPECT_EQ(parser.count(), 415);
    EXPECT_EQ(types.size(), 1002u);
    int params = 0;
    for (int element = 0; element < parser.count(); ++element) {
        params += parser.descriptor(element).paramCount;
    }
    // The parameter total exceeds the key total by 2; elements 344 and 366 are the only ones with
    // an empty key list.
    EXPECT_EQ(params, 3306);
    EXPECT_EQ(ElementKeys::paramKeyCount(), 3304);
}

TEST_F(ElementTablesTest, TypeRowsPerValueKind)
{
    std::map<uint32_t, int> perKind;
    for (const ParamType& type : types) {
        ++perKind[type.valueKind];
    }
    // The seven counts add up to 1002, the full table size, so no row has any other kind.
    const std::map<uint32_t, int> expected = {
        {kKindBit, 358}, {kKindByte, 390}, {kKindSignedByte, 110}, {kKindWord, 98},
        {kKindSignedWord, 28}, {kKindDoubleWord, 2}, {kKindSignedDoubleWord, 16},
    };
    EXPECT_EQ(perKind, expected);
}

TEST_F(ElementTablesTest, ReferencedTypeRows)
{
    std::set<int> referenced;
    for (int element = 0; element < parser.count(); ++element) {
        const ElementDescriptor d = parser.descriptor(element);
        for (int p = 0; p < d.paramCount; ++p) {
            // Asserted before the insert, so an id past the table stops this test before
            // typeOf-style indexing could use it.
            ASSERT_LT(d.params.paramTypeId(p), types.size());
            referenced.insert(d.params.paramTypeId(p));
        }
    }
    // Of the 1002 rows, 987 are used by some parameter, which leaves 15 that no descriptor points
    // at.
    EXPECT_EQ(referenced.size(), 987u);
}

TEST_F(ElementTablesTest, TypeRowsAreConsistent)
{
    for (size_t row = 0; row < types.size(); ++row) {
        const ParamType& type = types[row];
        SCOPED_TRACE(row);
        EXPECT_LE(type.formatId, 544u);
        // Unsigned double-word rows skip the ordering checks; the wide meters' rows, for example,
        // store max as -1, which would fail min <= max.
        if (valueKindIsUnsignedDoubleWord(type.valueKind)) {
            continue; // no usable range
        }
        EXPECT_LE(type.min, type.max);
        EXPECT_GE(type.defaultValue, type.min);
        EXPECT_LE(type.defaultValue, type.max);
        // Only the kinds up to 16 bits get width bounds; signed double words keep just the
        // ordering checks above.
        switch (type.valueKind) {
        case kKindBit:
            EXPECT_GE(type.min, 0);
            EXPECT_LE(type.max, 1);
            break;
        case kKindByte:
            EXPECT_GE(type.min, 0);
            EXPECT_LE(type.max, 255);
            break;
        case kKindSignedByte:
            EXPECT_GE(type.min, -128);
            EXPECT_LE(type.max, 127);
            break;
        case kKindWord:
            EXPECT_GE(type.min, 0);
            EXPECT_LE(type.max, 65535);
            break;
        case kKindSignedWord:
            EXPECT_GE(type.min, -32768);
            EXPECT_LE(type.max, 32767);
            break;
        default:
            break;
        }
    }
}

TEST_F(ElementTablesTest, MarkKindStatistics)
{
    // keeping(k) counts elements with mark-kind bit k set; the default 0x028, for example, sets
    // bits 3 and 5.
    auto keeping = [&](int kind) {
        return countElements([kind](const ElementDescriptor& d) { return (d.markKinds() >> kind) & 1u; });
    };
    EXPECT_EQ(keeping(3), 348);
    EXPECT_EQ(keeping(5), 280);
    EXPECT_EQ(keeping(0), 139);
    // No element sets bit 10, though a higher bit does occur: kSetupCntrlChangeTable's 0x828 sets
    // bit 11.
    EXPECT_EQ(keeping(10), 0);
}

TEST_F(ElementTablesTest, HoldBitmapsAndSecondArrays)
{
    EXPECT_EQ(countElements([](const ElementDescriptor& d) { return d.hasHoldBitmap(); }), 76);
    EXPECT_EQ(countElements([](const ElementDescriptor& d) { return d.hasSecondArrays(); }), 35);
    // Every element with second arrays also has a hold bitmap, so the 35 are a subset of the 76.
    EXPECT_EQ(countElements([](const ElementDescriptor& d) { return d.hasSecondArrays() && !d.hasHoldBitmap(); }), 0);
    // Bits 12 through 25 of the attributes word are clear in every element.
    EXPECT_EQ(countElements([](const ElementDescriptor& d) { return (d.attributes & 0x03FFF000u) != 0; }), 0);
}

TEST_F(ElementTablesTest, MemoryClasses)
{
    // 6 listed numbers, plus 7 in 335 to 341, plus 48 in 367 to 414, make the 61 asserted below.
    const std::set<int> statusElements = [] {
        // The status, meter, remote-control and window-request elements, and the unnamed 366.
        std::set<int> s = {297, 298, 299, 342, 343, 366};
        for (int e = 335; e <= 341; ++e) s.insert(e);
        for (int e = 367; e <= 414; ++e) s.insert(e);
        return s;
    }();
    ASSERT_EQ(statusElements.size(), 61u);
    std::map<int, int> patchClasses;
    int backupClass4 = 0;
    for (int element = 0; element < parser.count(); ++element) {
        const int memoryClass = parser.descriptor(element).memoryClass();
        SCOPED_TRACE(element);
        switch (MemoryAreas::areaOfElement(element)) {
        case MemoryAreas::kAreaScene:
            EXPECT_EQ(memoryClass, 0);
            break;
        case MemoryAreas::kAreaPatch:
            ++patchClasses[memoryClass];
            break;
        case MemoryAreas::kAreaSetup:
            EXPECT_EQ(memoryClass, 3);
            break;
        default:
            // Element 332 is the one element outside the three named areas that carries class 3.
            if (element == 332) {
                EXPECT_EQ(memoryClass, 3);
            } else if (statusElements.count(element) != 0) {
                EXPECT_EQ(memoryClass, 10);
            } else {
                EXPECT_EQ(memoryClass, 4);
                ++backupClass4;
            }
        }
    }
    // Patch elements split into 9 of class 1 and 14 of class 2; scene and setup each take a single
    // class.
    EXPECT_EQ(patchClasses, (std::map<int, int>{{1, 9}, {2, 14}}));
    EXPECT_EQ(backupClass4, 97);
}

TEST_F(ElementTablesTest, ConsoleElementIds)
{
    std::set<int> ids;
    for (int element = 0; element < parser.count(); ++element) {
        const int id = parser.descriptor(element).consoleElementId;
        // The 415 elements use only 193 distinct ids, none above 537, so many elements share an
        // id.
        EXPECT_LE(id, 537);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 193u);
    // The five pair elements all share console id 1.
    for (const char* pair : {"kInputPair", "kBusPair", "kAUXPair", "kMatrixPair", "kStereoPair"}) {
        EXPECT_EQ(parser.descriptor(elementOf(pair)).consoleElementId, 1) << pair;
    }
}

TEST_F(ElementTablesTest, ParametersPerElementMatchTheKeyTables)
{
    for (int element = 0; element < parser.count(); ++element) {
        const ElementDescriptor d = parser.descriptor(element);
        SCOPED_TRACE(element);
        EXPECT_GE(d.paramCount, 1);
        EXPECT_LE(d.paramCount, 140);
        EXPECT_GE(d.groupCount, 1);
        EXPECT_LE(d.groupCount, 140);
        std::set<int> groups;
        for (int p = 0; p < d.paramCount; ++p) {
            // Each group index is below groupCount, and the size check below requires every index
            // from 0 to groupCount - 1 to be used, so groups are numbered without gaps.
            EXPECT_LT(d.params.group(p), d.groupCount);
            groups.insert(d.params.group(p));
        }
        EXPECT_EQ(static_cast<int>(groups.size()), d.groupCount) << "every group has a parameter";
        // Elements 344 and 366 have neither an element key nor parameter keys; every other element
        // has exactly one key per parameter.
        if (element == 344 || element == 366) {
            EXPECT_EQ(ElementKeys::elementKey(element), nullptr);
            EXPECT_EQ(ElementKeys::paramKeys(element).count, 0);
        } else {
            EXPECT_NE(ElementKeys::elementKey(element), nullptr);
            EXPECT_EQ(ElementKeys::paramKeys(element).count, d.paramCount);
        }
    }
}

TEST_F(ElementTablesTest, ElementsWithoutChannels)
{
    std::set<std::string> withoutChannels;
    for (int element = 0; element < parser.count(); ++element) {
        // Exactly these eight named elements have no channels; every other element has at most
        // 512.
        if (parser.descriptor(element).channelCount == 0) {
            withoutChannels.insert(ElementKeys::elementKey(element));
        } else {
            EXPECT_LE(parser.descriptor(element).channelCount, 512);
        }
    }
    EXPECT_THAT(withoutChannels, ::testing::UnorderedElementsAre(
        "kBusCascadeInput", "kAUXCascadeInput", "kStereoCascadeInput", "kSoloCascadeInput",
        "kStereoInChannelName", "kSetupMIDICasLink", "kSetupSurrLRtoSTOut", "kOutPortAttLevel"));
}

// One expected descriptor row. It is looked up by element number and checked against its key, so a
// renumbering shows as a key mismatch.
struct TellingRow {
    int element;
    const char* key;
    int channels;
    int params;
    int groups;
    int memoryClass;
    uint32_t markKinds;
    bool hold;
    bool second;
};

TEST_F(ElementTablesTest, TellingDescriptorRows)
{
    // For example, kInputFader has 96 channels, 2 parameters in 2 groups, class 0, mark kinds
    // 0x03F (bits 0 to 5), a hold bitmap and second arrays.
    const TellingRow rows[] = {
        {0, "kSceneTitle", 1, 16, 1, 0, 0x028, false, false},
        {3, "kNumModules", 1, 10, 10, 0, 0x000, false, false},
        {27, "kInputFader", 96, 2, 2, 0, 0x03F, true, true},
        {34, "kInputAUX", 96, 36, 24, 0, 0x03F, true, true},
        {86, "kGEQ", 6, 40, 37, 0, 0x03D, false, false},
        {87, "kEffect", 8, 55, 9, 0, 0x03F, true, true},
        {105, "kChannelInput", 96, 1, 1, 1, 0x03D, false, false},
        {128, "kSetupPreference", 56, 1, 1, 3, 0x07D, false, false},
        {218, "kSetupCntrlChangeTable", 114, 48, 16, 3, 0x828, false, false},
        {265, "kBackupMemoryScene", 1, 6, 6, 4, 0x07C, true, false},
        {341, "kAutomixInfo", 1, 4, 2, 10, 0x038, false, false},
        {414, "kOstrlWindow", 1, 12, 1, 10, 0x030, false, false},
    };
    for (const TellingRow& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_STREQ(ElementKeys::elementKey(row.element), row.key);
        const ElementDescriptor d = parser.descriptor(row.element);
        EXPECT_EQ(d.channelCount, row.channels);
        EXPECT_EQ(d.paramCount, row.params);
        EXPECT_EQ(d.groupCount, row.groups);
        EXPECT_EQ(d.memoryClass(), row.memoryClass);
        EXPECT_EQ(d.markKinds(), row.markKinds);
        EXPECT_EQ(d.hasHoldBitmap(), row.hold);
        EXPECT_EQ(d.hasSecondArrays(), row.second);
    }
    EXPECT_EQ(typeOf(0, 0).valueKind, kKindSignedByte) << "title characters";
    EXPECT_EQ(typeOf(3, 0).valueKind, kKindWord) << "module counts";
    // The first parameter of kSetupPreference is a bit.
    EXPECT_EQ(typeOf(128, 0).valueKind, kKindBit);
}

TEST_F(ElementTablesTest, TellingTypeRows)
{
    // Row 0 is the same 0..1 bit type with default 0 that the synthetic tables seed as their row
    // 0.
    EXPECT_EQ(types[0].valueKind, kKindBit);
    EXPECT_EQ(types[0].min, 0);
    EXPECT_EQ(types[0].max, 1);
    EXPECT_EQ(types[0].defaultValue, 0);
    EXPECT_EQ(types[7].valueKind, kKindSignedByte);
    EXPECT_EQ(types[7].min, -63);
    EXPECT_EQ(types[7].max, 63);
    EXPECT_EQ(types[7].defaultValue, 0);
}

TEST_F(ElementTablesTest, GraphicEqGainsShareOneSignedWordType)
{
    const int geq = elementOf("kGEQ");
    const int first = parser.descriptor(geq).params.paramTypeId(paramOf(geq, "kGEQGain1"));
    // Bands 1 through 31 all resolve to the row of band 1, one shared type instead of 31 separate
    // rows.
    for (int band = 1; band <= 31; ++band) {
        const std::string key = "kGEQGain" + std::to_string(band);
        EXPECT_EQ(parser.descriptor(geq).params.paramTypeId(paramOf(geq, key.c_str())), first) << key;
    }
    const ParamType& gain = types[first];
    EXPECT_EQ(gain.valueKind, kKindSignedWord);
    EXPECT_EQ(gain.min, -240);
    EXPECT_EQ(gain.max, 150);
    EXPECT_EQ(gain.defaultValue, 0);
}

TEST_F(ElementTablesTest, ClockTimeAndSizeParametersAreSignedDoubleWords)
{
    struct Case {
        const char* element;
        const char* param;
        int32_t max;
    };
    // Each of these parameters is a signed double word starting at 0. Only the maxima differ, and
    // the three size parameters share 7251968.
    const Case cases[] = {
        {"kAutomixCopyBank", "kCopyBankInClock1", 786431},
        {"kAutomixCopyBank", "kCopyBankOutTime8", 51839999},
        {"kAutomixEditBank", "kEditBankClock8", 786431},
        {"kAutomixInfo", "kAutomixCurrentSize", 7251968},
        {"kAutomixInfo", "kAutomixFreeSize", 7251968},
        {"kAutomixInfo", "kAutomixTotalSize", 7251968},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "/" + c.param);
        const int element = elementOf(c.element);
        const ParamType& type = typeOf(element, paramOf(element, c.param));
        EXPECT_EQ(type.valueKind, kKindSignedDoubleWord);
        EXPECT_EQ(type.min, 0);
        EXPECT_EQ(type.max, c.max);
    }
}

TEST_F(ElementTablesTest, WideMetersHaveNoUpperBound)
{
    // Every parameter of both meter elements is of kind kKindDoubleWord with a max field of -1.
    for (const char* key : {"kMeterStereo32P", "kMeterCR32P"}) {
        const int element = elementOf(key);
        const ElementDescriptor d = parser.descriptor(element);
        for (int p = 0; p < d.paramCount; ++p) {
            EXPECT_EQ(typeOf(element, p).valueKind, kKindDoubleWord) << key << " " << p;
            EXPECT_EQ(typeOf(element, p).max, -1) << key << " " << p;
        }
    }
}

TEST_F(ElementTablesTest, OperationLockDigitsShareOneDigitType)
{
    const int lock = elementOf("kOperationLock");
    const int row = parser.descriptor(lock).params.paramTypeId(paramOf(lock, "kOpeLockPassword1"));
    // Digits 2 to 4 must resolve to the same row as digit 1.
    for (const char* digit : {"kOpeLockPassword2", "kOpeLockPassword3", "kOpeLockPassword4"}) {
        EXPECT_EQ(parser.descriptor(lock).params.paramTypeId(paramOf(lock, digit)), row) << digit;
    }
    EXPECT_EQ(types[row].valueKind, kKindSignedByte);
    // The range is the character codes of '0' through '9', so the digits are kept as characters,
    // not as the numbers 0 to 9.
    EXPECT_EQ(types[row].min, '0');
    EXPECT_EQ(types[row].max, '9');
}

} // namespace
