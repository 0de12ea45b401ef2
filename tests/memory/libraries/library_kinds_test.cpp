// The library kinds of the console's memory: their constants, published layouts and presets, the
// round of store, recall, title, protect, clear and undo that every kind makes, and what each kind
// adds: compressor and EQ entries across channel kinds, effect placement and titles, patch links,
// paired buses, and the surround monitor's older records.
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/bus_to_stereo_library.h"
#include "memory/libraries/ch_library.h"
#include "memory/libraries/comp_library.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/eq_library.h"
#include "memory/libraries/gate_library.h"
#include "memory/libraries/geq_library.h"
#include "memory/libraries/in_patch_library.h"
#include "memory/libraries/library_base.h"
#include "memory/libraries/out_patch_library.h"
#include "memory/libraries/surround_monitor_library.h"
#include "memory/scenes/scene_memory.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <typeinfo>
#include <vector>

namespace library_kinds_test {

namespace {

// Mark mask passed to every setValue, store, recall, setTitle, setProtected and clear call in
// these tests.
constexpr uint32_t kAll = MarkMasks::kAll;

// One row of a published record layout: the element, its channel count, an inclusive parameter
// range and flags, then the inclusive byte range the span takes in the record. expectLayout
// compares the first five fields with a RecordLayout entry, checks firstByte against locateValue,
// and uses the last row's lastByte plus one as the record size.
struct PublishedSpan {
    uint16_t element;
    uint16_t channels;
    uint16_t firstParam;
    uint16_t lastParam;
    uint16_t flags;
    uint16_t firstByte;
    uint16_t lastByte;
};

// Each included data file is a list of RECORD_SPAN rows, so the macro turns every row into one
// PublishedSpan initialiser in file order. The leading index argument is dropped. The macro is
// undefined after the last table.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    PublishedSpan{element, channels, firstParam, lastParam, flags, firstByte, lastByte},
const PublishedSpan kGateV0[] = {
#include "memory/libraries/data/gate_layout_v0.inc"
};
const PublishedSpan kCompV0[] = {
#include "memory/libraries/data/comp_layout_v0.inc"
};
const PublishedSpan kEQV0[] = {
#include "memory/libraries/data/eq_layout_v0.inc"
};
const PublishedSpan kGEQV0[] = {
#include "memory/libraries/data/geq_layout_v0.inc"
};
const PublishedSpan kEffectV0[] = {
#include "memory/libraries/data/effect_layout_v0.inc"
};
const PublishedSpan kInPatchV0[] = {
#include "memory/libraries/data/in_patch_layout_v0.inc"
};
const PublishedSpan kOutPatchV0[] = {
#include "memory/libraries/data/out_patch_layout_v0.inc"
};
// Library 9 has a single published table; the layout test checks both its version 0 and version 1
// against it.
const PublishedSpan kBusToStereoV1[] = {
#include "memory/libraries/data/bus_to_stereo_layout_v1.inc"
};
const PublishedSpan kMonitorV0[] = {
#include "memory/libraries/data/surround_monitor_layout_v0.inc"
};
const PublishedSpan kMonitorV1[] = {
#include "memory/libraries/data/surround_monitor_layout_v1.inc"
};
const PublishedSpan kMonitorV2[] = {
#include "memory/libraries/data/surround_monitor_layout_v2.inc"
};
const PublishedSpan kMonitorV3[] = {
#include "memory/libraries/data/surround_monitor_layout_v3.inc"
};
const PublishedSpan kMonitorV4[] = {
#include "memory/libraries/data/surround_monitor_layout_v4.inc"
};
#undef RECORD_SPAN

// Elements and parameters used below.
constexpr int kInputGate = 29;
// Compressor elements by channel kind. The comp/EQ tests index these in the order input, bus, AUX,
// matrix, stereo, which is kind 0 to 4 for selectLayoutFor, store and recall.
constexpr int kInputComp = 30;
constexpr int kBusComp = 44;
constexpr int kAUXComp = 58;
constexpr int kMatrixComp = 70;
constexpr int kStereoComp = 80;
constexpr int kInputEQ = 31;
constexpr int kBusEQ = 45;
constexpr int kAUXEQ = 59;
constexpr int kMatrixEQ = 71;
constexpr int kStereoEQ = 81;
// kCompThreshold and kEQLowG are parameter numbers inside the elements above, not element numbers.
constexpr int kCompThreshold = 9;
constexpr int kEQLowG = 3;
constexpr int kBusPair = 38;
constexpr int kBusFader = 42;
constexpr int kBusToStereo = 49;
constexpr int kGEQ = 86;
constexpr int kEffect = 87;
// The kEffect* constants are parameter numbers of the kEffect element, so kEffectType sharing 49
// with the element kBusToStereo is no conflict.
constexpr int kEffectType = 49;
constexpr int kEffectMix = 48;
constexpr int kEffectUtility = 53;
constexpr int kChannelInput = 105;
constexpr int kInputChannelName = 108;
constexpr int kSlotOutput = 109;
constexpr int kOmniOutput = 110;
constexpr int kBusModuleName = 119;
constexpr int kSetupSurrMonitor = 175;
constexpr int kSetupSurrMoniBus = 177;
constexpr int kSetupSurrMonitorPatch = 178;
constexpr int kEfLibTitle = 310;

// Copies up to the first zero byte, so a title padded with spaces keeps its trailing spaces. That
// is why the expected titles below are all sixteen characters.
std::string text(const CLibraryBase::Title& title)
{
    return std::string(title.data());
}

class LibraryKindsTest : public ::testing::Test {
protected:
    // Every test gets its own memory, initialised and then factory reset, so presets and element
    // defaults are in place and no test sees another's stores.
    LibraryKindsTest()
    {
        memory.initialize();
        memory.factoryReset();
    }

    // Indexes libraries() directly by type. Index 0 is the scene memory, and 1 to 10 are the
    // library kinds checked in the constants test.
    CLibraryBase& library(int type) { return *memory.libraries()[static_cast<size_t>(type)]; }
    CElement& element(int number) { return *memory.element(number); }
    // A failing title() is recorded with EXPECT rather than stopping the test. The caller then
    // gets whatever the zero-initialised title holds, normally an empty string.
    std::string titleOf(CLibraryBase& lib, int entry)
    {
        CLibraryBase::Title title{};
        EXPECT_EQ(lib.title(entry, title), kMemOk);
        return text(title);
    }
    // Reads the whole stored record at the library's current recordSize. For the compressor and EQ
    // libraries that size comes from the selected layout.
    std::vector<uint8_t> stored(CLibraryBase& lib, int entry)
    {
        std::vector<uint8_t> record(lib.recordSize());
        EXPECT_EQ(lib.readRecord(entry, record), kMemOk);
        return record;
    }
    // Decodes one value of a stored entry through the library's layout rather than raw bytes. On
    // failure the message names the entry, element and parameter, and 0 is returned.
    int entryValue(CLibraryBase& lib, int entry, int elementNumber, int param, int channel = 0)
    {
        int value = 0;
        EXPECT_EQ(lib.entryValue(entry, elementNumber, param, channel, value), kMemOk)
            << "entry " << entry << " element " << elementNumber << " param " << param;
        return value;
    }
    // The unit's effect title is kept as sixteen character codes in parameters 0 to 15 of the
    // effect element, one character per parameter.
    std::string effectTitle(int unit)
    {
        std::string out;
        for (int i = 0; i < 16; ++i) {
            out += static_cast<char>(element(kEffect).value(unit, i));
        }
        return out;
    }

