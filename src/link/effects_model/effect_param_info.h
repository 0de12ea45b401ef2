#pragma once

#include <array>
#include <cstdint>

// The description of one effect parameter that the effect parameter model fills field by field for a
// mask of the fields wanted. The caller provides the record; fields outside the mask are left as
// they were.
struct EffectParamInfo {
    // Field masks, in the order of the fields.
    enum Field : int {
        kValue = 0x001,
        kMaximum = 0x002,
        kMinimum = 0x004,
        kName = 0x008,
        kText = 0x010,
        kElement = 0x020,
        kChannel = 0x040,
        kParameter = 0x080,
        kPresent = 0x100,
        kControlHint = 0x200,
        kEffectType = 0x400,
        kResult = 0x800,
        kDefault = 0x1000,
    };

    int32_t value = 0;
    int32_t maximum = 0;
    int32_t minimum = 0;               // always 0
    std::array<char, 9> name{};        // 8 characters and a terminating 0
    std::array<char, 9> text{};        // the 8-character value text and a terminating 0
    int32_t element = 0;
    int32_t channel = 0;
    int32_t parameter = 0;             // within the element
    uint8_t present = 0;               // 1: the parameter exists for this effect type
    int32_t controlHint = 0;
    uint8_t effectType = 0;
    int32_t result = 0;                // the result word of the call
    int32_t defaultValue = 0;
};
