#include "memory/compressor/block_huffman.h"

#include <algorithm>

namespace BlockCompressor::Huffman {

namespace {

constexpr uint32_t entryOf(size_t node, const uint16_t* freq)
{
    return uint32_t(freq[node]) << 16 | uint32_t(node);
}

constexpr int nodeOf(uint32_t entry)
{
    return int(entry & 0xFFFFu);
}

constexpr uint32_t frequencyOf(uint32_t entry)
{
    return entry >> 16;
}

// The entry in every slot behind the heap's last: no frequency exceeds it, so an entry never moves
// into one, and a left child in the heap beside one in the sentinel's slot is always taken.
constexpr uint32_t kSentinel = 0xFFFFFFFFu;

// The smaller of two sibling entries, the left one when both are equal, and whether it is the right
// one. The entries carry the frequency in their upper half, so the left one's frequency is greater
// exactly when it is greater than the right one with every lower bit set.
struct Smaller {
    uint32_t entry;
    uint32_t isRight;
};

[[gnu::always_inline]] inline Smaller smallerOf(uint32_t left, uint32_t right)
{
    const uint32_t isRight = left > (right | 0xFFFFu) ? 1u : 0u;
    return {isRight != 0 ? right : left, isRight};
}

// Sends entry down from slot i: the smaller child is taken, the left one when both are equal, and the
// entry stops at a child whose frequency is not smaller than its own. Answers the entry that then
// holds slot i.
//
// The path of smaller children is found two rows at a time: the children and the four grandchildren
// are read together, so that each step waits for one read instead of two. A grandchild is used only
// when its parent is in the heap, whose children are then in the heap or among the sentinels up to
// twice its size; the grandchildren of a sentinel's slot may lie further and hold anything.
uint32_t downHeap(uint32_t* heap, size_t i, uint32_t entry)
{
    const uint32_t stopsAt = frequencyOf(entry) << 16;   // an entry not below this stops it
    uint32_t atStart = entry;
    for (bool first = true;; first = false) {
        const uint32_t* children = heap + 2 * i;
        const uint32_t* grandchildren = heap + 4 * i;
        const Smaller child = smallerOf(children[0], children[1]);
        const Smaller ofLeft = smallerOf(grandchildren[0], grandchildren[1]);
        const Smaller ofRight = smallerOf(grandchildren[2], grandchildren[3]);
        const Smaller grandchild = child.isRight != 0 ? ofRight : ofLeft;
        const size_t j = 2 * i + child.isRight;
        if (child.entry >= stopsAt) {
            break;
        }
        heap[i] = child.entry;
        atStart = first ? child.entry : atStart;
        i = j;
        if (grandchild.entry >= stopsAt) {
            break;
        }
        heap[i] = grandchild.entry;
        i = 2 * i + grandchild.isRight;
    }
    heap[i] = entry;
    return atStart;
}

// Canonical codes are handed out to the symbols in four quarters side by side, each with its own
// counters: most symbols share one or two lengths, and a single counter would make every step wait
// for the one before. count[k][length] is how many symbols of part k have that length.
constexpr int kParts = 4;
using PartCounts = std::array<std::array<uint32_t, kMaxCodeLength + 1>, kParts>;

constexpr int partSize(int n)
{
    return (n + kParts - 1) / kParts;
}

void assignCodes(int n, const uint8_t* lengths, const PartCounts& count, uint16_t* codes)
{
    const int part = partSize(n);
    // next[k][length]: the code of the first symbol of that length in part k.
    PartCounts next{};
    uint32_t start = 0;
    for (size_t length = 1; length <= kMaxCodeLength; ++length) {
        for (size_t k = 0; k < kParts; ++k) {
            next[k][length] = start;
            start += count[k][length];
        }
        start <<= 1;
    }
    for (int j = 0; j < part; ++j) {
        for (int k = 0; k < kParts; ++k) {
            const int i = k * part + j;
            if (i < n) {
                const uint8_t length = lengths[i];
                codes[i] = length == 0 ? 0 : static_cast<uint16_t>(next[static_cast<size_t>(k)][length]++);
            }
        }
    }
}

// Lengths from the tree: leaves are counted per depth (deeper than 16 counted as 16), then the
// symbols in the order they left the heap receive the longest lengths first. Counts the lengths of
// each part for assignCodes on the way.
void makeLengths(int n, int root, uint8_t* lengths, PartCounts& partCount, TreeWork& work)
{
    std::array<uint32_t, kMaxCodeLength + 1> count{};
    // Inner nodes are numbered in creation order and each one's children were created before it,
    // so walking down from the root sees every parent before its children. Both children of a node
    // lie one deeper, so its leaves are counted at once.
    const auto symbols = static_cast<size_t>(n);
    work.depth[static_cast<size_t>(root)] = 0;
    for (auto node = static_cast<size_t>(root); node >= symbols; --node) {
        const int childDepth = work.depth[node] + 1;
        const size_t left = work.left[node];
        const size_t right = work.right[node];
        count[static_cast<size_t>(std::min(childDepth, kMaxCodeLength))] += (left < symbols ? 1u : 0u) + (right < symbols ? 1u : 0u);
        // A leaf's depth slot is written too, but never read.
        const auto depth = static_cast<uint8_t>(std::min(childDepth, 255));
        work.depth[left] = depth;
        work.depth[right] = depth;
    }
    // A block never holds enough symbols for a code deeper than 16 (that needs thousands of
    // occurrences), so this leaves the counts alone; it keeps the code complete if it ever did.
    uint32_t cumulative = 0;
    for (int length = kMaxCodeLength; length > 0; --length) {
        cumulative += count[static_cast<size_t>(length)] << (kMaxCodeLength - length);
    }
    while (cumulative > (1u << kMaxCodeLength)) {
        --count[kMaxCodeLength];
        for (int length = kMaxCodeLength - 1; length > 0; --length) {
            if (count[static_cast<size_t>(length)] != 0) {
                --count[static_cast<size_t>(length)];
                count[static_cast<size_t>(length) + 1] += 2;
                break;
            }
        }
        --cumulative;
    }
    const auto part = static_cast<unsigned>(partSize(n));
    size_t next = 0;
    for (size_t length = kMaxCodeLength; length > 0; --length) {
        // Counted in registers: the symbols come in no order of parts, and counters in memory would
        // make each step wait for the one before.
        uint32_t below1 = 0;
        uint32_t below2 = 0;
        uint32_t below3 = 0;
        const size_t end = next + count[length];
        for (; next < end; ++next) {
            const unsigned symbol = work.order[next];
            lengths[symbol] = static_cast<uint8_t>(length);
            below1 += symbol < part ? 1u : 0u;
            below2 += symbol < 2 * part ? 1u : 0u;
            below3 += symbol < 3 * part ? 1u : 0u;
        }
        const auto all = static_cast<uint32_t>(count[length]);
        partCount[0][length] = below1;
        partCount[1][length] = below2 - below1;
        partCount[2][length] = below3 - below2;
        partCount[3][length] = all - below3;
    }
}

} // namespace

int makeTree(int n, uint16_t* freq, uint8_t* lengths, uint16_t* codes, TreeWork& work)
{
    // The loops below store before they know whether the slot is taken, instead of branching on
    // symbols and nodes that come in no predictable order.
    const auto symbols = static_cast<size_t>(n);
    size_t heapSize = 0;
    std::fill_n(lengths, n, uint8_t(0));
    for (size_t i = 0; i < symbols; ++i) {
        work.heap[heapSize + 1] = entryOf(i, freq);
        heapSize += freq[i] != 0 ? 1 : 0;
    }
    work.heap[heapSize + 1] = 0;
    if (heapSize < 2) {
        const int only = nodeOf(work.heap[1]);
        codes[only] = 0;
        return only;
    }
    uint32_t* heap = work.heap.data();
    std::fill(heap + heapSize + 1, heap + 2 * heapSize + 2, kSentinel);
    for (size_t i = heapSize / 2; i >= 1; --i) {
        downHeap(heap, i, heap[i]);
    }
    size_t ordered = 0;
    size_t node = symbols;
    // The top is carried from one step to the next in a register; the two least frequent entries
    // are joined into the next inner node, which takes the top's place.
    uint32_t top = heap[1];
    do {
        const uint32_t first = top;
        const int i = nodeOf(first);
        work.order[ordered] = static_cast<uint16_t>(i);
        ordered += i < n ? 1 : 0;
        const uint32_t last = heap[heapSize];
        heap[heapSize--] = kSentinel;
        const uint32_t second = downHeap(heap, 1, last);
        const int j = nodeOf(second);
        work.order[ordered] = static_cast<uint16_t>(j);
        ordered += j < n ? 1 : 0;
        const auto sum = static_cast<uint16_t>(frequencyOf(first) + frequencyOf(second));
        freq[node] = sum;
        top = downHeap(heap, 1, uint32_t(sum) << 16 | uint32_t(node));
        work.left[node] = static_cast<uint16_t>(i);
        work.right[node] = static_cast<uint16_t>(j);
        ++node;
    } while (heapSize > 1);
    const int root = static_cast<int>(node) - 1;
    PartCounts partCount{};
    makeLengths(n, root, lengths, partCount, work);
    assignCodes(n, lengths, partCount, codes);
    return root;
}

void makeCanonicalCodes(int n, const uint8_t* lengths, uint16_t* codes)
{
    const int part = partSize(n);
    PartCounts count{};
    for (size_t k = 0; k < kParts; ++k) {
        const int end = std::min(n, (int(k) + 1) * part);
        for (int i = int(k) * part; i < end; ++i) {
            ++count[k][lengths[i]];
        }
    }
    assignCodes(n, lengths, count, codes);
}

} // namespace BlockCompressor::Huffman