    // Owns every library and element that the helpers hand out as references, so those references
    // are valid only for the fixture's lifetime.
    CMixerMemory memory;
};

// ---- Constants ----------------------------------------------------------------------------------

TEST_F(LibraryKindsTest, LibrariesOfEveryTypeWithTheirConstants)
{
    // Expected constants per library type. For entry 1, types 1, 5 and 7 to 10 show "  0." while
    // types 2 to 4 and 6 show "  1.", so the first group displays entry numbers one lower. Only
    // types 7 to 10 are single-image libraries.
    struct Expected {
        int type;
        const std::type_info& cls;
        int entries;
        int presets;
        uint32_t recordSize;
        int current;
        int last;
        const char* firstNumber;
        bool single;
    };
    const Expected expected[] = {
        {1, typeid(CChLibrary), 130, 2, 200, 2, 2, "  0.", false},
        {2, typeid(CGateLibrary), 129, 4, 28, 0, 0, "  1.", false},
        {3, typeid(CCompLibrary), 129, 36, 30, 0, 0, "  1.", false},
        {4, typeid(CEQLibrary), 201, 40, 42, 0, 0, "  1.", false},
        {5, typeid(CGEQLibrary), 130, 1, 88, 0, 0, "  0.", false},
        {6, typeid(CEffectLibrary), 129, 67, 88, 0, 0, "  1.", false},
        {7, typeid(CInPatchLibrary), 34, 1, 2454, 0, 3, "  0.", true},
        {8, typeid(COutPatchLibrary), 34, 1, 1010, 0, 3, "  0.", true},
        {9, typeid(CBusToStereoLibrary), 34, 1, 48, 1, 1, "  0.", true},
        {10, typeid(CSurroundMonitorLibrary), 34, 1, 308, 3, 4, "  0.", true},
    };
    // Library 0 is checked by dynamic_cast because it is a scene memory, not one of the library
    // kinds listed below.
    EXPECT_NE(dynamic_cast<CSceneMemory*>(memory.libraries()[0]), nullptr) << "library 0 is the scene memory";
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.type);
        CLibraryBase& lib = library(e.type);
        EXPECT_EQ(typeid(lib), e.cls);
        EXPECT_TRUE(lib.isInitialised());
        EXPECT_EQ(lib.entryCount(), e.entries);
        EXPECT_EQ(lib.presetCount(), e.presets);
        EXPECT_EQ(lib.recordSize(), e.recordSize);
        EXPECT_EQ(lib.currentVersion(), e.current);
        EXPECT_EQ(lib.lastVersion(), e.last);
        EXPECT_EQ(lib.isSingleImage(), e.single);
        CLibraryBase::NumberText number{};
        // ASSERT, because a failed numberText leaves the buffer unset and the next comparison
        // would be meaningless.
        ASSERT_EQ(lib.numberText(1, number), kMemOk);
        EXPECT_EQ(std::string(number.data()), e.firstNumber);
        EXPECT_FALSE(lib.isRawImage());
    }
    // The user entries live in the library-entries region, the work records in the record buffers.
    EXPECT_LE(memory.regionUsed(MemoryClasses::bits(MemoryClasses::kLibraryEntries)),
              CMixerMemory::kRegionSizes[MemoryClasses::kLibraryEntries]);
    EXPECT_EQ(memory.heapCounter(MemoryClasses::kLibraryEntries), 0u);
    EXPECT_EQ(memory.heapCounter(MemoryClasses::kRecordBuffers), 0u);
}

// ---- Layouts ------------------------------------------------------------------------------------

void expectLayout(CLibraryBase& lib, RecordLayout layout, std::span<const PublishedSpan> spans, uint32_t size)
{
    // Checked first with ASSERT so the loop below never indexes past the shorter of the two
    // sequences.
    ASSERT_EQ(layout.size(), spans.size());
    EXPECT_EQ(lib.layoutSize(layout), size);
    for (size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout[i].element, spans[i].element);
        EXPECT_EQ(layout[i].channels, spans[i].channels);
        EXPECT_EQ(layout[i].firstParam, spans[i].firstParam);
        EXPECT_EQ(layout[i].lastParam, spans[i].lastParam);
        EXPECT_EQ(layout[i].flags, spans[i].flags);
        // The first span of an element that occurs twice is the one locateValue finds.
        bool first = true;
        for (size_t j = 0; j < i; ++j) {
            first = first && !(layout[j].element == layout[i].element && layout[j].firstParam <= layout[i].firstParam
                               && layout[j].lastParam >= layout[i].firstParam);
        }
        if (first) {
            RecordPosition position;
            // Looks up channel 0 of the span's first parameter; its byte must be the published
            // firstByte.
            ASSERT_EQ(lib.locateValue(layout, spans[i].element, spans[i].firstParam, 0, position), kMemOk);
            EXPECT_EQ(position.byte, spans[i].firstByte);
        }
    }
    // Every layout opens with the title span and the version word and closes with the checksum,
    // and its published bytes run contiguously to the record size.
    EXPECT_EQ(layout.front().element, lib.titleElement()) << "the title span is the library's title element";
    EXPECT_EQ(layout[1].element, 1) << "then the version word";
    EXPECT_EQ(layout.back().element, 104) << "the checksum span last";
    EXPECT_EQ(spans.back().lastByte + 1u, size);
}

