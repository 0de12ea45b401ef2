/*
 * Serves the effect library's factory preset table through the IEffectFactoryPresets interface.
 * The count is the table's size, and both lookups check the index against it, answering -1 or
 * false outside 0 to count - 1. builtInEffectPresets hands out one function-local static instance,
 * built on the first call and shared by every caller.
 */
#include "link/effects_model/effect_factory_presets.h"

#include "memory/libraries/effect_library.h"

namespace {

// The effect library's own preset table: one table serves the library's preset records and the
// model's defaults.
class CBuiltInEffectPresets final : public IEffectFactoryPresets {
public:
    int presetCount() const override { return static_cast<int>(CEffectLibrary::factoryPresets().size()); }

    int presetType(int index) const override
    {
        return index >= 0 && index < presetCount() ? CEffectLibrary::factoryPresets()[static_cast<size_t>(index)].type
                                                   : -1;
    }

    bool presetWords(int index, std::array<uint16_t, 32>& words) const override
    {
        if (index < 0 || index >= presetCount()) {
            return false;
        }
        words = CEffectLibrary::factoryPresets()[static_cast<size_t>(index)].words;
        return true;
    }
};

} // namespace

const IEffectFactoryPresets& builtInEffectPresets()
{
    static const CBuiltInEffectPresets presets;
    return presets;
}
