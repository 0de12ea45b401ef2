/*
 * Builds, for each bulk item, an accessor that reads, sizes, writes and erases the host's
 * mixer-memory data through the TGetSetDataInterface calls. The item's letter selects the kind: a
 * typed library or collection at the item's memoryIndex, the automix store, the plug-in card
 * blocks, or a scene accessor made elsewhere. Calls that touch data take the host's bulk lock for
 * their whole duration and look the store up again from the host each time, so nothing is cached
 * between calls. Results are kMem* codes, and successful writes call bulkDataWritten so the host
 * learns of the change.
 */
#include "link/bulk/bulk_accessors.h"

#include "link/bulk/bulk_scene_accessor.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/collections/asgn_layer_collection.h"
#include "memory/collections/collection_base.h"
#include "memory/collections/control_collection.h"
#include "memory/collections/pragram_collection.h"
#include "memory/collections/setup_collection.h"
#include "memory/collections/udef_key_collection.h"
#include "memory/collections/udef_layer_collection.h"
#include "memory/collections/udef_plugin_collection.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/bus_to_stereo_library.h"
#include "memory/libraries/ch_library.h"
#include "memory/libraries/comp_library.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/eq_library.h"
#include "memory/libraries/gate_library.h"
#include "memory/libraries/geq_library.h"
#include "memory/libraries/in_patch_library.h"
#include "memory/libraries/library_base.h"
#include "memory/libraries/out_patch_library.h"
#include "memory/libraries/surround_monitor_library.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

namespace {

// The plug-in card arrays are opaque; this bounds what a dump may make of one.
constexpr int kMaxPluginCardBytes = 1 << 20;

// Saturates instead of wrapping: a size of 3,000,000,000 gives INT_MAX.
int clampToInt(uint64_t size)
{
    return size > uint64_t(INT_MAX) ? INT_MAX : int(size);
}

// Holds the host's lock for a scope.
class BulkLock {
public:
    // Locking in the constructor and unlocking in the destructor releases the lock on every return
    // path, including early error returns. Copying is deleted so one lock is never released twice.
    explicit BulkLock(IBulkDataHost& host)
        : m_host(host)
    {
        m_host.lockBulkData();
    }
    ~BulkLock() { m_host.unlockBulkData(); }
    BulkLock(const BulkLock&) = delete;
    BulkLock& operator=(const BulkLock&) = delete;

private:
    // A reference, so the host must outlive the lock.
    IBulkDataHost& m_host;
};

// ---- Records of libraries and collections --------------------------------------------------------

// What the library and collection accessors share: the record store at one slot of the memory's
// libraries or collections, checked to be of the expected kind, and the lock, argument checks and
// bookkeeping around reading and writing one record of it.
enum class Slots { Libraries, Collections };

// Store is the concrete library or collection type, and kSlots picks which of the memory's vectors
// memoryIndex indexes.
template <class Store, Slots kSlots>
class TRecordAccessor : public TGetSetDataInterface {
public:
    TRecordAccessor(IBulkDataHost& host, int memoryIndex)
        : m_host(host)
        , m_memoryIndex(memoryIndex)
    {
    }

    bool isItemLibrary() const override { return true; }

    // Until the store is initialised, 0 is reported instead of its largest layout size.
    int maxDataSize(bool, int, int) override
    {
        BulkLock lock(m_host);
        Store* store = this->store();
        return store != nullptr && store->isInitialised() ? int(store->largestLayoutSize()) : 0;
    }

protected:
    // Under the lock: read(store, out) into the caller's buffer; on success *length becomes the
    // record size.
    template <class Read>
    int readWith(uint8_t* buffer, int* length, Read read)
    {
        BulkLock lock(m_host);
        Store* store = this->store();
        if (store == nullptr) {
            return kMemErrNotReady;
        }
        // A negative capacity is rejected before the span is built; a capacity of zero is passed
        // through and left to the read callback to refuse.
        if (buffer == nullptr || length == nullptr || *length < 0) {
            return kMemErrRange;
        }
        const int result = read(*store, std::span<uint8_t>(buffer, size_t(*length)));
        // On success the reported length is the store's record size, not the buffer capacity.
        if (result == kMemOk) {
            *length = int(store->recordSize());
        }
        return result;
    }

