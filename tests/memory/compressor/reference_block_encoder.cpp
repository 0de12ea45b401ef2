#include "reference_block_encoder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr int kWindow = 1024;
constexpr int kMaxMatch = 255;
// The text holds two windows plus one maximal lookahead (2303 bytes), so comparing 255 bytes from
// any position below 2048 stays inside it.
constexpr int kTextSize = 2 * kWindow + kMaxMatch;
constexpr int kStart = kWindow + kMaxMatch;
// Alphabet sizes: 256 literals plus symbols 256 to 508 for match lengths 3 to 255; position
// classes 0 to 10 for ten-bit offsets; and code-length symbols 0 to 2 for zero runs plus 3 to 18
// for lengths 1 to 16.
constexpr int NC = 509;
constexpr int NP = 11;
constexpr int NT = 19;

class Bits {
public:
    // Appends the low n bits of value, most significant first, so put(3, 5) adds 1, 0, 1.
    void put(int n, unsigned value)
    {
        for (int i = n - 1; i >= 0; --i) {
            m_bits.push_back(((value >> i) & 1) != 0);
        }
    }

    // Whole bytes only: a last partial byte is dropped.
    std::vector<uint8_t> bytes() const
    {
        // Bits are packed most significant first, bit i going to byte i / 8.
        std::vector<uint8_t> out(m_bits.size() / 8);
        for (size_t i = 0; i < out.size() * 8; ++i) {
            if (m_bits[i]) {
                out[i / 8] = static_cast<uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
            }
        }
        return out;
    }

private:
    std::vector<bool> m_bits;
};

// Lengths and codes are indexed by symbol; when single is set they stay all zero.
struct Code {
    int single = -1; // the one symbol of a one-symbol alphabet (coded with no bits)
    std::vector<int> length;
    std::vector<unsigned> code;
};

// Builds a Huffman code by repeatedly merging the two lightest nodes of a min-heap; symbols are
// the leaf indices and merged nodes get indices from n upward, so any index below n is a leaf.
Code buildCode(const std::vector<unsigned>& symbolFreq)
{
    const int n = static_cast<int>(symbolFreq.size());
    Code result;
    result.length.assign(static_cast<size_t>(n), 0);
    result.code.assign(static_cast<size_t>(n), 0);
    std::vector<int> heap{0}; // 1-based
    for (int i = 0; i < n; ++i) {
        if (symbolFreq[static_cast<size_t>(i)] != 0) {
            heap.push_back(i);
        }
    }
    // Fewer than two used symbols: single is the one used symbol, or 0 when none is used, and
    // every length stays 0.
    if (heap.size() < 3) {
        result.single = heap.size() == 2 ? heap[1] : 0;
        return result;
    }
    std::vector<unsigned> freq(symbolFreq);
    std::vector<std::pair<int, int>> children(static_cast<size_t>(n));
    auto siftDown = [&](int i) {
        const int entry = heap[static_cast<size_t>(i)];
        const int size = static_cast<int>(heap.size()) - 1;
        while (2 * i <= size) {
            int j = 2 * i;
            // Picks the lighter child, the left one on equal frequencies.
            if (j < size && freq[static_cast<size_t>(heap[static_cast<size_t>(j)])] > freq[static_cast<size_t>(heap[static_cast<size_t>(j) + 1])]) {
                ++j;
            }
            if (freq[static_cast<size_t>(entry)] <= freq[static_cast<size_t>(heap[static_cast<size_t>(j)])]) {
                break;
            }
            heap[static_cast<size_t>(i)] = heap[static_cast<size_t>(j)];
            i = j;
        }
        heap[static_cast<size_t>(i)] = entry;
    };
    for (int i = (static_cast<int>(heap.size()) - 1) / 2; i >= 1; --i) {
        siftDown(i);
    }
    // Leaves in the order they leave the heap, lightest first; they later receive lengths longest
    // first.
    std::vector<int> order;
    int root = 0;
    while (heap.size() > 2) {
        const int i = heap[1];
        if (i < n) {
            order.push_back(i);
        }
        heap[1] = heap.back();
        heap.pop_back();
        siftDown(1);
        const int j = heap[1];
        if (j < n) {
            order.push_back(j);
        }
        root = static_cast<int>(freq.size());
        // Merged weights are kept to 16 bits, so a sum of 70000 becomes 4464.
        freq.push_back((freq[static_cast<size_t>(i)] + freq[static_cast<size_t>(j)]) & 0xFFFF);
        children.push_back({i, j});
        heap[1] = root;
        siftDown(1);
    }
    // Counts leaves per tree depth, with every depth above 16 counted as 16.
    std::vector<int> perDepth(17, 0);
    std::function<void(int, int)> walk = [&](int node, int depth) {
        if (node < n) {
            ++perDepth[static_cast<size_t>(std::min(depth, 16))];
            return;
        }
        walk(children[static_cast<size_t>(node)].first, depth + 1);
        walk(children[static_cast<size_t>(node)].second, depth + 1);
    };
    walk(root, 0);
    size_t next = 0;
    // Hands out lengths from 16 down along order: with depth counts 1:1, 2:1, 3:2, the two
    // lightest symbols get length 3, the next 2 and the heaviest 1.
    for (int length = 16; length >= 1; --length) {
        for (int k = 0; k < perDepth[static_cast<size_t>(length)]; ++k) {
            result.length[static_cast<size_t>(order[next++])] = length;
        }
    }
    // Canonical: by length, then by symbol.
    unsigned code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int symbol = 0; symbol < n; ++symbol) {
            if (result.length[static_cast<size_t>(symbol)] == length) {
                result.code[static_cast<size_t>(symbol)] = code++;
            }
        }
        // For lengths 1, 2, 3, 3 this yields codes 0, 10, 110, 111.
        code <<= 1;
    }
    return result;
}

