/*
 * Keeps one heap block of bytes and its length. write() replaces the block only with a freshly
 * allocated copy, and read() hands it out by copy. Moves and swap pass the block on without
 * copying, and roundedSize reports the space the block takes in whole granules.
 */
#include "memory/automix/automix_blob.h"

#include "memory/base/mem_result.h"

#include <cstring>
#include <new>
#include <utility>

AutomixBlob::AutomixBlob(uint32_t granularity)
    : m_granularity(granularity == 0 ? kDefaultGranularity : granularity)
{
}

AutomixBlob::AutomixBlob(AutomixBlob&& other) noexcept
    : m_size(std::exchange(other.m_size, 0))
    , m_data(std::move(other.m_data))
    , m_granularity(other.m_granularity)
{
}

AutomixBlob& AutomixBlob::operator=(AutomixBlob&& other) noexcept
{
    if (this != &other) {
        m_size = std::exchange(other.m_size, 0);
        m_data = std::move(other.m_data);
        m_granularity = other.m_granularity;
    }
    return *this;
}

int AutomixBlob::read(uint8_t* out, uint32_t length) const
{
    if (out == nullptr || length == 0) {
        return kMemErrRange;
    }
    if (isEmpty()) {
        return kMemErrNoData;
    }
    // Reading fewer bytes than are stored is allowed; only the first length bytes are copied.
    if (m_size < length) {
        return kMemErrSize;
    }
    std::memcpy(out, m_data.get(), length);
    return kMemOk;
}

int AutomixBlob::write(const uint8_t* source, uint32_t length)
{
    if (source == nullptr || length == 0) {
        return kMemErrRange;
    }
    // Allocated before the old content goes, so that a failed allocation changes nothing.
    std::unique_ptr<uint8_t[]> copy;
    try {
        copy.reset(new uint8_t[length]);
    } catch (const std::bad_alloc&) {
        return kMemErrBufferSize;
    }
    std::memcpy(copy.get(), source, length);
    m_data = std::move(copy);
    m_size = length;
    return kMemOk;
}

void AutomixBlob::clear()
{
    m_data.reset();
    m_size = 0;
}

uint64_t AutomixBlob::roundedSize() const
{
    if (isEmpty()) {
        return 0;
    }
    // Computed in 64 bits so a size near the uint32 limit plus the granularity does not wrap. Size
    // 1500 with granularity 1024 gives (1500 + 1023) / 1024 = 2 granules, so 2048.
    return (uint64_t(m_size) + m_granularity - 1) / m_granularity * m_granularity;
}

void AutomixBlob::swap(AutomixBlob& other) noexcept
{
    std::swap(m_size, other.m_size);
    std::swap(m_data, other.m_data);
    // The granularity travels with the data.
    std::swap(m_granularity, other.m_granularity);
}
