#pragma once

#include <cstdint>
#include <memory>

// The owner of one block of bytes: a stored automix slot (compressed) or the current automix data
// (expanded). Empty when it holds no bytes. Move-only: a copy is made explicitly with write().
class AutomixBlob {
public:
    // The automix store rounds a blob's size up to a multiple of this when it adds up used space.
    static constexpr uint32_t kDefaultGranularity = 1024;

    AutomixBlob() = default;
    explicit AutomixBlob(uint32_t granularity);
    ~AutomixBlob() = default;

    AutomixBlob(const AutomixBlob&) = delete;
    AutomixBlob& operator=(const AutomixBlob&) = delete;
    AutomixBlob(AutomixBlob&& other) noexcept;
    AutomixBlob& operator=(AutomixBlob&& other) noexcept;

    // Copies the first length bytes of the blob into out. kMemErrRange for no out or length 0,
    // kMemErrNoData for an empty blob, kMemErrSize when the blob holds fewer than length bytes.
    int read(uint8_t* out, uint32_t length) const;
    // Replaces the content by a copy of length bytes. kMemErrRange for no source or length 0, and
    // kMemErrBufferSize when the copy cannot be allocated; a refused write leaves the blob as it was.
    int write(const uint8_t* source, uint32_t length);
    // Frees the data; size 0.
    void clear();

    uint32_t size() const { return m_size; }
    // nullptr when empty.
    const uint8_t* data() const { return m_data.get(); }
    bool isEmpty() const { return m_size == 0 || !m_data; }
    uint32_t granularity() const { return m_granularity; }
    // The size rounded up to a whole number of granules (0 when empty).
    uint64_t roundedSize() const;

    void swap(AutomixBlob& other) noexcept;

private:
    uint32_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_granularity = kDefaultGranularity;
};
