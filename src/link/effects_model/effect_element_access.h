#pragma once

#include "memory/base/mem_result.h"
#include "memory/elements/element.h"

#include <cstdint>

// Checked access to the parameter memory's elements for the effect model and the effect-unit rules.
// A missing element reads as the fallback and refuses writes with kMemErrRange, so that a memory
// without the console's elements never makes a rule dereference a null element.
namespace EffectElementAccess {

inline CElement* element(ElementArray elements, int number)
{
    return number >= 0 && static_cast<size_t>(number) < elements.size() ? elements[static_cast<size_t>(number)]
                                                                         : nullptr;
}

inline int read(ElementArray elements, int number, int channel, int param, int fallback = 0)
{
    const CElement* target = element(elements, number);
    return target != nullptr ? target->value(channel, param) : fallback;
}

// A write that marks the value it stores with `marks` (CElement::setValueMarked).
inline int writeMarked(ElementArray elements, int number, int channel, int param, int value, uint32_t marks)
{
    CElement* target = element(elements, number);
    return target != nullptr ? target->setValueMarked(channel, param, value, marks) : kMemErrRange;
}

// Success, "unchanged" and "locked" count as a write that went through.
inline bool writeAccepted(int result)
{
    const int16_t code = memResultOf(result);
    return code == kMemOk || code == kMemNoChange || code == kMemErrLocked;
}

// Runs a block of writes with the scene edit flag suppressed, restoring the previous state after.
class EditFlagSuppression {
public:
    explicit EditFlagSuppression(ElementArray elements, int anyElement)
        : m_element(element(elements, anyElement))
    {
        if (m_element != nullptr) {
            m_previous = m_element->editFlagSuppressed();
            m_element->setEditFlagSuppressed(true);
        }
    }
    ~EditFlagSuppression()
    {
        if (m_element != nullptr) {
            m_element->setEditFlagSuppressed(m_previous);
        }
    }
    EditFlagSuppression(const EditFlagSuppression&) = delete;
    EditFlagSuppression& operator=(const EditFlagSuppression&) = delete;

private:
    CElement* m_element;
    bool m_previous = false;
};

} // namespace EffectElementAccess
