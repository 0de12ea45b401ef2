#pragma once

#include "link/effects_model/effect_factory_presets.h"
#include "link/effects_model/effect_param_info.h"
#include "link/effects_model/effect_param_texts.h"
#include "link/effects_model/effect_unit_values.h"
#include "memory/elements/element.h"

#include <array>
#include <cstdint>
#include <memory>

// The effect parameter model: gives each of the 68 effect types its parameter list (the editor's
// order, names, ranges, units and texts), packs large values into two 14-bit words, keeps delay and
// modulation times in step with the tempo, and applies the rules that tie parameters of particular
// types together. Each effect unit (channel 0-7 of kEffect) stores its effect as raw words; what a
// word means depends on the unit's type.
//
// Editor indices: 0-31 the regular parameters of the type (through its slot table to a storage slot,
// kEffect parameter = slot + 16), 64-131 the extra parameters (effect_extra_params.h); 32-63 and
// anything else are no parameters.
//
// The model holds no state but the element array; everything lives in the parameter memory. It takes
// no lock: the memory API calls it under its recursive mutex. Implementation: effect_disp.cpp (regular
// parameters, marks, addresses), effect_disp_tempo.cpp (tempo synchronisation),
// effect_disp_extra.cpp (extra parameters).
class CEffectDisp {
public:
    // Result words. Success may carry the picture flags of the value text (EffectParamTexts::Result).
    enum Result : int {
        kOk = 1,
        kBadType = 2,     // the unit holds no valid type (or the unit does not exist)
        kNoParameter = 4, // no such parameter for this type
        kWriteRefused = 16,
    };
    static constexpr int kLastRegularIndex = 63;

    explicit CEffectDisp(const IEffectFactoryPresets& presets = builtInEffectPresets());
    virtual ~CEffectDisp();
    CEffectDisp(const CEffectDisp&) = delete;
    CEffectDisp& operator=(const CEffectDisp&) = delete;

    virtual void setElements(ElementArray elements);
    ElementArray elements() const { return m_elements; }

    // ---- Access by editor index (regular 0-63, extra 64-131)
    // Fills the fields of `info` that the mask asks for (EffectParamInfo::Field); mask 0x800 also
    // stores the result word in the record.
    virtual int parameterInfo(int unit, int index, EffectParamInfo& info, int mask);
    virtual int setParameter(int unit, int index, int value, uint32_t marks);
    // The current value + delta, limited to the parameter's range. Extra indices 64-67, 72, 79, 81-83
    // and 85 only.
    virtual int stepParameter(int unit, int index, int delta, uint32_t marks);
    // Switches a value of 0 on (on = 1) or of 1 off (on = 0); any other value stays. Extra indices 65,
    // 67, 72, 79, 81-83 and 85 only.
    virtual int switchParameter(int unit, int index, int on, uint32_t marks);
    // 1 marked, 0 not (the marks are masks of CElement mark kinds); 2, 4 as above.
    virtual int testParameterMark(int unit, int index, uint32_t kind, bool clear);
    virtual int markParameter(int unit, int index, uint32_t marks);
    virtual int clearParameterMark(int unit, int index, uint32_t marks);

    // ---- The unit's words
    virtual int readUnitValues(int unit, EffectUnitValues& values) const;
    // Writes the words of every slot below the type's count without marks and marks the changed ones
    // (both words of a two-word value) with `marks`; then the words some types keep beyond their count.
    // "Unchanged" and "locked" count as success; any other refusal gives kWriteRefused.
    virtual int writeUnitValues(int unit, const EffectUnitValues& values, uint32_t marks);
    virtual void storeTempoBase(int unit);

    // ---- Regular parameters (indices 0-31)
    virtual int regularParameterInfo(int unit, int index, EffectParamInfo& info, int mask);
    virtual int setRegularParameter(int unit, int index, int value, uint32_t marks);
    virtual int testRegularMark(int unit, int index, uint32_t kind, bool clear);
    virtual int markRegular(int unit, int index, uint32_t marks);
    virtual int clearRegularMark(int unit, int index, uint32_t marks);

    // ---- Extra parameters (indices 64-131)
    virtual int extraParameterInfo(int unit, int index, EffectParamInfo& info, int mask);
    virtual int setExtraParameter(int unit, int index, int value, uint32_t marks);
    virtual int testExtraMark(int unit, int index, uint32_t kind, bool clear);
    virtual int markExtra(int unit, int index, uint32_t marks);
    virtual int clearExtraMark(int unit, int index, uint32_t marks);
    // Extra index 89 ("QUORVEL5"): whether any of kEffect parameters 16-39 of the unit is marked.
    virtual int testEqualizerMarks(int unit, uint32_t kind, bool clear);
    // Extra index 66: the unit's tempo, with the tempo-linked times and frequencies recomputed.
    virtual int setTempo(int unit, int index, int value, uint32_t marks);