// A one-symbol alphabet costs no bits per symbol; its value is written once in the table header
// instead.
void putSymbol(Bits& bits, const Code& code, int symbol)
{
    if (code.single < 0) {
        bits.put(code.length[static_cast<size_t>(symbol)], code.code[static_cast<size_t>(symbol)]);
    }
}

// Writes a short length table: the count of lengths up to the last nonzero one in fieldBits bits,
// then each length.
void putSmallLengths(Bits& bits, const Code& code, int fieldBits, bool zeroCount)
{
    int n = static_cast<int>(code.length.size());
    while (n > 0 && code.length[static_cast<size_t>(n) - 1] == 0) {
        --n;
    }
    bits.put(fieldBits, static_cast<unsigned>(n));
    for (int i = 0; i < n;) {
        const int k = code.length[static_cast<size_t>(i++)];
        // Lengths up to 6 take three bits; longer ones take k - 4 ones and a zero, so 7 is 1110
        // and 9 is 111110, whose leading 111 is not a three-bit length.
        if (k <= 6) {
            bits.put(3, static_cast<unsigned>(k));
        } else {
            for (int one = 0; one < k - 4; ++one) {
                bits.put(1, 1);
            }
            bits.put(1, 0);
        }
        // With zeroCount, right after the third length a two-bit field tells how many of lengths 3
        // to 5 are zero in a row; those are skipped.
        if (zeroCount && i == 3) {
            int zeros = 0;
            while (i < 6 && code.length[static_cast<size_t>(i)] == 0) {
                ++i;
                ++zeros;
            }
            bits.put(2, static_cast<unsigned>(zeros));
        }
    }
}

struct Symbol {
    int value;      // 0-255 literal, 256-508 match
    unsigned offset;
};

// The number of significant bits of offset: 0 for 0, 1 for 1, 3 for 5, 10 for 1023.
int positionClass(unsigned offset)
{
    int bits = 0;
    for (; offset != 0; offset >>= 1) {
        ++bits;
    }
    return bits;
}

