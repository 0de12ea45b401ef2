#pragma once

#include "memory/automix/automix_blob.h"
#include "memory/elements/element.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The console's automix data: 17 stored slots holding compressed blobs and one current automix
// holding an expanded one. The store does not interpret automix data; it stores, moves, titles and
// protects blobs, converts between their compressed and expanded forms, and keeps account of the
// automix memory so that nothing is sent that the console could not hold.
//
// Every blob begins with a 1024-byte header: the chunk count (u32 big-endian) at 0, the tag
// "AmxFile " and a NUL at 4, D (the expanded data size, u32 big-endian) at 36, the title at 40-55,
// byte 56 cleared with every title, the protect flag at 57. The expanded form is the header and D
// data bytes; the compressed form is the header and the chunks, each a u32 big-endian length c and
// c bytes of the block compressor's output for one 2048-byte piece of the data.
//
// Slot i holds the blob slots[order[i]]; moves and swaps rearrange only the order table. Slot 0 is
// the console's current automix and read-only. Every refusal leaves the store as it was: blobs are
// checked (and expanded into scratch) before anything is replaced. No locks: every call runs under
// the memory API's mutex.
class CAutomixLibrary {
public:
    static constexpr int kSlotCount = 17;
    static constexpr uint32_t kHeaderSize = 1024;
    static constexpr uint32_t kChunkSize = 2048;
    static constexpr uint32_t kDefaultCapacity = 7251968; // 7082 × 1024
    static constexpr uint32_t kOrderSize = 2 * kSlotCount;
    static constexpr size_t kTagOffset = 4;
    static constexpr size_t kTagSize = 9;                  // "AmxFile " and its NUL
    static constexpr size_t kDataSizeOffset = 36;
    static constexpr size_t kTitleOffset = 40;
    static constexpr size_t kTitleLength = 16;
    static constexpr size_t kTitleEndOffset = 56;
    static constexpr size_t kProtectOffset = 57;
    static constexpr std::string_view kNoDataTitle = "[   No Data!   ]";
    // The console's figures: kAutomixInfo parameters (channel 0).
    static constexpr int kAutomixCurrentSize = 1;
    static constexpr int kAutomixFreeSize = 2;
    static constexpr int kAutomixTotalSize = 3;

    using Title = std::array<char, kTitleLength + 1>;

    CAutomixLibrary();
    virtual ~CAutomixLibrary();

    CAutomixLibrary(const CAutomixLibrary&) = delete;
    CAutomixLibrary& operator=(const CAutomixLibrary&) = delete;

    // A compressed blob given to a slot and made current. The blob is checked and expanded into
    // scratch first; when the current automix cannot take it, the slot keeps its old blob.
    virtual int store(int slot, const uint8_t* blob, uint32_t size);
    // A stored slot made current (slot 0, the console's current automix, only checks).
    virtual int recall(int slot);
    virtual int clear(int slot);
    virtual int clearCurrent();
    virtual int readSlot(int slot, uint8_t* out, uint32_t size) const;
    // A compressed blob into a slot. Besides the tag, space and protection, the blob must expand to
    // exactly the size its header declares; kMemErrBadData for a damaged chunk, kMemErrSize for
    // chunks that overrun the blob or do not add up.
    virtual int writeSlot(int slot, const uint8_t* blob, uint32_t size, bool useConsoleSize, bool force);
    // The current automix as an expanded blob: the header, then the data.
    virtual int readCurrent(uint8_t* out, uint32_t size) const;
    virtual int writeCurrent(const uint8_t* blob, uint32_t size, bool useConsoleSize, bool ignored);
    // The current automix compressed into out (outCapacity bytes; compressedBound is enough).
    virtual int compressCurrent(uint8_t* out, uint32_t outCapacity, uint32_t& outLength) const;
    virtual int writeCurrentCompressed(const uint8_t* blob, uint32_t size, bool useConsoleSize, bool ignored);
    // A compressed blob expanded into out (outSize bytes): kMemErrBufferSize when out is shorter
    // than 1024 + D; reading stays within size bytes of blob and writing within 1024 + D.
    virtual int expand(const uint8_t* blob, uint32_t size, uint8_t* out, uint32_t outSize) const;
    // An expanded blob compressed into out (outCapacity bytes): kMemErrBufferSize when it does not fit.
    virtual int compress(const uint8_t* source, uint32_t size, uint8_t* out, uint32_t outCapacity,
                         uint32_t& outLength) const;
    virtual bool isProtected(int slot) const;
    virtual bool headerProtected(std::span<const uint8_t> header) const;
    virtual int setProtected(int slot, bool on);
    virtual int putHeaderProtected(std::span<uint8_t> header, bool on) const;
    // out := the slot's title and a NUL, or the no-data title when the slot is bad or empty.
    virtual int title(int slot, Title& out) const;
    virtual int headerTitle(std::span<const uint8_t> header, Title& out) const;
    // The first 16 characters of title (blank-padded when shorter) into the stored blob.
    virtual int setTitle(int slot, std::string_view title);
    virtual int putHeaderTitle(std::span<uint8_t> header, std::string_view title) const;
    virtual int resetOrder();
    virtual uint32_t orderSize() const;
    // The order table, 17 big-endian words.
    virtual void readOrder(uint8_t* out) const;
    // Takes a new order table; kMemErrBadData, leaving the order as it was, unless it is a
    // permutation of 0-16 (each entry indexes the slot array).
    virtual int writeOrder(const uint8_t* data);
    virtual int moveSlots(int from, int to, int count);
    virtual int swapSlots(int a, int b, int count);
    virtual void setUseConsoleSize(bool on);
    virtual int checkCapacity() const;
    virtual uint32_t freeSpaceFor(int slot, bool useConsoleSize) const;
    virtual bool hasData(int slot) const;
    virtual uint32_t blobSize(int slot) const;
    virtual uint32_t currentBlobSize() const;
    virtual uint32_t expandedSize(int slot) const;
    virtual uint32_t headerExpandedSize(std::span<const uint8_t> header) const;
    virtual uint32_t headerSize() const;

