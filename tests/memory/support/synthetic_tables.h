#pragma once

#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_descriptor.h"
#include "memory/tables/param_type.h"

#include <cstdint>
#include <utility>
#include <vector>

// A descriptor and type table of 415 elements built for a test, so that the element and memory
// behaviour can be pinned independently of the console's data. By default every element has one bit
// parameter (type row 0: 0..1, default 0) on one channel, one group, mark kinds 3 and 5, and the
// memory class of its area (0 scene, 1 patch, 3 setup, 4 backup).
class SyntheticTables {
public:
    struct Element {
        uint32_t markKinds = 0x028;
        bool holdBitmap = false;
        bool secondArrays = false;
        int memoryClass = 0;
        int channels = 1;
        int groups = 1;
        std::vector<std::pair<uint16_t, uint16_t>> params{{0, 0}}; // type row, group
    };

    SyntheticTables();

    // Adds a type row and answers its index.
    uint16_t addType(uint32_t kind, int32_t min, int32_t max, int32_t defaultValue);
    Element& element(int number) { return m_elements[static_cast<size_t>(number)]; }

    // The tables for a memory; they stay valid while this object lives and is not changed.
    MemoryTables tables();

private:
    std::vector<Element> m_elements;
    std::vector<ParamType> m_types;
    std::vector<uint32_t> m_words;
};