TEST_F(LibraryKindsTest, LayoutsHaveTheirPublishedSpansPositionsAndSizes)
{
    // One published layout of a library at a given version, with its total size.
    struct Layout {
        int type;
        int version;
        std::span<const PublishedSpan> spans;
        uint32_t size;
    };
    // The monitor layouts differ in size by version (144, 126, 176, 308, 242). The current version
    // 3 is the 308 bytes the constants test expects as recordSize.
    const Layout layouts[] = {
        {2, 0, kGateV0, 28},           {3, 0, kCompV0, 30},          {4, 0, kEQV0, 42},
        {5, 0, kGEQV0, 88},            {6, 0, kEffectV0, 88},        {7, 0, kInPatchV0, 2454},
        {8, 0, kOutPatchV0, 1010},     {9, 0, kBusToStereoV1, 48},   {9, 1, kBusToStereoV1, 48},
        {10, 0, kMonitorV0, 144},      {10, 1, kMonitorV1, 126},     {10, 2, kMonitorV2, 176},
        {10, 3, kMonitorV3, 308},      {10, 4, kMonitorV4, 242},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(testing::Message() << "type " << l.type << " version " << l.version);
        const LayoutVersion* version = library(l.type).layoutVersion(l.version);
        ASSERT_NE(version, nullptr);
        expectLayout(library(l.type), version->layout, l.spans, l.size);
    }
    // The patch libraries report last version 3 but have a layout only for version 0. This is why
    // writeRecord later refuses their version 2 records with kMemErrNoLayout.
    for (const int type : {7, 8}) {
        for (int version = 1; version <= 3; ++version) {
            EXPECT_EQ(library(type).layoutVersion(version), nullptr) << "patch versions 1-3 have no layout";
        }
    }
    // Only library 9's version 0 has converters; the version-0 test below shows 255 becoming 1023.
    EXPECT_FALSE(library(9).layoutVersion(0)->converters.empty()) << "version 0 levels are fader positions";
    EXPECT_TRUE(library(9).layoutVersion(1)->converters.empty());
}

TEST_F(LibraryKindsTest, CompressorAndEQLayoutsFollowTheChannelKind)
{
    // For each library, span 3 is the per-channel-kind element. The five entries in elements are
    // the elements for kinds 0 to 4.
    struct Row {
        int type;
        std::span<const PublishedSpan> spans;
        uint32_t size;
        int elements[5];
    };
    const Row rows[] = {
        {3, kCompV0, 30, {kInputComp, kBusComp, kAUXComp, kMatrixComp, kStereoComp}},
        {4, kEQV0, 42, {kInputEQ, kBusEQ, kAUXEQ, kMatrixEQ, kStereoEQ}},
    };
    for (const Row& row : rows) {
        CLibraryBase& lib = library(row.type);
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE(testing::Message() << "type " << row.type << " kind " << kind);
            // Selecting a kind swaps span 3's element in layout version 0 to that kind's element.
            // The layout size and recordSize stay 30 or 42 for every kind, so one entry serves all
            // kinds.
            ASSERT_EQ(lib.selectLayoutFor(kind), kMemOk);
            std::vector<PublishedSpan> spans(row.spans.begin(), row.spans.end());
            spans[3].element = static_cast<uint16_t>(row.elements[kind]);
            expectLayout(lib, lib.layoutVersion(0)->layout, spans, row.size);
            EXPECT_EQ(lib.recordSize(), row.size);
        }
        // Kinds outside 0 to 4 are refused with kMemErrRange, and a store with kind 5 must leave
        // entry 60 without data.
        EXPECT_EQ(lib.selectLayoutFor(5), kMemErrRange);
        EXPECT_EQ(lib.selectLayoutFor(-1), kMemErrRange);
        EXPECT_EQ(lib.store(5, 0, 60, kAll), kMemErrRange);
        EXPECT_FALSE(lib.hasData(60));
    }
}

// ---- Presets ------------------------------------------------------------------------------------

TEST_F(LibraryKindsTest, EveryPresetIsAValidRecordOfItsKind)
{
    // Each preset of types 1 to 10 must have a valid checksum, the current version in bytes 16-17,
    // attribute byte 18 zero, and no protection. Copying it to the first user entry (presetCount +
    // 1) must give identical bytes; that entry is overwritten on each pass.
    for (int type = 1; type <= 10; ++type) {
        CLibraryBase& lib = library(type);
        const int version = lib.currentVersion();
        for (int entry = 1; entry <= lib.presetCount(); ++entry) {
            SCOPED_TRACE(testing::Message() << "type " << type << " preset " << entry);
            const std::vector<uint8_t> record = stored(lib, entry);
            EXPECT_TRUE(CLibraryBase::isRecordValid(record));
            EXPECT_EQ(MemoryHelpers::readBE16(&record[16]), version);
            EXPECT_EQ(record[18], 0) << "attribute";
            EXPECT_FALSE(lib.isProtected(entry));
            EXPECT_EQ(lib.copyEntry(entry, lib.presetCount() + 1), kMemOk);
            EXPECT_EQ(stored(lib, lib.presetCount() + 1), record) << "a copy of a valid preset is the same bytes";
        }
    }
    // The single-preset libraries name their only preset the same way.
    for (const int type : {5, 7, 8, 9, 10}) {
        EXPECT_EQ(titleOf(library(type), 1), "Initial Data    ") << type;
    }
}

TEST_F(LibraryKindsTest, GatePresetsHoldTheirPublishedValues)
{
    // "Gate": type 0, attack 0, range -56, hold 60, decay 44, threshold -260, with its checksum.
    const std::vector<uint8_t> gate = {'G', 'a', 't', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x3C, 0x2C, 0xFE, 0xFC,
                                       0x47, 0x89};
    // The whole 28-byte stored record is compared byte for byte, title, values and checksum
    // included.
    EXPECT_EQ(stored(library(2), 1), gate);
    struct Row {
        int entry;
        const char* title;
        int values[6];
    };
    const Row rows[] = {
        {1, "Gate            ", {0, 0, -56, 60, 44, -260}},
        {2, "Ducking         ", {1, 93, -22, 202, 113, -190}},
        {3, "A.Dr.BD         ", {0, 0, -53, 53, 49, -110}},
        {4, "A.Dr.SN         ", {0, 1, -23, 27, 36, -80}},
    };
    // The six values sit at parameters 5 to 10 of the input gate element, read back through the
    // gate layout.
    for (const Row& row : rows) {
        EXPECT_EQ(titleOf(library(2), row.entry), row.title);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(entryValue(library(2), row.entry, kInputGate, 5 + i), row.values[i]) << row.entry << "/" << i;
        }
    }
}

