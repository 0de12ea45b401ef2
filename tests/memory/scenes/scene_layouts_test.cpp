/*
 * Checks the eight scene record layouts against published span positions and record sizes, and
 * checks how older records are turned into the current version-4 record. SceneLayouts supplies
 * each version's rows, layout and converter list. packedSpanStarts walks a layout using the old
 * parameter kinds the converters name, so the packed positions can be compared with the tables.
 * The other tests store a live record and read it back by byte position. They also build
 * older-version files with OldSceneFile and feed them through recall and decode. Finally they
 * check that versions of 8 or more are refused with every buffer left untouched.
 */
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_layouts.h"
#include "memory/scenes/scene_memory.h"
#include "memory/tables/fader_law.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace scene_layouts_test {

// The eight scene record layouts: where every span starts, as the console's documentation lists
// it, and the conversion of older versions to the current one.

namespace {

// A span's element and the record position of its first byte, in record order.
struct SpanStart {
    // Element number as SceneLayouts::rows reports it; from version 2 on the same element can sit
    // at a different place in the record order.
    int element;
    // Offset from the start of the record, title included; a span of no channels repeats the start
    // of the span after it.
    int firstByte;
};

// Published positions, one table per layout version (spans in record order).
constexpr SpanStart kVersion0Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {6, 42}, {7, 43}, {8, 55}, {9, 56}, {10, 58},
    {11, 59}, {12, 60}, {13, 61}, {14, 62}, {15, 65}, {16, 69}, {17, 76}, {18, 82}, {19, 83}, {20, 84},
    {21, 109}, {22, 126}, {23, 138}, {24, 162}, {25, 282}, {26, 294}, {27, 390}, {28, 678}, {29, 966},
    {30, 1866}, {31, 2754}, {32, 4338}, {33, 4734}, {34, 4866}, {35, 6306}, {36, 6882}, {37, 7854},
    {38, 8238}, {39, 8239}, {40, 8249}, {41, 8250}, {42, 8258}, {43, 8282}, {44, 8306}, {45, 8380},
    {46, 8514}, {47, 8532}, {48, 8604}, {49, 8636}, {50, 8653}, {51, 8677}, {52, 8681}, {53, 8697},
    {54, 8699}, {55, 8701}, {56, 8713}, {57, 8750}, {58, 8786}, {59, 8898}, {60, 9098}, {61, 9124},
    {62, 9236}, {63, 9284}, {64, 9328}, {65, 9329}, {66, 9339}, {67, 9340}, {68, 9348}, {69, 9372},
    {70, 9396}, {71, 9470}, {72, 9604}, {73, 9622}, {74, 9646}, {75, 9647}, {76, 9651}, {77, 9652},
    {78, 9654}, {79, 9660}, {80, 9666}, {81, 9686}, {82, 9724}, {83, 9730}, {84, 9754}, {85, 9762},
    {86, 9780}, {87, 10187}, {88, 10885}, {89, 11446}, {90, 11666}, {103, 11890}, {104, 12030},
};
constexpr SpanStart kVersion1Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {6, 42}, {7, 43}, {8, 50}, {9, 51}, {11, 52},
    {12, 53}, {14, 54}, {15, 57}, {16, 61}, {17, 68}, {18, 74}, {19, 75}, {20, 76}, {21, 101}, {22, 118},
    {23, 125}, {24, 139}, {25, 209}, {26, 216}, {27, 272}, {28, 440}, {29, 608}, {30, 1134}, {31, 1652},
    {32, 2578}, {33, 2810}, {34, 2887}, {35, 3727}, {36, 4063}, {37, 4630}, {38, 4854}, {39, 4855},
    {40, 4865}, {41, 4866}, {42, 4874}, {43, 4898}, {44, 4922}, {45, 4996}, {46, 5130}, {47, 5148},
    {48, 5220}, {49, 5252}, {50, 5269}, {51, 5293}, {52, 5295}, {53, 5305}, {54, 5306}, {55, 5307},
    {56, 5315}, {57, 5340}, {58, 5364}, {59, 5438}, {60, 5572}, {61, 5590}, {62, 5662}, {63, 5694},
    {74, 5718}, {75, 5719}, {76, 5723}, {77, 5724}, {78, 5726}, {79, 5732}, {80, 5738}, {81, 5758},
    {82, 5796}, {83, 5802}, {84, 5826}, {85, 5834}, {87, 5852}, {88, 6201}, {90, 6482}, {103, 6556},
    {104, 6652},
};
// The order changes here (51, 54 and 37 follow 21), and the test compares rows index by index, so
// each table must keep its version's exact order.
constexpr SpanStart kVersion2Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {7, 42}, {8, 48}, {9, 49}, {11, 50}, {12, 51},
    {14, 52}, {15, 55}, {16, 59}, {17, 66}, {18, 72}, {19, 73}, {20, 74}, {21, 100}, {51, 118}, {54, 120},
    {37, 121}, {22, 362}, {23, 368}, {24, 380}, {25, 440}, {26, 446}, {27, 494}, {28, 686}, {29, 830},
    {30, 1280}, {31, 1724}, {32, 2516}, {33, 2714}, {34, 2780}, {35, 4076}, {36, 4364}, {50, 4904},
    {38, 4936}, {39, 4937}, {40, 4947}, {41, 4948}, {42, 4956}, {43, 4988}, {44, 5012}, {45, 5086},
    {46, 5220}, {49, 5238}, {63, 5264}, {52, 5296}, {53, 5306}, {55, 5307}, {56, 5316}, {57, 5348},
    {58, 5372}, {59, 5446}, {60, 5580}, {85, 5598}, {74, 5618}, {75, 5619}, {76, 5623}, {77, 5624},
    {78, 5626}, {79, 5634}, {80, 5640}, {81, 5660}, {82, 5698}, {87, 5704}, {88, 6053}, {89, 6194},
    {90, 6270}, {103, 6394}, {104, 6532},
};
// Elements 89 and 90 both list 5137, which the test accepts only if element 89 is a span of no
// channels in this version.
constexpr SpanStart kVersion3Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {7, 42}, {8, 47}, {9, 48}, {11, 49}, {12, 50},
    {14, 51}, {15, 54}, {16, 58}, {17, 65}, {18, 71}, {19, 72}, {20, 73}, {21, 100}, {51, 118}, {54, 120},
    {37, 121}, {22, 322}, {23, 327}, {24, 337}, {25, 377}, {26, 382}, {27, 422}, {28, 582}, {29, 702},
    {30, 1002}, {31, 1298}, {32, 1960}, {33, 2092}, {34, 2147}, {35, 3228}, {36, 3468}, {50, 3918},
    {38, 3950}, {39, 3951}, {40, 3961}, {41, 3962}, {42, 3970}, {43, 4002}, {44, 4026}, {45, 4100},
    {46, 4234}, {49, 4252}, {63, 4278}, {52, 4310}, {53, 4320}, {55, 4321}, {56, 4330}, {57, 4362},
    {58, 4386}, {59, 4460}, {60, 4594}, {85, 4612}, {74, 4632}, {75, 4633}, {76, 4637}, {77, 4638},
    {78, 4640}, {79, 4648}, {80, 4654}, {81, 4674}, {82, 4712}, {87, 4718}, {88, 5067}, {89, 5137},
    {90, 5137}, {103, 5211}, {104, 5352},
};
// Version 4 is the current record: 105 spans ending at 14208, the size that recordSize and
// bufferSize report.
constexpr SpanStart kVersion4Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {6, 42}, {7, 43}, {8, 55}, {9, 56}, {10, 58},
    {11, 59}, {12, 60}, {13, 61}, {96, 62}, {97, 63}, {98, 64}, {99, 65}, {100, 66}, {101, 67}, {102, 68},
    {14, 69}, {15, 76}, {16, 80}, {17, 87}, {18, 93}, {19, 94}, {20, 95}, {21, 124}, {51, 144}, {54, 148},
    {23, 150}, {37, 174}, {22, 846}, {24, 858}, {25, 978}, {26, 990}, {27, 1086}, {28, 1470}, {29, 1758},
    {30, 2658}, {31, 3546}, {32, 5130}, {33, 5526}, {34, 5658}, {35, 8250}, {36, 8826}, {38, 9906},
    {50, 9907}, {39, 9956}, {40, 9966}, {41, 9967}, {42, 9976}, {43, 10008}, {44, 10032}, {45, 10106},
    {46, 10240}, {47, 10258}, {48, 10402}, {49, 10434}, {63, 10460}, {52, 10540}, {53, 10556}, {55, 10558},
    {56, 10570}, {57, 10618}, {58, 10654}, {59, 10766}, {60, 10966}, {61, 10992}, {62, 11200}, {64, 11248},
    {73, 11249}, {65, 11298}, {66, 11308}, {67, 11309}, {68, 11318}, {69, 11350}, {70, 11374}, {71, 11448},
    {72, 11582}, {74, 11600}, {85, 11601}, {75, 11626}, {76, 11630}, {77, 11631}, {78, 11634}, {79, 11642},
    {80, 11648}, {81, 11668}, {82, 11706}, {83, 11712}, {84, 11760}, {86, 11768}, {87, 12175}, {88, 12873},
    {89, 13434}, {90, 13778}, {91, 14002}, {92, 14035}, {93, 14036}, {94, 14053}, {95, 14054}, {103, 14066},
    {104, 14206},
};
constexpr SpanStart kVersion5Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {6, 42}, {7, 43}, {8, 50}, {9, 51}, {11, 52},
    {12, 53}, {96, 54}, {97, 55}, {99, 56}, {100, 57}, {101, 58}, {102, 59}, {14, 60}, {15, 68}, {16, 72},
    {17, 79}, {18, 85}, {19, 86}, {20, 87}, {21, 116}, {51, 136}, {54, 138}, {23, 139}, {37, 153}, {22, 546},
    {24, 553}, {25, 623}, {26, 630}, {27, 686}, {28, 910}, {29, 1078}, {30, 1604}, {31, 2122}, {32, 3048},
    {33, 3280}, {34, 3357}, {35, 4870}, {36, 5206}, {38, 5836}, {50, 5837}, {39, 5886}, {40, 5896},
    {41, 5897}, {42, 5906}, {43, 5938}, {44, 5962}, {45, 6036}, {46, 6170}, {49, 6188}, {63, 6214},
    {52, 6262}, {53, 6272}, {55, 6273}, {56, 6282}, {57, 6314}, {58, 6338}, {59, 6412}, {60, 6546},
    {74, 6564}, {85, 6565}, {75, 6590}, {76, 6594}, {77, 6595}, {78, 6598}, {79, 6606}, {80, 6612},
    {81, 6632}, {82, 6670}, {87, 6676}, {88, 7025}, {90, 7306}, {91, 7380}, {92, 7413}, {93, 7414},
    {94, 7431}, {95, 7432}, {103, 7440}, {104, 7536},
};
constexpr SpanStart kVersion6Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {7, 42}, {8, 48}, {9, 49}, {11, 50}, {12, 51},
    {96, 52}, {97, 53}, {98, 54}, {99, 55}, {100, 56}, {101, 57}, {102, 58}, {14, 59}, {15, 68}, {16, 72},
    {17, 79}, {18, 85}, {19, 86}, {20, 87}, {21, 116}, {51, 136}, {54, 138}, {37, 139}, {22, 476}, {23, 482},
    {24, 494}, {25, 554}, {26, 560}, {27, 608}, {28, 800}, {29, 944}, {30, 1394}, {31, 1838}, {32, 2630},
    {33, 2828}, {34, 2894}, {35, 4190}, {36, 4478}, {50, 5018}, {38, 5066}, {39, 5067}, {40, 5077},
    {41, 5078}, {42, 5086}, {43, 5118}, {44, 5142}, {45, 5216}, {46, 5350}, {49, 5368}, {63, 5394},
    {52, 5442}, {53, 5452}, {55, 5453}, {56, 5462}, {57, 5494}, {58, 5518}, {59, 5592}, {60, 5726},
    {85, 5744}, {74, 5768}, {75, 5769}, {76, 5773}, {77, 5774}, {78, 5776}, {79, 5784}, {80, 5790},
    {81, 5810}, {82, 5848}, {87, 5854}, {88, 6203}, {89, 6344}, {90, 6464}, {91, 6588}, {92, 6621},
    {93, 6622}, {94, 6639}, {95, 6640}, {103, 6648}, {104, 6786},
};
constexpr SpanStart kVersion7Starts[] = {
    {0, 0}, {1, 16}, {2, 18}, {3, 20}, {4, 40}, {5, 41}, {7, 42}, {8, 47}, {9, 48}, {11, 49}, {12, 50},
    {96, 51}, {97, 52}, {99, 53}, {100, 54}, {101, 55}, {102, 56}, {14, 57}, {15, 64}, {16, 68}, {17, 75},
    {18, 81}, {19, 82}, {20, 83}, {21, 112}, {51, 132}, {54, 134}, {37, 135}, {22, 416}, {23, 421}, {24, 431},
    {25, 471}, {26, 476}, {27, 516}, {28, 676}, {29, 796}, {30, 1096}, {31, 1392}, {32, 2054}, {33, 2186},
    {34, 2241}, {35, 3322}, {36, 3562}, {50, 4012}, {38, 4060}, {39, 4061}, {40, 4071}, {41, 4072},
    {42, 4080}, {43, 4112}, {44, 4136}, {45, 4210}, {46, 4344}, {49, 4362}, {63, 4388}, {52, 4436},
    {53, 4446}, {55, 4447}, {56, 4456}, {57, 4488}, {58, 4512}, {59, 4586}, {60, 4720}, {85, 4738},
    {74, 4762}, {75, 4763}, {76, 4767}, {77, 4768}, {78, 4770}, {79, 4778}, {80, 4784}, {81, 4804},
    {82, 4842}, {87, 4848}, {88, 5197}, {90, 5267}, {91, 5342}, {92, 5375}, {93, 5376}, {94, 5393},
    {95, 5394}, {103, 5402}, {104, 5542},
};

