#pragma once

#include "platform/guid.h"

// The component's class identifiers, as registered and as hosts ask for them.

// The editor object CompIMPInitialise.
inline constexpr CLSID CLSID_CompIMPInitialise{0x1D5EB89C, 0x9707, 0x4CC5, {0xB6, 0xBC, 0xA6, 0x2D, 0x3C, 0x30, 0xEC, 0x2F}};
// Its property page CompIPropertyPage.
inline constexpr CLSID CLSID_CompIPropertyPage{0x69850143, 0xCA6C, 0x473A, {0x95, 0xD0, 0xC2, 0xF5, 0xB6, 0xC0, 0xAF, 0x1A}};
