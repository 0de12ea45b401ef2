/*
 * Tests the pure helpers behind the generic effect editor, none of which needs a form or a
 * console. They cover the byte message an event trigger builds, the tempo a tap interval gives,
 * the channel legend read from a meter map, and how UI slot numbers map to widget names and to
 * memory addresses per effect type. Each test walks a table of cases and tags every failure with
 * the case's description or slot number.
 */
#include "effects/generic/effect_event_trigger.h"
#include "effects/generic/generic_slots.h"
#include "effects/generic/meter_legend.h"
#include "effects/generic/tap_tempo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const EffectEventTrigger::Message& message)
{
    // Copies the message into a vector so whole messages compare with EXPECT_EQ and print on
    // failure.
    return Bytes(message.begin(), message.end());
}

// ---- Event-trigger messages ----------------------------------------------------------------------

struct TriggerCase {
    const char* what;
    int device;
    EffectEventTrigger::EEvent event;
    int state;
    int unit;
    Bytes expected;
};

TEST(EffectEventTrigger, MessagesCarryDeviceEventStateAndUnit)
{
    // Only the third byte and the bytes for event, state and unit change between cases; the rest
    // of the frame stays fixed. Devices 3 and 15 raise the third byte from 0x10 to 0x13 and 0x1F.
    // In the out-of-range case, device 0x13 gives the same third byte as device 3, and state 0x81
    // and unit 0x85 come out as 0x01 and 0x05. Every byte between the first and the last therefore
    // stays below 0x80.
    const TriggerCase cases[] = {
        {"auto-pan trigger, unit 5, device 0", 0, EffectEventTrigger::kAutoPanTrigger, 1, 5,
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x12, 0x02, 0x00, 0x01, 0x00, 0x05, 0xF7}},
        {"device 3 in the status byte", 3, EffectEventTrigger::kAutoPanTrigger, 1, 5,
         {0xF0, 0x43, 0x13, 0x3E, 0x7F, 0x12, 0x02, 0x00, 0x01, 0x00, 0x05, 0xF7}},
        {"freeze play released", 0, EffectEventTrigger::kFreezePlay, 0, 0,
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"freeze record, unit 7, device 15", 15, EffectEventTrigger::kFreezeRecord, 1, 7,
         {0xF0, 0x43, 0x1F, 0x3E, 0x7F, 0x12, 0x01, 0x00, 0x01, 0x00, 0x07, 0xF7}},
        {"auto-pan reset", 0, EffectEventTrigger::kAutoPanReset, 1, 2,
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x12, 0x03, 0x00, 0x01, 0x00, 0x02, 0xF7}},
        {"out-of-range inputs stay data bytes", 0x13, EffectEventTrigger::kAutoPanReset, 0x81, 0x85,
         {0xF0, 0x43, 0x13, 0x3E, 0x7F, 0x12, 0x03, 0x00, 0x01, 0x00, 0x05, 0xF7}},
    };
    for (const TriggerCase& c : cases) {
        EXPECT_EQ(bytesOf(EffectEventTrigger::message(c.device, c.event, c.state, c.unit)), c.expected) << c.what;
    }
}

// ---- Tap tempo ------------------------------------------------------------------------------------

TEST(TapTempo, IntervalsGiveTruncatedBeatsPerMinuteUpToThreeSeconds)
{
    // The tempo is 60000 divided by the interval in milliseconds, cut toward zero. 700 ms gives
    // 85.7, reported as 85, and 7 ms gives 8571. 3000 ms, giving 20, is the longest interval
    // tested that gets an answer; 3001, 0 and negative intervals give no tempo.
    const std::pair<int, std::optional<int>> cases[] = {
        {500, 120}, {2000, 30}, {7, 8571}, {3000, 20}, {1, 60000}, {333, 180}, {700, 85},
        {3001, std::nullopt}, {0, std::nullopt}, {-5, std::nullopt},
    };
    for (const auto& [interval, bpm] : cases) {
        EXPECT_EQ(TapTempo::beatsPerMinute(interval), bpm) << interval << " ms";
    }
}

