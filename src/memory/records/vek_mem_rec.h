#pragma once

#include "memory/records/vek_rec_hdr.h"

#include <vector>

// A data record of a container tree: one block's payload, copied and padded with a zero byte to an
// even length (oddPad 1 then).
class CVekMemRec : public CVekRecHdr {
public:
    CVekMemRec(uint16_t key, const uint8_t* data, uint32_t size);
    ~CVekMemRec() override;

    // Appends a new data record at the end of this record's sibling chain.
    void addRecord(uint16_t key, const uint8_t* data, uint32_t size) override;

    // The payload size a block of size bytes takes: size rounded up to even.
    static uint64_t paddedSize(uint32_t size) { return (uint64_t(size) + 1) & ~uint64_t(1); }

protected:
    uint64_t ownSize() const override;
    uint32_t serializeOwn(uint8_t* buffer, uint32_t end, uint32_t indexPos) override;

private:
    std::vector<uint8_t> m_payload;
};
