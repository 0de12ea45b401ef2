// The decoder of the block compressor. Streams come from files and from the console, so every
// field is checked before it is used: reading never passes the stream, writing never passes the
// declared length, and a code table is only built from lengths that fill their code space exactly.
#include "memory/compressor/block_compressor.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_huffman.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace BlockCompressor;

constexpr int NC = kLiteralLengthCount;
constexpr int NP = kPositionClassCount;
constexpr int NT = kCodeLengthCount;
constexpr int kPtSize = NT > NP ? NT : NP;
constexpr int kLiteralTableBits = 12;
constexpr int kSmallTableBits = 8;

// Reads values most significant bit first. Past the end of the stream it reads zero bits and
// remembers that it did, so a caller checks overrun() instead of every read.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
        refill();
    }

    // At least n bits (n <= 57) are held afterwards.
    void ensure(int n)
    {
        if (m_bits < n) {
            refill();
        }
    }

    // The next n bits (n <= 32) without consuming them; ensure() first.
    uint32_t peek(int n) const { return n == 0 ? 0 : static_cast<uint32_t>(m_accumulator >> (64 - n)); }
    void skip(int n)
    {
        m_accumulator <<= n;
        m_bits -= n;
    }
    uint32_t get(int n)
    {
        ensure(n);
        const uint32_t value = peek(n);
        skip(n);
        return value;
    }

    // True once more bits were consumed than the stream holds.
    bool overrun() const { return uint64_t(m_next) * 8 - uint64_t(m_bits) > uint64_t(m_size) * 8; }

private:
    void refill()
    {
        while (m_bits <= 56) {
            const uint64_t byte = m_next < m_size ? m_data[m_next] : 0;
            ++m_next;
            m_accumulator |= byte << (56 - m_bits);
            m_bits += 8;
        }
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
    uint64_t m_accumulator = 0;
    int m_bits = 0;
};

// A canonical code for decoding: a direct table for codes up to tableBits long, and the canonical
// first-code search for the longer ones. A single-symbol alphabet decodes with no bits.
template <int TableBits, int AlphabetSize>
class DecodeTable {
public:
    void setSingle(int symbol)
    {
        m_single = true;
        m_symbol = symbol;
    }

    // False unless the lengths (each 0-16) form a complete prefix code.
    bool build(const uint8_t* lengths, int n)
    {
        m_single = false;
        std::array<int, kMaxCodeLength + 1> count{};
        for (int i = 0; i < n; ++i) {
            if (lengths[i] > kMaxCodeLength) {
                return false;
            }
            ++count[lengths[i]];
        }
        // The code space left after each length; negative is over-full, positive at the end
        // under-full. Both would make some bit patterns decode to nothing or to two symbols.
        int64_t left = 1;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            left = (left << 1) - count[static_cast<size_t>(length)];
            if (left < 0) {
                return false;
            }
        }
        if (left != 0) {
            return false;
        }
        std::array<uint32_t, kMaxCodeLength + 1> nextCode{};
        std::array<uint16_t, kMaxCodeLength + 1> nextIndex{};
        uint32_t code = 0;
        uint16_t index = 0;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            const auto l = static_cast<size_t>(length);
            code = (code + (length > 1 ? count[l - 1] : 0)) << (length > 1 ? 1 : 0);
            m_firstCode[l] = code;
            m_count[l] = static_cast<uint32_t>(count[l]);
            m_firstIndex[l] = index;
            nextCode[l] = code;
            nextIndex[l] = index;
            index = static_cast<uint16_t>(index + count[l]);
        }
        m_table.fill(0);
        for (int symbol = 0; symbol < n; ++symbol) {
            const int length = lengths[symbol];
            if (length == 0) {
                continue;
            }
            const auto l = static_cast<size_t>(length);
            m_sorted[nextIndex[l]++] = static_cast<uint16_t>(symbol);
            const uint32_t symbolCode = nextCode[l]++;
            if (length <= TableBits) {
                const uint32_t first = symbolCode << (TableBits - length);
                const uint32_t entries = 1u << (TableBits - length);
                const auto entry = static_cast<uint16_t>((length << 9) | symbol);
                for (uint32_t e = 0; e < entries; ++e) {
                    m_table[first + e] = entry;
                }
            }
        }
        return true;
    }

    // The next symbol; the reader must hold at least 16 bits.
    int decode(BitReader& in) const
    {
        if (m_single) {
            return m_symbol;
        }
        const uint16_t entry = m_table[in.peek(TableBits)];
        if (entry != 0) {
            in.skip(entry >> 9);
            return entry & 0x1FF;
        }
        const uint32_t bits = in.peek(kMaxCodeLength);
        for (int length = TableBits + 1; length <= kMaxCodeLength; ++length) {
            const auto l = static_cast<size_t>(length);
            const uint32_t code = bits >> (kMaxCodeLength - length);
            if (code >= m_firstCode[l] && code - m_firstCode[l] < m_count[l]) {
                in.skip(length);
                return m_sorted[m_firstIndex[l] + (code - m_firstCode[l])];
            }
        }
        return -1; // unreachable for a complete code
    }

private:
    static_assert(AlphabetSize <= 512, "symbols are kept in 9 bits of a table entry");

    bool m_single = true;
    int m_symbol = 0;
    std::array<uint16_t, size_t(1) << TableBits> m_table{}; // length << 9 | symbol; 0 = longer code
    std::array<uint32_t, kMaxCodeLength + 1> m_firstCode{};
    std::array<uint32_t, kMaxCodeLength + 1> m_count{};
    std::array<uint16_t, kMaxCodeLength + 1> m_firstIndex{};
    std::array<uint16_t, AlphabetSize> m_sorted{};
};

