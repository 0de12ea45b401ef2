// The encoder of the block compressor. The stream must match the console's byte for byte, so the
// match chosen at each position (the longest, up to 255 bytes, compared over the sliding text
// including the bytes behind the input; the nearest of equal length), the lazy evaluation, the block
// framing and the code construction below follow the format exactly; none of them is free to be
// "improved". How the match is found is free, as long as it finds that one.
#include "memory/compressor/block_compressor.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_huffman.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace BlockCompressor;

constexpr int kDictSize = kWindowSize;                       // 1024
constexpr int kTextSize = 2 * kDictSize + kMaxMatch;         // 2303
constexpr int kFirstPosition = kDictSize + kMaxMatch;        // 1279: where the first input lands
constexpr int kHashBits = 12;
// The chains by first three bytes get more heads for a long input, so that the head of a position
// that repeats nothing is seldom in the window: the search then ends at once, and predictably.
// A short input keeps the smaller table, which is cleared for every call.
constexpr int kLongInputHashBits = 14;
constexpr size_t kLongInput = 4096;
constexpr int kBlank = 0x20;

constexpr int NC = kLiteralLengthCount;
constexpr int NP = kPositionClassCount;
constexpr int NT = kCodeLengthCount;
constexpr int kPtSize = NT > NP ? NT : NP;

// Writes values most significant bit first into the bytes of out; refuses to write past its end.
class BitWriter {
public:
    // The state that changes with every value, taken into a local of a loop that writes many values
    // so that it stays in registers (the stores into out could alias the members). The low count
    // bits of the accumulator are not yet written; the bits above them are stale.
    struct Pending {
        uint64_t accumulator;
        int count;
        uint8_t* at;
        uint8_t* end;
    };

    BitWriter(uint8_t* out, size_t capacity)
        : m_out(out)
        , m_pending{0, 0, out, out + capacity}
    {
    }

    Pending take() const { return m_pending; }
    void give(const Pending& pending) { m_pending = pending; }

    // The low n bits of value (n <= 16; value < 2^n).
    void put(int n, uint32_t value) { put(m_pending, n, value); }

    [[gnu::always_inline]] void put(Pending& pending, int n, uint32_t value)
    {
        pending.accumulator = (pending.accumulator << n) | value;
        pending.count += n;
        if (pending.count >= 32) {
            pending.count -= 32;
            emit32(pending, static_cast<uint32_t>(pending.accumulator >> pending.count));
        }
    }

    // Two values of at most 16 bits each, written as put(n1, value1) then put(n2, value2) would.
    [[gnu::always_inline]] void put2(Pending& pending, int n1, uint32_t value1, int n2, uint32_t value2)
    {
        pending.accumulator = (((pending.accumulator << n1) | value1) << n2) | value2;
        pending.count += n1 + n2;
        if (pending.count >= 32) {
            pending.count -= 32;
            emit32(pending, static_cast<uint32_t>(pending.accumulator >> pending.count));
        }
    }

    // Writes the whole bytes still held; bits that do not fill a byte are dropped, as the format
    // ends (the writer has appended 16 zero bits before).
    void flushWholeBytes()
    {
        while (m_pending.count >= 8) {
            m_pending.count -= 8;
            emit(m_pending, static_cast<uint8_t>(m_pending.accumulator >> m_pending.count));
        }
    }

    size_t written() const { return static_cast<size_t>(m_pending.at - m_out); }
    bool overflowed() const { return m_overflow; }

private:
    [[gnu::always_inline]] void emit32(Pending& pending, uint32_t value)
    {
        if (pending.end - pending.at >= 4) {
            MemoryHelpers::writeBE32(pending.at, value);
            pending.at += 4;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            emit(pending, static_cast<uint8_t>(value >> shift));
        }
    }

    void emit(Pending& pending, uint8_t byte)
    {
        if (pending.at != pending.end) {
            *pending.at++ = byte;
        } else {
            m_overflow = true;
        }
    }

    uint8_t* m_out;
    Pending m_pending;
    bool m_overflow = false;
};

// The working store of one compressBlock call: the sliding text, the match finder's chains, the
// symbol buffer and the code tables.
//
// The match finder chains the positions of the window by a hash of their first three bytes, newest
// first, and compares pos with them in that order, keeping a position only when it shares more bytes
// than every nearer one: so it keeps the nearest of the longest. Matches shorter than three bytes are
// never used, so positions whose first three bytes differ need not share a chain. Positions inside a
// match are only chained; their own match is looked for only where the lazy evaluation reads it (a
// literal's next position, a match's last position). Runs of one byte, which would make the chains
// of a mostly zero scene as long as the window, are chained apart (insertPosition).
class Encoder {
public:
    Encoder(std::span<const uint8_t> input, uint8_t* out, size_t capacity)
        : m_input(input)
        , m_writer(out, capacity)
        , m_hashShift(32 - (input.size() >= kLongInput ? kLongInputHashBits : kHashBits))
    {
    }

