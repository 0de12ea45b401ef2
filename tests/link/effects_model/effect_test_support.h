#pragma once

// A console memory with the effect model over it, and helpers that load an effect into a unit the way
// a recall does (type, factory words, tempo base) and read and write its raw words.
#include "link/effects_model/effect_disp.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_factory_presets.h"
#include "link/effects_model/effect_tables.h"
#include "link/effects_model/effect_unit_rules.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

class EffectMemoryTest : public ::testing::Test {
protected:
    EffectMemoryTest()
    {
        memory->initialize();
        memory->factoryReset();
        memory->setRulesEnabled(true);
        disp = createEffectDisp(memory->elements());
    }

    CElement& element(int number) { return *memory->element(number); }
    CElement& effect() { return element(EffectElements::kEffect); }
    CElement& backup() { return element(EffectElements::kBackupEffect); }

    // Loads a type with its factory words into a unit and takes the tempo base, as a library recall
    // followed by the recall hook would.
    void load(int unit, int type)
    {
        const int loaded = effect().setValue(unit, EffectElements::kEffectType, type, 0);
        ASSERT_TRUE(loaded == 0 || (loaded == -4 && effect().value(unit, EffectElements::kEffectType) == type))
            << "type " << type << " on unit " << unit << ": " << loaded;
        std::array<uint16_t, 32> words{};
        uint8_t preset = 0;
        if (disp->presetIndexOfType(type, preset) == 1) {
            builtInEffectPresets().presetWords(preset, words);
        }
        for (int slot = 0; slot < 32; ++slot) {
            effect().setValue(unit, EffectElements::kEffectParam1 + slot, words[static_cast<size_t>(slot)], 0);
        }
        EffectUnitRules::storeTempoBase(memory->elements(), unit);
        clearAllMarks();
    }

    int word(int unit, int slot) { return effect().value(unit, EffectElements::kEffectParam1 + slot); }
    void setWord(int unit, int slot, int value)
    {
        effect().setValue(unit, EffectElements::kEffectParam1 + slot, value, 0);
    }
    int twoWords(int unit, int slot) { return (word(unit, slot) << 14) | word(unit, slot + 1); }
    void setTwoWords(int unit, int slot, int value)
    {
        setWord(unit, slot, (value >> 14) & 0x3FFF);
        setWord(unit, slot + 1, value & 0x3FFF);
    }
    int baseWord(int unit, int slot) { return backup().value(unit, EffectElements::kEffectTempoBasePrm1 + slot); }

    // Stores a raw type code (above 67) the way a corrupt record would; reads see it in raw access.
    void storeRawType(int unit, int type)
    {
        effect().writeValue(unit, EffectElements::kEffectType, type, false);
        memory->setRawAccess(true);
    }

    void clearAllMarks()
    {
        for (int number = 0; number < memory->elementCount(); ++number) {
            if (CElement* e = memory->element(number)) {
                e->clearMarks(0xFFF);
            }
        }
    }

    std::string text(int unit, int index)
    {
        EffectParamInfo info;
        disp->parameterInfo(unit, index, info, EffectParamInfo::kText);
        return std::string(info.text.data());
    }

    int value(int unit, int index)
    {
        EffectParamInfo info;
        disp->parameterInfo(unit, index, info, EffectParamInfo::kValue);
        return info.value;
    }

    std::unique_ptr<CMixerMemory> memory = std::make_unique<CMixerMemory>();
    std::unique_ptr<CEffectDisp> disp;
};

// A working-values record of a type with its factory words.
inline EffectUnitValues presetValues(int type, int tempo = 120)
{
    EffectUnitValues values;
    values.type = static_cast<uint8_t>(type);
    values.tempo = static_cast<uint16_t>(tempo);
    const IEffectFactoryPresets& presets = builtInEffectPresets();
    for (int index = 0; index < presets.presetCount(); ++index) {
        if (presets.presetType(index) == type) {
            presets.presetWords(index, values.values);
            break;
        }
    }
    return values;
}
