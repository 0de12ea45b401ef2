/*
 * Models the parameters of the console's effect units on top of the element array. A unit's
 * parameters live as up to kSlotCount words of the kEffect element; they are read into an
 * EffectUnitValues snapshot, changed there and written back. Public calls take an index and
 * dispatch either to the regular path, which maps indexes up to kLastRegularIndex to a slot
 * through the type's table, or to the extra-parameter path. A regular change clamps the value to
 * its descriptor and applies tempo links and per-type rules before and after storing. It then
 * writes the type's slots and marks the words that changed, together with the other word of any
 * two-word value. Default values come from the preset source given at construction.
 */
#include "link/effects_model/effect_disp.h"

#include "link/effects_model/effect_element_access.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_extra_params.h"
#include "link/effects_model/effect_tables.h"
#include "link/effects_model/effect_unit_rules.h"
#include "link/effects_model/surround_effect_rules.h"

#include <algorithm>
#include <cstring>

using namespace EffectElements;
using namespace EffectTables;
namespace Access = EffectElementAccess;

namespace {

constexpr uint32_t kObserverMark = 0x008; // mark kind 3: the value must be shown again

// The effect types whose rules this file applies.
enum TypeCode : int {
    kFreeze = 41,
    kMultiBandDyna = 49,
    kComp51 = 50,
    kCompand51 = 51,
    kTezla31 = 54,
    kQuorvel5 = 56,
    kDravo = 57,
    kZephaHall = 58,
    kZephaRoom = 59,
    kZephaPlate = 60,
    kRoomEr = 62,
    kAutoDoppler = 63,
    kFieldRotation = 64,
};

// The descriptor that describes the value of a slot: the slot's own, or for the low word of a
// two-word value (kLowWord) that of the slot before. kLowWord when neither names a descriptor.
uint16_t valueDescriptor(int type, int slot)
{
    const uint16_t entry = slotDescriptorOfType(type, slot);
    // A kLowWord slot borrows the descriptor of the slot before it only when that descriptor takes
    // two words. Slot 0 has no slot before, so its kLowWord entry is returned as is.
    if (entry == kLowWord && slot > 0) {
        const uint16_t before = slotDescriptorOfType(type, slot - 1);
        const ParamDescriptor* d = descriptor(before);
        return d != nullptr && d->twoWords() ? before : kLowWord;
    }
    return entry;
}

// The first slot of the value a slot belongs to, and whether the value takes two words.
struct ValueSlot {
    int first = 0;
    bool twoWords = false;
};

ValueSlot valueSlotOf(int type, int slot)
{
    const uint16_t entry = slotDescriptorOfType(type, slot);
    // Both kLowWord and kSampleView slots point back to the previous slot as their value's first
    // word. Whether that slot really takes two words is checked afterwards by
    // applyParameterChange.
    if ((entry == kLowWord || entry == kSampleView) && slot > 0) {
        return {slot - 1, true};
    }
    const ParamDescriptor* d = descriptor(entry);
    return {slot, d != nullptr && d->twoWords()};
}

// The other word of a two-word value, or -1.
int partnerSlot(int type, int slot)
{
    const uint16_t entry = slotDescriptorOfType(type, slot);
    if (entry == kLowWord || entry == kSampleView) {
        const ParamDescriptor* before = descriptor(slotDescriptorOfType(type, slot - 1));
        // A second word pairs with the slot before it only when that slot's value takes two words.
        return slot > 0 && before != nullptr && before->twoWords() ? slot - 1 : -1;
    }
    const ParamDescriptor* d = descriptor(entry);
    // A first word pairs with the next slot, except at the last slot, which has no next word.
    return d != nullptr && d->twoWords() && slot + 1 < kSlotCount ? slot + 1 : -1;
}

int32_t valueAt(const EffectUnitValues& values, int slot, bool twoWords)
{
    // A single-word value is masked with kWordMask; a two-word value is read through EffectWords
    // starting at this slot.
    return twoWords ? EffectWords::twoWordValue(values, slot) : (values.values[static_cast<size_t>(slot)] & EffectWords::kWordMask);
}

void storeValue(EffectUnitValues& values, int slot, bool twoWords, int32_t value)
{
    if (twoWords) {
        EffectWords::storeTwoWords(values, slot, value);
    } else {
        // Only the low word of the value is kept in a single-word slot.
        values.values[static_cast<size_t>(slot)] = EffectWords::lowWord(value);
    }
}

void clearText(std::array<char, 9>& text)
{
    text.fill('\0');
}

} // namespace