    // Under the lock: write(store, record, marks) with the host's write marks; a successful write is
    // reported to the host.
    template <class Write>
    int writeWith(const uint8_t* data, int length, Write write)
    {
        BulkLock lock(m_host);
        Store* store = this->store();
        if (store == nullptr) {
            return kMemErrNotReady;
        }
        // Libraries and collections refuse empty writes, unlike the automix accessor, where an
        // empty write clears.
        if (data == nullptr || length <= 0) {
            return kMemErrRange;
        }
        // The write marks are fetched while the lock is held, together with the write itself.
        const int result = write(*store, std::span<const uint8_t>(data, size_t(length)), m_host.bulkWriteMarks());
        if (result == kMemOk) {
            m_host.bulkDataWritten();
        }
        return result;
    }

    Store* store() const
    {
        // The memory is fetched again on each call. A null memory or a negative index gives
        // nullptr, which callers report as kMemErrNotReady or size 0.
        CMixerMemory* memory = m_host.bulkMemory();
        if (memory == nullptr || m_memoryIndex < 0) {
            return nullptr;
        }
        const size_t index = size_t(m_memoryIndex);
        if constexpr (kSlots == Slots::Libraries) {
            // dynamic_cast returns nullptr when the slot holds a different kind. Example: a gate
            // accessor pointed at a slot that holds an EQ library behaves as if the store were
            // absent.
            return index < memory->libraries().size() ? dynamic_cast<Store*>(memory->libraries()[index]) : nullptr;
        }
        else {
            return index < memory->collections().size() ? dynamic_cast<Store*>(memory->collections()[index])
                                                        : nullptr;
        }
    }

    IBulkDataHost& m_host;

private:
    // Fixed at construction; each item's accessor always reaches the same slot.
    const int m_memoryIndex;
};

// ---- Libraries ---------------------------------------------------------------------------------

// A library of the memory (slot memoryIndex), checked to be of the expected kind.
template <class Library>
class TNCAccessor : public TRecordAccessor<Library, Slots::Libraries> {
    using Base = TRecordAccessor<Library, Slots::Libraries>;
    using Base::m_host;

public:
    using Base::Base;

    int getData(bool current, int accessorNumber, int index, uint8_t* buffer, int* length, int, bool) override
    {
        return this->readWith(buffer, length, [&](Library& library, std::span<uint8_t> out) {
            // Current data are packed from the live state using index; otherwise the stored entry
            // accessorNumber is read.
            return current ? library.packCurrent(accessorNumber, index, out) : library.readRecord(accessorNumber, out);
        });
    }

    int dataSize(bool current, int accessorNumber, int) override
    {
        BulkLock lock(m_host);
        Library* library = this->store();
        if (library == nullptr || !library->isInitialised()) {
            return 0;
        }
        // Current data always have a record's size; a stored entry has one only if it holds data.
        if (current) {
            return int(library->recordSize());
        }
        return library->hasData(accessorNumber) ? int(library->recordSize()) : 0;
    }

    int setData(bool current, int accessorNumber, int index, const uint8_t* data, int length, bool) override
    {
        // The current data are taken as they are: no undo entry, no title change (the title follows
        // with the console's title values).
        return this->writeWith(data, length, [&](Library& library, std::span<const uint8_t> record, uint32_t marks) {
            return current ? library.recallFromData(accessorNumber, index, marks, record, false)
                           : library.writeRecord(accessorNumber, record, marks, true);
        });
    }

    int eraseEntry(int accessorNumber) override
    {
        BulkLock lock(m_host);
        Library* library = this->store();
        if (library == nullptr) {
            return kMemErrNotReady;
        }
        // Erasing an empty entry succeeds without touching the library or notifying the host.
        if (!library->hasData(accessorNumber)) {
            return kMemOk;
        }
        const uint32_t marks = m_host.bulkWriteMarks();
        // Protection is lifted before clearing. If that fails, its code is returned and clear is
        // not attempted.
        const int unprotected = library->setProtected(accessorNumber, false, marks);
        const int result = unprotected == kMemOk ? library->clear(accessorNumber, marks) : unprotected;
        if (result == kMemOk) {
            m_host.bulkDataWritten();
        }
        return result;
    }

