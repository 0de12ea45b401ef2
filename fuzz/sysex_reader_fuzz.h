#pragma once

#include <cstddef>
#include <cstdint>

// The body of the system-exclusive reader's fuzz target. The libFuzzer build calls it from
// LLVMFuzzerTestOneInput; the link tests replay the committed corpus through it. It aborts when the
// reader breaks its contract on the input.
//
// Byte 0 chooses the form and the settings: bits 0-1 the form (0: the rest is the whole message;
// 1: the rest goes between F0 43 10 3E and F7; 2: the rest becomes the counted part of a bulk dump,
// F0 43 00 7E with a correct byte count and checksum; 3: as 1, while the user is offline), bits 2-4
// switch off settings keys 3, 5 and 11, bit 5 blocks window requests.
int fuzzSysexReader(const uint8_t* data, size_t size);
