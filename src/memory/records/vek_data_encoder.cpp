/*
 * Builds a container as a tree of CVekFile objects, then serializes it once into m_buffer. begin
 * makes the top file; addBlock checks a block against the data type rules, the child limits and a
 * running byte size, then adds it to the leaf or to the root's last sub-file; finish writes the
 * tree.
 */
#include "memory/records/vek_data_encoder.h"

#include "memory/records/vek_mem_rec.h"

using namespace VekFormat;

CVekDataEncoder::CVekDataEncoder() = default;
CVekDataEncoder::~CVekDataEncoder() = default;

bool CVekDataEncoder::begin(uint16_t id, int dataType)
{
    m_buffer.clear();
    // Releases the previous container's memory, not only its contents.
    m_buffer.shrink_to_fit();
    m_finished = false;
    m_root.reset();
    m_size = 0;
    if (dataType != kRootDataType && !isBlockDataType(dataType)) {
        return false;
    }
    m_root = std::make_unique<CVekFile>(id, dataType);
    m_size = kFilePrologueSize;
    return true;
}

uint32_t CVekDataEncoder::addBlock(int dataType, int number, const uint8_t* data, uint32_t size)
{
    uint16_t key = 0;
    if (!m_root || m_finished || (data == nullptr && size != 0) || !encodeNumber(dataType, number, key)) {
        return 0;
    }
    // Every block costs an index entry, a header and its padded payload; a new sub-file adds its
    // own index entry in the root and its prologue.
    uint64_t growth = kIndexEntrySize + kHeaderSize + CVekMemRec::paddedSize(size);
    CVekFile* file = m_root.get();
    bool newSubFile = false;
    if (!m_root->isRoot()) {
        if (dataType != m_root->dataType()) {
            return 0;
        }
    } else {
        CVekFile* last = m_root->lastSubFile();
        newSubFile = last == nullptr || last->dataType() != dataType;
        if (newSubFile) {
            growth += kIndexEntrySize + kFilePrologueSize;
            // A new sub-file needs a free child slot in the root; an existing one needs a slot of
            // its own, checked below.
            if (m_root->count() >= CVekFile::kMaxChildren) {
                return 0;
            }
        } else {
            file = last;
        }
    }
    // All refusals happen before anything is added, so a refused block leaves tree and size
    // unchanged.
    if (m_size + growth > kMaxContainerSize || (!newSubFile && file->count() >= CVekFile::kMaxChildren)) {
        return 0;
    }
    if (newSubFile) {
        // Sub-files take the root's id.
        auto subFile = std::make_unique<CVekFile>(m_root->id(), dataType);
        file = subFile.get();
        m_root->addSubFile(std::move(subFile));
    }
    file->addRecord(key, data, size);
    m_size += growth;
    // An accepted empty block also answers 0.
    return size;
}

const uint8_t* CVekDataEncoder::finish(uint32_t& size)
{
    size = 0;
    if (!m_root) {
        return nullptr;
    }
    if (!m_finished) {
        // Sized by the tree itself; m_size only guards the limit while adding.
        m_buffer.assign(static_cast<size_t>(m_root->serializedSize()), 0);
        m_root->serialize(m_buffer.data(), 0, 0);
        m_finished = true;
    }
    size = static_cast<uint32_t>(m_buffer.size());
    return m_buffer.data();
}
