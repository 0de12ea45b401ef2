#pragma once

#include <array>
#include <cstdint>

// The effect library's factory presets as the effect parameter model needs them: for each preset, in
// library order, its effect type and its 32 parameter words by storage slot. The model takes a
// parameter's default from the first preset that holds the parameter's effect type.
class IEffectFactoryPresets {
public:
    virtual ~IEffectFactoryPresets() = default;
    virtual int presetCount() const = 0;
    // The effect type of preset `index` (0-based, library order); -1 outside.
    virtual int presetType(int index) const = 0;
    // The preset's parameter words; false (words untouched) outside.
    virtual bool presetWords(int index, std::array<uint16_t, 32>& words) const = 0;
};

// The effect library's factory presets (CEffectLibrary::factoryPresets): 67 presets, one per effect
// type but "M.BAND COMP." (61).
const IEffectFactoryPresets& builtInEffectPresets();
