// Tempo synchronisation of CEffectDisp: delay times and modulation frequencies that follow a note
// value at the unit's tempo, and the tempo base from which tempo changes recompute them.

#include "link/effects_model/effect_disp.h"

#include "link/effects_model/effect_element_access.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_tables.h"

#include <algorithm>

using namespace EffectElements;
using namespace EffectTables;
namespace Access = EffectElementAccess;

namespace {

constexpr int kMinimumTempo = 25;
constexpr int kMaximumTempo = 300;
constexpr int64_t kTenthsOfMsPerMinute = 600000;
// Passed as the marks of every write to the backup element's tempo base.
constexpr uint32_t kAllMarks = 0xFFF;

// Returning int64_t makes the tempo promote every product it enters to 64 bits. Example: 10
// becomes 25 and 400 becomes 300.
int64_t limitedTempo(int tempo)
{
    return std::clamp(tempo, kMinimumTempo, kMaximumTempo);
}

bool isTimeKind(int kind)
{
    return kind == kTimeDrivesNote || kind == kTwoWordTimeDrivesNote;
}

bool isFrequencyKind(int kind)
{
    return kind == kFrequencyDrivesNote || kind == kTwoWordFrequencyDrivesNote;
}

// A two-word value spans its slot and the next one; resyncTempoNotes copies both words to the
// base. The note a link drives is always written as one word.
bool isTwoWordKind(int kind)
{
    return kind == kTwoWordTimeDrivesNote || kind == kTwoWordFrequencyDrivesNote || kind == kNoteDrivesTwoWordTime
        || kind == kNoteDrivesTwoWordFrequency;
}

// There is no bounds check here, so slot must lie within values.values; a one-word value is masked
// with kWordMask.
int32_t readValue(const EffectUnitValues& values, int slot, bool twoWords)
{
    return twoWords ? EffectWords::twoWordValue(values, slot) : (values.values[static_cast<size_t>(slot)] & EffectWords::kWordMask);
}

void writeValue(EffectUnitValues& values, int slot, bool twoWords, int64_t value)
{
    // Out-of-range slots are ignored, so a link whose target lies outside the slots writes
    // nothing.
    if (slot < 0 || slot >= kSlotCount) {
        return;
    }
    if (twoWords) {
        EffectWords::storeTwoWords(values, slot, static_cast<int32_t>(value));
    } else {
        values.values[static_cast<size_t>(slot)] = EffectWords::lowWord(static_cast<int32_t>(value));
    }
}

// The maximum of the value whose first word is the slot; 0 when the slot names no descriptor.
int32_t slotMaximum(int type, int slot)
{
    const ParamDescriptor* d = descriptor(slotDescriptorOfType(type, slot));
    return d != nullptr ? d->maximum : 0;
}

// Whether the type's "SYNC" slot holds 1, and whether it has one.
struct SyncState {
    bool present = false;
    bool on = false;
};

// Uses the first of the type's slots whose descriptor is kSyncDescriptor, and sync is on only when
// that word is exactly 1. An unknown type, or one without such a slot, gives {false, false}:
// applyTempoLink then writes no linked value, while applyTempo still rescales.
SyncState syncState(const EffectUnitValues& values)
{
    const EffectType* type = effectType(values.type);
    if (type == nullptr) {
        return {};
    }
    for (int slot = 0; slot < type->count; ++slot) {
        if (slotDescriptorOfType(values.type, slot) == kSyncDescriptor) {
            return {true, values.values[static_cast<size_t>(slot)] == 1};
        }
    }
    return {};
}

// x / y rounded half up in tenths: (x * 10 / y + 5) / 10.
int64_t roundedQuotient(int64_t x, int64_t y)
{
    // Example: 7/2 gives (35 + 5)/10 = 4, and 9/4 gives (22 + 5)/10 = 2; a zero divisor yields 0
    // instead of dividing.
    return y == 0 ? 0 : (x * 10 / y + 5) / 10;
}

} // namespace