    void run()
    {
        std::fill(m_text.begin() + kFirstPosition, m_text.begin() + kTextSize, uint8_t(kBlank));
        std::fill_n(m_head.begin(), size_t(1) << (32 - m_hashShift), 0u);
        // The per-position state lives in locals, so that it stays in registers across the stores
        // into the tables.
        Scan scan;
        Fill fill;
        scan.remainder = readInput(kFirstPosition, kDictSize);
        insertPosition(scan, true);
        while (scan.remainder > 0 && !m_writer.overflowed()) {
            if (scan.matchLength < kMinMatch) {
                literals(scan, fill);
                continue;
            }
            const int lastLength = scan.matchLength;
            const int lastPosition = scan.matchPosition;
            nextMatch(scan);
            if (scan.matchLength > scan.remainder) {
                scan.matchLength = scan.remainder;
            }
            // One-step lazy evaluation: a match is used only when the next position does not
            // offer a longer one.
            if (scan.matchLength > lastLength) {
                output(fill, m_text[static_cast<size_t>(scan.pos - 1)], 0);
            } else {
                output(fill, static_cast<unsigned>(lastLength + 256 - kMinMatch),
                       static_cast<unsigned>(scan.pos - lastPosition - 2) & (kDictSize - 1));
                // Only the last position of the match needs its own match found.
                for (int k = lastLength - 1; k > 0; --k) {
                    nextMatch(scan, k == 1);
                }
                if (scan.matchLength > scan.remainder) {
                    scan.matchLength = scan.remainder;
                }
            }
        }
        sendBlock();
        m_writer.put(16, 0);
        m_writer.flushWholeBytes();
    }

    const BitWriter& writer() const { return m_writer; }

private:
    // Where the match finder stands: the position in the text, its number in the input, the bytes
    // left from there, the run counted at the previous position and the match found last.
    struct Scan {
        int pos = kFirstPosition;
        uint32_t absolute = 0;
        int remainder = 0;
        int lastRun = 0;
        int matchPosition = 0;
        int matchLength = 0;
    };

    // How far the symbol buffer is filled: the next byte, the current group's flag byte and the
    // flag bit of the next symbol.
    struct Fill {
        unsigned pos = 0;
        unsigned mask = 0;
        unsigned flagPos = 0;
    };

    // The positions that follow one without a match: the byte before each goes out as a literal
    // whatever the position finds, so the lazy evaluation has nothing to weigh. Data that does not
    // repeat spends nearly all its time here, in a loop with little state to keep.
    [[gnu::always_inline]] void literals(Scan& scan, Fill& fill)
    {
        do {
            nextMatch(scan);
            if (scan.matchLength > scan.remainder) {
                scan.matchLength = scan.remainder;
            }
            output(fill, m_text[static_cast<size_t>(scan.pos - 1)], 0);
        } while (scan.matchLength < kMinMatch && scan.remainder > 0 && !m_writer.overflowed());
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

    // The chain of a position by its first three bytes (read as one word; the text is padded).
    uint32_t hash(const uint8_t* at) const
    {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word >>= 8;
        }
        return ((word & 0xFFFFFFu) * 2654435761u) >> m_hashShift;
    }

    // The run chain of a position: its byte, its run and the byte that ends the run.
    static uint32_t runHash(const uint8_t* at, int run)
    {
        const uint32_t key = uint32_t(at[0]) << 16 | uint32_t(run) << 8 | at[run];
        return (key * 2654435761u) >> (32 - kHashBits);
    }

    // The length of the common prefix of a and b, known to be at least from, at most kMaxMatch.
    static int commonLength(const uint8_t* a, const uint8_t* b, int from)
    {
        int length = from;
        if constexpr (std::endian::native == std::endian::little) {
            while (length < kMaxMatch) {
                uint64_t wordA;
                uint64_t wordB;
                std::memcpy(&wordA, a + length, sizeof wordA);
                std::memcpy(&wordB, b + length, sizeof wordB);
                if (const uint64_t difference = wordA ^ wordB; difference != 0) {
                    return std::min(length + std::countr_zero(difference) / 8, kMaxMatch);
                }
                length += 8;
            }
            return kMaxMatch;
        }
        while (length < kMaxMatch && a[length] == b[length]) {
            ++length;
        }
        return length;
    }

