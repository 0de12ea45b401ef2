/*
 * Checks how CElementDescParser indexes and decodes a descriptor word table. The tests cover the
 * offsets in the built-in table, the fallback to element 0 for numbers it cannot serve, the
 * decoding of one hand-built descriptor, and a shortened count when a descriptor runs past the
 * end. Each descriptor takes three header words plus one word per parameter, so consecutive
 * offsets differ by paramCount + 3.
 */
#include "memory/tables/element_desc_parser.h"
#include "memory/tables/element_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ElementDescParser, IndexesEveryDescriptorOfTheBuiltInTable)
{
    const auto table = ElementTables::descriptorTable();
    const CElementDescParser parser(table);
    ASSERT_EQ(parser.count(), 415);
    EXPECT_EQ(table[0], 415u);
    // Word 0 holds the count, so element 0 starts at offset 1.
    EXPECT_EQ(parser.descriptorOffset(0), 1);
    for (int element = 0; element + 1 < parser.count(); ++element) {
        EXPECT_EQ(parser.descriptorOffset(element + 1),
                  parser.descriptorOffset(element) + parser.descriptor(element).paramCount + 3)
            << "element " << element;
    }
    const int last = parser.count() - 1;
    // The last descriptor must end exactly at the table's end, so no words lie beyond the counted
    // elements.
    EXPECT_EQ(parser.descriptorOffset(last) + parser.descriptor(last).paramCount + 3, static_cast<int>(table.size()));
}

TEST(ElementDescParser, NumbersOutsideTheTableYieldElementZero)
{
    const CElementDescParser parser(ElementTables::descriptorTable());
    const ElementDescriptor first = parser.descriptor(0);
    // Numbers past the end and negative numbers all resolve to element 0, including its offset 1.
    for (int number : {415, 416, 100000, -1}) {
        const ElementDescriptor d = parser.descriptor(number);
        EXPECT_EQ(d.attributes, first.attributes) << number;
        EXPECT_EQ(d.paramCount, first.paramCount) << number;
        EXPECT_EQ(parser.descriptorOffset(number), 1) << number;
    }
}

TEST(ElementDescParser, DecodesTheWordsOfADescriptor)
{
    // count 2; element 0: attributes, 3 channels, console id 9, 2 parameters in 1 group;
    // element 1: 1 parameter.
    const std::vector<uint32_t> table = {
        2,
        0x3400002Au, (9u << 16) | 3u, (1u << 16) | 2u, (0u << 16) | 5u, (0u << 16) | 6u,
        0x00000020u, 1u, (1u << 16) | 1u, 7u,
    };
    // Traced: word 2 carries console id 9 in the high half and 3 channels in the low half, and
    // word 3 carries 1 group and 2 parameters. The next two words are type ids 5 and 6 in group 0,
    // so element 1 starts at word 6 with one parameter of type 7.
    const CElementDescParser parser(table);
    ASSERT_EQ(parser.count(), 2);
    const ElementDescriptor d = parser.descriptor(0);
    // The low bits of the attributes word come back unchanged as the mark kinds, 0x02A here.
    EXPECT_EQ(d.markKinds(), 0x02Au);
    EXPECT_TRUE(d.hasHoldBitmap());
    EXPECT_FALSE(d.hasSecondArrays());
    EXPECT_EQ(d.memoryClass(), 3);
    EXPECT_EQ(d.channelCount, 3);
    EXPECT_EQ(d.consoleElementId, 9);
    EXPECT_EQ(d.paramCount, 2);
    EXPECT_EQ(d.groupCount, 1);
    EXPECT_EQ(d.params.paramTypeId(1), 6);
    EXPECT_EQ(parser.descriptor(1).params.paramTypeId(0), 7);
}

TEST(ElementDescParser, StopsAtADescriptorThatRunsPastTheTable)
{
    // The count promises three descriptors; the second claims 50 parameters that are not there.
    const std::vector<uint32_t> table = {3, 0, 1, 1, 0, 0, 1, 50, 0, 0};
    // Element 0 fills words 1 to 4. Element 1 starts at word 5, and its 50 parameters would need
    // 53 words where only 5 remain, so the count stops at 1.
    const CElementDescParser parser(table);
    EXPECT_EQ(parser.count(), 1);
    EXPECT_EQ(parser.descriptor(1).paramCount, 1); // falls back to element 0

    // An empty span has no count word, which also gives count 0 and an element-0 fallback with no
    // parameters.
    const CElementDescParser empty(std::span<const uint32_t>{});
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.descriptor(0).paramCount, 0);
}

} // namespace