TEST_F(LibraryKindsTest, CompressorPresetsHoldTheirPublishedValues)
{
    // "Comp": type 0, attack 60, release 37, ratio 6, gain 0, knee 2, threshold -80 (word at 26).
    const std::vector<uint8_t> comp = {'C', 'o', 'm', 'p', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', 0x00, 0x00, 0x00, 0x00, 0x3C, 0x25, 0x06, 0x00, 0x02, 0x00, 0xFF, 0xB0,
                                       0x4A, 0x8B};
    // The whole 30-byte record of preset 1 is compared as bytes, checksum included.
    EXPECT_EQ(stored(library(3), 1), comp);
    struct Row {
        int entry;
        const char* title;
        int values[7];
    };
    const Row rows[] = {
        {2, "Expand          ", {1, 1, 11, 4, 35, 2, -230}},
        {11, "A.Dr.OverTop    ", {3, 38, 66, 5, 145, 53, -240}},
        {27, "Hip Comp        ", {3, 15, 27, 14, 180, 14, -230}},
        {34, "Limiter2        ", {0, 0, 43, 15, 0, 0, 0}},
        {36, "Total Comp2     ", {0, 11, 30, 11, 60, 1, -160}},
    };
    // The seven values sit at parameters 3 to 9 of the input compressor element. Entry 34's
    // threshold of 0 shows a preset may hold a zero there.
    for (const Row& row : rows) {
        EXPECT_EQ(titleOf(library(3), row.entry), row.title);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(entryValue(library(3), row.entry, kInputComp, 3 + i), row.values[i]) << row.entry << "/" << i;
        }
    }
}

TEST_F(LibraryKindsTest, EQEffectAndSingleImagePresets)
{
    EXPECT_EQ(titleOf(library(4), 1), "Bass Drum 1     ");
    EXPECT_EQ(titleOf(library(4), 29), "Chorus&Harmo    ");
    EXPECT_EQ(titleOf(library(4), 40), "Narrator        ");

    CLibraryBase& effects = library(6);
    // Entries 1 to 61 hold types 0 to 60 and entries 62 to 67 hold types 62 to 67, so type 61 has
    // no preset. For example, entry 61 gives 61 - 1 = 60 and entry 62 gives 62. presetEntryForType
    // is the inverse and must return each entry.
    for (int entry = 1; entry <= 67; ++entry) {
        const int type = entry <= 61 ? entry - 1 : entry;
        EXPECT_EQ(entryValue(effects, entry, kEffect, kEffectType), type) << entry;
        EXPECT_EQ(entryValue(effects, entry, kEffect, kEffectMix), 100) << entry;
        EXPECT_EQ(CEffectLibrary::presetEntryForType(type), entry);
    }
    EXPECT_EQ(CEffectLibrary::presetEntryForType(61), -1) << "type 61 has no preset";
    EXPECT_EQ(CEffectLibrary::presetEntryForType(68), -1);
    EXPECT_EQ(titleOf(effects, 1), "Reverb Hall     ");
    EXPECT_EQ(titleOf(effects, 61), "ZEPHA Plate     ");
    EXPECT_EQ(titleOf(effects, 62), "Room ER         ");
    EXPECT_EQ(titleOf(effects, 67), "Dual Phaser     ");
    EXPECT_EQ(entryValue(effects, 8, kEffect, 16 + 2), 99) << "Mono Delay starts without feedback";

    CLibraryBase& geq = library(5);
    // The GEQ preset's notch parameters are zero, while an ordinary parameter equals the element's
    // default.
    EXPECT_EQ(entryValue(geq, 1, kGEQ, 37), 0) << "kGEQNotch1Freq";
    EXPECT_EQ(entryValue(geq, 1, kGEQ, 38), 0) << "kGEQNotch1Q";
    EXPECT_EQ(entryValue(geq, 1, kGEQ, 10), element(kGEQ).defaultValue(10));
    // The monitor preset's parameter 0 and the bus-to-stereo preset's channel 5 values are checked
    // against the element defaults where no other value is published.
    EXPECT_EQ(entryValue(library(10), 1, kSetupSurrMonitor, 0), 3) << "kMonitorMatrix";
    EXPECT_EQ(entryValue(library(10), 1, kSetupSurrMonitor, 19), element(kSetupSurrMonitor).defaultValue(19));
    EXPECT_EQ(entryValue(library(9), 1, kBusToStereo, 1, 5), element(kBusToStereo).defaultValue(1));

    CLibraryBase& inPatch = library(7);
    // In the initial in-patch, channel n takes input n + 1 (0 to 1, 47 to 48, 95 to 96). Channel
    // 9's name characters 0, 2 and 3 read "C", "1", "0".
    for (const int channel : {0, 47, 95}) {
        EXPECT_EQ(entryValue(inPatch, 1, kChannelInput, 0, channel), channel + 1);
    }
    EXPECT_EQ(entryValue(inPatch, 1, kInputChannelName, 0, 9), 'C');
    EXPECT_EQ(entryValue(inPatch, 1, kInputChannelName, 2, 9), '1');
    EXPECT_EQ(entryValue(inPatch, 1, kInputChannelName, 3, 9), '0');
    CLibraryBase& outPatch = library(8);
    // Output patch values are read at (parameter, channel) pairs, as entryValue's argument order
    // puts parameter before channel.
    EXPECT_EQ(entryValue(outPatch, 1, kSlotOutput, 9, 2), 2) << "slot outputs carry buses 1-8 twice";
    EXPECT_EQ(entryValue(outPatch, 1, kOmniOutput, 0, 3), 12) << "omni 4 carries AUX 4";
    EXPECT_EQ(entryValue(outPatch, 1, kBusModuleName, 3, 6), '7');
}

// ---- The common round of every kind -------------------------------------------------------------

struct Probe {
    // One library kind's round trip: values a and b must differ so a recall and its undo can be
    // told apart, and entry is a user entry above that library's presets.
    int type;
    int kind;
    // For per-channel libraries (types 1 to 6) the record keeps one channel at record channel 0,
    // while the value lives at the stored channel in memory. For image libraries (7 to 10) channel
    // is 0 and record and memory channel agree, for example input patch channel 7.
    int channel;        // the channel or unit stored from and recalled into
    int element;
    int param;
    int valueChannel;   // the probed value's channel in the memory
    int recordChannel;  // and in the record
    int a;
    int b;
    int entry;
};