CEffectDisp::CEffectDisp(const IEffectFactoryPresets& presets)
    : m_presets(presets)
{
}

CEffectDisp::~CEffectDisp() = default;

void CEffectDisp::setElements(ElementArray elements)
{
    // Every read and write goes through this array, so it is set before any parameter call, as
    // createEffectDisp does.
    m_elements = elements;
}

// ---- Element access --------------------------------------------------------------------------------

int CEffectDisp::readElement(int element, int channel, int param, int fallback) const
{
    return Access::read(m_elements, element, channel, param, fallback);
}

int CEffectDisp::writeElement(int element, int channel, int param, int value, uint32_t marks)
{
    // Answers the raw write result. Callers test it with Access::writeAccepted.
    return Access::writeMarked(m_elements, element, channel, param, value, marks);
}

int CEffectDisp::unitType(int unit) const
{
    if (unit < 0 || unit >= kUnitCount) {
        return -1;
    }
    // -1 is both the fallback for an unreadable type and the answer for a type with no table
    // entry, so callers need to test for only one value.
    const int type = readElement(kEffect, unit, kEffectType, -1);
    return effectType(type) != nullptr ? type : -1;
}

EffectParamTexts::TextContext CEffectDisp::textContext() const
{
    EffectParamTexts::TextContext context;
    // If the element cannot be read, the current sampling rate falls back to 1.
    context.currentFs = readElement(kBackupCurrentFs, 0, kCurrentFs, 1);
    context.timeRefFrames = readElement(kSetupTimeReference, 0, kTimeRefFrames);
    return context;
}

// ---- Dispatch by index -----------------------------------------------------------------------------

int CEffectDisp::parameterInfo(int unit, int index, EffectParamInfo& info, int mask)
{
    const int result = index <= kLastRegularIndex ? regularParameterInfo(unit, index, info, mask)
                                                  : extraParameterInfo(unit, index, info, mask);
    // The result is copied into info only when mask asks for it, whichever path produced it and
    // whether it succeeded or failed.
    if ((mask & EffectParamInfo::kResult) != 0) {
        info.result = result;
    }
    return result;
}

int CEffectDisp::setParameter(int unit, int index, int value, uint32_t marks)
{
    return index <= kLastRegularIndex ? setRegularParameter(unit, index, value, marks)
                                      : setExtraParameter(unit, index, value, marks);
}

int CEffectDisp::stepParameter(int unit, int index, int delta, uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    if (index <= kLastRegularIndex) {
        // A regular step decodes the current value from a fresh snapshot and hands current + delta
        // to setRegularParameter, which clamps it. For example, a value of 3 with maximum 4,
        // stepped by +5, stores 4.
        const int slot = effectParamSlot(type, index);
        if (slot == kNoSlot || slot >= effectType(type)->count) {
            return kNoParameter;
        }
        EffectUnitValues values;
        readUnitValues(unit, values);
        int current = 0;
        decodeParameterValue(slot, values, current);
        return setRegularParameter(unit, index, current + delta, marks);
    }
    switch (index) {
    // Only these extra indexes can be stepped, and only when the unit's type has them. Their
    // current value comes from extraElementValue.
    case 64: case 65: case 66: case 67: case 72: case 79: case 81: case 82: case 83: case 85:
        if (!EffectExtraParams::isPresent(index, type)) {
            return kNoParameter;
        }
        return setExtraParameter(unit, index, extraElementValue(index, type, unit) + delta, marks);
    default:
        return kNoParameter;
    }
}

int CEffectDisp::switchParameter(int unit, int index, int on, uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    int current = 0;
    if (index <= kLastRegularIndex) {
        const int slot = effectParamSlot(type, index);
        if (slot == kNoSlot || slot >= effectType(type)->count) {
            return kNoParameter;
        }
        EffectUnitValues values;
        readUnitValues(unit, values);
        decodeParameterValue(slot, values, current);
    } else {
        switch (index) {
        // The switchable extra indexes are the steppable ones without 64 and 66.
        case 65: case 67: case 72: case 79: case 81: case 82: case 83: case 85:
            if (!EffectExtraParams::isPresent(index, type)) {
                return kNoParameter;
            }
            current = extraElementValue(index, type, unit);
            break;
        default:
            return kNoParameter;
        }
    }
    // Only a current 0 with on 1, or a current 1 with on 0, changes the value. Otherwise the
    // current value is set again; for example, a current 2 with on 1 stays 2.
    int next = current;
    if (current == 0 && on == 1) {
        next = 1;
    } else if (current == 1 && on == 0) {
        next = 0;
    }
    return setParameter(unit, index, next, marks);
}

