// The memory built from the console's tables: where its values lie and how much of each region
// they take.
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/scene_record_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Elements;

namespace {

// Element numbers used by raw value: the input fader and the 32-channel stereo meter peaks.
constexpr int kInputFaderElement = 27;
constexpr int kMeterStereo32P = 384;

TEST(SceneRecordLayoutTest, SpansCoverEverySceneElementOnceInRecordOrder)
{
    // The check expects 105 spans, one per element, with 104 the highest element number. The gap
    // rule allows one pad byte only before an even start. For example, a previous span ending at
    // 14 may be followed by one at 15, or at 16 after a pad byte.
    const auto spans = SceneRecordLayout::spans();
    ASSERT_EQ(spans.size(), 105u);
    std::set<int> elements;
    int next = 0;
    for (const SceneRecordLayout::Span& span : spans) {
        elements.insert(span.element);
        // Spans follow each other; the only gaps are the pad bytes before a word-aligned span.
        EXPECT_TRUE(span.firstByte == next || (span.firstByte == next + 1 && span.firstByte % 2 == 0))
            << "element " << span.element << " at " << span.firstByte;
        // A span may be empty, with its first byte one past its last.
        EXPECT_LE(span.firstByte, span.lastByte + 1);
        next = span.lastByte + 1;
    }
    EXPECT_EQ(elements.size(), 105u);
    EXPECT_EQ(*elements.rbegin(), 104);
    EXPECT_EQ(next, SceneRecordLayout::kRecordSize);
    EXPECT_EQ(spans[1].firstByte, 16) << "the version word";
    EXPECT_EQ(spans[104].firstByte, 14206) << "the checksum word";
    EXPECT_EQ(spans[94].flags, 0xD800) << "kEffect recalls through setValue";
}

class BuiltInMemoryTest : public ::testing::Test {
protected:
    // Only initialize is called, with no factory reset, so region usage is measured right after
    // the tables are built.
    BuiltInMemoryTest() { memory->initialize(); }

    std::unique_ptr<CMixerMemory> memory = std::make_unique<CMixerMemory>();
};

TEST_F(BuiltInMemoryTest, RegionUsageOfTheStandardTables)
{
    struct Usage {
        int memoryClass;
        uint32_t bytes;
    };
    // Bytes taken in each memory class's region. Class 0's 14208 equals the scene record size. A
    // zero heap counter per class means each class fitted in its region.
    const Usage usage[] = {{0, 14208}, {1, 2432},  {2, 988},  {3, 26033}, {4, 3280}, {8, 14788},
                           {9, 9035},  {10, 5772}, {11, 1660}, {12, 44},  {13, 48},  {15, 23861}};
    for (const Usage& u : usage) {
        EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(u.memoryClass)), u.bytes) << "class " << u.memoryClass;
        EXPECT_EQ(memory->heapCounter(u.memoryClass), 0u) << "class " << u.memoryClass;
    }
    EXPECT_EQ(memory->heapTotal(), 0u) << "nothing falls back to the heap";
}

