#pragma once

#include <cstddef>
#include <cstdint>

// The bodies of the container and record fuzz targets. The libFuzzer builds call them from
// LLVMFuzzerTestOneInput; the memory tests replay the committed corpus through them. Each aborts
// when the code under test breaks its contract on the input.

// Walks the bytes as a chunk container: every block must lie inside the bytes; the blocks an
// encoder accepts must come back unchanged from its container.
int fuzzVekContainer(const uint8_t* data, size_t size);

// Hands the bytes to a collection as a record. Byte 0 selects the collection, byte 1 options
// (bit 0: store a correct checksum; bit 1: cut or extend to the size of the version the record
// names; bit 2: write the record into the memory instead of only validating it), byte 2 the record
// number, the rest is the record. A refused record must leave the caller's bytes and the output
// buffer untouched.
int fuzzCollectionRecord(const uint8_t* data, size_t size);