    bool entryUsed(int accessorNumber) override
    {
        BulkLock lock(m_host);
        Library* library = this->store();
        return library != nullptr && library->hasData(accessorNumber);
    }
};

// ---- Collections -------------------------------------------------------------------------------

template <class Collection>
class TCollectionAccessor : public TRecordAccessor<Collection, Slots::Collections> {
    using Base = TRecordAccessor<Collection, Slots::Collections>;
    using Base::m_host;

public:
    using Base::Base;

    int getData(bool, int accessorNumber, int, uint8_t* buffer, int* length, int, bool) override
    {
        return this->readWith(buffer, length, [&](Collection& collection, std::span<uint8_t> out) {
            // The current flag and index are ignored; collections have only stored records.
            return collection.readRecord(accessorNumber, out);
        });
    }

    int dataSize(bool, int accessorNumber, int) override
    {
        BulkLock lock(m_host);
        Collection* collection = this->store();
        // The record number is range-checked here; getData leaves that check to readRecord.
        if (collection == nullptr || !collection->isInitialised() || accessorNumber < 0
            || accessorNumber >= collection->recordCount()) {
            return 0;
        }
        return int(collection->recordSize());
    }

    int setData(bool, int accessorNumber, int, const uint8_t* data, int length, bool) override
    {
        return this->writeWith(data, length,
                               [&](Collection& collection, std::span<const uint8_t> record, uint32_t marks) {
                                   return collection.writeRecord(accessorNumber, record, marks);
                               });
    }

    // A collection block always exists: there is nothing to erase.
    int eraseEntry(int) override { return kMemOk; }

    // Used means in range of an initialised collection, regardless of content.
    bool entryUsed(int accessorNumber) override { return dataSize(false, accessorNumber, 0) > 0; }
};

// ---- Automix -----------------------------------------------------------------------------------

class TAutomixAccessor : public TGetSetDataInterface {
public:
    explicit TAutomixAccessor(IBulkDataHost& host)
        : m_host(host)
    {
    }

    int getData(bool current, int accessorNumber, int, uint8_t* buffer, int* length, int, bool compressed) override
    {
        return withAutomix<int>(kMemErrNotReady, [&](CAutomixLibrary& automix) -> int {
            if (buffer == nullptr || length == nullptr || *length < 0) {
                return kMemErrRange;
            }
            const uint32_t capacity = uint32_t(*length);
            int result = kMemOk;
            // The compressed flag is honoured only for current data; a stored slot is always read
            // as stored.
            if (current && compressed) {
                uint32_t written = 0;
                result = automix.compressCurrent(buffer, capacity, written);
                // For a compressed read the reported length is the number of bytes written, not
                // the blob size.
                if (result == kMemOk) {
                    *length = int(written);
                }
            } else if (current) {
                result = automix.readCurrent(buffer, capacity);
                if (result == kMemOk) {
                    *length = int(automix.currentBlobSize());
                }
            } else {
                result = automix.readSlot(accessorNumber, buffer, capacity);
                if (result == kMemOk) {
                    *length = int(automix.blobSize(accessorNumber));
                }
            }
            return result;
        });
    }

    int dataSize(bool current, int accessorNumber, int) override
    {
        return withAutomix<int>(0, [&](CAutomixLibrary& automix) {
            if (current) {
                // The uncompressed size of the current blob is reported, since this call has no
                // compressed flag.
                return clampToInt(automix.currentBlobSize());
            }
            return isSlot(accessorNumber) && automix.hasData(accessorNumber) ? clampToInt(automix.blobSize(accessorNumber))
                                                                             : 0;
        });
    }

