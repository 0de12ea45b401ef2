#pragma once

#include <string_view>

// The element keys: each element's name in named addresses ("kInputGate"). Elements 344 and 366
// have none.
namespace ElementKeys {

// The key of a global element number; nullptr for an element without a key or out of range.
const char* elementKey(int element);

// The parameter keys of an element in parameter order; empty for an element without keys.
struct ParamKeyList {
    const char* const* keys = nullptr;
    int count = 0;

    const char* const* begin() const { return keys; }
    const char* const* end() const { return keys + count; }
    const char* operator[](int index) const { return keys[index]; }
};
ParamKeyList paramKeys(int element);

// Number of parameter keys in all tables.
int paramKeyCount();

} // namespace ElementKeys
