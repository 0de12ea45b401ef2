#include "memory/records/vek_rec_hdr.h"

#include "memory/base/memory_helpers.h"

namespace VekFormat {

namespace {

// How a data type stores its numbers.
enum class NumberRule {
    None,
    UpTo256,   // 0-255 as they are, 256 as 0xFFFE
    Below256,  // 0-255 as they are
    PlusOne,   // number + 1
    AsIs,      // the number
    Single,    // one block; stored as 0, read back as 256
};

constexpr uint16_t kKeyOf256 = 0xFFFE;
constexpr int kSingleBlockNumber = 256;

NumberRule ruleOf(int dataType)
{
    switch (dataType) {
    case 0x10: // scene memory library
    case 0x20: // automix data
    case 0x37: // input patch library
    case 0x38: // output patch library
    case 0x39: // bus to stereo library
    case 0x3A: // surround monitor library
        return NumberRule::UpTo256;
    case 0x31: // EQ, gate, comp, effect, channel and GEQ libraries
    case 0x32:
    case 0x33:
    case 0x34:
    case 0x35:
    case 0x36:
        return NumberRule::Below256;
    case 0x41: // user define layer, user define plug-ins, user assignable layer
    case 0x42:
    case 0x44:
        return NumberRule::PlusOne;
    case 0x43: // user define keys
    case 0xF0: // plug-in effect card data
        return NumberRule::AsIs;
    case 0x50: // setup memory, program collection, control collection
    case 0x60:
    case 0x70:
        return NumberRule::Single;
    default:
        return NumberRule::None;
    }
}

} // namespace

bool isBlockDataType(int dataType)
{
    return ruleOf(dataType) != NumberRule::None;
}

bool encodeNumber(int dataType, int number, uint16_t& key)
{
    key = 0;
    switch (ruleOf(dataType)) {
    case NumberRule::UpTo256:
        if (number < 0 || number > 256) {
            return false;
        }
        key = number == 256 ? kKeyOf256 : static_cast<uint16_t>(number);
        return true;
    case NumberRule::Below256:
        if (number < 0 || number > 255) {
            return false;
        }
        key = static_cast<uint16_t>(number);
        return true;
    case NumberRule::PlusOne:
        if (number < 0 || number >= 0xFFFF) {
            return false;
        }
        key = static_cast<uint16_t>(number + 1);
        return true;
    case NumberRule::AsIs:
        if (number < 0 || number > 0xFFFF) {
            return false;
        }
        key = static_cast<uint16_t>(number);
        return true;
    case NumberRule::Single:
        return true;
    case NumberRule::None:
        break;
    }
    return false;
}

bool decodeNumber(int dataType, uint16_t key, int& number)
{
    switch (ruleOf(dataType)) {
    case NumberRule::UpTo256:
        number = key == kKeyOf256 ? 256 : key;
        return true;
    case NumberRule::PlusOne:
        number = key - 1;
        return key != 0;
    case NumberRule::Single:
        number = kSingleBlockNumber;
        return true;
    default:
        number = key;
        return true;
    }
}

} // namespace VekFormat

CVekRecHdr::CVekRecHdr(uint8_t type, uint16_t key, uint32_t length)
    : m_key(key)
    , m_type(type)
    , m_length(length)
{
}

// The sibling chain is unlinked one by one: a container of many blocks must not recurse as deep as
// it is long.
CVekRecHdr::~CVekRecHdr()
{
    std::unique_ptr<CVekRecHdr> sibling = std::move(m_next);
    while (sibling) {
        sibling = std::move(sibling->m_next);
    }
}

void CVekRecHdr::appendSibling(std::unique_ptr<CVekRecHdr> record)
{
    CVekRecHdr* last = this;
    while (last->m_next) {
        last = last->m_next.get();
    }
    last->m_next = std::move(record);
}

uint64_t CVekRecHdr::ownSize() const
{
    return VekFormat::kHeaderSize;
}

uint32_t CVekRecHdr::serializeOwn(uint8_t* buffer, uint32_t end, uint32_t indexPos)
{
    (void)buffer;
    (void)indexPos;
    return end;
}

uint64_t CVekRecHdr::serializedSize() const
{
    uint64_t size = 0;
    for (const CVekRecHdr* record = this; record != nullptr; record = record->m_next.get()) {
        size += record->ownSize();
    }
    return size;
}

uint32_t CVekRecHdr::serialize(uint8_t* buffer, uint32_t end, uint32_t indexPos)
{
    for (CVekRecHdr* record = this; record != nullptr; record = record->m_next.get()) {
        end = record->serializeOwn(buffer, end, indexPos);
        if (indexPos != 0) {
            indexPos += VekFormat::kIndexEntrySize;
        }
    }
    return end;
}

void CVekRecHdr::addRecord(uint16_t key, const uint8_t* data, uint32_t size)
{
    (void)key;
    (void)data;
    (void)size;
}

void CVekRecHdr::writeHeader(uint8_t* at) const
{
    at[0] = m_type;
    at[1] = m_oddPad;
    at[2] = 0;
    at[3] = 0;
    MemoryHelpers::writeBE32(at + 4, m_length);
}

// The index entry {key, reserved 0, offset}; the offset is where this record was written.
void CVekRecHdr::writeIndexEntry(uint8_t* at, uint16_t key)
{
    MemoryHelpers::writeBE16(at, key);
    at[2] = 0;
    at[3] = 0;
    MemoryHelpers::writeBE32(at + 4, m_offset);
}