// Walks the record's packing rule over the published layout with the tables' value kinds, and checks
// that every scene value lies at its record position in the scene region.
TEST_F(BuiltInMemoryTest, SceneRegionIsTheSceneRecordImage)
{
    // The rule: a value wider than one byte is aligned up to a multiple of its width, so position
    // 15 with width 2 becomes 16, and 17 with width 4 becomes 20. Width 0 packs eight channels per
    // byte, so 12 channels take (12 + 7) / 8 = 2 bytes, with channel c at position + c / 8.
    uint32_t position = 0;
    int mismatches = 0;
    for (const SceneRecordLayout::Span& span : SceneRecordLayout::spans()) {
        const CElement& element = *memory->element(span.element);
        ASSERT_TRUE(element.isSceneElement()) << span.element;
        // The span must end at the element's last parameter, so no parameter of a scene element
        // lies outside the record.
        ASSERT_EQ(element.paramCount(), span.lastParam + 1) << "element " << span.element;
        for (int param = span.firstParam; param <= span.lastParam; ++param) {
            const int width = element.valueWidth(param);
            if (width > 1) {
                position = (position + width - 1) / width * width;
            }
            if (param == span.firstParam) {
                EXPECT_EQ(position, span.firstByte) << "span of element " << span.element;
            }
            // Only the channels that both the span and the element have are checked. The position
            // still advances by the span's full channel count.
            for (int channel = 0; channel < std::min<int>(span.channels, element.channelCount()); ++channel) {
                ValueOffset offset;
                ASSERT_EQ(element.valueOffset(channel, param, offset), kMemOk);
                const uint32_t expected = width == 0 ? position + channel / 8 : position + channel * width;
                // Every mismatch is counted, but only the first ten are reported, to keep the
                // output short.
                if (offset.offset != expected && ++mismatches <= 10) {
                    ADD_FAILURE() << "element " << span.element << " parameter " << param << " channel " << channel
                                  << " at " << offset.offset << ", record position " << expected;
                }
                EXPECT_EQ(offset.width, width);
            }
            position += width == 0 ? (span.channels + 7) / 8 : span.channels * width;
        }
        EXPECT_EQ(position, span.lastByte + 1u) << "end of the span of element " << span.element;
    }
    EXPECT_EQ(position, static_cast<uint32_t>(SceneRecordLayout::kRecordSize));
    EXPECT_EQ(mismatches, 0);
}

TEST_F(BuiltInMemoryTest, InputFadersLieWhereTheRecordHasThem)
{
    // Input fader c of the record: a big-endian word at 1086 + 2c; its fade time at 1278 + 2c.
    const CElement& fader = *memory->element(kInputFaderElement);
    ValueOffset offset;
    ASSERT_EQ(fader.valueOffset(95, 0, offset), kMemOk);
    EXPECT_EQ(offset.offset, 1086u + 2 * 95);
    ASSERT_EQ(fader.valueOffset(0, 1, offset), kMemOk);
    EXPECT_EQ(offset.offset, 1278u);
}

TEST_F(BuiltInMemoryTest, ModuleCountsAfterInitialisation)
{
    // Element 3 holds one module count per parameter on channel 0, and each must equal the
    // memory's own table after initialisation.
    const CElement& modules = *memory->element(3);
    for (int param = 0; param < CMixerMemory::kModuleCountParams; ++param) {
        EXPECT_EQ(modules.value(0, param), CMixerMemory::kModuleCounts[static_cast<size_t>(param)]) << param;
    }
}

// The edge cases of the element with the console's own types.
TEST_F(BuiltInMemoryTest, GraphicEqGainWithLimitTypeThree)
{
    // Parameter 10 ranges from -240 to 150. With limit type 3, writing 100 returns kMemOk yet
    // leaves 0. Once recalling is set, the type maximum 150 is kept as written.
    CElement& geq = *memory->element(kGEQ);
    EXPECT_EQ(geq.typeMinValue(10), -240);
    EXPECT_EQ(geq.typeMaxValue(10), 150);
    ASSERT_EQ(geq.setValue(1, kGEQLimitType, 3, 0), kMemOk);
    EXPECT_EQ(geq.setValue(1, 10, -240, 0), kMemOk);
    EXPECT_EQ(geq.setValue(1, 10, 100, 0), kMemOk);
    EXPECT_EQ(geq.value(1, 10), 0);
    memory->setRecalling(true);
    EXPECT_EQ(geq.setValue(1, 10, 150, 0), kMemOk);
    EXPECT_EQ(geq.value(1, 10), 150);
}

TEST_F(BuiltInMemoryTest, StereoMeterPeaksAcceptAnyValue)
{
    // A double-word value with type maximum -1 still takes -1, 0x40000000 and 0 exactly as
    // written.
    CElement& meter = *memory->element(kMeterStereo32P);
    ASSERT_EQ(meter.valueKind(0), kKindDoubleWord);
    EXPECT_EQ(meter.typeMaxValue(0), -1);
    for (const int value : {-1, 0x40000000, 0}) {
        EXPECT_EQ(meter.setValue(0, 0, value, 0), kMemOk);
        EXPECT_EQ(meter.value(0, 0), value);
    }
}