    // Missing data (kMemErrNoData) count as success: an empty block clears what was there, and there
    // was nothing.
    int setData(bool current, int accessorNumber, int, const uint8_t* data, int length, bool compressed) override
    {
        return withAutomix<int>(kMemErrNotReady, [&](CAutomixLibrary& automix) -> int {
            // A zero length with a null pointer is accepted; it means clear.
            if (length < 0 || (length > 0 && data == nullptr)) {
                return kMemErrRange;
            }
            int result = kMemOk;
            if (current) {
                // An empty write to the current data clears it.
                if (length == 0) {
                    result = automix.clearCurrent();
                } else if (compressed) {
                    result = automix.writeCurrentCompressed(data, uint32_t(length), false, false);
                } else {
                    result = automix.writeCurrent(data, uint32_t(length), false, false);
                }
            } else if (length > 0) {
                result = automix.writeSlot(accessorNumber, data, uint32_t(length), false, true);
            } else {
                // An empty write to a slot erases that slot.
                result = eraseSlot(automix, accessorNumber);
            }
            if (result == kMemErrNoData) {
                result = kMemOk;
            }
            // Because kMemErrNoData was turned into success above, the host is notified even when
            // there was nothing to clear.
            if (result == kMemOk) {
                m_host.bulkDataWritten();
            }
            return result;
        });
    }

    bool isItemLibrary() const override { return false; }

    int maxDataSize(bool, int, int) override
    {
        return withAutomix<int>(0, [](CAutomixLibrary& automix) {
            // The largest size is the compressed bound of a full store plus its header, clamped to
            // int.
            return clampToInt(CAutomixLibrary::compressedBound(uint64_t(automix.capacity()) + CAutomixLibrary::kHeaderSize));
        });
    }

    int eraseEntry(int accessorNumber) override
    {
        return withAutomix<int>(kMemErrNotReady, [&](CAutomixLibrary& automix) {
            const int result = eraseSlot(automix, accessorNumber);
            // Erasing an empty slot counts as success.
            return result == kMemErrNoData ? kMemOk : result;
        });
    }

    bool entryUsed(int accessorNumber) override
    {
        return withAutomix<bool>(
            false, [&](CAutomixLibrary& automix) { return isSlot(accessorNumber) && automix.hasData(accessorNumber); });
    }

private:
    // Slot numbers run from 0 to kSlotCount - 1.
    static bool isSlot(int number) { return number >= 0 && number < CAutomixLibrary::kSlotCount; }

    static int eraseSlot(CAutomixLibrary& automix, int slot)
    {
        if (!isSlot(slot)) {
            return kMemErrRange;
        }
        if (!automix.hasData(slot)) {
            return kMemErrNoData;
        }
        const int unprotected = automix.setProtected(slot, false);
        return unprotected == kMemOk ? automix.clear(slot) : unprotected;
    }

    // Under the host's lock: access(the automix store), or absent when the host has none.
    template <class Result, class Access>
    Result withAutomix(Result absent, Access access)
    {
        BulkLock lock(m_host);
        CAutomixLibrary* automix = m_host.bulkAutomix();
        // If the host has no automix store, access is not called and the fallback value is
        // returned.
        return automix != nullptr ? Result(access(*automix)) : absent;
    }

    IBulkDataHost& m_host;
};

// ---- Plug-in effect cards ----------------------------------------------------------------------

class TPluginEffectCardAccessor : public TGetSetDataInterface {
public:
    explicit TPluginEffectCardAccessor(IBulkDataHost& host)
        : m_host(host)
    {
    }

    // Without a buffer only the length is answered; other numbers give length 0.
    int getData(bool, int accessorNumber, int, uint8_t* buffer, int* length, int, bool) override
    {
        // A null length pointer is rejected before the lock is taken.
        if (length == nullptr) {
            return kMemErrRange;
        }
        BulkLock lock(m_host);
        // Card numbers the host has no block for answer length 0 with success.
        const std::vector<uint8_t>* block = m_host.pluginCardBlock(accessorNumber);
        if (block == nullptr) {
            *length = 0;
            return kMemOk;
        }
        const int size = clampToInt(block->size());
        if (buffer != nullptr) {
            // A buffer that is too small returns kMemErrBufferSize and leaves *length unchanged,
            // so the caller does not learn the needed size from this path.
            if (*length < size) {
                return kMemErrBufferSize;
            }
            std::copy(block->begin(), block->end(), buffer);
        }
        *length = size;
        return kMemOk;
    }