// One version's expected facts: its start table, its span count and its full record size, head and
// checksum included.
struct VersionFacts {
    int version;
    std::span<const SpanStart> starts;
    // Must match both the row count and the table's length, so a row missing from a table and a
    // row missing from the layout both show.
    int spanCount;
    uint32_t recordSize;
};

const VersionFacts kVersions[] = {
    {0, kVersion0Starts, 93, 12032}, {1, kVersion1Starts, 79, 6654}, {2, kVersion2Starts, 73, 6534},
    {3, kVersion3Starts, 73, 5354},  {4, kVersion4Starts, 105, 14208}, {5, kVersion5Starts, 84, 7538},
    {6, kVersion6Starts, 85, 6788},  {7, kVersion7Starts, 83, 5544},
};

// Element numbers used by the conversion checks; kFader and kFadeTime are parameter indices,
// kFader serving for both kInputFader and kAUXFader.
constexpr int kInputFader = 27;
constexpr int kFader = 0;
constexpr int kFadeTime = 1;
constexpr int kAUXFader = 56;
constexpr int kEffect = 87;
constexpr int kPlugin = 88;
constexpr int kGEQ = 86;

class SceneLayoutTest : public ::testing::Test {
protected:
    // Each test needs an initialized, factory-reset memory, so the scene library holds its
    // initial-data scene at entry 1.
    SceneLayoutTest()
    {
        memory.initialize();
        memory.factoryReset();
    }