    // The run at pos: how many of the bytes from pos on equal its first, at most kMaxMatch. Every
    // position passes through here in turn, so a run is counted once and then counted down.
    [[gnu::always_inline]] int runAtPos(Scan& scan) const
    {
        const uint8_t* current = &m_text[static_cast<size_t>(scan.pos)];
        int run = scan.lastRun - 1;
        if (scan.absolute == 0 || run <= 0) {
            run = 1;
        } else if (run == kMaxMatch - 1 && current[kMaxMatch - 1] == current[0]) {
            run = kMaxMatch;
        }
        if (run == 1) {
            while (run < kMaxMatch && current[run] == current[0]) {
                ++run;
            }
        }
        scan.lastRun = run;
        return run;
    }

    struct Match {
        int length = 0;
        uint32_t distance = 0;
    };

    // Inserts position pos (the absolute-th) in its chain; with search, first leaves the longest match
    // in matchLength / matchPosition (matchLength 0 and matchPosition unchanged when no usable match
    // exists). Nodes are numbered by absolute position + 1 (0 for none); their links live in slots
    // modulo 1024, which a node leaves to its successor only once it is out of the window.
    //
    // A position that starts with fewer than three equal bytes is chained by its first three bytes.
    // A position inside a run of one byte (run: how many equal bytes start there) can only match
    // positions in runs of the same byte, and shares more than its run only with a position whose
    // run is just as long and is followed by the same byte: runs are chained by that triple, and
    // the newest position of each byte and run length is kept (m_lastOfRun) for the matches that
    // share no more than a run.
    [[gnu::always_inline]] void insertPosition(Scan& scan, bool search)
    {
        const uint8_t* current = &m_text[static_cast<size_t>(scan.pos)];
        const uint32_t self = scan.absolute + 1;
        const int run = runAtPos(scan);
        const bool inRun = run >= kMinMatch;
        uint32_t& head = inRun ? m_runHead[runHash(current, run)] : m_head[hash(current)];
        if (search) {
            const uint32_t oldest = self > static_cast<uint32_t>(kDictSize) ? self - (kDictSize - 1) : 1;
            const Match best = inRun ? longestInRuns(current, self, run, head, oldest)
                                     : longestInChain(current, self, kMinMatch - 1, head, oldest);
            scan.matchLength = best.length >= kMinMatch ? best.length : 0;
            if (best.length >= kMinMatch) {
                scan.matchPosition = scan.pos - static_cast<int>(best.distance);
            }
        }
        m_chain[self & (kDictSize - 1)] = head;
        head = self;
        if (inRun) {
            lastOfRunRow(current[0])[static_cast<size_t>(run)] = self;
        }
    }

    // The nearest of the longest positions of a chain that share more than atLeast bytes with pos
    // (length atLeast and distance 0 when none does).
    [[gnu::always_inline]] Match longestInChain(const uint8_t* current, uint32_t self, int atLeast, uint32_t node, uint32_t oldest) const
    {
        Match best{atLeast, 0};
        while (node >= oldest && best.length < kMaxMatch) {
            const uint32_t distance = self - node;
            const uint8_t* other = current - distance;
            if (other[best.length] == current[best.length]) {
                const int length = commonLength(current, other, 0);
                if (length > best.length) {
                    best = {length, distance};
                }
            }
            node = m_chain[node & (kDictSize - 1)];
        }
        return best;
    }

    // The match of a position that starts a run of run bytes (3 or more). Only positions whose run
    // is exactly as long and followed by the same byte share more than run bytes; the run chain holds
    // them. Otherwise every position with a run of at least run bytes shares exactly run: the one
    // before pos when pos is inside its run, else the newest with a run of exactly run (a longer run
    // passes through one, nearer, since every earlier run ended before pos). Failing that, the
    // longest shorter run in the window, at its newest position of that length, as above.
    Match longestInRuns(const uint8_t* current, uint32_t self, int run, uint32_t head, uint32_t oldest) const
    {
        if (run < kMaxMatch) {
            const Match longer = longestInChain(current, self, run, head, oldest);
            if (longer.distance != 0) {
                return longer;
            }
        }
        if (self > 1 && current[-1] == current[0]) {
            return {run, 1};
        }
        if (!m_lastOfRunReady[current[0]]) {
            return {};
        }
        const auto& lastOfRun = m_lastOfRun[current[0]];
        for (int length = run; length >= kMinMatch; --length) {
            const uint32_t node = lastOfRun[static_cast<size_t>(length)];
            if (node >= oldest && node != 0) {
                return {length, self - node};
            }
        }
        return {};
    }

    // The newest position of each run length for one byte, cleared the first time that byte starts a
    // run (the table is not cleared as a whole: most bytes never do).
    std::array<uint32_t, kMaxMatch + 1>& lastOfRunRow(uint8_t byte)
    {
        if (!m_lastOfRunReady[byte]) {
            m_lastOfRun[byte].fill(0);
            m_lastOfRunReady[byte] = true;
        }
        return m_lastOfRun[byte];
    }

