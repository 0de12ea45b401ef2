// The encoder of the block compressor. The stream must match the console's byte for byte, so the
// match finder, the lazy evaluation, the block framing and the code construction below follow the
// format exactly; none of them is free to be "improved".
#include "memory/compressor/block_compressor.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_huffman.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace BlockCompressor;

constexpr int kDictSize = kWindowSize;                       // 1024
constexpr int kTextSize = 2 * kDictSize + kMaxMatch;         // 2303
constexpr int kFirstPosition = kDictSize + kMaxMatch;        // 1279: where the first input lands
constexpr int kNil = 0;
constexpr int kHashBase = 2 * kDictSize;                     // 2048
constexpr int kHashBits = 12;
constexpr int kMaxHash = kHashBase + (1 << kHashBits) - 1;
constexpr int kBlank = 0x20;

constexpr int NC = kLiteralLengthCount;
constexpr int NP = kPositionClassCount;
constexpr int NT = kCodeLengthCount;
constexpr int kPtSize = NT > NP ? NT : NP;

// Writes values most significant bit first into the bytes of out; refuses to write past its end.
class BitWriter {
public:
    BitWriter(uint8_t* out, size_t capacity)
        : m_out(out)
        , m_capacity(capacity)
    {
    }

    // The low n bits of value (n <= 16; value < 2^n).
    void put(int n, uint32_t value)
    {
        m_accumulator = (m_accumulator << n) | value;
        m_bits += n;
        if (m_bits >= 32) {
            m_bits -= 32;
            emit32(static_cast<uint32_t>(m_accumulator >> m_bits));
            m_accumulator &= (uint64_t(1) << m_bits) - 1;
        }
    }

    // Writes the whole bytes still held; bits that do not fill a byte are dropped, as the format
    // ends (the writer has appended 16 zero bits before).
    void flushWholeBytes()
    {
        while (m_bits >= 8) {
            m_bits -= 8;
            emit(static_cast<uint8_t>(m_accumulator >> m_bits));
        }
        m_accumulator &= (uint64_t(1) << m_bits) - 1;
    }

    size_t written() const { return m_written; }
    bool overflowed() const { return m_overflow; }

private:
    void emit32(uint32_t value)
    {
        if (m_capacity - m_written >= 4) {
            MemoryHelpers::writeBE32(m_out + m_written, value);
            m_written += 4;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            emit(static_cast<uint8_t>(value >> shift));
        }
    }

    void emit(uint8_t byte)
    {
        if (m_written < m_capacity) {
            m_out[m_written++] = byte;
        } else {
            m_overflow = true;
        }
    }

    uint8_t* m_out;
    size_t m_capacity;
    size_t m_written = 0;
    uint64_t m_accumulator = 0;
    int m_bits = 0;
    bool m_overflow = false;
};

// The working store of one compressBlock call: the sliding text, the match trie, the symbol buffer
// and the code tables.
//
// The trie is the sliding-dictionary trie of the format: nodes 1-1023 are inner nodes (kept on a
// free list through next), 1024-1279 the roots for the first byte, and leaves are numbered by their
// position in the text, 1024-2047. Children of node q hang in the hash chain headed at
// next[hash(q, c)] for byte c. An inner node keeps its level (common prefix length), its child
// count and the last position that passed through it (positionOf); a position at or beyond pos
// stands for the position 1024 lower (the text moved down since).
class Encoder {
public:
    Encoder(std::span<const uint8_t> input, uint8_t* out, size_t capacity)
        : m_input(input)
        , m_writer(out, capacity)
    {
    }

    void run()
    {
        initSlide();
        std::fill(m_text.begin() + kFirstPosition, m_text.end(), uint8_t(kBlank));
        m_remainder = readInput(kFirstPosition, kDictSize);
        m_matchLength = 0;
        m_pos = kFirstPosition;
        insertNode();
        while (m_remainder > 0 && !m_writer.overflowed()) {
            const int lastLength = m_matchLength;
            const int lastPosition = m_matchPosition;
            nextMatch();
            if (m_matchLength > m_remainder) {
                m_matchLength = m_remainder;
            }
            // One-step lazy evaluation: a match is used only when the next position does not
            // offer a longer one.
            if (m_matchLength > lastLength || lastLength < kMinMatch) {
                output(m_text[static_cast<size_t>(m_pos - 1)], 0);
            } else {
                output(static_cast<unsigned>(lastLength + 256 - kMinMatch),
                       static_cast<unsigned>(m_pos - lastPosition - 2) & (kDictSize - 1));
                for (int k = lastLength - 1; k > 0; --k) {
                    nextMatch();
                }
                if (m_matchLength > m_remainder) {
                    m_matchLength = m_remainder;
                }
            }
        }
        sendBlock();
        m_writer.put(16, 0);
        m_writer.flushWholeBytes();
    }

