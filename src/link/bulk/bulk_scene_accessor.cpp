/*
 * Adapts the scene memory to the accessor interface. Each call takes the host's lock for its whole
 * run, finds the scene memory through sceneMemory(), and answers kMemErrNotReady, 0 or false while
 * there is none. Reads and writes pick one of three forms from the flags: current and compressed
 * uses the stored-scene compression, current alone uses the plain packed record, and anything else
 * is a stored scene in file form. Writes and erasures stamp the host's write marks and call
 * bulkDataWritten only when the scene memory returns kMemOk.
 */
#include "link/bulk/bulk_scene_accessor.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/scenes/scene_memory.h"

#include <algorithm>
#include <span>

namespace {

// The scene memory (slot 0 of the memory's libraries). Stored scenes travel in the scene file form;
// the current scene travels compressed the same way to and from the console, and as a plain record in
// files. Without a scene memory every block is refused cleanly (no data, nothing stored).
class TSceneMemoryAccessor : public TGetSetDataInterface {
public:
    explicit TSceneMemoryAccessor(IBulkDataHost& host)
        : m_host(host)
    {
    }

    int getData(bool current, int accessorNumber, int index, uint8_t* buffer, int* length, int firstOfRow,
                bool compressed) override
    {
        (void)firstOfRow;
        // The lock is taken before the scene memory is looked up, so the pointer found stays valid
        // for the whole call.
        Lock lock(m_host);
        CSceneMemory* scenes = sceneMemory();
        if (scenes == nullptr) {
            return kMemErrNotReady;
        }
        // A negative *length would turn into a huge size_t in the span below, so it is refused
        // here.
        if (buffer == nullptr || length == nullptr || *length < 0) {
            return kMemErrRange;
        }
        // The span covers only the caller's buffer; the scene memory is given the bound and
        // reports how much it filled.
        const std::span<uint8_t> out(buffer, size_t(*length));
        int result = kMemOk;
        // Compressed current data report the size the compression produced. Packed current data
        // always report recordSize(). Stored scenes report the size of their file form.
        if (current && compressed) {
            uint32_t size = 0;
            result = scenes->compressCurrent(accessorNumber, index, out, size);
            if (result == kMemOk) {
                *length = int(size);
            }
        } else if (current) {
            result = scenes->packCurrent(accessorNumber, index, out);
            if (result == kMemOk) {
                *length = int(scenes->recordSize());
            }
        } else {
            uint32_t size = 0;
            result = scenes->readSceneFile(accessorNumber, out, size);
            if (result == kMemOk) {
                *length = int(size);
            }
        }
        return result;
    }

    // Unlike getData, this also answers 0 for a scene memory that is not initialised, and for a
    // stored scene whose file size cannot be read.
    int dataSize(bool current, int accessorNumber, int firstOfRow) override
    {
        (void)firstOfRow;
        Lock lock(m_host);
        CSceneMemory* scenes = sceneMemory();
        if (scenes == nullptr || !scenes->isInitialised()) {
            return 0;
        }
        if (current) {
            return int(scenes->recordSize());
        }
        uint32_t size = 0;
        return scenes->sceneFileSize(accessorNumber, size) == kMemOk ? int(size) : 0;
    }

    int setData(bool current, int accessorNumber, int index, const uint8_t* data, int length,
                bool compressed) override
    {
        Lock lock(m_host);
        CSceneMemory* scenes = sceneMemory();
        if (scenes == nullptr) {
            return kMemErrNotReady;
        }
        // An empty block is refused rather than stored; erasing an entry goes through eraseEntry
        // instead.
        if (data == nullptr || length <= 0) {
            return kMemErrRange;
        }
        const std::span<const uint8_t> bytes(data, size_t(length));
        // The marks are read under the lock, so every change this call makes carries the same
        // marks.
        const uint32_t marks = m_host.bulkWriteMarks();
        // Current data are taken as they are: no undo scene (it travels by itself).
        const int result = current && compressed ? scenes->recallFromStoredData(accessorNumber, index, marks, bytes, false)
            : current                            ? scenes->recallFromData(accessorNumber, index, marks, bytes, false)
                                                 : scenes->writeRecord(accessorNumber, bytes, marks, true);
        // Listeners are told only about a store that succeeded, never about a refused block.
        if (result == kMemOk) {
            m_host.bulkDataWritten();
        }
        return result;
    }

    bool isItemLibrary() const override { return true; }

    // The limit ignores the number and the form, so it must fit both the plain record and the
    // largest file form, whichever is bigger.
    int maxDataSize(bool current, int accessorNumber, int firstOfRow) override
    {
        (void)current;
        (void)accessorNumber;
        (void)firstOfRow;
        Lock lock(m_host);
        CSceneMemory* scenes = sceneMemory();
        return scenes != nullptr && scenes->isInitialised()
            ? int(std::max(scenes->recordSize(), scenes->maxFileSize()))
            : 0;
    }

    // An entry that is already empty returns kMemOk without any write and without notifying the
    // host. Otherwise protection is removed first; if that fails, its code is returned and clear
    // is skipped.
    int eraseEntry(int accessorNumber) override
    {
        Lock lock(m_host);
        CSceneMemory* scenes = sceneMemory();
        if (scenes == nullptr) {
            return kMemErrNotReady;
        }
        if (!scenes->hasData(accessorNumber)) {
            return kMemOk;
        }
        const uint32_t marks = m_host.bulkWriteMarks();
        const int unprotected = scenes->setProtected(accessorNumber, false, marks);
        const int result = unprotected == kMemOk ? scenes->clear(accessorNumber, marks) : unprotected;
        if (result == kMemOk) {
            m_host.bulkDataWritten();
        }
        return result;
    }

    bool entryUsed(int accessorNumber) override
    {
        Lock lock(m_host);
        CSceneMemory* scenes = sceneMemory();
        return scenes != nullptr && scenes->hasData(accessorNumber);
    }

private:
    // Scope guard: locks on construction and unlocks on destruction, so every early return above
    // releases the host's lock. Copying is deleted so that each lock is released exactly once.
    class Lock {
    public:
        explicit Lock(IBulkDataHost& host)
            : m_host(host)
        {
            m_host.lockBulkData();
        }
        ~Lock() { m_host.unlockBulkData(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        IBulkDataHost& m_host;
    };

    // Only an empty library list is checked before indexing the kType slot. dynamic_cast returns
    // null when that slot holds a library of another type, and the callers treat that as "no scene
    // memory".
    CSceneMemory* sceneMemory() const
    {
        CMixerMemory* memory = m_host.bulkMemory();
        if (memory == nullptr || memory->libraries().empty()) {
            return nullptr;
        }
        return dynamic_cast<CSceneMemory*>(memory->libraries()[size_t(CSceneMemory::kType)]);
    }

    IBulkDataHost& m_host;
};

} // namespace

// The accessor keeps a reference to host, so the host must outlive it.
std::unique_ptr<TGetSetDataInterface> makeSceneMemoryAccessor(IBulkDataHost& host)
{
    return std::make_unique<TSceneMemoryAccessor>(host);
}
