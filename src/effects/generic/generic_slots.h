#pragma once

#include <QString>

// The generic effect editor's screen positions (UI slots 0-131) and how each resolves for an effect
// type. Slots 0-31 are the 32 dial groups; 64-131 are the special groups (mix balance, bypass,
// tempo, freeze, 5.1 reverb positions, auto-pan triggers, band solo, gain reduction, equaliser,
// field rotation); 32-63 carry nothing. The answers come from the effect parameter model.
namespace GenericSlots {

constexpr int kSlotCount = 132;
constexpr int kDialGroupCount = 32;
// The name of a widget the form does not have.
inline const QString kNone = QStringLiteral("None");

// What a slot resolves to for a type (effectParamToAddress).
enum EAnswer : int {
    kUnbound = 0,     // no parameter and no group for the type
    kBound = 1,       // a parameter address to bind
    kBadType = 2,     // a type outside 0-67
    kGroupOnly = 256, // the group applies to the type but has no parameter of its own
};

struct SlotWidgets {
    QString group;
    QString textLabel;
    QString valueLabel;
};

// The object names of a slot's group, text label and value label ("None" where the form has none).
SlotWidgets slotWidgetNames(int slot);

struct SlotAddress {
    int element = 0;   // global element number
    int parameter = 0; // within the element
    // +1 or -1: the dial also shows the parameter next to its own in that direction (a value made of
    // two consecutive parameters); 0 for a single parameter.
    int companion = 0;
};

// The model's answer for a type and slot; for a bound slot the address and its companion offset.
EAnswer resolveSlotAddress(int type, int slot, SlotAddress& address);

// Whether a slot is one of the 32 dial groups.
constexpr bool isDialSlot(int slot)
{
    return slot >= 0 && slot < kDialGroupCount;
}

} // namespace GenericSlots