TEST_F(LibraryKindsTest, EveryKindStoresRecallsTitlesProtectsClearsAndUndoes)
{
    const Probe probes[] = {
        {1, 1, 3, kBusFader, 0, 3, 0, 500, 700, 5},
        {2, 0, 4, kInputGate, 10, 4, 0, -100, -300, 10},
        {3, 2, 5, kAUXComp, kCompThreshold, 5, 0, -100, -200, 40},
        {4, 4, 1, kStereoEQ, kEQLowG, 1, 0, 50, -50, 50},
        {5, 0, 2, kGEQ, 10, 2, 0, 30, -60, 5},
        {6, 0, 2, kEffect, 20, 2, 0, 1000, 2000, 70},
        {7, 0, 0, kChannelInput, 0, 7, 7, 30, 40, 3},
        {8, 0, 0, kOmniOutput, 0, 2, 2, 5, 9, 3},
        {9, 0, 0, kBusToStereo, 2, 3, 3, 10, -10, 3},
        {10, 0, 0, kSetupSurrMoniBus, 1, 2, 2, 10, 20, 3},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "type " << p.type);
        CLibraryBase& lib = library(p.type);
        CElement& e = element(p.element);
        // The effect library keeps its status per unit, so it is read at the unit's channel; every
        // other library keeps it on status channel 0.
        const int statusChannel = p.type == 6 ? p.channel : 0;
        auto value = [&] { return e.value(p.valueChannel, p.param); };

        // After setting value a and storing, the entry must hold a and kStatusLast must name the
        // entry.
        ASSERT_EQ(e.setValue(p.valueChannel, p.param, p.a, kAll), kMemOk);
        ASSERT_EQ(lib.store(p.kind, p.channel, p.entry, kAll), kMemOk);
        EXPECT_TRUE(lib.hasData(p.entry));
        EXPECT_EQ(entryValue(lib, p.entry, p.element, p.param, p.recordChannel), p.a);
        EXPECT_EQ(lib.statusValue(statusChannel, CLibraryBase::kStatusLast), p.entry);

        ASSERT_EQ(e.setValue(p.valueChannel, p.param, p.b, kAll), kMemOk);
        // Entry 0 is the undo buffer: recalling it swaps the state back to b, and recalling it
        // again swaps back to a, so undo and redo use the same call.
        ASSERT_EQ(lib.recall(p.kind, p.channel, p.entry, kAll), kMemOk);
        EXPECT_EQ(value(), p.a);
        ASSERT_EQ(lib.recall(p.kind, p.channel, 0, kAll), kMemOk);
        EXPECT_EQ(value(), p.b) << "undo";
        ASSERT_EQ(lib.recall(p.kind, p.channel, 0, kAll), kMemOk);
        EXPECT_EQ(value(), p.a) << "redo";

        // Titles are padded with spaces to sixteen characters.
        ASSERT_EQ(lib.setTitle(p.entry, "Probe", kAll), kMemOk);
        EXPECT_EQ(titleOf(lib, p.entry), "Probe           ");

        // While protected, store, clear and setTitle all return kMemErrProtected. The entry is
        // unprotected again so the clear below can run.
        ASSERT_EQ(lib.setProtected(p.entry, true, kAll), kMemOk);
        EXPECT_EQ(lib.store(p.kind, p.channel, p.entry, kAll), kMemErrProtected);
        EXPECT_EQ(lib.clear(p.entry, kAll), kMemErrProtected);
        EXPECT_EQ(lib.setTitle(p.entry, "Other", kAll), kMemErrProtected);
        ASSERT_EQ(lib.setProtected(p.entry, false, kAll), kMemOk);

        // Clearing moves the entry's record into the undo buffer with the fixed undo title and the
        // kUndoClear undo kind. A recall of the now-empty entry is refused with kMemErrBadData.
        ASSERT_EQ(lib.clear(p.entry, kAll), kMemOk);
        EXPECT_FALSE(lib.hasData(p.entry));
        EXPECT_EQ(titleOf(lib, 0), "   Undo Data    ");
        EXPECT_EQ(entryValue(lib, 0, p.element, p.param, p.recordChannel), p.a) << "the cleared entry is the undo";
        EXPECT_EQ(lib.statusValue(0, CLibraryBase::kStatusUndoKind), CLibraryBase::kUndoClear);
        EXPECT_EQ(lib.recall(p.kind, p.channel, p.entry, kAll), kMemErrBadData);
    }
}

// ---- Compressor and EQ across channel kinds -----------------------------------------------------

TEST_F(LibraryKindsTest, CompressorAndEQEntriesServeEveryChannelKind)
{
    // Stores from one channel kind, reads the entry under another kind's element, and recalls it
    // into a third kind and channel.
    struct Row {
        int type;
        int fromKind;
        int fromChannel;
        int fromElement;
        int readElement;
        int toKind;
        int toChannel;
        int toElement;
        int param;
        int value;
    };
    const Row rows[] = {
        {3, 1, 3, kBusComp, kStereoComp, 3, 2, kMatrixComp, kCompThreshold, -123},
        {4, 2, 7, kAUXEQ, kBusEQ, 0, 40, kInputEQ, kEQLowG, 72},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        CLibraryBase& lib = library(row.type);
        // Compressor: bus 3 into matrix 2, read as stereo. EQ: AUX 7 into input 40, read as bus.
        ASSERT_EQ(element(row.fromElement).setValue(row.fromChannel, row.param, row.value, kAll), kMemOk);
        ASSERT_EQ(lib.store(row.fromKind, row.fromChannel, 60, kAll), kMemOk);
        int value = 0;
        // The stored value reads the same under another kind's element and through entryValueCh0
        // with the storing element, so the record does not keep which kind stored it.
        ASSERT_EQ(lib.entryValue(60, row.readElement, row.param, 0, value), kMemOk);
        EXPECT_EQ(value, row.value);
        ASSERT_EQ(lib.entryValueCh0(60, row.fromElement, row.param, value), kMemOk);
        EXPECT_EQ(value, row.value);
        ASSERT_EQ(lib.recall(row.toKind, row.toChannel, 60, kAll), kMemOk);
        EXPECT_EQ(element(row.toElement).value(row.toChannel, row.param), row.value);
        // The presets too recall into any kind.
        ASSERT_EQ(lib.recall(row.fromKind, row.fromChannel, 1, kAll), kMemOk);
    }
    EXPECT_EQ(element(kBusComp).value(3, kCompThreshold), -80) << "preset Comp";
    // Recall checks the channel against the kind's range: kind 1 channel 8 and kind 4 channel 2
    // are refused.
    EXPECT_EQ(library(3).recall(1, 8, 60, kAll), kMemErrRange) << "bus 9 does not exist";
    EXPECT_EQ(library(3).recall(4, 2, 60, kAll), kMemErrRange) << "stereo 3 does not exist";
}

// ---- Effect library -----------------------------------------------------------------------------

