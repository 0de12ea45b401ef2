#pragma once

#include <cstddef>
#include <cstdint>

// The bodies of the block compressor and automix blob fuzz targets. The libFuzzer builds call them
// from LLVMFuzzerTestOneInput; the memory tests replay the committed corpus through them. Each
// aborts when the code under test breaks its contract on the input.

// Expands the bytes as a compressed stream into exactly its declared length (up to 64 KiB), with
// guard bytes behind: writing must stay within the length, and a stream that expands must declare
// what it produced and survive a compress-and-expand round trip.
int fuzzBlockExpand(const uint8_t* data, size_t size);

// Hands the bytes to an automix store as a compressed blob (slot write, store, current automix,
// expansion). Byte 0 bit 0 set: bytes 1-4 give D and bytes 5-8 the chunk count of a generated
// header, and the rest are the chunks; otherwise the bytes after byte 0 are the whole blob. A refused
// blob must leave the store unchanged; an accepted one must read back and compress back.
int fuzzAutomixBlob(const uint8_t* data, size_t size);