// Writes one block: the symbol count, the literal/length table (itself coded with a code-length
// code), the position table, then each symbol.
void writeBlock(Bits& bits, const std::vector<Symbol>& block)
{
    std::vector<unsigned> cFreq(NC, 0);
    std::vector<unsigned> pFreq(NP, 0);
    for (const Symbol& s : block) {
        ++cFreq[static_cast<size_t>(s.value)];
        if (s.value >= 256) {
            ++pFreq[static_cast<size_t>(positionClass(s.offset))];
        }
    }
    bits.put(16, static_cast<unsigned>(block.size()));
    const Code c = buildCode(cFreq);
    // A single literal/length symbol is sent as an empty code-length table with symbol 0, then a
    // zero count and the symbol in nine bits.
    if (c.single >= 0) {
        bits.put(5, 0);
        bits.put(5, 0);
        bits.put(9, 0);
        bits.put(9, static_cast<unsigned>(c.single));
    } else {
        // The literal/length lengths as code-length symbols (with their extra fields).
        int n = NC;
        while (n > 0 && c.length[static_cast<size_t>(n) - 1] == 0) {
            --n;
        }
        // Each item is a code-length symbol with its extra field width and value; a length L
        // becomes symbol L + 2.
        std::vector<std::pair<int, std::pair<int, unsigned>>> items; // symbol, extra bits
        for (int i = 0; i < n;) {
            if (c.length[static_cast<size_t>(i)] != 0) {
                items.push_back({c.length[static_cast<size_t>(i)] + 2, {0, 0}});
                ++i;
                continue;
            }
            int run = 0;
            while (i < n && c.length[static_cast<size_t>(i)] == 0) {
                ++i;
                ++run;
            }
            // Zero runs of 1 or 2 are plain zeros, 3 to 18 are symbol 1 with four bits of run - 3,
            // 19 is a zero plus a run of 18, and 20 or more is symbol 2 with nine bits of run -
            // 20, so 25 zeros become symbol 2 and 5.
            if (run <= 2) {
                for (int z = 0; z < run; ++z) {
                    items.push_back({0, {0, 0}});
                }
            } else if (run <= 18) {
                items.push_back({1, {4, static_cast<unsigned>(run - 3)}});
            } else if (run == 19) {
                items.push_back({0, {0, 0}});
                items.push_back({1, {4, 15}});
            } else {
                items.push_back({2, {9, static_cast<unsigned>(run - 20)}});
            }
        }
        std::vector<unsigned> tFreq(NT, 0);
        for (const auto& item : items) {
            ++tFreq[static_cast<size_t>(item.first)];
        }
        const Code t = buildCode(tFreq);
        if (t.single >= 0) {
            bits.put(5, 0);
            bits.put(5, static_cast<unsigned>(t.single));
        } else {
            putSmallLengths(bits, t, 5, true);
        }
        // Count of literal/length entries up to the last nonzero one, at most 509, which fits nine
        // bits.
        bits.put(9, static_cast<unsigned>(n));
        for (const auto& item : items) {
            putSymbol(bits, t, item.first);
            bits.put(item.second.first, item.second.second);
        }
    }
    const Code p = buildCode(pFreq);
    if (p.single >= 0) {
        bits.put(4, 0);
        bits.put(4, static_cast<unsigned>(p.single));
    } else {
        putSmallLengths(bits, p, 4, false);
    }
    for (const Symbol& s : block) {
        putSymbol(bits, c, s.value);
        if (s.value >= 256) {
            const int cls = positionClass(s.offset);
            putSymbol(bits, p, cls);
            // Class c implies the top bit, so only the low c - 1 bits follow: offset 5 is class 3
            // plus the bits 01; classes 0 and 1 add none.
            if (cls > 1) {
                bits.put(cls - 1, s.offset & ((1u << (cls - 1)) - 1));
            }
        }
    }
}

// The sliding text exactly as the format keeps it (its bytes beyond the input take part in
// matching before the match is cut to what remains), with the match found by trying every
// position of the window.
class Matcher {
public:
    // The first byte has no history, so its initial find gives length 1.
    explicit Matcher(std::span<const uint8_t> input)
        : m_input(input)
    {
        // Positions not filled from the input read as spaces and can take part in matches.
        std::fill(m_text.begin() + kStart, m_text.end(), uint8_t(0x20));
        m_remainder = read(kStart, kWindow);
        m_pos = kStart;
        m_absolute = 0;
        find();
    }

    void advance()
    {
        --m_remainder;
        ++m_absolute;
        // At 2048 the text slides down by 1024, keeping the 1023 bytes behind and the 255 ahead
        // contiguous, and new input is read in at kStart.
        if (++m_pos == 2 * kWindow) {
            std::memmove(&m_text[0], &m_text[kWindow], kWindow + kMaxMatch);
            m_remainder += read(kStart, kWindow);
            m_pos = kWindow;
        }
        find();
    }

    // length and position describe the match last found for the byte at pos(); position is an
    // index into the text buffer.
    int pos() const { return m_pos; }
    int remainder() const { return m_remainder; }
    uint8_t text(int at) const { return m_text[static_cast<size_t>(at)]; }