// ---- Meter legend ---------------------------------------------------------------------------------

std::array<uint8_t, 32> mapWith(std::vector<uint8_t> inputs, std::vector<uint8_t> outputs)
{
    // The map holds 32 codes. Everything starts as 0xFF, which lies above 26 and so ends a legend.
    // Input codes are placed from index 8 and output codes from index 24.
    std::array<uint8_t, 32> map{};
    map.fill(0xFF);
    for (size_t i = 0; i < inputs.size(); ++i)
        map[8 + i] = inputs[i];
    for (size_t i = 0; i < outputs.size(); ++i)
        map[24 + i] = outputs[i];
    return map;
}

TEST(MeterLegend, LabelsRunUntilTheFirstCodeAbove26)
{
    struct Case {
        const char* what;
        std::array<uint8_t, 32> map;
        MeterLegend::ESource source;
        QString expected;
    };
    // Each label takes four characters in the legend. Codes 8 and 9 read L and R, 16 and 17 read
    // Ls and Rs, 20 to 25 read L, R, Ls, Rs, C and Bs, and 0 to 7 read 1 to 8. The first code
    // above 26 stops the legend, so outputs 16, 17, 27, 20 yield only two labels. A map with
    // nothing placed yields an empty string.
    const Case cases[] = {
        {"stereo output", mapWith({0}, {8, 9}), MeterLegend::kOutputs, QStringLiteral("L   R   ")},
        {"the inputs, not the outputs", mapWith({0, 1}, {8, 9}), MeterLegend::kInputs, QStringLiteral("1   2   ")},
        {"a third code of 27 ends it after two", mapWith({}, {16, 17, 27, 20}), MeterLegend::kOutputs,
         QStringLiteral("Ls  Rs  ")},
        {"5.1", mapWith({}, {20, 21, 22, 23, 24, 25}), MeterLegend::kOutputs,
         QStringLiteral("L   R   Ls  Rs  C   Bs  ")},
        {"eight numbered outputs", mapWith({}, {0, 1, 2, 3, 4, 5, 6, 7}), MeterLegend::kOutputs,
         QStringLiteral("1   2   3   4   5   6   7   8   ")},
        {"no legend at all", mapWith({}, {}), MeterLegend::kOutputs, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeterLegend::legend(c.map, c.source), c.expected) << c.what;
    }
    // label gives the two-character form of one code; 26 and 13 have labels, while 27 gives an
    // empty string.
    EXPECT_EQ(MeterLegend::label(26), QStringLiteral("E "));
    EXPECT_EQ(MeterLegend::label(13), QStringLiteral("S "));
    EXPECT_TRUE(MeterLegend::label(27).isEmpty());
}

// ---- UI slots -------------------------------------------------------------------------------------

TEST(GenericSlots, SlotsNameTheirGroupAndLabels)
{
    struct Case {
        int slot;
        const char* group;
        const char* text;
        const char* value;
    };
    // Dial slots name their group and both labels with the slot number plus one, so slot 89 gives
    // dialGroup_90. Special slots from 64 name a panel group instead. The literal "None" marks a
    // widget the slot lacks; slots 67, 68 and 72 lack all three. Slots 107 and 108 share
    // FRotGroup.
    const Case cases[] = {
        {0, "dialGroup_1", "textLabel_1", "valueLabel_1"},
        {31, "dialGroup_32", "textLabel_32", "valueLabel_32"},
        {40, "dialGroup_41", "textLabel_41", "valueLabel_41"},
        {64, "mixBalanceGroup", "None", "mixBalanceLabel"},
        {65, "bypassButton", "None", "None"},
        {66, "tempoGroup", "None", "tempoBPMLabel"},
        {67, "None", "None", "None"},
        {68, "None", "None", "None"},
        {70, "plyRecGroup", "None", "None"},
        {72, "None", "None", "None"},
        {78, "rev51Group", "None", "None"},
        {80, "triggerGroup", "None", "None"},
        {83, "soloGroup", "None", "None"},
        {84, "GR", "None", "None"},
        {85, "GR_51", "None", "None"},
        {88, "NEXOR5Group", "None", "None"},
        {89, "dialGroup_90", "textLabel_90", "valueLabel_90"},
        {107, "FRotGroup", "None", "None"},
        {108, "FRotGroup", "None", "None"},
        {131, "dialGroup_132", "textLabel_132", "valueLabel_132"},
    };
    for (const Case& c : cases) {
        const GenericSlots::SlotWidgets names = GenericSlots::slotWidgetNames(c.slot);
        EXPECT_EQ(names.group, QString::fromLatin1(c.group)) << c.slot;
        EXPECT_EQ(names.textLabel, QString::fromLatin1(c.text)) << c.slot;
        EXPECT_EQ(names.valueLabel, QString::fromLatin1(c.value)) << c.slot;
    }
}