    // The scene library is the first entry of the memory's library list.
    CSceneMemory& scenes() { return *dynamic_cast<CSceneMemory*>(memory.libraries()[0]); }

    // The position of every span's first byte when a version is packed by the record rule, with the
    // old kinds of its converter list.
    std::vector<uint32_t> packedSpanStarts(int version)
    {
        const RecordLayout layout = SceneLayouts::layout(version);
        const auto converters = SceneLayouts::converters(version);
        std::vector<uint32_t> starts;
        const LayoutEntry* previous = nullptr;
        // A converter entry overrides the kind of just the element and parameter pair it lists,
        // because an old version may store that pair in another form; for example, version 0 keeps
        // one byte per input fader channel. Every other pair keeps its current kind.
        const auto kindOf = [&](int element, int param) {
            for (const ConverterEntry& entry : converters) {
                if (entry.element == element && entry.param == param) {
                    return entry.oldKind;
                }
            }
            return RecordLayouts::paramKind(memory.elements(), element, param);
        };
        RecordLayouts::walkWithKinds(layout, kindOf, [&](const RecordLayouts::ParamRun& run) {
            // Runs of one span arrive one after another, so a new span shows as a change of span
            // address, and only its first run's byte is kept; the test counts on empty spans
            // giving no run.
            if (&run.span != previous) {
                starts.push_back(run.byte);
                previous = &run.span;
            }
            return true;
        });
        return starts;
    }