int CEffectDisp::testParameterMark(int unit, int index, uint32_t kind, bool clear)
{
    return index <= kLastRegularIndex ? testRegularMark(unit, index, kind, clear) : testExtraMark(unit, index, kind, clear);
}

int CEffectDisp::markParameter(int unit, int index, uint32_t marks)
{
    return index <= kLastRegularIndex ? markRegular(unit, index, marks) : markExtra(unit, index, marks);
}

int CEffectDisp::clearParameterMark(int unit, int index, uint32_t marks)
{
    return index <= kLastRegularIndex ? clearRegularMark(unit, index, marks) : clearExtraMark(unit, index, marks);
}

// ---- The unit's words ------------------------------------------------------------------------------

int CEffectDisp::readUnitValues(int unit, EffectUnitValues& values) const
{
    // All kSlotCount words are read, whatever the type's count, plus type, bypass, mix, utility
    // and tempo, each cut to its field width.
    if (unit < 0 || unit >= kUnitCount) {
        return kBadType;
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        values.values[static_cast<size_t>(slot)] = static_cast<uint16_t>(readElement(kEffect, unit, kEffectParam1 + slot));
    }
    values.type = static_cast<uint8_t>(readElement(kEffect, unit, kEffectType));
    values.bypass = static_cast<uint8_t>(readElement(kEffect, unit, kEffectBypass));
    values.mix = static_cast<uint8_t>(readElement(kEffect, unit, kEffectMix));
    values.utility = static_cast<uint8_t>(readElement(kEffect, unit, kEffectUtility));
    values.tempo = static_cast<uint16_t>(readElement(kEffect, unit, kEffectBPM));
    return kOk;
}

int CEffectDisp::writeUnitValues(int unit, const EffectUnitValues& values, uint32_t marks)
{
    // The type is taken from the snapshot, not the element, so the snapshot decides how many slots
    // are written.
    const EffectType* type = effectType(values.type);
    CElement* effect = Access::element(m_elements, kEffect);
    if (type == nullptr || unit < 0 || unit >= kUnitCount) {
        return kBadType;
    }
    if (effect == nullptr) {
        return kWriteRefused;
    }
    int result = kOk;
    std::array<bool, kSlotCount> changed{};
    // The type's first count slots are written without marks. changed records the writes that
    // memory reported as kMemOk. A write that is neither kMemOk nor otherwise accepted turns the
    // result into kWriteRefused without stopping the loop.
    for (int slot = 0; slot < type->count; ++slot) {
        const int written = effect->setValue(unit, kEffectParam1 + slot, values.values[static_cast<size_t>(slot)], 0);
        if (memResultOf(written) == kMemOk) {
            changed[static_cast<size_t>(slot)] = true;
        } else if (!Access::writeAccepted(written)) {
            result = kWriteRefused;
        }
    }
    // Marks are applied afterwards, so that a changed word of a two-word value also marks its
    // partner, even when the partner's own write changed nothing.
    if (marks != 0) {
        for (int slot = 0; slot < type->count; ++slot) {
            if (!changed[static_cast<size_t>(slot)]) {
                continue;
            }
            effect->markValue(unit, kEffectParam1 + slot, marks);
            const int partner = partnerSlot(values.type, slot);
            if (partner >= 0) {
                effect->markValue(unit, kEffectParam1 + partner, marks);
            }
        }
    }
    // Words past count are written through writeElement with the caller's marks. A refusal there
    // also makes the whole write answer kWriteRefused.
    if (writeWordsBeyondCount(unit, values, marks) != kOk) {
        result = kWriteRefused;
    }
    return result;
}

// Words some types keep beyond their parameter count: the band solo switches of the multi-band
// dynamics, the tape deck's level bookkeeping, the doppler's times and computed point.
int CEffectDisp::writeWordsBeyondCount(int unit, const EffectUnitValues& values, uint32_t marks)
{
    int first = 0;
    int last = -1;
    switch (values.type) {
    case kMultiBandDyna:
    case kComp51:
    // The ranges are inclusive: slots 29 to 31 for the three multi-band types, 11 to 12 for kDravo
    // and 16 to 29 for kAutoDoppler. Every other type has no such words.
    case kCompand51: first = 29; last = 31; break;
    case kDravo: first = 11; last = 12; break;
    case kAutoDoppler: first = 16; last = 29; break;
    default: return kOk;
    }
    int result = kOk;
    for (int slot = first; slot <= last; ++slot) {
        if (!Access::writeAccepted(writeElement(kEffect, unit, kEffectParam1 + slot, values.values[static_cast<size_t>(slot)], marks))) {
            result = kWriteRefused;
        }
    }
    return result;
}