    int length = 0;
    int position = 0;

private:
    // Copies up to count unread input bytes to at and returns how many were copied, 0 once the
    // input is used up.
    int read(int at, int count)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), m_input.size() - m_read));
        std::copy_n(m_input.begin() + static_cast<std::ptrdiff_t>(m_read), n, m_text.begin() + at);
        m_read += static_cast<size_t>(n);
        return n;
    }

    void find()
    {
        int best = 0;
        int bestAt = -1;
        // Candidates go back at most 1023 positions and never before the first input byte.
        const int oldest = std::max(m_pos - (kWindow - 1), m_pos - m_absolute);
        for (int q = m_pos - 1; q >= oldest && best < kMaxMatch; --q) {
            int k = 0;
            // Comparison may run past m_pos, so a match may overlap the bytes it repeats, as in a
            // run of one byte value.
            while (k < kMaxMatch && m_text[static_cast<size_t>(q + k)] == m_text[static_cast<size_t>(m_pos + k)]) {
                ++k;
            }
            // Strict comparison keeps the nearest of equally long candidates.
            if (k > best) {
                best = k;
                bestAt = q;
            }
        }
        if (best >= 2) {
            length = best;
            position = bestAt;
        } else {
            length = 1; // position keeps its last value, as it does in the real encoder
        }
    }

    std::span<const uint8_t> m_input;
    size_t m_read = 0;
    std::vector<uint8_t> m_text = std::vector<uint8_t>(kTextSize, 0);
    int m_pos = 0;
    int m_absolute = 0;
    int m_remainder = 0;
};

} // namespace

std::vector<uint8_t> referenceCompressBlock(std::span<const uint8_t> input)
{
    const auto length = static_cast<uint32_t>(input.size());
    // Output starts with the input length as four big-endian bytes.
    std::vector<uint8_t> out = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    if (input.empty()) {
        return out;
    }
    Matcher m(input);
    std::vector<std::vector<Symbol>> blocks(1);
    int bufferBytes = 0;
    size_t groupCount = 0;
    // Splits symbols into blocks by counting an emulated byte buffer: each group of eight symbols
    // costs a flag byte, a literal one byte and a match three; a new block starts at a group
    // boundary once 2024 bytes are counted.
    auto emit = [&](Symbol s) {
        if (groupCount % 8 == 0) {
            if (bufferBytes >= 2024) {
                blocks.emplace_back();
                bufferBytes = 0;
            }
            ++bufferBytes; // the group's flag byte
        }
        ++groupCount;
        bufferBytes += s.value >= 256 ? 3 : 1;
        blocks.back().push_back(s);
    };
    int matchLength = m.length;
    // Lazy matching: the match found at the previous byte is used only if it is at least 3 long
    // and the match at the next byte is not longer; otherwise the previous byte goes out as a
    // literal, so length-2 matches are never emitted.
    while (m.remainder() > 0) {
        const int lastLength = matchLength;
        const int lastPosition = m.position;
        m.advance();
        // Clipped to the unread input, so no match runs past the end.
        matchLength = std::min(m.length, m.remainder());
        if (matchLength > lastLength || lastLength < 3) {
            emit({m.text(m.pos() - 1), 0});
        } else {
            // Length 3 maps to symbol 256 and 255 to 508. After the advance pos is one past the
            // match start, so the offset is the distance minus one: a match one byte back gives 0.
            // The ten-bit mask also absorbs the drop of 1024 in pos when the text slid in between.
            emit({lastLength + 253, static_cast<unsigned>(m.pos() - lastPosition - 2) & 1023});
            // The advance above already passed the match's first byte, so lastLength - 1 more
            // consume the rest.
            for (int k = 1; k < lastLength; ++k) {
                m.advance();
            }
            matchLength = std::min(m.length, m.remainder());
        }
    }
    Bits bits;
    for (const auto& block : blocks) {
        writeBlock(bits, block);
    }
    // A zero symbol count ends the block sequence.
    bits.put(16, 0);
    const std::vector<uint8_t> stream = bits.bytes();
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Exposes buildCode's lengths and canonical codes; with fewer than two used symbols both come back
// all zero.
ReferenceCode referenceCode(const std::vector<unsigned>& symbolFreq)
{
    Code code = buildCode(symbolFreq);
    return {std::move(code.length), std::move(code.code)};
}