    CMixerMemory memory;
};

TEST_F(SceneLayoutTest, EverySpanStartsWherePublished)
{
    for (const VersionFacts& facts : kVersions) {
        SCOPED_TRACE(facts.version);
        const auto rows = SceneLayouts::rows(facts.version);
        ASSERT_EQ(rows.size(), facts.starts.size());
        EXPECT_EQ(static_cast<int>(rows.size()), facts.spanCount);
        // Packed starts come from the layout engine, while the rows and tables come from separate
        // lists, so each check below compares independent sources.
        const std::vector<uint32_t> packed = packedSpanStarts(facts.version);
        size_t present = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].element, facts.starts[i].element);
            // Example: in version 3 element 89 has no channels, so its start 5137 must equal
            // element 90's, and no packed start is used up for it.
            if (rows[i].channels == 0) {
                // A span of no channels occupies no bytes: the next span starts where it would.
                ASSERT_LT(i + 1, rows.size());
                EXPECT_EQ(facts.starts[i].firstByte, facts.starts[i + 1].firstByte);
                continue;
            }
            // present indexes the packed starts, which skip empty spans, so it falls behind i once
            // an empty span has passed.
            ASSERT_LT(present, packed.size());
            EXPECT_EQ(packed[present++], static_cast<uint32_t>(facts.starts[i].firstByte));
        }
        // Every packed start must have been matched, so the walk gives no span that the rows lack.
        EXPECT_EQ(present, packed.size());
    }
}