void CEffectDisp::storeTempoBase(int unit)
{
    EffectUnitRules::storeTempoBase(m_elements, unit);
}

// ---- Regular parameters ----------------------------------------------------------------------------

int CEffectDisp::regularParameterInfo(int unit, int index, EffectParamInfo& info, int mask)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    // The type is reported even when the parameter then turns out to be absent.
    if ((mask & EffectParamInfo::kEffectType) != 0) {
        info.effectType = static_cast<uint8_t>(type);
    }
    const bool inRange = index >= 0 && index < kSlotCount;
    const int slot = inRange ? slotOfIndex(type, index) : kNoSlot;
    // When mask asks about presence, an in-range index with no slot is reported as absent with
    // kOk. Without kPresent in mask, the same index answers kNoParameter.
    if (inRange && slot == kNoSlot && (mask & EffectParamInfo::kPresent) != 0) {
        info.present = 0;
        return kOk;
    }
    // An index outside 0 to kSlotCount-1, or a slot at or past the type's count, answers
    // kNoParameter.
    if (slot == kNoSlot || slot >= effectType(type)->count) {
        return kNoParameter;
    }
    EffectUnitValues values;
    readUnitValues(unit, values);
    int result = kOk;
    // A sub-step that fails ends the description with its result; the flags of every sub-step (the
    // value text's picture flags) are gathered into the result.
    const auto step = [&result](int stepResult) {
        result |= stepResult;
        // Success is tested as the kOk bit rather than equality, because sub-step results carry
        // extra flag bits.
        return (stepResult & kOk) != 0;
    };
    if ((mask & EffectParamInfo::kValue) != 0) {
        int value = 0;
        const int r = decodeParameterValue(slot, values, value);
        if (!step(r)) {
            return r;
        }
        info.value = value;
    }
    if ((mask & EffectParamInfo::kMaximum) != 0) {
        int maximum = 0;
        const int r = parameterMaximum(type, slot, maximum);
        if (!step(r)) {
            return r;
        }
        info.maximum = maximum;
    }
    if ((mask & EffectParamInfo::kMinimum) != 0) {
        // The minimum is always 0 here, matching the lower bound of the clamp in
        // applyParameterChange.
        info.minimum = 0;
    }
    if ((mask & EffectParamInfo::kName) != 0) {
        clearText(info.name);
        const int r = parameterName(type, slot, info.name);
        if (!step(r)) {
            return r;
        }
    }
    if ((mask & EffectParamInfo::kText) != 0) {
        clearText(info.text);
        const int r = parameterValueText(slot, values, info.text);
        if (!step(r)) {
            return r;
        }
    }
    if ((mask & EffectParamInfo::kElement) != 0) {
        info.element = kEffect;
    }
    if ((mask & EffectParamInfo::kChannel) != 0) {
        info.channel = unit;
    }
    if ((mask & EffectParamInfo::kParameter) != 0) {
        info.parameter = kEffectParam1 + slot;
    }
    if ((mask & EffectParamInfo::kPresent) != 0) {
        info.present = 1;
    }
    if ((mask & EffectParamInfo::kControlHint) != 0) {
        info.controlHint = 0;
    }
    if ((mask & EffectParamInfo::kDefault) != 0) {
        // The default is decoded from a copy of the snapshot whose words are replaced by the
        // type's preset. Type, tempo and the other fields therefore still come from the unit.
        EffectUnitValues preset = values;
        presetWordsOfType(type, preset.values);
        int value = 0;
        const int r = decodeParameterValue(slot, preset, value);
        if (!step(r)) {
            return r;
        }
        info.defaultValue = value;
    }
    return result;
}

int CEffectDisp::setRegularParameter(int unit, int index, int value, uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    // A slot at or past the type's count means this type does not use the index.
    const int slot = effectParamSlot(type, index);
    if (slot == kNoSlot || slot >= effectType(type)->count) {
        return kNoParameter;
    }
    EffectUnitValues values;
    readUnitValues(unit, values);
    const int changed = applyParameterChange(unit, slot, value, values);
    // The snapshot is written back only when the change was accepted. kOk also covers an unchanged
    // value, and the snapshot is still written in that case.
    return changed == kOk ? writeUnitValues(unit, values, marks) : changed;
}