class Decoder {
public:
    Decoder(std::span<const uint8_t> stream, uint8_t* out, uint32_t length)
        : m_in(stream.data(), stream.size())
        , m_out(out)
        , m_length(length)
    {
    }

    int run()
    {
        uint32_t produced = 0;
        uint32_t blockLeft = 0;
        while (produced < m_length) {
            if (blockLeft == 0) {
                blockLeft = m_in.get(16);
                if (blockLeft == 0 || !readBlockHeader() || m_in.overrun()) {
                    return kMemErrBadData;
                }
            }
            --blockLeft;
            m_in.ensure(57);
            const int symbol = m_literals.decode(m_in);
            if (symbol < 0) {
                return kMemErrBadData;
            }
            if (symbol < 256) {
                m_out[produced++] = static_cast<uint8_t>(symbol);
                continue;
            }
            const uint32_t count = static_cast<uint32_t>(symbol - (256 - kMinMatch));
            const int cls = m_small.decode(m_in);
            if (cls < 0) {
                return kMemErrBadData;
            }
            uint32_t offset = 0;
            if (cls == 1) {
                offset = 1;
            } else if (cls > 1) {
                offset = (1u << (cls - 1)) + m_in.get(cls - 1);
            }
            const uint32_t distance = offset + 1;
            // The encoder never refers to bytes before the first one, nor beyond the length it
            // declared: such a match can only come from a damaged stream.
            if (distance > produced || count > m_length - produced) {
                return kMemErrBadData;
            }
            uint8_t* to = m_out + produced;
            const uint8_t* from = to - distance;
            if (distance >= count) {
                std::memcpy(to, from, count);
            } else {
                for (uint32_t i = 0; i < count; ++i) {
                    to[i] = from[i];
                }
            }
            produced += count;
        }
        return m_in.overrun() ? kMemErrBadData : kMemOk;
    }

private:
    bool readBlockHeader()
    {
        return readSmallCode(NT, kCodeLengthFieldBits, 3) && readLiteralLengths()
            && readSmallCode(NP, kPositionFieldBits, -1);
    }

    // The code-length code (special = 3: a 2-bit count of zero lengths follows the third length)
    // or the position code, into m_small.
    bool readSmallCode(int alphabet, int fieldBits, int special)
    {
        const int n = static_cast<int>(m_in.get(fieldBits));
        if (n == 0) {
            const int symbol = static_cast<int>(m_in.get(fieldBits));
            if (symbol >= alphabet) {
                return false;
            }
            m_small.setSingle(symbol);
            return true;
        }
        if (n > alphabet) {
            return false;
        }
        m_ptLen.fill(0);
        int i = 0;
        while (i < n) {
            m_in.ensure(32);
            int length = static_cast<int>(m_in.peek(3));
            m_in.skip(3);
            if (length == 7) {
                while (m_in.peek(1) != 0) {
                    m_in.skip(1);
                    if (++length > kMaxCodeLength) {
                        return false;
                    }
                }
                m_in.skip(1);
            }
            m_ptLen[static_cast<size_t>(i++)] = static_cast<uint8_t>(length);
            if (i == special) {
                // Zero lengths are what the array already holds; at most positions 3-5.
                i += static_cast<int>(m_in.get(2));
            }
        }
        return m_small.build(m_ptLen.data(), alphabet);
    }

    bool readLiteralLengths()
    {
        const int n = static_cast<int>(m_in.get(kLiteralLengthFieldBits));
        if (n == 0) {
            const int symbol = static_cast<int>(m_in.get(kLiteralLengthFieldBits));
            if (symbol >= NC) {
                return false;
            }
            m_literals.setSingle(symbol);
            return true;
        }
        if (n > NC) {
            return false;
        }
        m_cLen.fill(0);
        int i = 0;
        while (i < n) {
            m_in.ensure(32);
            const int symbol = m_small.decode(m_in);
            if (symbol < 0) {
                return false;
            }
            if (symbol > 2) {
                m_cLen[static_cast<size_t>(i++)] = static_cast<uint8_t>(symbol - 2);
                continue;
            }
            int run = 1;
            if (symbol == 1) {
                run = static_cast<int>(m_in.get(4)) + 3;
            } else if (symbol == 2) {
                run = static_cast<int>(m_in.get(kLiteralLengthFieldBits)) + 20;
            }
            if (run > NC - i) {
                return false;
            }
            i += run;
        }
        return m_literals.build(m_cLen.data(), NC);
    }

    BitReader m_in;
    uint8_t* m_out;
    uint32_t m_length;
    DecodeTable<kLiteralTableBits, NC> m_literals;
    // The code-length code while a block header is read, then the block's position code.
    DecodeTable<kSmallTableBits, kPtSize> m_small;
    std::array<uint8_t, NC> m_cLen{};
    std::array<uint8_t, kPtSize> m_ptLen{};
};

} // namespace

int64_t expandBlock(std::span<const uint8_t> stream, std::span<uint8_t> out)
{
    if (stream.size() < kLengthFieldSize) {
        return kMemErrBadData;
    }
    const uint32_t length = MemoryHelpers::readBE32(stream.data());
    if (length == 0) {
        return 0;
    }
    if (out.size() < length) {
        return kMemErrBufferSize;
    }
    std::unique_ptr<Decoder> decoder;
    try {
        decoder = std::make_unique<Decoder>(stream.subspan(kLengthFieldSize), out.data(), length);
    } catch (const std::bad_alloc&) {
        return kMemErrBufferSize;
    }
    const int result = decoder->run();
    return result == kMemOk ? int64_t(length) : int64_t(result);
}