TEST_F(SceneLayoutTest, RecordSizesAreThePublishedOnes)
{
    for (const VersionFacts& facts : kVersions) {
        SCOPED_TRACE(facts.version);
        // layoutSize measures the layout that layoutVersion finds, which cross-checks the sizes
        // listed in kVersions.
        const LayoutVersion* version = scenes().layoutVersion(facts.version);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(scenes().layoutSize(version->layout), facts.recordSize);
    }
    // The live record and its buffer have the version-4 size, and no layout exists for version 8.
    EXPECT_EQ(scenes().recordSize(), 14208u);
    EXPECT_EQ(scenes().bufferSize(), 14208u);
    EXPECT_EQ(scenes().layoutVersion(8), nullptr);
    // Version 0 needs 50 converter entries and version 2 needs one; version 4, the current form,
    // needs none.
    EXPECT_EQ(SceneLayouts::converters(0).size(), 50u);
    EXPECT_EQ(SceneLayouts::converters(2).size(), 1u);
    EXPECT_TRUE(SceneLayouts::converters(4).empty());
}

// The scene region is the version-4 record: title, version word, attribute word, module counts, the
// input faders and fade times as big-endian words, the reserved bytes and the checksum.
TEST_F(SceneLayoutTest, VersionFourIsTheSceneRegion)
{
    // Channels 0 and 95, the first and last of the 96 inputs, plus one fade time, put known values
    // at both ends of the span.
    CElement& fader = *memory.element(kInputFader);
    ASSERT_EQ(fader.setValue(0, kFader, 0x123, MarkMasks::kAll), kMemOk);
    ASSERT_EQ(fader.setValue(95, kFader, 0x2A5, MarkMasks::kAll), kMemOk);
    ASSERT_EQ(fader.setValue(3, kFadeTime, 0x0107, MarkMasks::kAll), kMemOk);
    scenes().setCurrentTitle(0, 0, "Layout check", MarkMasks::kAll);
    std::vector<uint8_t> record(14208);
    ASSERT_EQ(scenes().storeRecord(0, 0, record, true), kMemOk);

    // The title is padded with spaces to its 16 bytes.
    EXPECT_EQ(std::string(record.begin(), record.begin() + 16), "Layout check    ");
    EXPECT_EQ(record[16], 0);
    // Bytes 16 and 17 hold the version word big-endian: 0, then 4.
    EXPECT_EQ(record[17], 4);
    EXPECT_EQ(MemoryHelpers::readBE16(&record[20]), 96) << "the first module count, the inputs";
    // Input faders start at 1086, element 27's start in kVersion4Starts, with two bytes per
    // channel, so channel 95 is at 1086 + 190. The fade times follow the 96 fader words, at 1086 +
    // 192 = 1278.
    EXPECT_EQ(MemoryHelpers::readBE16(&record[1086]), 0x123);
    EXPECT_EQ(MemoryHelpers::readBE16(&record[1086 + 2 * 95]), 0x2A5);
    EXPECT_EQ(MemoryHelpers::readBE16(&record[1278 + 2 * 3]), 0x0107);
    // The stored record carries a valid checksum.
    EXPECT_TRUE(CLibraryBase::isRecordValid(record));
    for (int channel : {0, 95}) {
        int value = 0;
        // recordValue reads a value from a record image through the layout and must agree with the
        // live element.
        EXPECT_EQ(scenes().recordValue(kInputFader, kFader, channel, value, record), kMemOk);
        EXPECT_EQ(value, fader.value(channel, kFader));
    }
}

