/*
 * Connects the indexed operator to the scene memory. scenes() casts the library to CSceneMemory,
 * and each store and directory step forwards to it, so there is a store only when the library is a
 * scene memory. Patch links are read under the lock. They are changed through changeEntry with a
 * LibLinkUndoObject that says which link it holds, then sent as a patch-link operation.
 */
#include "windows/library_setup/operators/lib_operator_int_scene.h"

#include "windows/library_setup/operators/lib_link_undo_object.h"

#include "memory/base/mem_result.h"
#include "memory/scenes/scene_memory.h"

#include <memory>
#include <utility>

CLibOperatorIntScene::CLibOperatorIntScene(ILibraryOperatorOwner* owner)
    : CLibOperatorIntIndexed(owner, kSceneKind)
{
}

CSceneMemory* CLibOperatorIntScene::scenes() const
{
    // dynamic_cast gives null for any other library, which hasStore reports as no store.
    return dynamic_cast<CSceneMemory*>(library());
}

// ---- Patch links --------------------------------------------------------------------------------------

int CLibOperatorIntScene::inputPatchLink(int entry)
{
    return patchLink(entry, false);
}

int CLibOperatorIntScene::outputPatchLink(int entry)
{
    return patchLink(entry, true);
}

int CLibOperatorIntScene::setInputPatchLink(int entry, int link)
{
    return setPatchLink(entry, link, false);
}

int CLibOperatorIntScene::setOutputPatchLink(int entry, int link)
{
    return setPatchLink(entry, link, true);
}

int CLibOperatorIntScene::patchLink(int entry, bool output)
{
    if (!hasStore()) {
        // 0 is returned both without a store and when the read fails. A caller cannot tell either
        // case from a stored link of 0.
        return 0;
    }
    int link = 0;
    const int result =
        locked([&] { return output ? scenes()->outPatchLink(entry, link) : scenes()->inPatchLink(entry, link); });
    return result == kMemOk ? link : 0;
}

int CLibOperatorIntScene::setPatchLink(int entry, int link, bool output)
{
    if (!hasStore()) {
        return kMemOk;
    }
    // The record captures the chosen link before the change is made.
    auto undo = std::make_unique<LibLinkUndoObject>(
        this, entry, output ? LibLinkUndoObject::kOutputLink : LibLinkUndoObject::kInputLink);
    const int result = changeEntry(entry, std::move(undo), [&] {
        return output ? scenes()->setOutPatchLink(entry, link, kAllMarks) : scenes()->setInPatchLink(entry, link, kAllMarks);
    });
    if (result == kMemOk) {
        sendOperation(0, 0, entry, kCodePatchLink);
    }
    return result;
}

// ---- The scene memory ---------------------------------------------------------------------------------

bool CLibOperatorIntScene::hasStore()
{
    return scenes() != nullptr;
}

int CLibOperatorIntScene::storeEntrySize(int entry)
{
    uint32_t size = 0;
    // A failed size query gives 0, the same answer as no store.
    return scenes()->sceneFileSize(entry, size) == kMemOk ? int(size) : 0;
}

int CLibOperatorIntScene::storeRecordSize()
{
    // Every scene image buffer gets this largest size, whatever the entry.
    return int(scenes()->maxFileSize());
}

int CLibOperatorIntScene::storePackCurrent(uint32_t, std::span<uint8_t> buffer, uint32_t& length)
{
    // The target is not used: the current scene at kind 0, index 0 is packed. length is set by
    // compressCurrent, not to the record size as in the base class.
    return scenes()->compressCurrent(0, 0, buffer, length);
}

int CLibOperatorIntScene::storeRecallImage(uint32_t, int marks, std::span<const uint8_t> image, bool withUndo)
{
    return scenes()->recallFromStoredData(0, 0, uint32_t(marks), image, withUndo);
}

// ---- The scene directory ------------------------------------------------------------------------------

uint32_t CLibOperatorIntScene::tableSize()
{
    return uint32_t(scenes()->directorySize());
}

void CLibOperatorIntScene::readTable(uint8_t* buffer)
{
    // The span's length is directorySize(), so buffer must hold tableSize() bytes.
    scenes()->readDirectory(std::span<uint8_t>(buffer, scenes()->directorySize()));
}

int CLibOperatorIntScene::writeTable(const uint8_t* data)
{
    return scenes()->writeDirectory(std::span<const uint8_t>(data, scenes()->directorySize()));
}

int CLibOperatorIntScene::swapInTable(int a, int b)
{
    // Swaps the two directory entries, with a count of 1.
    return scenes()->swapDirectoryEntries(a, b, 1);
}

int CLibOperatorIntScene::moveInTable(int from, int to, int count)
{
    return scenes()->moveDirectoryEntries(from, to, count);
}