    const BitWriter& writer() const { return m_writer; }

private:
    // Which chain holds the child of q for byte c. Lookups are by (q, c), which is unique in the
    // trie, so the chains' layout cannot change a match; a well-spread hash keeps them short.
    static constexpr int hash(int q, int c)
    {
        return kHashBase + static_cast<int>((static_cast<uint32_t>(q << 8 | c) * 2654435761u) >> (32 - kHashBits));
    }

    int readInput(int at, int count)
    {
        const size_t available = m_input.size() - m_consumed;
        const int n = static_cast<int>(std::min<size_t>(available, static_cast<size_t>(count)));
        if (n > 0) {
            std::memcpy(&m_text[static_cast<size_t>(at)], m_input.data() + m_consumed, static_cast<size_t>(n));
            m_consumed += static_cast<size_t>(n);
        }
        return n;
    }

    // ---- Match finder --------------------------------------------------------------------------

    void initSlide()
    {
        for (int i = kDictSize; i <= kDictSize + 255; ++i) {
            m_level[static_cast<size_t>(i)] = 1;
        }
        for (int i = kDictSize; i < 2 * kDictSize; ++i) {
            m_parent[static_cast<size_t>(i)] = kNil;
        }
        m_avail = 1;
        for (int i = 1; i < kDictSize - 1; ++i) {
            m_next[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
        }
        m_next[kDictSize - 1] = kNil;
        for (int i = kHashBase; i <= kMaxHash; ++i) {
            m_next[static_cast<size_t>(i)] = kNil;
        }
    }

    // q's child for byte c, kNil when there is none. parent[kNil] is the sentinel ending the chain.
    int child(int q, int c)
    {
        int r = m_next[static_cast<size_t>(hash(q, c))];
        m_parent[kNil] = static_cast<int16_t>(q);
        while (m_parent[static_cast<size_t>(r)] != q) {
            r = m_next[static_cast<size_t>(r)];
        }
        return r;
    }

    void makeChild(int q, int c, int r)
    {
        const int h = hash(q, c);
        const int t = m_next[static_cast<size_t>(h)];
        m_next[static_cast<size_t>(h)] = static_cast<int16_t>(r);
        m_next[static_cast<size_t>(r)] = static_cast<int16_t>(t);
        m_prev[static_cast<size_t>(t)] = static_cast<int16_t>(r);
        m_prev[static_cast<size_t>(r)] = static_cast<int16_t>(h);
        m_parent[static_cast<size_t>(r)] = static_cast<int16_t>(q);
        ++m_childCount[static_cast<size_t>(q)];
    }

    // A new inner node at the mismatch level takes old's place and gets old and pos as children.
    void split(int old)
    {
        const int node = m_avail;
        m_avail = m_next[static_cast<size_t>(node)];
        m_childCount[static_cast<size_t>(node)] = 0;
        int t = m_prev[static_cast<size_t>(old)];
        m_prev[static_cast<size_t>(node)] = static_cast<int16_t>(t);
        m_next[static_cast<size_t>(t)] = static_cast<int16_t>(node);
        t = m_next[static_cast<size_t>(old)];
        m_next[static_cast<size_t>(node)] = static_cast<int16_t>(t);
        m_prev[static_cast<size_t>(t)] = static_cast<int16_t>(node);
        m_parent[static_cast<size_t>(node)] = m_parent[static_cast<size_t>(old)];
        m_level[static_cast<size_t>(node)] = static_cast<uint8_t>(m_matchLength);
        m_onLatestPath[static_cast<size_t>(node)] = 0;
        makeChild(node, m_text[static_cast<size_t>(m_matchPosition + m_matchLength)], old);
        makeChild(node, m_text[static_cast<size_t>(m_pos + m_matchLength)], m_pos);
    }

    // Inserts position pos and leaves the longest match in matchLength / matchPosition.
    void insertNode()
    {
        searchAndInsert();
        promoteLatestPath();
    }

    // The last position that passed through an inner node.
    int positionOf(int node) const
    {
        return m_onLatestPath[static_cast<size_t>(node)] ? m_latestPosition : m_position[static_cast<size_t>(node)];
    }

    // After pos is inserted, every inner node on its path from the root has pos as its last
    // position. Stamping the whole path each time costs its depth, and a run of equal bytes builds
    // a path as deep as the run; so the latest path is kept as flagged nodes that read the latest
    // position, and only the part where the new path leaves the previous one is touched: new nodes
    // are flagged up to the first flagged one (where the paths meet), and the previous path's
    // nodes below that point are given its position and unflagged.
    void promoteLatestPath()
    {
        if (++m_generation == 0) { // only after 2^32 insertions, but then the old marks must not match
            m_flaggedIn.fill(0);
            m_generation = 1;
        }
        int meeting = -1;
        for (int t = m_parent[static_cast<size_t>(m_pos)]; t < kDictSize; t = m_parent[static_cast<size_t>(t)]) {
            if (m_onLatestPath[static_cast<size_t>(t)]) {
                meeting = t;
                break;
            }
            m_onLatestPath[static_cast<size_t>(t)] = 1;
            m_flaggedIn[static_cast<size_t>(t)] = m_generation;
        }
        // A node split off the previous path during this insertion is on both paths: it was
        // flagged just now, so the walk up the previous path stops there too. A previous leaf
        // replaced by pos has no parent any more: its path is the new one.
        if (m_latestLeaf != kNil) {
            for (int u = m_parent[static_cast<size_t>(m_latestLeaf)];
                 u != kNil && u < kDictSize && u != meeting && m_flaggedIn[static_cast<size_t>(u)] != m_generation;
                 u = m_parent[static_cast<size_t>(u)]) {
                m_onLatestPath[static_cast<size_t>(u)] = 0;
                m_position[static_cast<size_t>(u)] = static_cast<int16_t>(m_latestPosition);
            }
        }
        m_latestPosition = m_pos;
        m_latestLeaf = m_pos;
    }

    void searchAndInsert()
    {
        int q;
        int r;
        if (m_matchLength >= 4) {
            // The previous position matched matchLength bytes, so this one matches at least one
            // fewer at the next position: resume below the deepest ancestor of that leaf (or of the
            // leaf that replaced it) whose level is below that.
            --m_matchLength;
            r = (m_matchPosition + 1) | kDictSize;
            while ((q = m_parent[static_cast<size_t>(r)]) == kNil) {
                r = m_next[static_cast<size_t>(r)];
            }
            while (m_level[static_cast<size_t>(q)] >= m_matchLength) {
                r = q;
                q = m_parent[static_cast<size_t>(q)];
            }
        } else {
            q = m_text[static_cast<size_t>(m_pos)] + kDictSize;
            const int c = m_text[static_cast<size_t>(m_pos) + 1];
            if ((r = child(q, c)) == kNil) {
                makeChild(q, c, m_pos);
                m_matchLength = 1;
                return;
            }
            m_matchLength = 2;
        }
        for (;;) {
            int limit;
            if (r >= kDictSize) {
                limit = kMaxMatch;
                m_matchPosition = r;
            } else {
                limit = m_level[static_cast<size_t>(r)];
                m_matchPosition = positionOf(r);
            }
            if (m_matchPosition >= m_pos) {
                m_matchPosition -= kDictSize;
            }
            const uint8_t* t1 = &m_text[static_cast<size_t>(m_pos + m_matchLength)];
            const uint8_t* t2 = &m_text[static_cast<size_t>(m_matchPosition + m_matchLength)];
            while (m_matchLength < limit) {
                if (*t1 != *t2) {
                    split(r);
                    return;
                }
                ++m_matchLength;
                ++t1;
                ++t2;
            }
            if (m_matchLength >= kMaxMatch) {
                break;
            }
            q = r;
            if ((r = child(q, *t1)) == kNil) {
                makeChild(q, *t1, m_pos);
                return;
            }
            ++m_matchLength;
        }
        // A leaf with 255 equal bytes: pos replaces it; the old leaf's next points at its successor.
        int t = m_prev[static_cast<size_t>(r)];
        m_prev[static_cast<size_t>(m_pos)] = static_cast<int16_t>(t);
        m_next[static_cast<size_t>(t)] = static_cast<int16_t>(m_pos);
        t = m_next[static_cast<size_t>(r)];
        m_next[static_cast<size_t>(m_pos)] = static_cast<int16_t>(t);
        m_prev[static_cast<size_t>(t)] = static_cast<int16_t>(m_pos);
        m_parent[static_cast<size_t>(m_pos)] = static_cast<int16_t>(q);
        m_parent[static_cast<size_t>(r)] = kNil;
        m_next[static_cast<size_t>(r)] = static_cast<int16_t>(m_pos);
    }

    // Removes the leaf of pos (the position 1024 back); an inner node left with one child gives its
    // place to that child and returns to the free list.
    void deleteNode()
    {
        if (m_parent[static_cast<size_t>(m_pos)] == kNil) {
            return;
        }
        int r = m_prev[static_cast<size_t>(m_pos)];
        int s = m_next[static_cast<size_t>(m_pos)];
        m_next[static_cast<size_t>(r)] = static_cast<int16_t>(s);
        m_prev[static_cast<size_t>(s)] = static_cast<int16_t>(r);
        r = m_parent[static_cast<size_t>(m_pos)];
        m_parent[static_cast<size_t>(m_pos)] = kNil;
        if (r >= kDictSize || --m_childCount[static_cast<size_t>(r)] > 1) {
            return;
        }
        int t = positionOf(r);
        if (t >= m_pos) {
            t -= kDictSize;
        }
        s = child(r, m_text[static_cast<size_t>(t + m_level[static_cast<size_t>(r)])]);
        t = m_prev[static_cast<size_t>(s)];
        int u = m_next[static_cast<size_t>(s)];
        m_next[static_cast<size_t>(t)] = static_cast<int16_t>(u);
        m_prev[static_cast<size_t>(u)] = static_cast<int16_t>(t);
        t = m_prev[static_cast<size_t>(r)];
        m_next[static_cast<size_t>(t)] = static_cast<int16_t>(s);
        m_prev[static_cast<size_t>(s)] = static_cast<int16_t>(t);
        t = m_next[static_cast<size_t>(r)];
        m_prev[static_cast<size_t>(t)] = static_cast<int16_t>(s);
        m_next[static_cast<size_t>(s)] = static_cast<int16_t>(t);
        m_parent[static_cast<size_t>(s)] = m_parent[static_cast<size_t>(r)];
        m_parent[static_cast<size_t>(r)] = kNil;
        m_onLatestPath[static_cast<size_t>(r)] = 0;
        m_next[static_cast<size_t>(r)] = static_cast<int16_t>(m_avail);
        m_avail = r;
    }

    // Moves on one position; the text moves down by 1024 when pos reaches 2048 and the freed end
    // is refilled from the input (bytes beyond the input keep what they held).
    void nextMatch()
    {
        --m_remainder;
        if (++m_pos == 2 * kDictSize) {
            std::memmove(&m_text[0], &m_text[kDictSize], kDictSize + kMaxMatch);
            m_remainder += readInput(kDictSize + kMaxMatch, kDictSize);
            m_pos = kDictSize;
        }
        deleteNode();
        insertNode();
    }

    // ---- Symbol buffer and block coding --------------------------------------------------------

    // Buffers one symbol. Groups of eight symbols follow a flag byte (bit 7 for the first; a set bit
    // marks a match, which takes its length byte and the offset high byte first). The block is
    // coded when a new group would start at or beyond the limit.
    void output(unsigned symbol, unsigned offset)
    {
        if ((m_outputMask >>= 1) == 0) {
            m_outputMask = 0x80;
            if (m_outputPos >= static_cast<unsigned>(kBlockBufferLimit)) {
                sendBlock();
                m_outputPos = 0;
            }
            m_flagPos = m_outputPos++;
            m_buffer[m_flagPos] = 0;
        }
        m_buffer[m_outputPos++] = static_cast<uint8_t>(symbol);
        ++m_cFreq[symbol];
        if (symbol >= 256) {
            m_buffer[m_flagPos] |= static_cast<uint8_t>(m_outputMask);
            m_buffer[m_outputPos++] = static_cast<uint8_t>(offset >> 8);
            m_buffer[m_outputPos++] = static_cast<uint8_t>(offset);
            ++m_pFreq[static_cast<size_t>(positionClass(offset))];
        }
    }

    static int positionClass(unsigned offset)
    {
        int bits = 0;
        while (offset != 0) {
            offset >>= 1;
            ++bits;
        }
        return bits;
    }

    // Code-length symbol counts for the literal/length lengths that writeLiteralLengths will send.
    void countCodeLengthFrequencies()
    {
        std::fill_n(m_tFreq.begin(), NT, uint16_t(0));
        int n = NC;
        while (n > 0 && m_cLen[static_cast<size_t>(n) - 1] == 0) {
            --n;
        }
        int i = 0;
        while (i < n) {
            const int k = m_cLen[static_cast<size_t>(i++)];
            if (k == 0) {
                int count = 1;
                while (i < n && m_cLen[static_cast<size_t>(i)] == 0) {
                    ++i;
                    ++count;
                }
                if (count <= 2) {
                    m_tFreq[0] = static_cast<uint16_t>(m_tFreq[0] + count);
                } else if (count <= 18) {
                    ++m_tFreq[1];
                } else if (count == 19) {
                    ++m_tFreq[0];
                    ++m_tFreq[1];
                } else {
                    ++m_tFreq[2];
                }
            } else {
                ++m_tFreq[static_cast<size_t>(k) + 2];
            }
        }
    }

    // Lengths of the code-length or position code: 3 bits for 0-6, else k - 4 one bits and a zero;
    // after the third length (when special is 3) a 2-bit count of the zero lengths that follow.
    void writeCodeLengths(int n, int fieldBits, int special)
    {
        while (n > 0 && m_ptLen[static_cast<size_t>(n) - 1] == 0) {
            --n;
        }
        m_writer.put(fieldBits, static_cast<uint32_t>(n));
        int i = 0;
        while (i < n) {
            const int k = m_ptLen[static_cast<size_t>(i++)];
            if (k <= 6) {
                m_writer.put(3, static_cast<uint32_t>(k));
            } else {
                m_writer.put(k - 3, (1u << (k - 3)) - 2);
            }
            if (i == special) {
                while (i < 6 && m_ptLen[static_cast<size_t>(i)] == 0) {
                    ++i;
                }
                m_writer.put(2, static_cast<uint32_t>(i - 3) & 3);
            }
        }
    }

    void putCodeLengthSymbol(int symbol)
    {
        m_writer.put(m_ptLen[static_cast<size_t>(symbol)], m_ptCode[static_cast<size_t>(symbol)]);
    }

    void writeLiteralLengths()
    {
        int n = NC;
        while (n > 0 && m_cLen[static_cast<size_t>(n) - 1] == 0) {
            --n;
        }
        m_writer.put(kLiteralLengthFieldBits, static_cast<uint32_t>(n));
        int i = 0;
        while (i < n) {
            const int k = m_cLen[static_cast<size_t>(i++)];
            if (k == 0) {
                int count = 1;
                while (i < n && m_cLen[static_cast<size_t>(i)] == 0) {
                    ++i;
                    ++count;
                }
                if (count <= 2) {
                    for (int z = 0; z < count; ++z) {
                        putCodeLengthSymbol(0);
                    }
                } else if (count <= 18) {
                    putCodeLengthSymbol(1);
                    m_writer.put(4, static_cast<uint32_t>(count - 3));
                } else if (count == 19) {
                    putCodeLengthSymbol(0);
                    putCodeLengthSymbol(1);
                    m_writer.put(4, 15);
                } else {
                    putCodeLengthSymbol(2);
                    m_writer.put(kLiteralLengthFieldBits, static_cast<uint32_t>(count - 20));
                }
            } else {
                putCodeLengthSymbol(k + 2);
            }
        }
    }

    void encodePosition(unsigned offset)
    {
        const int cls = positionClass(offset);
        putCodeLengthSymbol(cls);
        if (cls > 1) {
            m_writer.put(cls - 1, offset & (0xFFFFu >> (17 - cls)));
        }
    }

    void sendBlock()
    {
        int root = Huffman::makeTree(NC, m_cFreq.data(), m_cLen.data(), m_cCode.data(), m_tree);
        const unsigned size = m_cFreq[static_cast<size_t>(root)];
        m_writer.put(16, size);
        if (root >= NC) {
            countCodeLengthFrequencies();
            root = Huffman::makeTree(NT, m_tFreq.data(), m_ptLen.data(), m_ptCode.data(), m_tree);
            if (root >= NT) {
                writeCodeLengths(NT, kCodeLengthFieldBits, 3);
            } else {
                m_writer.put(kCodeLengthFieldBits, 0);
                m_writer.put(kCodeLengthFieldBits, static_cast<uint32_t>(root));
            }
            writeLiteralLengths();
        } else {
            m_writer.put(kCodeLengthFieldBits, 0);
            m_writer.put(kCodeLengthFieldBits, 0);
            m_writer.put(kLiteralLengthFieldBits, 0);
            m_writer.put(kLiteralLengthFieldBits, static_cast<uint32_t>(root));
        }
        root = Huffman::makeTree(NP, m_pFreq.data(), m_ptLen.data(), m_ptCode.data(), m_tree);
        if (root >= NP) {
            writeCodeLengths(NP, kPositionFieldBits, -1);
        } else {
            m_writer.put(kPositionFieldBits, 0);
            m_writer.put(kPositionFieldBits, static_cast<uint32_t>(root));
        }
        unsigned pos = 0;
        unsigned flags = 0;
        for (unsigned i = 0; i < size; ++i) {
            if (i % 8 == 0) {
                flags = m_buffer[pos++];
            } else {
                flags <<= 1;
            }
            if ((flags & 0x80) != 0) {
                const unsigned symbol = m_buffer[pos++] + 256u;
                m_writer.put(m_cLen[symbol], m_cCode[symbol]);
                unsigned offset = unsigned(m_buffer[pos++]) << 8;
                offset += m_buffer[pos++];
                encodePosition(offset);
            } else {
                const unsigned symbol = m_buffer[pos++];
                m_writer.put(m_cLen[symbol], m_cCode[symbol]);
            }
        }
        std::fill_n(m_cFreq.begin(), NC, uint16_t(0));
        std::fill_n(m_pFreq.begin(), NP, uint16_t(0));
    }

    std::span<const uint8_t> m_input;
    size_t m_consumed = 0;
    BitWriter m_writer;

    std::array<uint8_t, kTextSize> m_text{};
    std::array<uint8_t, kDictSize + 256> m_level{};
    std::array<uint16_t, kDictSize + 256> m_childCount{};
    std::array<int16_t, kDictSize> m_position{};
    std::array<int16_t, 2 * kDictSize> m_parent{};
    std::array<int16_t, 2 * kDictSize> m_prev{};
    std::array<int16_t, kMaxHash + 1> m_next{};
    // The latest path: flagged inner nodes read m_latestPosition instead of m_position.
    std::array<uint8_t, kDictSize> m_onLatestPath{};
    std::array<uint32_t, kDictSize> m_flaggedIn{};
    uint32_t m_generation = 0;
    int m_latestPosition = 0;
    int m_latestLeaf = kNil;
    int m_pos = 0;
    int m_matchPosition = 0;
    int m_matchLength = 0;
    int m_avail = 1;
    int m_remainder = 0;

    std::array<uint8_t, kBlockBufferSize> m_buffer{};
    unsigned m_outputPos = 0;
    unsigned m_outputMask = 0;
    unsigned m_flagPos = 0;
    std::array<uint16_t, 2 * NC - 1> m_cFreq{};
    std::array<uint16_t, 2 * NP - 1> m_pFreq{};
    std::array<uint16_t, 2 * NT - 1> m_tFreq{};
    std::array<uint8_t, NC> m_cLen{};
    std::array<uint16_t, NC> m_cCode{};
    std::array<uint8_t, kPtSize> m_ptLen{};
    std::array<uint16_t, kPtSize> m_ptCode{};
    Huffman::TreeWork m_tree;
};

} // namespace

