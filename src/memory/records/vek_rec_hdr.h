#pragma once

#include <cstdint>
#include <memory>

// The chunk container: blocks of console data (records, automix blobs, card data), each tagged with
// a data type and a number, in a tree of records. Every number is big-endian and every offset
// absolute (from the container's first byte).
//
// Every record starts with an 8-byte header {u8 type; u8 oddPad; u16 reserved; u32 length}: a file
// record (length 8, then the file header {u16 version; u8 dataType; u8 flags; u16 count; u16 id}), an
// index record (count entries {u16 key; u16 reserved; u32 offset}) or a data record (the payload,
// padded with one zero byte to an even length, oddPad 1 then). A file is its file record, its index
// record and its children, back to back. A leaf file holds data records of one data type; a root file
// (data type 0, flags 0x80) holds one leaf file per run of blocks of one data type.
namespace VekFormat {

constexpr int kHeaderSize = 8;
constexpr int kIndexEntrySize = 8;
// A file's record header, file header and index record header.
constexpr int kFilePrologueSize = 24;

constexpr uint8_t kFileRecord = 1;
constexpr uint8_t kIndexRecord = 2;
constexpr uint8_t kDataRecord = 3;

constexpr uint16_t kFileVersion = 0x0100;
constexpr uint8_t kRootFlags = 0x80;
constexpr int kRootDataType = 0;

// The largest container: offsets and lengths are 32-bit.
constexpr uint64_t kMaxContainerSize = 0xFFFFFFFFu;

// True for the data types a block may have: 0x10, 0x20, 0x31-0x3A, 0x41-0x44, 0x50, 0x60, 0x70, 0xF0.
bool isBlockDataType(int dataType);

// The key a block's number is stored as. False when the data type refuses the number: above 256 for
// the scene, automix and patch-like libraries (256 is stored as 0xFFFE), 256 or above for the other
// libraries, or a number whose key would not fit in 16 bits.
bool encodeNumber(int dataType, int number, uint16_t& key);
// The number a stored key gives back. False for a key that no number of the data type is stored as
// (key 0 of the types that store number + 1).
bool decodeNumber(int dataType, uint16_t key, int& number);

} // namespace VekFormat

// The base of the records of a container tree: the record's own index entry (key, and the offset
// filled while writing), its record header and the next sibling, which it owns.
class CVekRecHdr {
public:
    virtual ~CVekRecHdr();

    CVekRecHdr(const CVekRecHdr&) = delete;
    CVekRecHdr& operator=(const CVekRecHdr&) = delete;

    // Bytes this record, its children and its following siblings occupy.
    virtual uint64_t serializedSize() const;
    // Writes this record and its following siblings at end, their index entries from indexPos on
    // (none when indexPos is 0); answers the end reached. The buffer holds serializedSize() bytes
    // from end.
    virtual uint32_t serialize(uint8_t* buffer, uint32_t end, uint32_t indexPos);
    // Adds a data record (nothing in the base).
    virtual void addRecord(uint16_t key, const uint8_t* data, uint32_t size);

    uint16_t key() const { return m_key; }
    uint32_t offset() const { return m_offset; }
    uint8_t type() const { return m_type; }
    uint8_t oddPad() const { return m_oddPad; }
    uint32_t length() const { return m_length; }
    CVekRecHdr* next() const { return m_next.get(); }
    // Appends a record at the end of this record's sibling chain.
    void appendSibling(std::unique_ptr<CVekRecHdr> record);

protected:
    CVekRecHdr(uint8_t type, uint16_t key, uint32_t length);

    // This record and its children, without the siblings.
    virtual uint64_t ownSize() const;
    // Writes this record and its children at end (its index entry at indexPos unless 0); answers
    // the end reached.
    virtual uint32_t serializeOwn(uint8_t* buffer, uint32_t end, uint32_t indexPos);

    void setOddPad(uint8_t oddPad) { m_oddPad = oddPad; }
    void setLength(uint32_t length) { m_length = length; }
    void setOffset(uint32_t offset) { m_offset = offset; }
    void writeHeader(uint8_t* at) const;
    void writeIndexEntry(uint8_t* at, uint16_t key);

private:
    uint16_t m_key;
    uint32_t m_offset = 0;
    uint8_t m_type;
    uint8_t m_oddPad = 0;
    uint32_t m_length;
    std::unique_ptr<CVekRecHdr> m_next;
};