int CEffectDisp::testRegularMark(int unit, int index, uint32_t kind, bool clear)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    const int slot = effectParamSlot(type, index);
    CElement* effect = Access::element(m_elements, kEffect);
    if (slot == kNoSlot || slot >= effectType(type)->count || effect == nullptr) {
        return kNoParameter;
    }
    // START, END and LOOP of FREEZE share their words with their "[SAMPLE]" views: testing them
    // leaves the marks for the views.
    const uint16_t entry = slotDescriptorOfType(type, slot);
    const bool keepMarks = type == kFreeze && entry >= 139 && entry <= 141;
    const bool clearNow = clear && !keepMarks;
    bool marked = effect->testMark(unit, kEffectParam1 + slot, kind, clearNow);
    const int partner = partnerSlot(type, slot);
    if (partner >= 0) {
        // The partner's test comes first in the expression so that it always runs and clears its
        // mark, even when the first word was already marked.
        marked = effect->testMark(unit, kEffectParam1 + partner, kind, clearNow) || marked;
    }
    return marked ? 1 : 0;
}

int CEffectDisp::regularMarkOperation(int unit, int index, int (CEffectDisp::*operation)(int, int, uint32_t),
                                      uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    const int slot = effectParamSlot(type, index);
    if (slot == kNoSlot || slot >= effectType(type)->count) {
        return kNoParameter;
    }
    // The operation runs on the value's word and then on its partner. A refused partner makes the
    // whole answer kWriteRefused; the first word's own answer is otherwise returned as it is.
    int result = (this->*operation)(unit, kEffectParam1 + slot, marks);
    const int partner = partnerSlot(type, slot);
    if (partner >= 0 && (this->*operation)(unit, kEffectParam1 + partner, marks) != kOk) {
        result = kWriteRefused;
    }
    return result;
}

int CEffectDisp::markRegular(int unit, int index, uint32_t marks)
{
    return regularMarkOperation(unit, index, &CEffectDisp::markEffectWord, marks);
}

int CEffectDisp::clearRegularMark(int unit, int index, uint32_t marks)
{
    return regularMarkOperation(unit, index, &CEffectDisp::clearEffectWordMark, marks);
}

int CEffectDisp::markEffectWord(int unit, int param, uint32_t marks)
{
    return markOperation(kEffect, unit, param, kMarkValue, marks);
}

int CEffectDisp::clearEffectWordMark(int unit, int param, uint32_t marks)
{
    return markOperation(kEffect, unit, param, kClearMark, marks);
}

int CEffectDisp::markOperation(int element, int channel, int param, int op, uint32_t marks)
{
    CElement* target = Access::element(m_elements, element);
    if (target == nullptr) {
        return kWriteRefused;
    }
    // Any op other than kMarkValue clears marks, and any nonzero answer from the element counts as
    // refused.
    const int answer = op == kMarkValue ? target->markValue(channel, param, marks) : target->clearMark(channel, param, marks);
    return answer != 0 ? kWriteRefused : kOk;
}

// ---- Per slot --------------------------------------------------------------------------------------

int CEffectDisp::parameterName(int type, int slot, std::array<char, 9>& name) const
{
    const EffectType* record = effectType(type);
    if (record == nullptr) {
        return kBadType;
    }
    if (slot < 0 || slot >= record->count) {
        return kNoParameter;
    }
    // The low word of a two-word value gets the name of the value it belongs to, through
    // valueDescriptor.
    const ParamDescriptor* d = descriptor(valueDescriptor(type, slot));
    if (d == nullptr) {
        return kNoParameter;
    }
    // Names are taken as exactly 8 characters, copied without a terminator and then ended at index
    // 8.
    std::memcpy(name.data(), d->name, 8);
    name[8] = '\0';
    return kOk;
}

int CEffectDisp::parameterValueText(int slot, const EffectUnitValues& values, std::array<char, 9>& text) const
{
    return EffectParamTexts::parameterValueText(slot, values, textContext(), text);
}

int CEffectDisp::parameterMaximum(int type, int slot, int& maximum) const
{
    const EffectType* record = effectType(type);
    if (record == nullptr) {
        return kBadType;
    }
    if (slot < 0 || slot >= record->count) {
        return kNoParameter;
    }
    const ParamDescriptor* d = descriptor(valueDescriptor(type, slot));
    if (d == nullptr) {
        return kNoParameter;
    }
    maximum = d->maximum;
    return kOk;
}

int CEffectDisp::decodeParameterValue(int slot, const EffectUnitValues& values, int& value) const
{
    int32_t decoded = 0;
    const int result = EffectWords::decodeParameterValue(slot, values, decoded);
    // value is left unchanged on failure, so callers keep the 0 they started with.
    if (result == kOk) {
        value = decoded;
    }
    return result;
}

