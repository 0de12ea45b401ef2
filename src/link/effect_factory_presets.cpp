/*
 * Supplies a built-in table of effect presets, each holding a library entry, an effect type and 32
 * parameter words. The table is generated from an included data file through the EFFECT_PRESET
 * macro and exposed through the IEffectFactoryPresets interface.
 */
#include "effect_factory_presets.h"

#include <iterator>

namespace {

struct PresetRow {
    uint8_t entry; // library entry (1-67)
    uint8_t type;
    std::array<uint16_t, 32> words;
};

constexpr PresetRow kPresets[] = {
#define EFFECT_PRESET(entry, type, ...) {entry, type, {__VA_ARGS__}},
#include "data/effect_factory_presets.inc"
#undef EFFECT_PRESET
};

class CBuiltInEffectPresets final : public IEffectFactoryPresets {
public:
    int presetCount() const override { return static_cast<int>(std::size(kPresets)); }

    int presetType(int index) const override
    {
        // An out-of-range index answers -1 instead of a type.
        return index >= 0 && index < presetCount() ? kPresets[index].type : -1;
    }

    bool presetWords(int index, std::array<uint16_t, 32>& words) const override
    {
        if (index < 0 || index >= presetCount()) {
            return false;
        }
        words = kPresets[index].words;
        return true;
    }
};

} // namespace

const IEffectFactoryPresets& builtInEffectPresets()
{
    // A single function-local instance is built once and shared by every caller.
    static const CBuiltInEffectPresets presets;
    return presets;
}