int CEffectDisp::timeToNote(int64_t time, int tempo)
{
    if (time <= 0) {
        return 0;
    }
    // b48 is the time in beats at the limited tempo, times 48 and truncated; the thresholds then
    // choose notes 1-14. Example: 5000 at tempo 120 gives 5000*120*48/600000 = 48, which is at
    // most 70, so note 9. A non-positive time returns 0.
    const int64_t b48 = time * limitedTempo(tempo) * 48 / kTenthsOfMsPerMinute;
    if (b48 < 7) return 1;
    if (b48 <= 10) return 2;
    if (b48 < 15) return 3;
    if (b48 <= 16) return 4;
    if (b48 < 23) return 5;
    if (b48 <= 30) return 6;
    if (b48 < 35) return 7;
    if (b48 < 47) return 8;
    if (b48 <= 70) return 9;
    if (b48 < 95) return 10;
    if (b48 < 143) return 11;
    if (b48 <= 190) return 12;
    if (b48 < 383) return 13;
    return 14;
}

int64_t CEffectDisp::noteToTime(int note, int tempo)
{
    // Uses the same scale as timeToNote in reverse. Example: a noteLength of 48 at tempo 120 gives
    // 48*600000/5760 = 5000.
    return noteLength(note) * kTenthsOfMsPerMinute / (limitedTempo(tempo) * 48);
}

int CEffectDisp::frequencyToNote(int64_t frequency, int tempo)
{
    if (frequency <= 0) {
        // A non-positive frequency returns 12 before the division, so it never divides by zero.
        return 12;
    }
    // Example: tempo 120 and frequency 20 give 115200/1200 = 96, below 143, so note 9; frequency 2
    // gives 960, so note 12. For the same b48 this scale sits two below timeToNote's, which gives
    // 11 for 96.
    const int64_t b48 = limitedTempo(tempo) * 960 / (frequency * 60);
    if (b48 <= 10) return 0;
    if (b48 < 15) return 1;
    if (b48 <= 16) return 2;
    if (b48 < 23) return 3;
    if (b48 <= 30) return 4;
    if (b48 < 35) return 5;
    if (b48 < 47) return 6;
    if (b48 <= 70) return 7;
    if (b48 < 95) return 8;
    if (b48 < 143) return 9;
    if (b48 <= 190) return 10;
    if (b48 < 383) return 11;
    return 12;
}

int64_t CEffectDisp::noteToFrequency(int note, int tempo)
{
    const int length = frequencyNoteLength(note);
    // A length of 0 means the note has no frequency, and 0 is returned before dividing.
    if (length == 0) {
        return 0;
    }
    const int64_t frequency = limitedTempo(tempo) * 960 / (length * 60);
    // Stores one less than the quotient, the same offset applyTempo adds back before scaling.
    // Example: tempo 120 and length 4 give 115200/240 = 480, stored as 479.
    return frequency != 0 ? frequency - 1 : 0;
}

// Scanning the type's slots in order, the maximum of the last time slot bounds the note: a note whose
// time at this tempo would exceed it becomes the note of that maximum.
int CEffectDisp::limitNoteToLongestTime(int type, int note, int tempo) const
{
    const EffectType* record = effectType(type);
    if (record == nullptr || record->tempoRow == kNoTempo) {
        return note;
    }
    // -1 means the row links no time slot, and the note is returned unchanged. The loop covers all
    // kSlotCount slots, not just the type's count.
    int32_t longest = -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (isTimeKind(tempoLink(record->tempoRow, slot).kind)) {
            longest = slotMaximum(type, slot);
        }
    }
    if (longest < 0 || noteToTime(note, tempo) <= longest) {
        return note;
    }
    return timeToNote(longest, tempo);
}

// Copies the type's count words and the tempo into the backup element as the base from which
// applyTempo rescales; the write results are ignored.
void CEffectDisp::refreshTempoBase(int unit, const EffectUnitValues& values)
{
    const EffectType* record = effectType(values.type);
    if (record == nullptr) {
        return;
    }
    for (int slot = 0; slot < record->count; ++slot) {
        writeElement(kBackupEffect, unit, kEffectTempoBasePrm1 + slot, values.values[static_cast<size_t>(slot)], kAllMarks);
    }
    writeElement(kBackupEffect, unit, kEffectTempoBaseBPM, values.tempo, kAllMarks);
}