int CEffectDisp::applyParameterChange(int unit, int slot, int value, EffectUnitValues& values)
{
    const int type = values.type;
    const EffectType* record = effectType(type);
    if (record == nullptr) {
        return kBadType;
    }
    if (slot < 0 || slot >= record->count) {
        return kNoParameter;
    }
    // A second word is redirected to its value's first slot. For example, for a two-word value at
    // slots 5 and 6, a change requested at slot 6 is compared, clamped and stored at slot 5.
    const ValueSlot target = valueSlotOf(type, slot);
    const uint16_t entry = slotDescriptorOfType(type, target.first);
    const ParamDescriptor* d = descriptor(entry);
    if (d == nullptr || (target.first != slot && !d->twoWords())) {
        return kNoParameter; // an empty slot, not the low word of a value
    }
    // The value is clamped to 0..maximum before the comparison. A request beyond a limit that is
    // already stored therefore changes nothing; for example, -3 on a value at 0 returns kOk.
    int newValue = std::clamp(value, 0, d->maximum);
    if (newValue == valueAt(values, target.first, target.twoWords)) {
        return kOk;
    }
    // For types with a tempo row, changing the sync parameter re-syncs the tempo notes, and any
    // other change may be adjusted by applyTempoLink before it is stored.
    if (record->tempoRow != kNoTempo) {
        if (entry == kSyncDescriptor) {
            resyncTempoNotes(unit, values);
        } else {
            newValue = applyTempoLink(unit, target.first, newValue, values);
        }
    }
    // Before-store rules may change both the new value and other words of the snapshot.
    // After-store rules see the value as stored.
    newValue = applyTypeRulesBeforeStore(target.first, newValue, values);
    storeValue(values, target.first, target.twoWords, newValue);
    applyTypeRulesAfterStore(unit, target.first, values);
    return kOk;
}

// The rules that decide the value to store: FREEZE's loop within the sample, the crossovers of the
// multi-band types in order, the multi-band compressor below its limiter.
int CEffectDisp::applyTypeRulesBeforeStore(int slot, int& value, EffectUnitValues& values)
{
    switch (values.type) {
    case kFreeze:
        // The new value is stored first, LOOP is clamped between START and END in either order,
        // and value is read again so that storing it once more keeps the clamp. For example, with
        // START 100 and END 50, setting LOOP to 200 gives 100.
        if (slot == 5 || slot == 7 || slot == 9) {
            EffectWords::storeTwoWords(values, slot, value);
            const int32_t start = EffectWords::twoWordValue(values, 5);
            const int32_t end = EffectWords::twoWordValue(values, 7);
            const int32_t loop = std::clamp(EffectWords::twoWordValue(values, 9), std::min(start, end), std::max(start, end));
            EffectWords::storeTwoWords(values, 9, loop);
            value = EffectWords::twoWordValue(values, slot);
        }
        break;
    case kMultiBandDyna:
    case kComp51:
    case kCompand51: {
        // The low-mid and mid-high crossover slots are 20/21 for kMultiBandDyna, 11/12 for kComp51
        // and 12/13 for kCompand51.
        const int lowMid = values.type == kMultiBandDyna ? 20 : (values.type == kComp51 ? 11 : 12);
        const int midHigh = lowMid + 1;
        // Moving one crossover onto or past the other drags the other to the same value. For
        // example, setting low-mid to 40 while mid-high is 30 makes mid-high 40.
        if (slot == lowMid && value >= values.values[static_cast<size_t>(midHigh)]) {
            values.values[static_cast<size_t>(midHigh)] = static_cast<uint16_t>(value);
        } else if (slot == midHigh && value <= values.values[static_cast<size_t>(lowMid)]) {
            values.values[static_cast<size_t>(lowMid)] = static_cast<uint16_t>(value);
        }
        if (values.type == kMultiBandDyna) {
            // CMP.THRE (offset -240) and LIM.THRE (offset -120) in 0.1 dB: the compressor threshold
            // never lies above the limiter threshold.
            constexpr int kCompressor = 8, kLimiter = 14, kOffsetDifference = 120;
            // Worked example: raising the compressor to 300 with the limiter at 150 (300 ≥ 270)
            // sets the limiter to 180. Lowering the limiter to 100 with the compressor at 250 (250
            // ≥ 220) sets the compressor to 220.
            if (slot == kCompressor && value >= values.values[kLimiter] + kOffsetDifference) {
                values.values[kLimiter] = static_cast<uint16_t>(value - kOffsetDifference);
            } else if (slot == kLimiter && values.values[kCompressor] >= value + kOffsetDifference) {
                values.values[kCompressor] = static_cast<uint16_t>(value + kOffsetDifference);
            }
        }
        break;
    }
    default:
        break;
    }
    return value;
}