    int dataSize(bool, int accessorNumber, int) override
    {
        BulkLock lock(m_host);
        const std::vector<uint8_t>* block = m_host.pluginCardBlock(accessorNumber);
        return block != nullptr ? clampToInt(block->size()) : 0;
    }

    // A number other than 0-2 is ignored (answered as done).
    int setData(bool, int accessorNumber, int, const uint8_t* data, int length, bool) override
    {
        // A block is capped at 1 << 20 bytes (1,048,576).
        if (length < 0 || length > kMaxPluginCardBytes || (length > 0 && data == nullptr)) {
            return kMemErrRange;
        }
        BulkLock lock(m_host);
        std::vector<uint8_t>* block = m_host.pluginCardBlock(accessorNumber);
        if (block == nullptr) {
            return kMemOk;
        }
        // The block's contents are replaced; a zero-length write empties it.
        block->assign(data, data + length);
        m_host.bulkDataWritten();
        return kMemOk;
    }

    bool isItemLibrary() const override { return false; }

    int maxDataSize(bool, int, int) override { return kMaxPluginCardBytes; }

    int eraseEntry(int accessorNumber) override
    {
        BulkLock lock(m_host);
        if (std::vector<uint8_t>* block = m_host.pluginCardBlock(accessorNumber)) {
            block->clear();
        }
        return kMemOk;
    }

    // A card entry counts as used when its block is non-empty.
    bool entryUsed(int accessorNumber) override { return dataSize(false, accessorNumber, 0) > 0; }

private:
    IBulkDataHost& m_host;
};

std::unique_ptr<TGetSetDataInterface> makeAccessor(const BulkItem& item, IBulkDataHost& host)
{
    const int index = item.memoryIndex;
    // Letters are case-sensitive. 'N', 'a' and 'm' ignore memoryIndex; the others pass it to the
    // typed accessor.
    switch (item.letter) {
    case 'C': return std::make_unique<TCollectionAccessor<CControlCollection>>(host, index);
    case 'E': return std::make_unique<TNCAccessor<CEffectLibrary>>(host, index);
    case 'F': return std::make_unique<TNCAccessor<CGEQLibrary>>(host, index);
    case 'G': return std::make_unique<TNCAccessor<CGateLibrary>>(host, index);
    case 'H': return std::make_unique<TNCAccessor<CChLibrary>>(host, index);
    case 'I': return std::make_unique<TCollectionAccessor<CUdefPluginCollection>>(host, index);
    case 'J': return std::make_unique<TNCAccessor<CBusToStereoLibrary>>(host, index);
    case 'K': return std::make_unique<TNCAccessor<CSurroundMonitorLibrary>>(host, index);
    case 'L': return std::make_unique<TCollectionAccessor<CUdefLayerCollection>>(host, index);
    case 'N': return std::make_unique<TPluginEffectCardAccessor>(host);
    case 'O': return std::make_unique<TNCAccessor<COutPatchLibrary>>(host, index);
    case 'P': return std::make_unique<TCollectionAccessor<CPragramCollection>>(host, index);
    case 'Q': return std::make_unique<TNCAccessor<CEQLibrary>>(host, index);
    case 'R': return std::make_unique<TNCAccessor<CInPatchLibrary>>(host, index);
    case 'S': return std::make_unique<TCollectionAccessor<CSetupCollection>>(host, index);
    case 'U': return std::make_unique<TCollectionAccessor<CAsgnLayerCollection>>(host, index);
    case 'V': return std::make_unique<TCollectionAccessor<CUdefKeyCollection>>(host, index);
    case 'Y': return std::make_unique<TNCAccessor<CCompLibrary>>(host, index);
    case 'a': return std::make_unique<TAutomixAccessor>(host);
    case 'm': return makeSceneMemoryAccessor(host);
    // Unknown letters get a null accessor.
    default: return nullptr;
    }
}

} // namespace

void makeBulkAccessors(BulkItems& items, IBulkDataHost& host)
{
    // Each item's accessor is overwritten with a new one, or with null for an unknown letter; the
    // map key is not used.
    for (auto& [letter, item] : items) {
        (void)letter;
        item.accessor = makeAccessor(item, host);
    }
}