namespace BlockCompressor {

size_t compressBound(size_t length)
{
    // Symbols take at most 16 bits per input byte (a literal's code; a match of n >= 3 bytes takes
    // at most 41 bits); a block header takes at most 1072 bytes; every block but the last covers
    // more than 1024 input bytes; the end adds 16 zero bits.
    return kLengthFieldSize + 2 * length + 1072 * (length / kWindowSize + 1) + 3;
}

uint32_t declaredLength(std::span<const uint8_t> stream)
{
    return stream.size() < kLengthFieldSize ? 0 : MemoryHelpers::readBE32(stream.data());
}

} // namespace BlockCompressor

int64_t compressBlock(std::span<const uint8_t> input, std::span<uint8_t> out)
{
    if (input.size() > 0xFFFFFFFFu) {
        return kMemErrRange;
    }
    if (out.size() < kLengthFieldSize) {
        return kMemErrBufferSize;
    }
    MemoryHelpers::writeBE32(out.data(), static_cast<uint32_t>(input.size()));
    if (input.empty()) {
        return 0;
    }
    std::unique_ptr<Encoder> encoder;
    try {
        encoder = std::make_unique<Encoder>(input, out.data() + kLengthFieldSize, out.size() - kLengthFieldSize);
    } catch (const std::bad_alloc&) {
        return kMemErrBufferSize;
    }
    encoder->run();
    if (encoder->writer().overflowed()) {
        return kMemErrBufferSize;
    }
    return static_cast<int64_t>(kLengthFieldSize + encoder->writer().written());
}
