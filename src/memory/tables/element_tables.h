#pragma once

#include "memory/tables/param_type.h"

#include <cstdint>
#include <span>

// The two constant tables that describe the console's parameter memory: the element descriptor
// table and the parameter-type table. Both are built into the program.
namespace ElementTables {

constexpr int kElementCount = 415;
constexpr int kParamCount = 3306;
constexpr int kParamTypeCount = 1002;

// The descriptor table as 32-bit words: the element count, then every descriptor back to back in
// element order, each paramCount + 3 words (layout in element_descriptor.h).
std::span<const uint32_t> descriptorTable();

// The parameter-type table, indexed by row.
std::span<const ParamType> paramTypeTable();

} // namespace ElementTables
