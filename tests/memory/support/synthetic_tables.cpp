/*
 * Builds a descriptor word table and a type table shaped like the built-in ones, from per-element
 * settings that a test edits through element() and addType(). The constructor seeds type row 0 and
 * gives each element the memory class of its area. tables() then writes every element into the
 * word layout the descriptor parser reads: a leading count, then per element an attributes word, a
 * channels word, a count/groups word and one word per parameter.
 */
#include "synthetic_tables.h"

#include "memory/tables/memory_areas.h"

SyntheticTables::SyntheticTables()
    : m_elements(MemoryAreas::kElementCount)
{
    // Row 0 is the bit type that each element's default parameter {0, 0} points at, so the first
    // addType call answers 1.
    m_types.push_back({kKindBit, 0, 1, 0, 0});
    for (int number = 0; number < MemoryAreas::kElementCount; ++number) {
        // Only four classes occur here, one per area; the built-in tables also use class 2 for
        // some patch elements and class 10 for status elements.
        switch (MemoryAreas::areaOfElement(number)) {
        case MemoryAreas::kAreaScene: m_elements[static_cast<size_t>(number)].memoryClass = 0; break;
        case MemoryAreas::kAreaPatch: m_elements[static_cast<size_t>(number)].memoryClass = 1; break;
        case MemoryAreas::kAreaSetup: m_elements[static_cast<size_t>(number)].memoryClass = 3; break;
        default: m_elements[static_cast<size_t>(number)].memoryClass = 4; break;
        }
    }
}

uint16_t SyntheticTables::addType(uint32_t kind, int32_t min, int32_t max, int32_t defaultValue)
{
    m_types.push_back({kind, min, max, defaultValue, 0});
    return static_cast<uint16_t>(m_types.size() - 1);
}

MemoryTables SyntheticTables::tables()
{
    // Each call rebuilds the words from the current element settings, so edits made through
    // element() after a call show only in a later call's result.
    m_words.clear();
    m_words.push_back(static_cast<uint32_t>(m_elements.size()));
    for (const Element& element : m_elements) {
        // Mark kinds outside kMarkKindMask are dropped instead of reaching the flag or
        // memory-class bits.
        uint32_t attributes = element.markKinds & ElementAttributes::kMarkKindMask;
        attributes |= element.holdBitmap ? ElementAttributes::kHoldBitmap : 0;
        attributes |= element.secondArrays ? ElementAttributes::kSecondArrays : 0;
        attributes |= static_cast<uint32_t>(element.memoryClass) << ElementAttributes::kMemoryClassShift;
        m_words.push_back(attributes);
        // Every synthetic element gets console element id 0.
        m_words.push_back(DescriptorWords::pack(static_cast<uint32_t>(element.channels), 0));
        // The parameter count comes from params.size(), so it always matches the number of
        // parameter words pushed just after it.
        m_words.push_back(DescriptorWords::pack(static_cast<uint32_t>(element.params.size()),
                                                static_cast<uint32_t>(element.groups)));
        for (const auto& [type, group] : element.params) {
            m_words.push_back(DescriptorWords::pack(type, group));
        }
    }
    return {m_words, m_types, {}};
}