// The rules that follow a stored change.
void CEffectDisp::applyTypeRulesAfterStore(int unit, int slot, EffectUnitValues& values)
{
    auto word = [&values](int s) -> uint16_t& { return values.values[static_cast<size_t>(s)]; };
    switch (values.type) {
    case kZephaHall:
    case kZephaRoom:
    case kZephaPlate:
        // The shown reverb time depends on the room size.
        if (slot == 5) {
            // The mark goes straight onto word 0 of the element, because the later snapshot write
            // marks only words that changed.
            markOperation(kEffect, unit, kEffectParam1, kMarkValue, kObserverMark);
        }
        break;
    case kTezla31: {
        constexpr int kStereoLink = 12, kOutput1 = 5, kSecondChannel = 6;
        // With the stereo link on, words 0–4 and 6–10 are mirrored. Turning the link on copies 0–4
        // onto 6–10, and a change on either side is copied to its counterpart six slots away. Word
        // 5 is left alone.
        if (word(kStereoLink) != 1) {
            break;
        }
        if (slot == kStereoLink) {
            for (int s = 0; s < kOutput1; ++s) {
                word(s + kSecondChannel) = word(s);
            }
        } else if (slot < kOutput1) {
            word(slot + kSecondChannel) = word(slot);
        } else if (slot >= kSecondChannel && slot < kSecondChannel + kOutput1) {
            word(slot - kSecondChannel) = word(slot);
        }
        break;
    }
    case kDravo: {
        constexpr int kRecordLevel = 1, kReproduceLevel = 5, kMakeUp = 10, kLastRecord = 11, kLevelSum = 12;
        constexpr int kMaximumLevel = 1140;
        // Only changes to the record level, the reproduce level or make-up trigger the bookkeeping
        // in words 11 and 12.
        if (slot != kRecordLevel && slot != kReproduceLevel && slot != kMakeUp) {
            break;
        }
        const int record = word(kRecordLevel);
        // With make-up on, a new record level sets reproduce to the stored sum minus record,
        // clamped to 0..1140; for example, a sum of 800 and record 300 give 500. If record is
        // unchanged but reproduce no longer fits the sum, make-up is switched off. With make-up
        // off, the sum follows record plus reproduce.
        if (word(kMakeUp) != 0) {
            if (record != word(kLastRecord)) {
                word(kReproduceLevel) = static_cast<uint16_t>(std::clamp(word(kLevelSum) - record, 0, kMaximumLevel));
            } else if (word(kReproduceLevel) != word(kLevelSum) - record) {
                word(kMakeUp) = 0;
            }
        } else {
            word(kLevelSum) = static_cast<uint16_t>(record + word(kReproduceLevel));
        }
        // The record level is remembered for the next comparison.
        word(kLastRecord) = static_cast<uint16_t>(record);
        break;
    }
    case kQuorvel5: {
        constexpr int kHighType = 20, kHighFrequency = 21, kOneKilohertz = 72;
        // When the high band's type word is 2 or 3, its frequency word is held at kOneKilohertz
        // (72) or above.
        if ((slot == kHighType || slot == kHighFrequency) && (word(kHighType) == 2 || word(kHighType) == 3)) {
            word(kHighFrequency) = std::max<uint16_t>(word(kHighFrequency), kOneKilohertz);
        }
        if (slot == 1 || slot == 5 || slot == 9 || slot == 13 || slot == 17 || slot == 21) {
            // Words 1, 5, 9, 13, 17 and 21 are capped according to the sampling-rate reading: 124
            // for 0 or 1, 136 for 2 or 3. Any other reading, including the -1 fallback, leaves
            // them uncapped.
            const int fs = readElement(kBackupCurrentFs, 0, kCurrentFs, -1);
            if (fs == 0 || fs == 1) {
                word(slot) = std::min<uint16_t>(word(slot), 124);
            } else if (fs == 2 || fs == 3) {
                word(slot) = std::min<uint16_t>(word(slot), 136);
            }
        }
        break;
    }
    case kRoomEr: applyRoomErRules(unit, slot, values); break;
    case kAutoDoppler: applyDopplerRules(unit, slot, values); break;
    case kFieldRotation: applyRotationRules(unit, slot, values); break;
    default: break;
    }
}

// ---- Surround rules ------------------------------------------------------------------------------