    // ---- Per slot, on a unit's working values
    virtual int parameterName(int type, int slot, std::array<char, 9>& name) const;
    virtual int parameterValueText(int slot, const EffectUnitValues& values, std::array<char, 9>& text) const;
    virtual int parameterMaximum(int type, int slot, int& maximum) const;
    virtual int decodeParameterValue(int slot, const EffectUnitValues& values, int& value) const;
    // Limits the value, applies tempo links and the type's rules, stores it into the working values.
    virtual int applyParameterChange(int unit, int slot, int value, EffectUnitValues& values);

    // ---- Tempo synchronisation
    virtual void resyncTempoNotes(int unit, EffectUnitValues& values);
    virtual int applyTempoLink(int unit, int slot, int value, EffectUnitValues& values);
    virtual int applyTempo(int unit, int tempo, EffectUnitValues& values);

    // ---- Surround effect rules (surround_effect_rules.h)
    virtual void applyRoomErRules(int unit, int slot, EffectUnitValues& values);
    virtual void applyDopplerRules(int unit, int slot, EffectUnitValues& values);
    virtual void applyRotationRules(int unit, int slot, EffectUnitValues& values);
    static int directionAngle(int a, int b);
    virtual void clampDopplerTimes(int unit, int slot, EffectUnitValues& values);
    virtual int updateDopplerClosestPoint(EffectUnitValues& values);
    static double cubeRootEstimate(double x);
    static double cubeRoot(double x);

    // The first factory preset of the type: 1 with its index, or 2 with index 0 when none holds it.
    virtual int presetIndexOfType(int type, uint8_t& index) const;

    // Tempo conversions at tempo B (BPM, limited to 25-300): times in tenths of a millisecond,
    // frequencies as raw values ((raw + 1) x 0.05 Hz), notes as indices of the note-length list.
    static int timeToNote(int64_t time, int tempo);
    static int64_t noteToTime(int note, int tempo);
    static int frequencyToNote(int64_t frequency, int tempo);
    static int64_t noteToFrequency(int note, int tempo);

private:
    int unitType(int unit) const;
    EffectParamTexts::TextContext textContext() const;
    int readElement(int element, int channel, int param, int fallback = 0) const;
    int writeElement(int element, int channel, int param, int value, uint32_t marks);
    int writeWordsBeyondCount(int unit, const EffectUnitValues& values, uint32_t marks);
    enum MarkOperation : int { kMarkValue, kClearMark };
    int regularMarkOperation(int unit, int index, int (CEffectDisp::*operation)(int, int, uint32_t), uint32_t marks);
    int markEffectWord(int unit, int param, uint32_t marks);
    int clearEffectWordMark(int unit, int param, uint32_t marks);
    int applyTypeRulesBeforeStore(int slot, int& value, EffectUnitValues& values);
    void applyTypeRulesAfterStore(int unit, int slot, EffectUnitValues& values);
    bool presetWordsOfType(int type, std::array<uint16_t, 32>& words) const;
    // Tempo helpers (effect_disp_tempo.cpp)
    void refreshTempoBase(int unit, const EffectUnitValues& values);
    int limitNoteToLongestTime(int type, int note, int tempo) const;
    // Extra-parameter helpers (effect_disp_extra.cpp)
    int extraElementValue(int index, int type, int unit) const;
    int extraValueText(int index, int value, std::array<char, 9>& text) const;
    int regularViewInfo(int unit, int index, EffectParamInfo& info, int mask, int regularIndex);
    int markOperation(int element, int channel, int param, int op, uint32_t marks);

    ElementArray m_elements;
    const IEffectFactoryPresets& m_presets;
};

// Creates the model over a memory's element array.
std::unique_ptr<CEffectDisp> createEffectDisp(ElementArray elements);

// The storage slot of an editor index of a type; 255 for a type above 67, an index outside 0-31 or
// no parameter.
int effectParamSlot(int type, int index);

// The address an editor index is bound to: 1 {kEffect, slot + 16} or the extra parameter's address,
// 256 an extra index that exists without an address, 0 no such index for the type ({kEffect, 54}),
// 2 a type outside 0-67.
int effectParamToAddress(int type, int index, int& element, int& parameter);

// The editor index that shows an address: 1 with the index in the low byte and a second index (or
// 255) in the high byte; 0 with 0xFFFF for an address no index of the type shows; 2 for a bad type.
int addressToEffectParam(int type, int element, int parameter, uint16_t& out);