TEST(GenericSlots, PairedParametersGetTheirCompanionOffset)
{
    struct Case {
        const char* what;
        int type;
        int slot;
        int parameter;
        int companion;
    };
    // kEffectParamN is parameter 15 + N.
    const Case cases[] = {
        {"DELAY LCR shows parameters 1 and 2 on slot 0", 10, 0, 16, 1},
        {"FREEZE 6/7 first half", 41, 5, 21, 1},
        {"FREEZE 8/9 first half", 41, 6, 23, 1},
        {"FREEZE 10/11 first half", 41, 7, 25, 1},
        {"FREEZE 6/7 second view, bound to the second word", 41, 9, 22, -1},
        {"FREEZE 8/9 second view, bound to the second word", 41, 10, 24, -1},
        {"FREEZE 10/11 second view, bound to the second word", 41, 11, 26, -1},
        {"a one-word parameter", 41, 0, 16, 0},
    };
    // Every bound slot lands on element 87. companion is the offset to the other word of a
    // two-word parameter. For FREEZE, type 41, slot 5 binds parameter 21 with +1 to reach 22,
    // while slot 9 binds 22 itself with -1 back to 21. A one-word parameter has companion 0.
    for (const Case& c : cases) {
        GenericSlots::SlotAddress address;
        // ASSERT skips the field checks for a case whose slot does not resolve to kBound.
        ASSERT_EQ(GenericSlots::resolveSlotAddress(c.type, c.slot, address), GenericSlots::kBound) << c.what;
        EXPECT_EQ(address.element, 87) << c.what;
        EXPECT_EQ(address.parameter, c.parameter) << c.what;
        EXPECT_EQ(address.companion, c.companion) << c.what;
    }
}

TEST(GenericSlots, AnswersForSpecialSlotsAndBadTypes)
{
    GenericSlots::SlotAddress address;
    // The mix slot 64 binds parameter 48 and has no companion.
    EXPECT_EQ(GenericSlots::resolveSlotAddress(10, 64, address), GenericSlots::kBound);
    EXPECT_EQ(address.parameter, 48) << "the mix";
    EXPECT_EQ(address.companion, 0);
    // Type 45's auto-pan slot 80 gives kGroupOnly. Slot 45, one of 32 to 63, stays kUnbound for
    // type 10. Types 68 and 255 give kBadType whatever the slot.
    EXPECT_EQ(GenericSlots::resolveSlotAddress(45, 80, address), GenericSlots::kGroupOnly) << "auto-pan group";
    EXPECT_EQ(GenericSlots::resolveSlotAddress(10, 45, address), GenericSlots::kUnbound) << "slots 32-63";
    EXPECT_EQ(GenericSlots::resolveSlotAddress(68, 0, address), GenericSlots::kBadType);
    EXPECT_EQ(GenericSlots::resolveSlotAddress(255, 64, address), GenericSlots::kBadType);
}

} // namespace