    // Moves on one position; the text moves down by 1024 when pos reaches 2048 and the freed end
    // is refilled from the input (bytes beyond the input keep what they held).
    [[gnu::always_inline]] void nextMatch(Scan& scan, bool search = true)
    {
        --scan.remainder;
        ++scan.absolute;
        if (++scan.pos == 2 * kDictSize) [[unlikely]] {
            slideText(scan);
        }
        insertPosition(scan, search);
    }

    void slideText(Scan& scan)
    {
        std::memmove(&m_text[0], &m_text[kDictSize], kDictSize + kMaxMatch);
        scan.remainder += readInput(kDictSize + kMaxMatch, kDictSize);
        scan.pos = kDictSize;
    }

    // ---- Symbol buffer and block coding --------------------------------------------------------

    // Buffers one symbol. Groups of eight symbols follow a flag byte (bit 7 for the first; a set bit
    // marks a match, which takes its length byte and the offset high byte first). The block is
    // coded when a new group would start at or beyond the limit.
    [[gnu::always_inline]] void output(Fill& fill, unsigned symbol, unsigned offset)
    {
        if ((fill.mask >>= 1) == 0) {
            fill.mask = 0x80;
            if (fill.pos >= static_cast<unsigned>(kBlockBufferLimit)) [[unlikely]] {
                sendBlock();
                fill.pos = 0;
            }
            fill.flagPos = fill.pos++;
            m_buffer[fill.flagPos] = 0;
        }
        m_buffer[fill.pos++] = static_cast<uint8_t>(symbol);
        ++m_cFreq[symbol];
        if (symbol >= 256) {
            m_buffer[fill.flagPos] |= static_cast<uint8_t>(fill.mask);
            m_buffer[fill.pos++] = static_cast<uint8_t>(offset >> 8);
            m_buffer[fill.pos++] = static_cast<uint8_t>(offset);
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

    void encodePosition(BitWriter::Pending& pending, unsigned offset)
    {
        const int cls = positionClass(offset);
        m_writer.put(pending, m_ptLen[static_cast<size_t>(cls)], m_ptCode[static_cast<size_t>(cls)]);
        if (cls > 1) {
            m_writer.put(pending, cls - 1, offset & (0xFFFFu >> (17 - cls)));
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
        BitWriter::Pending pending = m_writer.take();
        unsigned pos = 0;
        for (unsigned i = 0; i < size;) {
            unsigned flags = m_buffer[pos++];
            const unsigned groupEnd = std::min(i + 8, size);
            if (flags == 0) {
                // A group of literals, the common case of data that does not repeat: two codes
                // of at most 16 bits each are gathered before the accumulator is emptied.
                for (; i + 2 <= groupEnd; i += 2) {
                    const unsigned first = m_buffer[pos];
                    const unsigned second = m_buffer[pos + 1];
                    pos += 2;
                    m_writer.put2(pending, m_cLen[first], m_cCode[first], m_cLen[second], m_cCode[second]);
                }
                if (i < groupEnd) {
                    const unsigned symbol = m_buffer[pos++];
                    m_writer.put(pending, m_cLen[symbol], m_cCode[symbol]);
                    ++i;
                }
                continue;
            }
            for (; i < groupEnd; ++i, flags <<= 1) {
                if ((flags & 0x80) != 0) {
                    const unsigned symbol = m_buffer[pos++] + 256u;
                    m_writer.put(pending, m_cLen[symbol], m_cCode[symbol]);
                    unsigned offset = unsigned(m_buffer[pos++]) << 8;
                    offset += m_buffer[pos++];
                    encodePosition(pending, offset);
                } else {
                    const unsigned symbol = m_buffer[pos++];
                    m_writer.put(pending, m_cLen[symbol], m_cCode[symbol]);
                }
            }
        }
        m_writer.give(pending);
        std::fill_n(m_cFreq.begin(), NC, uint16_t(0));
        std::fill_n(m_pFreq.begin(), NP, uint16_t(0));
    }

    std::span<const uint8_t> m_input;
    size_t m_consumed = 0;
    BitWriter m_writer;
    int m_hashShift;

    // The text, padded for the word compares that read up to 7 bytes past the longest match.
    std::array<uint8_t, kTextSize + 8> m_text{};
    // Cleared by run() as far as the input's table size needs.
    std::array<uint32_t, 1 << kLongInputHashBits> m_head;
    std::array<uint32_t, 1 << kHashBits> m_runHead{};
    std::array<uint32_t, kDictSize> m_chain{};
    // Rows are cleared when first used (lastOfRunRow), so the table is left uninitialised here.
    std::array<std::array<uint32_t, kMaxMatch + 1>, 256> m_lastOfRun;
    std::array<bool, 256> m_lastOfRunReady{};

    std::array<uint8_t, kBlockBufferSize> m_buffer{};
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