int CEffectDisp::applyTempoLink(int unit, int slot, int value, EffectUnitValues& values)
{
    const EffectType* record = effectType(values.type);
    if (record == nullptr || record->tempoRow == kNoTempo) {
        return value;
    }
    const TempoLink link = tempoLink(record->tempoRow, slot);
    const bool sync = syncState(values).on;
    const int tempo = values.tempo;
    switch (link.kind) {
    case kTimeDrivesNote:
    case kTwoWordTimeDrivesNote:
        // The slot's own value is stored here, and the note target follows it only while sync is
        // on.
        writeValue(values, slot, isTwoWordKind(link.kind), value);
        if (sync) {
            writeValue(values, link.target, false, timeToNote(value, tempo));
        }
        break;
    case kFrequencyDrivesNote:
    case kTwoWordFrequencyDrivesNote:
        writeValue(values, slot, isTwoWordKind(link.kind), value);
        if (sync) {
            writeValue(values, link.target, false, frequencyToNote(value, tempo));
        }
        break;
    // These kinds change nothing but still refresh the base below.
    case kSecondWord:
    case kNoAction:
        break;
    case kNoteDrivesTime:
    case kNoteDrivesTwoWordTime:
        // The note slot is not written here: the note is returned, possibly lowered, for the
        // caller. Frequency notes are not limited.
        value = limitNoteToLongestTime(values.type, value, tempo);
        if (sync) {
            // Kept within the time's own range, so that a time never overflows its words.
            const int64_t time = std::min<int64_t>(noteToTime(value, tempo), slotMaximum(values.type, link.target));
            writeValue(values, link.target, isTwoWordKind(link.kind), time);
        }
        break;
    case kNoteDrivesFrequency:
    case kNoteDrivesTwoWordFrequency:
        if (sync) {
            const int64_t frequency =
                std::min<int64_t>(noteToFrequency(value, tempo), slotMaximum(values.type, link.target));
            writeValue(values, link.target, isTwoWordKind(link.kind), frequency);
        }
        break;
    // An unknown kind returns without refreshing the base.
    default:
        return value;
    }
    // Re-basing after every edit makes later tempo changes scale from the edited values.
    refreshTempoBase(unit, values);
    return value;
}

void CEffectDisp::resyncTempoNotes(int unit, EffectUnitValues& values)
{
    const EffectType* record = effectType(values.type);
    if (record == nullptr || record->tempoRow == kNoTempo) {
        return;
    }
    const int tempo = values.tempo;
    // Recomputes each linked note from the current value with no sync check, then copies only the
    // value's word or words into the base, not the note slot.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TempoLink link = tempoLink(record->tempoRow, slot);
        if (!isTimeKind(link.kind) && !isFrequencyKind(link.kind)) {
            continue;
        }
        const bool twoWords = isTwoWordKind(link.kind);
        const int32_t current = readValue(values, slot, twoWords);
        const int note = isTimeKind(link.kind) ? timeToNote(current, tempo) : frequencyToNote(current, tempo);
        writeValue(values, link.target, false, note);
        for (int word = slot; word <= slot + (twoWords ? 1 : 0) && word < kSlotCount; ++word) {
            writeElement(kBackupEffect, unit, kEffectTempoBasePrm1 + word, values.values[static_cast<size_t>(word)], kAllMarks);
        }
    }
    writeElement(kBackupEffect, unit, kEffectTempoBaseBPM, tempo, kAllMarks);
}