TEST_F(BuiltInMemoryTest, InputNameCharacterRewrittenWhileAutoCopyIsOn)
{
    CElement& name = *memory->element(kInputChannelName);
    CElement& autoCopy = *memory->element(kSetupNameAutoCopy);
    // Parameter 2 of the auto-copy element switches the rewrite. While it is off, writing
    // character 0 its present value reports no change. While it is on, the same write reports
    // kMemOk. Character 8 still reports no change.
    memory->factoryReset();
    autoCopy.setValue(0, 2, 0, 0);
    const int present = name.value(5, 0);
    EXPECT_EQ(name.setValue(5, 0, present, 0), kMemNoChange);
    ASSERT_EQ(autoCopy.setValue(0, 2, 1, 0), kMemOk);
    EXPECT_EQ(name.setValue(5, 0, present, 0), kMemOk);
    EXPECT_EQ(name.setValue(5, 8, name.value(5, 8), 0), kMemNoChange);
}

// Outside what the factory steps write, every value is its type default: a factory reset leaves no
// value of earlier use behind. Written on purpose: the stereo matrix pans, the effect units (their
// presets), remote layer 1's target, the patch area (the patch libraries' first entries), the setup
// defaults, and the library status and title elements.
TEST_F(BuiltInMemoryTest, FactoryResetLeavesTypeDefaults)
{
    // Skipped in the check: these elements, memory classes 1 and 2, the backup range from
    // kBackupMemoryScene to kBackupMemoryMonLibrary, and the library titles 304-313.
    const std::set<int> factoryWritten = {kStereoToMatrixPan, kEffect, kRemote, 128, 131, 132, 148, 149, 150, 151,
                                          152, 153, 155, 156, 157, 158, 159, 160, 161, 217, 218, 219};
    constexpr int kFirstLibraryTitle = 304;
    constexpr int kLastLibraryTitle = 313;
    constexpr int kSetupSoloChOn = 173;
    // Two values are changed before the reset, so the check shows the reset overwrites earlier use
    // rather than merely finding defaults.
    memory->element(kInputFaderElement)->setValue(7, 0, 100, 0);
    memory->element(kSetupSoloChOn)->setValue(3, 0, 1, 0);
    memory->factoryReset();
    int mismatches = 0;
    for (CElement* element : memory->elements()) {
        const int number = element->elementNumber();
        const int memoryClass = element->descriptor().memoryClass();
        if (factoryWritten.count(number) != 0 || memoryClass == 1 || memoryClass == 2
            || (number >= kBackupMemoryScene && number <= kBackupMemoryMonLibrary)
            || (number >= kFirstLibraryTitle && number <= kLastLibraryTitle)) {
            continue;
        }
        for (int param = 0; param < element->paramCount(); ++param) {
            for (int channel = 0; channel < element->channelCount(); ++channel) {
                // Each channel and parameter is compared with its type default. Every mismatch is
                // counted, but only ten are reported.
                if (element->value(channel, param) != element->defaultValue(param) && ++mismatches <= 10) {
                    ADD_FAILURE() << "element " << number << " parameter " << param << " channel " << channel;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(memory->element(kInputFaderElement)->value(7, 0), memory->element(kInputFaderElement)->defaultValue(0));
    EXPECT_EQ(memory->element(kSetupSoloChOn)->value(3, 0), 0) << "solos off";
    EXPECT_EQ(memory->element(kBackupMemoryScene)->value(0, kMemSceneEditFlag), 0) << "the reset leaves the scene unedited";
    // Values the reset writes on purpose: the stereo matrix pan goes to its type minimum on
    // channel 0, parameter 0, and to its type maximum on channel 1, parameter 3. The remote target
    // is 2.
    EXPECT_EQ(memory->element(kStereoToMatrixPan)->value(0, 0), memory->element(kStereoToMatrixPan)->typeMinValue(0));
    EXPECT_EQ(memory->element(kStereoToMatrixPan)->value(1, 3), memory->element(kStereoToMatrixPan)->typeMaxValue(3));
    EXPECT_EQ(memory->element(kRemote)->value(0, kRemoteTarget), 2);
}

} // namespace