void CEffectDisp::applyRoomErRules(int unit, int slot, EffectUnitValues& values)
{
    // These wrappers forward to SurroundEffectRules, passing the element array to the rules that
    // read or write it. The rotation rule gets only the slot and the snapshot.
    SurroundEffectRules::applyRoomErRules(m_elements, unit, slot, values);
}

void CEffectDisp::applyDopplerRules(int unit, int slot, EffectUnitValues& values)
{
    SurroundEffectRules::applyDopplerRules(m_elements, unit, slot, values);
}

void CEffectDisp::applyRotationRules(int, int slot, EffectUnitValues& values)
{
    SurroundEffectRules::applyRotationRules(slot, values);
}

int CEffectDisp::directionAngle(int a, int b)
{
    return SurroundEffectRules::directionAngle(a, b);
}

void CEffectDisp::clampDopplerTimes(int unit, int slot, EffectUnitValues& values)
{
    SurroundEffectRules::clampDopplerTimes(m_elements, unit, slot, values);
}

int CEffectDisp::updateDopplerClosestPoint(EffectUnitValues& values)
{
    return SurroundEffectRules::updateDopplerClosestPoint(values);
}

double CEffectDisp::cubeRootEstimate(double x)
{
    return SurroundEffectRules::cubeRootEstimate(x);
}

double CEffectDisp::cubeRoot(double x)
{
    return SurroundEffectRules::cubeRoot(x);
}

// ---- Presets -------------------------------------------------------------------------------------

int CEffectDisp::presetIndexOfType(int type, uint8_t& index) const
{
    // A linear search returns the first preset of the type. When none exists, index is set to 0
    // and kBadType is returned.
    for (int preset = 0; preset < m_presets.presetCount(); ++preset) {
        if (m_presets.presetType(preset) == type) {
            index = static_cast<uint8_t>(preset);
            return kOk;
        }
    }
    index = 0;
    return kBadType;
}

bool CEffectDisp::presetWordsOfType(int type, std::array<uint16_t, 32>& words) const
{
    uint8_t index = 0;
    // The search's answer is not checked, so a type with no preset takes the words of preset 0.
    // The result is false only when preset 0 itself does not exist.
    presetIndexOfType(type, index);
    return m_presets.presetWords(index, words);
}

// ---- Free functions ------------------------------------------------------------------------------

std::unique_ptr<CEffectDisp> createEffectDisp(ElementArray elements)
{
    auto model = std::make_unique<CEffectDisp>();
    model->setElements(elements);
    return model;
}

int effectParamSlot(int type, int index)
{
    return slotOfIndex(type, index);
}

int effectParamToAddress(int type, int index, int& element, int& parameter)
{
    // Answers 2 for an unknown type, 0 when the index has no address, and 1 with element and
    // parameter set. Element and parameter keep kEffect and kEffectReserved unless a mapping sets
    // them.
    element = kEffect;
    parameter = kEffectReserved;
    if (effectType(type) == nullptr) {
        return 2;
    }
    if (index >= 0 && index < kSlotCount) {
        const int slot = slotOfIndex(type, index);
        if (slot == kNoSlot) {
            return 0;
        }
        // A regular index maps to kEffectParam1 plus its slot; for example, an index on slot 3
        // gives kEffectParam1 + 3.
        parameter = kEffectParam1 + slot;
        return 1;
    }
    if (index >= EffectExtraParams::kFirstIndex && index <= EffectExtraParams::kLastIndex) {
        return EffectExtraParams::address(index, type, element, parameter);
    }
    return 0;
}

int addressToEffectParam(int type, int element, int parameter, uint16_t& out)
{
    // out packs the index into its low byte and a second index into its high byte, with 0xFF
    // meaning none. It stays 0xFFFF when no index is found.
    out = 0xFFFF;
    if (effectType(type) == nullptr) {
        return 2;
    }
    if (element == kEffect && parameter >= kEffectParam1 && parameter < kEffectParam1 + kSlotCount) {
        const int slot = parameter - kEffectParam1;
        const int index = indexOfSlot(type, slot);
        if (index == kNoSlot) {
            return 0;
        }
        int second = 0xFF;
        // FREEZE shows the high words of START, END and LOOP also through their "[SAMPLE]" views.
        if (type == kFreeze && (index == 5 || index == 6 || index == 7) && slot == slotOfIndex(type, index)) {
            second = index + 4;
        }
        out = static_cast<uint16_t>(index | (second << 8));
        return 1;
    }
    const int index = EffectExtraParams::indexOfAddress(type, element, parameter);
    if (index < 0) {
        return 0;
    }
    // Extra parameters never carry a second index.
    out = static_cast<uint16_t>(index | 0xFF00);
    return 1;
}
