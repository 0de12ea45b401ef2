#include "memory/compressor/block_huffman.h"

#include <algorithm>

namespace BlockCompressor::Huffman {

namespace {

constexpr uint32_t entryOf(int node, const uint16_t* freq)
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

// Sends heap entry i down: the smaller child is taken, the left one when both are equal, and the
// entry stops at a child whose frequency is not smaller than its own. The slots behind the heap up
// to twice its size hold the sentinel, so the bottom of the heap needs no test of its own.
void downHeap(uint32_t* heap, int i, uint32_t entry)
{
    const uint32_t frequency = frequencyOf(entry);
    for (;;) {
        int j = 2 * i;
        j += frequencyOf(heap[j]) > frequencyOf(heap[j + 1]) ? 1 : 0;
        const uint32_t child = heap[j];
        if (frequency <= frequencyOf(child)) {
            break;
        }
        heap[i] = child;
        i = j;
    }
    heap[i] = entry;
}

// Puts entry at the top and sends it down; answers the entry that then holds the top, so that the
// caller need not read back what was just stored.
uint32_t replaceTop(uint32_t* heap, uint32_t entry)
{
    const int j = 2 + (frequencyOf(heap[2]) > frequencyOf(heap[3]) ? 1 : 0);
    const uint32_t child = heap[j];
    if (frequencyOf(entry) <= frequencyOf(child)) {
        heap[1] = entry;
        return entry;
    }
    heap[1] = child;
    downHeap(heap, j, entry);
    return child;
}

// Lengths from the tree: leaves are counted per depth (deeper than 16 counted as 16), then the
// symbols in the order they left the heap receive the longest lengths first.
void makeLengths(int n, int root, uint8_t* lengths, TreeWork& work)
{
    std::array<uint32_t, kMaxCodeLength + 1> count{};
    // Inner nodes are numbered in creation order and each one's children were created before it,
    // so walking down from the root sees every parent before its children.
    work.depth[static_cast<size_t>(root)] = 0;
    for (int node = root; node >= n; --node) {
        const int childDepth = work.depth[static_cast<size_t>(node)] + 1;
        // A leaf's depth slot is written too, but never read.
        for (const int child : {int(work.left[static_cast<size_t>(node)]), int(work.right[static_cast<size_t>(node)])}) {
            count[static_cast<size_t>(childDepth < kMaxCodeLength ? childDepth : kMaxCodeLength)] += child < n ? 1u : 0u;
            work.depth[static_cast<size_t>(child)] = static_cast<uint8_t>(childDepth < 255 ? childDepth : 255);
        }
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
    size_t next = 0;
    for (int length = kMaxCodeLength; length > 0; --length) {
        for (uint32_t k = 0; k < count[static_cast<size_t>(length)]; ++k) {
            lengths[work.order[next++]] = static_cast<uint8_t>(length);
        }
    }
}

} // namespace

int makeTree(int n, uint16_t* freq, uint8_t* lengths, uint16_t* codes, TreeWork& work)
{
    // The loops below store before they know whether the slot is taken, instead of branching on
    // symbols and nodes that come in no predictable order.
    int heapSize = 0;
    std::fill_n(lengths, n, uint8_t(0));
    for (int i = 0; i < n; ++i) {
        work.heap[static_cast<size_t>(heapSize) + 1] = entryOf(i, freq);
        heapSize += freq[i] != 0 ? 1 : 0;
    }
    work.heap[static_cast<size_t>(heapSize) + 1] = 0;
    if (heapSize < 2) {
        const int only = nodeOf(work.heap[1]);
        codes[only] = 0;
        return only;
    }
    uint32_t* heap = work.heap.data();
    std::fill(heap + heapSize + 1, heap + 2 * heapSize + 2, kSentinel);
    for (int i = heapSize / 2; i >= 1; --i) {
        downHeap(heap, i, heap[i]);
    }
    size_t ordered = 0;
    int avail = n;
    int node = 0;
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
        const uint32_t second = replaceTop(heap, last);
        const int j = nodeOf(second);
        work.order[ordered] = static_cast<uint16_t>(j);
        ordered += j < n ? 1 : 0;
        node = avail++;
        const auto sum = static_cast<uint16_t>(frequencyOf(first) + frequencyOf(second));
        freq[node] = sum;
        top = replaceTop(heap, uint32_t(sum) << 16 | uint32_t(node));
        work.left[static_cast<size_t>(node)] = static_cast<uint16_t>(i);
        work.right[static_cast<size_t>(node)] = static_cast<uint16_t>(j);
    } while (heapSize > 1);
    makeLengths(n, node, lengths, work);
    makeCanonicalCodes(n, lengths, codes);
    return node;
}

// The symbols are taken in four quarters side by side, each with its own counters: most symbols
// share one or two lengths, and a single counter would make every step wait for the one before.
void makeCanonicalCodes(int n, const uint8_t* lengths, uint16_t* codes)
{
    constexpr int kParts = 4;
    const int part = (n + kParts - 1) / kParts;
    const auto symbolOf = [part](int k, int j) { return k * part + j; };
    std::array<std::array<uint32_t, kMaxCodeLength + 1>, kParts> count{};
    for (int j = 0; j < part; ++j) {
        for (int k = 0; k < kParts; ++k) {
            if (symbolOf(k, j) < n) {
                ++count[static_cast<size_t>(k)][lengths[symbolOf(k, j)]];
            }
        }
    }
    // next[k][length]: the code of the first symbol of that length in part k.
    std::array<std::array<uint32_t, kMaxCodeLength + 1>, kParts> next{};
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
            const int i = symbolOf(k, j);
            if (i < n) {
                const uint8_t length = lengths[i];
                codes[i] = length == 0 ? 0 : static_cast<uint16_t>(next[static_cast<size_t>(k)][length]++);
            }
        }
    }
}

} // namespace BlockCompressor::Huffman