// A record of an older version in the scene file form: a zeroed record with title and version,
// values poked in by the caller, compressed and framed.
class OldSceneFile {
public:
    // A zero-filled record of that version's full size: the title is 16 spaces, bytes 16-17 hold
    // the version word, and the attribute word stays zero.
    OldSceneFile(int version, uint32_t size)
        : m_record(size, 0)
    {
        std::fill_n(m_record.begin(), 16, uint8_t(' '));
        MemoryHelpers::writeBE16(&m_record[16], static_cast<uint16_t>(version));
    }
    // Positions are record offsets of that version, as in its start table.
    uint8_t& operator[](size_t i) { return m_record[i]; }
    std::vector<uint8_t> file() const
    {
        // Room for the 20-byte head, the worst-case compressed body, one pad byte and two checksum
        // bytes.
        std::vector<uint8_t> out(20 + BlockCompressor::compressBound(m_record.size()) + 3);
        std::copy_n(m_record.begin(), 20, out.begin());
        // Compresses the body between the head and the last two bytes into the area after the
        // head; for version 0 that is 12032 - 22 = 12010 bytes.
        const int64_t n = compressBlock(std::span<const uint8_t>(m_record).subspan(20, m_record.size() - 22),
                                        std::span<uint8_t>(out).subspan(20));
        size_t size = 20 + static_cast<size_t>(n);
        // A file keeps an even length, so an odd compressed size gets one zero pad byte before the
        // checksum.
        if (size % 2 != 0) {
            out[size++] = 0;
        }
        out.resize(size + 2);
        // The checksum goes into the two bytes that the resize just added.
        CLibraryBase::updateRecordChecksum(out);
        return out;
    }

private:
    std::vector<uint8_t> m_record;
};

TEST_F(SceneLayoutTest, VersionZeroFadersGoThroughTheInputLaw)
{
    // 12032 is version 0's record size.
    OldSceneFile old(0, 12032);
    const std::array<int, 4> positions = {0, 17, 200, 255};
    for (size_t c = 0; c < positions.size(); ++c) {
        // In version 0, element 27 starts at 390 with one position byte per channel; 0, 17, 200
        // and 255 sample the whole byte range.
        old[390 + c] = static_cast<uint8_t>(positions[c]); // kInputFader kFader, one byte per channel
    }
    // 8713 is element 56's start in kVersion0Starts.
    old[8713] = 128; // kAUXFader kFader channel 0: the output law
    const std::vector<uint8_t> file = old.file();
    ASSERT_EQ(scenes().recallFromStoredData(0, 0, MarkMasks::kAll, file, false), kMemOk);
    for (size_t c = 0; c < positions.size(); ++c) {
        int expected = 0;
        // The expected value comes from the same law the conversion must apply, so the test does
        // not depend on the law's numbers.
        ASSERT_EQ(FaderLaw::inFaderPositionToValue(positions[c], expected), kMemOk);
        EXPECT_EQ(memory.element(kInputFader)->value(static_cast<int>(c), kFader), expected) << c;
    }
    int output = 0;
    ASSERT_EQ(FaderLaw::outFaderPositionToValue(128, output), kMemOk);
    EXPECT_EQ(memory.element(kAUXFader)->value(0, kFader), output);
}

