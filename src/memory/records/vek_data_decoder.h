#pragma once

#include <cstdint>
#include <memory>

// Walks a chunk container and hands its blocks back in order, as pointers into the caller's bytes
// (which must outlive the walk); nothing is copied.
//
// Every header, index entry and payload is checked against the container's size before it is read:
// a container that is truncated, or whose offsets or lengths point past its end, yields no block
// that lies outside it. A root's sub-files must be leaves, so a root that names itself or another
// root does not open them; and a walk yields at most one block per 16 bytes of the container (what
// a container of distinct blocks can hold), so index entries that name the same record or file over
// and over cannot make a walk run away.
class CVekDataDecoder {
public:
    CVekDataDecoder();
    ~CVekDataDecoder();

    CVekDataDecoder(const CVekDataDecoder&) = delete;
    CVekDataDecoder& operator=(const CVekDataDecoder&) = delete;

    // Reads the file that begins at offset and prepares the walk. False (and no block from next)
    // for a first record that is not a file record of length 8, a file version above 0x0100, a second
    // record that is not an index record or whose length is not a multiple of 8, a data type 0
    // without flags 0x80 or another data type with flags other than 0, anything that does not fit in
    // size, and a root whose first index entry is missing, has key 0 or names a sub-file that does
    // not open.
    bool open(const uint8_t* data, uint32_t size, uint32_t offset);
    // The next block: its payload, data type, number and size; nullptr when no block is left. A child
    // that is not a well-formed data record ends the walk of its file (a root goes on with its next
    // sub-file); an index entry of key 0 or a sub-file that does not open ends the walk of a root.
    const uint8_t* next(int& dataType, int& number, uint32_t& size);

    // The header of the file being walked.
    uint16_t version() const { return m_version; }
    int dataType() const { return m_dataType; }
    uint8_t flags() const { return m_flags; }
    uint16_t count() const { return m_count; }
    uint16_t id() const { return m_id; }

private:
    bool openFile(const uint8_t* data, uint32_t size, uint32_t offset, bool leafOnly);
    bool openNextSubFile();
    const uint8_t* nextOfLeaf(int& dataType, int& number, uint32_t& size);
    void endWalk() { m_cursor = m_indexEnd; }

    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_indexEnd = 0;
    uint32_t m_cursor = 0;
    bool m_open = false;
    uint16_t m_version = 0;
    int m_dataType = 0;
    uint8_t m_flags = 0;
    uint16_t m_count = 0;
    uint16_t m_id = 0;
    std::unique_ptr<CVekDataDecoder> m_nested; // the sub-file of a root being walked
    uint32_t m_blocksLeft = 0;                 // the walk's allowance of blocks
};