    // Creates the 17 empty slots and the identity order and keeps the elements for the console's
    // automix figures.
    void attach(ElementArray elements);
    bool isAttached() const { return m_attached; }
    void clearAll();
    int slotCount() const { return kSlotCount; }
    bool isReadOnlySlot(int slot) const { return slot >= m_readOnlyFirst && slot <= m_readOnlyLast; }
    // slots[order[slot]]; slots[0] for a slot not below 17.
    const AutomixBlob& slotBlob(int slot) const;
    // kMemErrRange without header bytes, kMemErrBadData unless the text at byte 4 is "AmxFile ".
    int checkTag(std::span<const uint8_t> header) const;
    bool useConsoleSize() const { return m_useConsoleSize; }

    uint32_t capacity() const { return m_capacity; }
    // The rounded sizes of the slots that are not read-only, plus the current automix's.
    uint64_t usedBytes() const;
    uint32_t freeBytes() const;
    uint32_t freeForCurrent(bool useConsole) const;
    uint32_t slotRoundedSize(int slot) const;
    uint32_t currentRoundedSize() const;
    uint32_t consoleCurrentSize() const;
    uint32_t consoleFreeSize() const;
    uint32_t consoleTotalSize() const;

    int putCurrentHeader(std::span<const uint8_t> header);
    void getCurrentHeader(std::span<uint8_t, kHeaderSize> out) const;
    uint32_t currentDataSize() const { return m_current.size(); }
    // The size of the current automix as an expanded blob (header and data); 0 without one.
    uint32_t currentSize() const { return currentBlobSize(); }

    static int64_t compressChunk(std::span<const uint8_t> piece, std::span<uint8_t> out);
    static int64_t expandChunk(std::span<const uint8_t> stream, std::span<uint8_t> out);
    int checkMoveRange(int first, int target, int count, bool forSwap) const;

    // Bytes that compress() may need for an expanded blob of expandedSize bytes.
    static uint64_t compressedBound(uint64_t expandedSize);

private:
    bool isValidSlot(int slot) const { return slot >= 0 && slot < kSlotCount; }
    AutomixBlob& mutableSlotBlob(int slot);
    uint32_t consoleFigure(int param) const;
    int compressParts(std::span<const uint8_t> header, std::span<const uint8_t> data, uint8_t* out,
                      uint32_t outCapacity, uint32_t& outLength) const;
    // Checks a compressed blob and expands it into scratch (1024 + D bytes).
    int expandToScratch(const uint8_t* blob, uint32_t size, uint32_t dataLimit, std::vector<uint8_t>& scratch) const;
    int checkSlotWrite(int slot, const uint8_t* blob, uint32_t size, bool useConsole, bool force) const;
    int commitCurrent(std::span<const uint8_t> expanded);
    int modifyStoredHeader(int slot, size_t lastByte, void (*change)(uint8_t* header, const void* context),
                           const void* context);

    std::array<AutomixBlob, kSlotCount> m_slots;
    AutomixBlob m_current;
    std::array<uint8_t, kHeaderSize> m_currentHeader{};
    std::array<uint16_t, kSlotCount> m_order{};
    ElementArray m_elements;
    bool m_useConsoleSize = false;
    bool m_attached = false;
    int m_readOnlyFirst = 0;
    int m_readOnlyLast = 0;
    uint32_t m_capacity = kDefaultCapacity;
};
