// Scene files come from the console and from files: any bytes must decode to a scene or be refused,
// and a refused file must change neither the stored scene nor the current one.
#include "fuzz_mixer_memory.h"
#include "reader_fuzz.h"

#include "memory/libraries/library_base.h"
#include "memory/base/mem_result.h"
#include "memory/scenes/scene_memory.h"

using namespace FuzzSupport;

namespace {

// Option bits taken from byte 0 of the input; they combine freely.
constexpr uint8_t kStoreChecksum = 0x01;
constexpr uint8_t kRecall = 0x02;
constexpr uint8_t kForce = 0x04;

// The scene memory is the library at index kType of the shared memory's list, cast to its scene
// type.
CSceneMemory& scenes()
{
    return *dynamic_cast<CSceneMemory*>(mixerMemory().libraries()[CSceneMemory::kType]);
}

// Reads the stored file at the index into a buffer of maxFileSize bytes and trims it to the size
// reported; a refused read gives an empty vector, so two unreadable slots compare equal.
std::vector<uint8_t> storedFile(CSceneMemory& scene, int index)
{
    std::vector<uint8_t> file(scene.maxFileSize());
    uint32_t size = 0;
    if (scene.readSceneFile(index, file, size) != kMemOk) {
        size = 0;
    }
    file.resize(size);
    return file;
}

// A refused store aborts here, unlike a refused read of a stored file: the current scene must
// always be storable.
std::vector<uint8_t> currentScene(CSceneMemory& scene)
{
    std::vector<uint8_t> record(scene.recordSize());
    check(scene.storeRecord(0, 0, record, true) == kMemOk);
    return record;
}

} // namespace

int fuzzSceneFile(const uint8_t* data, size_t size)
{
    // Byte 0 holds the options and byte 1 the index or kind; the file starts at byte 2.
    if (size < 2 || size > 0x10000) {
        return 0;
    }
    CSceneMemory& scene = scenes();
    const uint8_t options = data[0];
    std::vector<uint8_t> file(data + 2, data + size);
    if ((options & kStoreChecksum) != 0 && file.size() >= 4) {
        CLibraryBase::updateRecordChecksum(file);
    }
    const std::vector<uint8_t> given = file;
    const std::vector<uint8_t> current = currentScene(scene);

    // Recall path: byte 1 modulo 4 picks the channel kind. Only the current scene is compared
    // afterwards, since a recall reads the data and stores nothing.
    if ((options & kRecall) != 0) {
        const int result = scene.recallFromStoredData(0, data[1] % 4, MarkMasks::kAll, file, true);
        check(file == given);
        if (result != kMemOk) {
            check(currentScene(scene) == current);
        }
        return 0;
    }
    // Byte 1 modulo kLastIndex + 1, so the index never passes the last scene slot.
    const int index = data[1] % (CSceneMemory::kLastIndex + 1);
    const std::vector<uint8_t> stored = storedFile(scene, index);
    // The force bit of the options decides whether the put may go over a protected scene.
    const int result = scene.putSceneData(index, file, MarkMasks::kAll, (options & kForce) != 0);
    check(file == given);
    // A refused put must leave both the slot it aimed at and the current scene as they were.
    if (result != kMemOk) {
        check(storedFile(scene, index) == stored);
        check(currentScene(scene) == current);
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzSceneFile(data, size);
}
#endif