TEST_F(LibraryKindsTest, EffectPlacementDecidesStoreAndRecall)
{
    CLibraryBase& effects = library(6);
    // Type 43 runs only on units 1 and 2 (channels 0 and 1): refused on unit 4 before anything changes.
    const int typeBefore = element(kEffect).value(3, kEffectType);
    // The unit's type and kStatusNow are captured first, to show the refused recall changes
    // neither.
    const int nowBefore = effects.statusValue(3, CLibraryBase::kStatusNow);
    EXPECT_EQ(effects.recall(0, 3, CEffectLibrary::presetEntryForType(43), kAll), kMemErrEffectPlacement);
    EXPECT_EQ(element(kEffect).value(3, kEffectType), typeBefore);
    EXPECT_EQ(effects.statusValue(3, CLibraryBase::kStatusNow), nowBefore);

    // On unit 1 it takes the resources of units 6-8, which then stop working: a type recalled there
    // is recalled, with the unit marked as not working.
    ASSERT_EQ(effects.recall(0, 0, CEffectLibrary::presetEntryForType(43), kAll), kMemOk);
    EXPECT_EQ(element(kEffect).value(0, kEffectType), 43);
    // Entry 2 holds type 1. Recalling it into unit 7 succeeds, but the utility parameter reads 0,
    // which marks the unit as not working while type 43 holds unit 1.
    ASSERT_EQ(effects.recall(0, 6, 2, kAll), kMemOk);
    EXPECT_EQ(element(kEffect).value(6, kEffectType), 1);
    EXPECT_EQ(element(kEffect).value(6, kEffectUtility), 0);
    EXPECT_EQ(effects.statusValue(6, CLibraryBase::kStatusLast), 2) << "the unit's own status channel";
    EXPECT_EQ(effects.statusValue(0, CLibraryBase::kStatusLast), CEffectLibrary::presetEntryForType(43));

    // A unit holding a type that may not run there is not stored.
    memory.setRulesEnabled(false);
    element(kEffect).setValue(4, kEffectType, 44, kAll);
    memory.setRulesEnabled(true);
    EXPECT_EQ(effects.store(0, 4, 70, kAll), kMemErrEffectPlacement);
    EXPECT_FALSE(effects.hasData(70));
    // Effect units are channels 0 to 7, so channel 8 is refused with the placement error.
    EXPECT_EQ(effects.store(0, 8, 70, kAll), kMemErrEffectPlacement) << "there is no unit 9";
}

TEST_F(LibraryKindsTest, EffectTitlesAreTheUnitsEffectTitles)
{
    CLibraryBase& effects = library(6);
    // Entry 3 is recalled into unit 2 (channel 1); channelTitle must give the same title as the
    // unit's title parameters.
    ASSERT_EQ(effects.recall(0, 1, 3, kAll), kMemOk);
    EXPECT_EQ(effectTitle(1), "Reverb Stage    ");
    CLibraryBase::Title title{};
    ASSERT_EQ(effects.channelTitle(0, 1, title), kMemOk);
    EXPECT_EQ(text(title), "Reverb Stage    ");

    // The stored title is the unit's effect title, whatever the library's title element holds.
    for (int i = 0; i < 16; ++i) {
        element(kEfLibTitle).setValue(0, i, 'x', kAll);
    }
    // Although the library's title element is filled with "x", the stored title is taken from unit
    // 2's effect title.
    ASSERT_EQ(effects.store(0, 1, 70, kAll), kMemOk);
    EXPECT_EQ(titleOf(effects, 70), "Reverb Stage    ");
    ASSERT_EQ(effects.recall(0, 4, 70, kAll), kMemOk);
    EXPECT_EQ(effectTitle(4), "Reverb Stage    ");
    // Unit 6 gets entry 4, so its last entry differs from units 2 and 5, whose last entry is 70.
    ASSERT_EQ(effects.recall(0, 5, 4, kAll), kMemOk);

    // Retitling renames every unit whose last entry it is.
    ASSERT_EQ(effects.setTitle(70, "Renamed", kAll), kMemOk);
    // Retitling entry 70 rewrites the effect title of units 2 and 5, whose last recalled or stored
    // entry is 70, and leaves unit 6 on its own title.
    EXPECT_EQ(effectTitle(1), "Renamed         ");
    EXPECT_EQ(effectTitle(4), "Renamed         ");
    EXPECT_EQ(effectTitle(5), "Reverb Plate    ");
}

// ---- Patch libraries ----------------------------------------------------------------------------

class RecordingScene : public CLibraryBase {
public:
    // Placed at library index 0, it logs the entry numbers that the patch libraries report through
    // the two link overrides, in call order.
    explicit RecordingScene(CMixerMemory& memory)
        : CLibraryBase(memory, {})
    {
    }
    void setCurrentInPatchLink(int entry) override { inLinks.push_back(entry); }
    void setCurrentOutPatchLink(int entry) override { outLinks.push_back(entry); }

    std::vector<int> inLinks;
    std::vector<int> outLinks;
};

TEST_F(LibraryKindsTest, PatchLibrariesTellTheSceneMemoryTheCurrentPatch)
{
    RecordingScene scene(memory);
    memory.setLibrary(0, &scene);
    CLibraryBase& inPatch = library(7);
    // Stores to 3 and 4, then a recall of 3 and an undo. The undo reports 4, the entry the undo
    // buffer came from. The refused store to preset 1 (kMemErrReadOnly) still reports 1, giving 3,
    // 4, 3, 4, 1.
    ASSERT_EQ(inPatch.store(0, 0, 3, kAll), kMemOk);
    ASSERT_EQ(inPatch.store(0, 0, 4, kAll), kMemOk);
    ASSERT_EQ(inPatch.recall(0, 0, 3, kAll), kMemOk);
    ASSERT_EQ(inPatch.recall(0, 0, 0, kAll), kMemOk);
    EXPECT_EQ(inPatch.store(0, 0, 1, kAll), kMemErrReadOnly);
    EXPECT_EQ(scene.inLinks, (std::vector<int>{3, 4, 3, 4, 1}))
        << "entry 0 links the entry the undo buffer belonged to; a refused store still tells";

    // Copies the used part of the scene region; recalling into that copy must not report a link,
    // so inLinks stays at five.
    const uint32_t used = memory.regionUsed(MemoryClasses::bits(MemoryClasses::kScene));
    std::vector<uint8_t> image(memory.sceneRegionStart(), memory.sceneRegionStart() + used);
    inPatch.recallIntoImage(0, 0, 3, image);
    EXPECT_EQ(scene.inLinks.size(), 5u);

    CLibraryBase& outPatch = library(8);
    // The output patch reports only to the out-link list, leaving the input patch's five links
    // unchanged.
    ASSERT_EQ(outPatch.store(0, 0, 7, kAll), kMemOk);
    ASSERT_EQ(outPatch.recall(0, 0, 1, kAll), kMemOk);
    EXPECT_EQ(scene.outLinks, (std::vector<int>{7, 1}));
    EXPECT_TRUE(scene.inLinks.size() == 5u) << "each library tells its own link";
    // Removes the local recorder from index 0 so the memory keeps no pointer to it once the test
    // body ends.
    memory.setLibrary(0, nullptr);

    // Records of versions 1-3 come from software whose layouts this system lacks.
    std::vector<uint8_t> record = stored(inPatch, 3);
    // Relabels the record as version 2 and recomputes its checksum, so the refusal comes from the
    // missing layout and not a bad checksum. The stored entry must stay byte for byte the same.
    MemoryHelpers::writeBE16(&record[16], 2);
    CLibraryBase::updateRecordChecksum(record);
    const std::vector<uint8_t> before = stored(inPatch, 3);
    EXPECT_EQ(inPatch.writeRecord(3, record, kAll), kMemErrNoLayout);
    EXPECT_EQ(stored(inPatch, 3), before);
}