int CEffectDisp::applyTempo(int unit, int tempo, EffectUnitValues& values)
{
    const EffectType* record = effectType(values.type);
    if (record == nullptr || record->tempoRow == kNoTempo) {
        return kBadType;
    }
    int64_t newTempo = limitedTempo(tempo);
    // base keeps values' type and tempo but takes every slot's word from the backup, truncated to
    // 16 bits.
    EffectUnitValues base = values;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        base.values[static_cast<size_t>(slot)] =
            static_cast<uint16_t>(readElement(kBackupEffect, unit, kEffectTempoBasePrm1 + slot));
    }
    // 120 is passed as readElement's fallback, and the base tempo is clamped like the new one.
    const int64_t baseTempo = limitedTempo(readElement(kBackupEffect, unit, kEffectTempoBaseBPM, 120));

    // The tempo is limited so that no linked time or frequency leaves its range.
    int64_t longestTime = -1;
    // timeMaximum and frequencyMaximum come from the last matching slot, while longestTime is the
    // largest base time over all time slots.
    int64_t timeMaximum = 0;
    int64_t lastFrequency = -1;
    int64_t frequencyMaximum = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TempoLink link = tempoLink(record->tempoRow, slot);
        if (isTimeKind(link.kind)) {
            longestTime = std::max<int64_t>(longestTime, readValue(base, slot, isTwoWordKind(link.kind)));
            timeMaximum = slotMaximum(values.type, slot);
        } else if (isFrequencyKind(link.kind)) {
            lastFrequency = readValue(base, slot, isTwoWordKind(link.kind));
            frequencyMaximum = slotMaximum(values.type, slot);
        }
    }
    // Times scale by baseTempo/newTempo. Example: with base 120, longest 20000 and maximum 26000,
    // a request of 60 gives 40000, so the tempo becomes 2400000/26000 = 92; the min below then
    // trims the rounded 26087 to 26000. The frequency test runs only when the time test passes.
    if (longestTime >= 0 && timeMaximum > 0 && roundedQuotient(baseTempo * longestTime, newTempo) > timeMaximum) {
        newTempo = baseTempo * longestTime / timeMaximum;
    } else if (lastFrequency >= 0
               && std::max<int64_t>(0, roundedQuotient(newTempo * (lastFrequency + 1), baseTempo) - 1) > frequencyMaximum) {
        // Frequencies scale by newTempo/baseTempo on value + 1, so a faster tempo is lowered to
        // where the last frequency reaches its maximum.
        newTempo = baseTempo * (frequencyMaximum + 1) / (lastFrequency + 1);
    }
    // Clamping again keeps a tempo derived from these limits within 25-300.
    newTempo = limitedTempo(static_cast<int>(newTempo));

    const SyncState sync = syncState(values);
    // With a sync slot switched off, only the tempo changes and the linked values are not
    // rescaled.
    if (sync.present && !sync.on) {
        values.tempo = static_cast<uint16_t>(newTempo);
        return kOk;
    }
    // Always from the base words, so that repeated tempo changes do not accumulate rounding.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TempoLink link = tempoLink(record->tempoRow, slot);
        const bool twoWords = isTwoWordKind(link.kind);
        const int64_t maximum = slotMaximum(values.type, slot);
        if (isTimeKind(link.kind)) {
            const int64_t time = roundedQuotient(baseTempo * readValue(base, slot, twoWords), newTempo);
            writeValue(values, slot, twoWords, std::min(maximum, time));
        } else if (isFrequencyKind(link.kind)) {
            const int64_t frequency =
                std::max<int64_t>(0, roundedQuotient(newTempo * (readValue(base, slot, twoWords) + 1), baseTempo) - 1);
            writeValue(values, slot, twoWords, std::min(maximum, frequency));
        }
    }
    values.tempo = static_cast<uint16_t>(newTempo);
    return kOk;
}

// The unnamed argument is ignored, and value is the requested tempo. The base is not updated here,
// so successive tempo changes all scale from the same base.
int CEffectDisp::setTempo(int unit, int, int value, uint32_t marks)
{
    if (unitType(unit) < 0) {
        return kBadType;
    }
    EffectUnitValues values;
    readUnitValues(unit, values);
    const int applied = applyTempo(unit, value, values);
    if (applied != kOk) {
        return applied;
    }
    int result = writeUnitValues(unit, values, marks);
    // The BPM goes to kEffect after the slot values. If that write is not accepted, kWriteRefused
    // replaces the result even though the values were written.
    if (!Access::writeAccepted(writeElement(kEffect, unit, kEffectBPM, values.tempo, marks))) {
        result = kWriteRefused;
    }
    return result;
}
