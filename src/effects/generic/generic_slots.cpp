#include "effects/generic/generic_slots.h"

#include "link/effects_model/effect_disp.h"

#include <cstdint>

namespace GenericSlots {

namespace {

constexpr int kNoSlot = 0xFF;

struct SpecialRow {
    int first;
    int last;
    const char* group;
    const char* valueLabel;
};

// The special slots that have widgets of their own; every other slot is named as a dial group,
// which the form has only for slots 0-31.
constexpr SpecialRow kSpecialSlots[] = {
    {64, 64, "mixBalanceGroup", "mixBalanceLabel"},
    {65, 65, "bypassButton", "None"},
    {66, 66, "tempoGroup", "tempoBPMLabel"},
    {67, 68, "None", "None"},
    {69, 71, "plyRecGroup", "None"},
    {72, 72, "None", "None"},
    {73, 78, "rev51Group", "None"},
    {79, 80, "triggerGroup", "None"},
    {81, 83, "soloGroup", "None"},
    {84, 84, "GR", "None"},
    {85, 85, "GR_51", "None"},
    {86, 88, "NEXOR5Group", "None"},
    {107, 108, "FRotGroup", "None"},
};

// The companion offset of a bound slot: +1 when the slot shows the first word of a two-word value
// (the next parameter maps back to it, or it is the first of two slots showing a pair), -1 when it
// is the second slot of such a pair, else 0.
int companionOffset(int type, int slot, int element, int parameter)
{
    uint16_t mapped = 0;
    if (addressToEffectParam(type, element, parameter, mapped) != 1)
        return 0;
    const int primary = mapped & 0xFF;
    const int secondary = mapped >> 8;
    if (secondary == kNoSlot) {
        uint16_t next = 0;
        if (addressToEffectParam(type, element, parameter + 1, next) == 1 && (next & 0xFF) == slot)
            return 1;
        // The second view of a pair whose first word another slot shows (FREEZE's "[SAMPLE]" views):
        // the previous parameter names this slot as its second one.
        uint16_t previous = 0;
        if (addressToEffectParam(type, element, parameter - 1, previous) == 1 && (previous >> 8) == slot)
            return -1;
        return 0;
    }
    if (primary == slot)
        return 1;
    if (secondary == slot)
        return -1;
    return 0;
}

} // namespace

SlotWidgets slotWidgetNames(int slot)
{
    for (const SpecialRow& row : kSpecialSlots) {
        if (slot >= row.first && slot <= row.last)
            return {QString::fromLatin1(row.group), kNone, QString::fromLatin1(row.valueLabel)};
    }
    const QString number = QString::number(slot + 1);
    return {QStringLiteral("dialGroup_") + number, QStringLiteral("textLabel_") + number,
            QStringLiteral("valueLabel_") + number};
}

EAnswer resolveSlotAddress(int type, int slot, SlotAddress& address)
{
    address.companion = 0;
    const int answer = effectParamToAddress(type, slot, address.element, address.parameter);
    if (answer == kBound)
        address.companion = companionOffset(type, slot, address.element, address.parameter);
    return static_cast<EAnswer>(answer);
}

} // namespace GenericSlots