TEST_F(LibraryKindsTest, PatchPresetRecallsTheInitialPatch)
{
    // Recalling the initial in-patch gives channel 1 input 1 and channel 96 input 96, and writes
    // channel 11's name characters "1", "2". The out-patch preset puts 9 on omni 1.
    ASSERT_EQ(library(7).recall(0, 0, 1, kAll), kMemOk);
    EXPECT_EQ(element(kChannelInput).value(0, 0), 1);
    EXPECT_EQ(element(kChannelInput).value(95, 0), 96);
    EXPECT_EQ(element(kInputChannelName).value(11, 2), '1');
    EXPECT_EQ(element(kInputChannelName).value(11, 3), '2');
    ASSERT_EQ(library(8).recall(0, 0, 1, kAll), kMemOk);
    EXPECT_EQ(element(kOmniOutput).value(0, 0), 9);
}

// ---- Bus to stereo ------------------------------------------------------------------------------

TEST_F(LibraryKindsTest, PairedBusesTakeTheEvenBusesStoredValues)
{
    CLibraryBase& b2s = library(9);
    // Parameter 0 of the pair element on channel 0 set to 1 pairs bus 1 with bus 2.
    ASSERT_EQ(element(kBusPair).setValue(0, 0, 1, kAll), kMemOk);
    ASSERT_EQ(element(kBusPair).value(0, 0), 1);
    std::vector<uint8_t> record(b2s.recordSize());
    // The record starts from the current state, and a few values are edited in it. Bus 2 (channel
    // 1) is given 300 to show it is overridden. The checksum is recomputed because setRecordValue
    // edits bytes after packing.
    ASSERT_EQ(b2s.packCurrent(0, 0, record), kMemOk);
    ASSERT_EQ(b2s.setRecordValue(kBusToStereo, 1, 0, 600, record), kMemOk);
    ASSERT_EQ(b2s.setRecordValue(kBusToStereo, 1, 1, 300, record), kMemOk);
    ASSERT_EQ(b2s.setRecordValue(kBusToStereo, 0, 0, 1, record), kMemOk);
    ASSERT_EQ(b2s.setRecordValue(kBusToStereo, 1, 5, 200, record), kMemOk);
    CLibraryBase::updateRecordChecksum(record);

    ASSERT_EQ(b2s.recallFromData(0, 0, kAll, record, true), kMemOk);
    // Bus 2 takes bus 1's 600 and its parameter 0 of 1, although its own record value is 300 and
    // its parameter 0 was never set. Bus 6 is not paired and keeps 200.
    EXPECT_EQ(element(kBusToStereo).value(0, 1), 600);
    EXPECT_EQ(element(kBusToStereo).value(1, 1), 600) << "bus 2 follows bus 1";
    EXPECT_EQ(element(kBusToStereo).value(0, 0), 1);
    EXPECT_EQ(element(kBusToStereo).value(1, 0), 1);
    EXPECT_EQ(element(kBusToStereo).value(5, 1), 200) << "an unpaired bus keeps its own";
}

TEST_F(LibraryKindsTest, BusToStereoVersion0LevelsAreFaderPositions)
{
    CLibraryBase& b2s = library(9);
    std::vector<uint8_t> record(b2s.recordSize());
    ASSERT_EQ(b2s.packCurrent(0, 0, record), kMemOk);
    // Relabelled as version 0 so the version-0 converters apply on write. Levels 255 and 0 read
    // back as 1023 and 0, so the top of the old range maps to the top of the new one.
    MemoryHelpers::writeBE16(&record[16], 0);
    ASSERT_EQ(b2s.setRecordValue(kBusToStereo, 1, 2, 255, record), kMemOk);
    ASSERT_EQ(b2s.setRecordValue(kBusToStereo, 1, 3, 0, record), kMemOk);
    CLibraryBase::updateRecordChecksum(record);
    ASSERT_EQ(b2s.writeRecord(5, record, kAll), kMemOk);
    EXPECT_EQ(entryValue(b2s, 5, kBusToStereo, 1, 2), 1023);
    EXPECT_EQ(entryValue(b2s, 5, kBusToStereo, 1, 3), 0);
    EXPECT_EQ(MemoryHelpers::readBE16(&stored(b2s, 5)[16]), 1) << "stored in the current version";
}

// ---- Surround monitor ---------------------------------------------------------------------------

constexpr int kSurrMonitorAttInput = 8;
constexpr int kSurrMonitorPatchCh1 = 0;
constexpr int kSurrMonitorPatchCh2 = 1;
constexpr int kSurrMonitorPatchCh5 = 4;
constexpr int kSurrStMonitorPatchCh1 = 9;
constexpr int kSurrStMonitorPatchCh2 = 10;
constexpr int kSurr31MonitorPatchCh1 = 17;
constexpr int kSurr61MonitorPatchCh1 = 25;
constexpr int kSurr61MonitorPatchCh5 = 29;
constexpr int kBassManageHPF = 15;
constexpr int kBassManageHPF2 = 46;
constexpr int kBassManageHPF3 = 47;
constexpr int kSpeakerOscOn = 26;
constexpr int kSpeakerOscRotOn = 27;

TEST_F(LibraryKindsTest, MonitorAttenuationInputsTakeOneBytePerChannel)
{
    // Attenuation inputs are set on channels 1 and 4, and the stereo patch channel 1 on channel 0,
    // before packing.
    CLibraryBase& monitor = library(10);
    CElement& patch = element(kSetupSurrMonitorPatch);
    ASSERT_EQ(patch.setValue(1, kSurrMonitorAttInput, 1, kAll), kMemOk);
    ASSERT_EQ(patch.setValue(4, kSurrMonitorAttInput, 1, kAll), kMemOk);
    ASSERT_EQ(patch.setValue(0, kSurrStMonitorPatchCh1, 7, kAll), kMemOk);
    std::vector<uint8_t> record(monitor.recordSize());
    ASSERT_EQ(monitor.packCurrent(0, 0, record), kMemOk);
    // Bytes 156 to 161 hold the six channels' attenuation inputs, one byte each, so channels 1 and
    // 4 show as 1 at offsets 1 and 4.
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 156, record.begin() + 162),
              (std::vector<uint8_t>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(record[162], 7) << "the stereo patch follows the six attenuation bytes";
    EXPECT_TRUE(CLibraryBase::isRecordValid(record));

    ASSERT_EQ(monitor.store(0, 0, 3, kAll), kMemOk);
    EXPECT_EQ(entryValue(monitor, 3, kSetupSurrMonitorPatch, kSurrMonitorAttInput, 4), 1);
    // The value is reset and marks are cleared, so after the recall both the value and the
    // observer mark come from the recall alone.
    ASSERT_EQ(patch.setValue(4, kSurrMonitorAttInput, 0, kAll), kMemOk);
    patch.clearMarks(kAll);
    ASSERT_EQ(monitor.recall(0, 0, 3, kAll), kMemOk);
    EXPECT_EQ(patch.value(4, kSurrMonitorAttInput), 1);
    EXPECT_TRUE(patch.testMark(4, kSurrMonitorAttInput, MarkMasks::kObserver, false)) << "marked like the rest";
}