// What a version-5 scene (56 inputs, 8 AUX, 4 effect units and plug-in slots, no matrices or
// graphic equalisers) does not hold comes from the initial-data scene.
TEST_F(SceneLayoutTest, VersionFiveTakesTheRestFromTheInitialScene)
{
    int initialFader = 0;
    ASSERT_EQ(scenes().entryValue(1, kInputFader, kFader, 60, initialFader), kMemOk);
    CElement& fader = *memory.element(kInputFader);
    // The live faders and AUX 9 are set to 1000 so that a value taken from live memory, rather
    // than from the initial scene, would show.
    for (int c = 0; c < 96; ++c) {
        fader.setValue(c, kFader, 1000, MarkMasks::kAll);
    }
    memory.element(kAUXFader)->setValue(9, kFader, 1000, MarkMasks::kAll);

    OldSceneFile old(5, 7538);
    // 686 is element 27's start in kVersion5Starts; input 55 is the last input version 5 holds,
    // stored as a two-byte word as in version 4.
    MemoryHelpers::writeBE16(&old[686 + 2 * 55], 700); // input 55's fader, present kind
    std::vector<uint8_t> plain(14208);
    bool converted = false;
    const std::vector<uint8_t> file = old.file();
    // Decoding converts the file into a version-4 image and reports that it converted; the live
    // memory is not used as a source.
    ASSERT_EQ(scenes().decodeStoredRecord(file, plain, converted), kMemOk);
    EXPECT_TRUE(converted);
    EXPECT_EQ(MemoryHelpers::readBE16(&plain[16]), 4) << "converted records are version 4";
    EXPECT_TRUE(CLibraryBase::isRecordValid(plain));
    std::vector<uint8_t> initial(14208);
    // The initial-data scene at entry 1, loaded as a plain record, supplies the expected values.
    ASSERT_EQ(scenes().loadSceneRecord(1, initial, converted), kMemOk);

    int value = 0;
    EXPECT_EQ(scenes().recordValue(kInputFader, kFader, 55, value, plain), kMemOk);
    EXPECT_EQ(value, 700);
    for (const auto& [element, first, channels] :
         std::initializer_list<std::tuple<int, int, int>>{{kInputFader, 56, 96}, {kAUXFader, 8, 12}}) {
        for (int c = first; c < channels; ++c) {
            int expected = 0;
            scenes().recordValue(element, kFader, c, expected, initial);
            EXPECT_EQ(scenes().recordValue(element, kFader, c, value, plain), kMemOk);
            EXPECT_EQ(value, expected) << element << " channel " << c;
        }
    }
    // Effect units 4-7, plug-in slots 4-7 and the graphic equalisers: the initial scene's bytes.
    for (const auto& [element, param, first, last] : std::initializer_list<std::tuple<int, int, int, int>>{
             {kEffect, 49, 4, 7}, {kPlugin, 0, 4, 7}, {kGEQ, 4, 0, 5}}) {
        for (int c = first; c <= last; ++c) {
            int expected = 0;
            scenes().recordValue(element, param, c, expected, initial);
            scenes().recordValue(element, param, c, value, plain);
            EXPECT_EQ(value, expected) << element << " channel " << c;
        }
    }
}

TEST_F(SceneLayoutTest, VersionEightOrMoreIsRefusedBeforeAnythingIsWritten)
{
    // Besides the first unknown versions, 0x7FFF and 0xFFFF test the top of the version word.
    for (const int version : {8, 9, 0x7FFF, 0xFFFF}) {
        SCOPED_TRACE(version);
        OldSceneFile old(version, 14208);
        const std::vector<uint8_t> file = old.file();
        // Snapshot of the live scene region, to show that no refused call wrote to it.
        const std::vector<uint8_t> region(memory.sceneRegionStart(), memory.sceneRegionStart() + 14208);
        EXPECT_EQ(scenes().putSceneData(5, file, MarkMasks::kAll, true), kMemErrNoLayout);
        // The refused put must leave entry 5 empty.
        EXPECT_FALSE(scenes().hasData(5));
        EXPECT_EQ(scenes().recallFromStoredData(0, 0, MarkMasks::kAll, file, true), kMemErrNoLayout);
        EXPECT_TRUE(std::equal(region.begin(), region.end(), memory.sceneRegionStart()));
        // Filled with 0xEE so that any byte the decode wrote before refusing would show.
        std::vector<uint8_t> plain(14208, 0xEE);
        bool converted = false;
        EXPECT_EQ(scenes().decodeStoredRecord(file, plain, converted), kMemErrNoLayout);
        EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](uint8_t b) { return b == 0xEE; }));
    }
}

} // namespace

} // namespace scene_layouts_test
