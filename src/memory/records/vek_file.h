#pragma once

#include "memory/records/vek_rec_hdr.h"

// A file record of a container tree: the file header and the file's children (data records in a
// leaf, leaf files in a root), written after the file's index record in the order they were added.
class CVekFile : public CVekRecHdr {
public:
    // A root for data type 0 (flags 0x80), a leaf otherwise. Its own index key is its data type.
    CVekFile(uint16_t id, int dataType);
    ~CVekFile() override;

    // Appends a new data record as the last child.
    void addRecord(uint16_t key, const uint8_t* data, uint32_t size) override;
    // Appends a leaf file as the last child of a root; it becomes the sub-file that takes the next
    // blocks of its data type.
    void addSubFile(std::unique_ptr<CVekFile> file);

    uint16_t version() const { return m_version; }
    int dataType() const { return m_dataType; }
    uint8_t flags() const { return m_flags; }
    uint16_t count() const { return m_count; }
    uint16_t id() const { return m_id; }
    bool isRoot() const { return m_dataType == VekFormat::kRootDataType; }
    // The sub-file that was opened last (a root), or nullptr.
    CVekFile* lastSubFile() const { return m_lastSubFile; }
    // The number of children a file can index.
    static constexpr uint32_t kMaxChildren = 0xFFFF;

protected:
    uint64_t ownSize() const override;
    uint32_t serializeOwn(uint8_t* buffer, uint32_t end, uint32_t indexPos) override;

private:
    void appendChild(std::unique_ptr<CVekRecHdr> child);

    uint16_t m_version = VekFormat::kFileVersion;
    int m_dataType;
    uint8_t m_flags;
    uint16_t m_count = 0;
    uint16_t m_id;
    std::unique_ptr<CVekRecHdr> m_firstChild;
    CVekRecHdr* m_lastChild = nullptr;
    CVekFile* m_lastSubFile = nullptr;
};