// A record of version 1 (126 bytes) labelled version 0, as older console software wrote them.
std::vector<uint8_t> mislabelledVersion1(CLibraryBase& monitor)
{
    // The record is sized by version 1's layout (126 bytes), title bytes are spaces, and the
    // version word reads 1 while values are placed.
    const LayoutVersion* v1 = monitor.layoutVersion(1);
    std::vector<uint8_t> record(monitor.layoutSize(v1->layout), 0);
    std::fill(record.begin(), record.begin() + 16, ' ');
    MemoryHelpers::writeBE16(&record[16], 1);
    // Patch channel 1 for monitor channels 0 to 3 gets 3 + channel, giving 3, 4, 5, 6. The
    // conversion test reads these back on other patch parameters.
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(monitor.setRecordValue(kSetupSurrMonitorPatch, kSurrMonitorPatchCh1, channel, 3 + channel, record),
                  kMemOk);
    }
    EXPECT_EQ(monitor.setRecordValue(kSetupSurrMonitorPatch, kSurrMonitorPatchCh2, 0, 9, record), kMemOk);
    EXPECT_EQ(monitor.setRecordValue(kSetupSurrMonitorPatch, kSurrMonitorPatchCh5, 1, 8, record), kMemOk);
    EXPECT_EQ(monitor.setRecordValue(kSetupSurrMonitorPatch, kSurrMonitorAttInput, 3, 1, record), kMemOk);
    EXPECT_EQ(monitor.setRecordValue(kSetupSurrMonitor, kBassManageHPF, 0, 2, record), kMemOk);
    EXPECT_EQ(monitor.setRecordValue(kSetupSurrMonitor, kSpeakerOscOn, 0, 1, record), kMemOk);
    // The label is changed to 0 only after the values are placed, and the checksum is recomputed
    // last so the mislabelled record is still valid.
    MemoryHelpers::writeBE16(&record[16], 0);
    CLibraryBase::updateRecordChecksum(record);
    return record;
}

TEST_F(LibraryKindsTest, OldMonitorRecordIsConvertedAndCompleted)
{
    CLibraryBase& monitor = library(10);
    const std::vector<uint8_t> record = mislabelledVersion1(monitor);
    ASSERT_EQ(record.size(), 126u);
    const std::vector<uint8_t> callersBytes = record;
    CElement& patch = element(kSetupSurrMonitorPatch);
    CElement& setup = element(kSetupSurrMonitor);
    // Oscillator rotation and channel 5 of the 6.1 patch are set with rules off, so the test can
    // show the recall overwrites both.
    memory.setRulesEnabled(false);
    setup.setValue(0, kSpeakerOscRotOn, 1, kAll);
    patch.setValue(5, kSurr61MonitorPatchCh1, 11, kAll);
    memory.setRulesEnabled(true);

    // The recall works on a copy, so the caller's 126 bytes stay unchanged while the record is
    // read by the version 1 layout.
    ASSERT_EQ(monitor.recallFromData(0, 0, kAll, record, true), kMemOk);
    EXPECT_EQ(record, callersBytes) << "relabelled on a copy";
    // Patch channel 1's value 3 is copied to the stereo, 3.1 and 6.1 patch channel 1. Channel 3's
    // 6 reaches 6.1 too, and patch channel 2's 9 reaches stereo channel 2.
    EXPECT_EQ(patch.value(0, kSurrMonitorPatchCh1), 3);
    EXPECT_EQ(patch.value(0, kSurrStMonitorPatchCh1), 3);
    EXPECT_EQ(patch.value(0, kSurr31MonitorPatchCh1), 3);
    EXPECT_EQ(patch.value(0, kSurr61MonitorPatchCh1), 3);
    EXPECT_EQ(patch.value(3, kSurr61MonitorPatchCh1), 6);
    EXPECT_EQ(patch.value(0, kSurrStMonitorPatchCh2), 9);
    EXPECT_EQ(patch.value(5, kSurr61MonitorPatchCh1),
              entryValue(monitor, 1, kSetupSurrMonitorPatch, kSurr61MonitorPatchCh1, 5))
        << "a channel the old record lacks takes the initial data";
    EXPECT_EQ(patch.value(3, kSurrMonitorAttInput), 1);
    // The single stored bass-management filter value 2 fills both newer filter parameters, and
    // both oscillator switches end at 0.
    EXPECT_EQ(setup.value(0, kBassManageHPF2), 2);
    EXPECT_EQ(setup.value(0, kBassManageHPF3), 2);
    EXPECT_EQ(setup.value(0, kSpeakerOscOn), 0) << "the oscillator is never switched on by a recall";
    EXPECT_EQ(setup.value(0, kSpeakerOscRotOn), 0);

    // Written records are stored in the current version 3. 3.1 channel 2 gets 5 from patch channel
    // 1 (3 + 2), and 6.1 channel 5 gets patch channel 5's 8.
    ASSERT_EQ(monitor.writeRecord(4, record, kAll), kMemOk);
    EXPECT_EQ(MemoryHelpers::readBE16(&stored(monitor, 4)[16]), 3);
    EXPECT_EQ(entryValue(monitor, 4, kSetupSurrMonitorPatch, kSurr31MonitorPatchCh1, 2), 5);
    EXPECT_EQ(entryValue(monitor, 4, kSetupSurrMonitorPatch, kSurr61MonitorPatchCh5, 1), 8);

    // A 126-byte record with its checksum wrong is refused, not relabelled into a valid one.
    std::vector<uint8_t> damaged = record;
    // Flipping one bit at byte 40 breaks the checksum. writeRecord returns kMemErrBadData and
    // entry 4 keeps its earlier bytes.
    damaged[40] ^= 1;
    const std::vector<uint8_t> before = stored(monitor, 4);
    EXPECT_EQ(monitor.writeRecord(4, damaged, kAll), kMemErrBadData);
    EXPECT_EQ(stored(monitor, 4), before);
}

} // namespace

} // namespace library_kinds_test
