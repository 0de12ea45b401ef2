#pragma once

#include <cstddef>
#include <cstdint>

// The bodies of the fuzz targets for the readers of files, documents and transfers. The libFuzzer
// builds call them from LLVMFuzzerTestOneInput; the fuzz replay tests run the committed corpora
// through them. Each aborts when the reader breaks its contract on the input.

// A host document or editor file (the session stream) read by the memory API. Byte 0 bits 0-1 choose
// the mode (0: host document, 1: editor file, 2: the tagged mirror alone, 3: host document); the
// rest is the stream. A refused document must leave the editor's settings, selection and window
// states and the mirror as they were; an accepted one must give the same state when read again.
int fuzzDocument(const uint8_t* data, size_t size);

// A console file: the bytes are the whole chunk container. A refused file must leave the mirror as
// it was; an accepted one must give the same mirror when loaded again.
int fuzzConsoleFile(const uint8_t* data, size_t size);

// Bulk dumps through the memory API's reader, reassembly and accessors: a sequence of blocks, each
// a 7-byte head (letter, console number as two 7-bit bytes, block index, last block index, length
// big-endian, at most one block) and that many data bytes.
int fuzzBulkDump(const uint8_t* data, size_t size);

// A scene file from outside. Byte 0: bit 0 store a correct checksum, bit 1 recall it instead of
// storing it, bit 2 store even over a protected scene; byte 1 the index (0-200) or the channel
// kind; the rest is the file. A refused file must change neither the stored scene nor the current
// one.
int fuzzSceneFile(const uint8_t* data, size_t size);

// A library record recalled from data. Byte 0 the library, byte 1 the channel kind, byte 2 the
// channel, byte 3: bit 0 store a correct checksum, bit 1 cut or extend to the size of the version the
// record names, bit 2 with undo; the rest is the record. A refused record must change nothing.
int fuzzLibraryRecall(const uint8_t* data, size_t size);

// The registry file: the bytes are the INI file; every key and value is enumerated and read back by
// the names the enumeration answers.
int fuzzRegistryFile(const uint8_t* data, size_t size);

// Key texts looked up in the named-address registry: "element/parameter" or an element key alone;
// bytes 0-3 also as a binary address to names.
int fuzzNamedAddressLookup(const uint8_t* data, size_t size);

// Named addresses of window forms parsed and resolved for many channel indexes.
int fuzzNamedAddressParser(const uint8_t* data, size_t size);

// Saved window states. Byte 0 bit 0 clear: the rest is a record list read into the window states;
// set: the rest is an editor file read with the shell's record checks. A refused list or session must
// leave the held records (and the editor) as they were; accepted records must be sound and copy
// back to the same bytes.
int fuzzWindowStates(const uint8_t* data, size_t size);
