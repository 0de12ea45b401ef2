#include "windows/library_setup/operators/lib_operator_int_scene.h"

#include "windows/library_setup/operators/internal_lib_table_undo_object.h"
#include "windows/library_setup/operators/internal_recall_undo_object.h"
#include "windows/library_setup/operators/lib_link_undo_object.h"

#include "link/memapi/mem_api.h"
#include "memory/base/mem_result.h"
#include "memory/scenes/scene_memory.h"

#include <memory>
#include <span>

CLibOperatorIntScene::CLibOperatorIntScene(ILibraryOperatorOwner* owner)
    : CLibOperatorIntGen(owner, kSceneKind)
{
}

CSceneMemory* CLibOperatorIntScene::scenes() const
{
    return dynamic_cast<CSceneMemory*>(library());
}

int CLibOperatorIntScene::packCurrent(uint32_t, uint8_t* buffer, int size, int& outSize)
{
    outSize = 0;
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return kMemOk;
    }
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    uint32_t length = 0;
    Lock lock(memoryAPI());
    const int result = memory->compressCurrent(0, 0, std::span<uint8_t>(buffer, size_t(size)), length);
    outSize = result == kMemOk ? int(length) : 0;
    return result;
}

int CLibOperatorIntScene::recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return kMemOk;
    }
    if (data == nullptr || size < 0) {
        return kMemErrRange;
    }
    std::unique_ptr<InternalRecallUndoObject> undo;
    if (withUndo) {
        undo = std::make_unique<InternalRecallUndoObject>(this, target);
    }
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = memory->recallFromStoredData(0, 0, uint32_t(marks), std::span<const uint8_t>(data, size_t(size)),
                                              withUndo);
    }
    if (result != kMemOk) {
        return result;
    }
    if (undo) {
        pushUndo(undo.release());
    }
    if (isOnline()) {
        memoryAPI()->synchronizeLibraryEntry(true, kSceneKind, 0, 0, withUndo);
    }
    return kMemOk;
}

int CLibOperatorIntScene::inputPatchLink(int entry)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return 0;
    }
    int link = 0;
    Lock lock(memoryAPI());
    return memory->inPatchLink(entry, link) == kMemOk ? link : 0;
}

int CLibOperatorIntScene::outputPatchLink(int entry)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return 0;
    }
    int link = 0;
    Lock lock(memoryAPI());
    return memory->outPatchLink(entry, link) == kMemOk ? link : 0;
}

int CLibOperatorIntScene::setInputPatchLink(int entry, int link)
{
    return setPatchLink(entry, link, false);
}

int CLibOperatorIntScene::setOutputPatchLink(int entry, int link)
{
    return setPatchLink(entry, link, true);
}

int CLibOperatorIntScene::setPatchLink(int entry, int link, bool output)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<LibLinkUndoObject>(
        this, entry, output ? LibLinkUndoObject::kOutputLink : LibLinkUndoObject::kInputLink);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = output ? memory->setOutPatchLink(entry, link, kAllMarks) : memory->setInPatchLink(entry, link, kAllMarks);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    sendOperation(0, 0, entry, kCodePatchLink);
    return kMemOk;
}

int CLibOperatorIntScene::entrySize(int entry)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return 0;
    }
    uint32_t size = 0;
    Lock lock(memoryAPI());
    return memory->sceneFileSize(entry, size) == kMemOk ? int(size) : 0;
}

int CLibOperatorIntScene::recordSize()
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return 0;
    }
    Lock lock(memoryAPI());
    return int(memory->maxFileSize());
}

int CLibOperatorIntScene::indexTableSize()
{
    CSceneMemory* memory = scenes();
    return memory != nullptr ? int(memory->directorySize()) : 0;
}

void CLibOperatorIntScene::indexTable(uint8_t* buffer)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr || buffer == nullptr) {
        return;
    }
    Lock lock(memoryAPI());
    memory->readDirectory(std::span<uint8_t>(buffer, memory->directorySize()));
}

void CLibOperatorIntScene::setIndexTable(const uint8_t* data)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr || data == nullptr) {
        return;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = memory->writeDirectory(std::span<const uint8_t>(data, memory->directorySize()));
    }
    if (result != kMemOk) {
        return;
    }
    memoryAPI()->markDocumentModified();
    pushUndo(undo.release());
    if (operationNesting() == 0) {
        memoryAPI()->sendLibraryBlock(kSceneKind);
    }
    // Every row may show another scene now.
    Q_EMIT libraryMoved(0, entryCount() - 1);
}

int CLibOperatorIntScene::exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry)
{
    if (source != this) {
        return CLibOperatorIntGen::exchangeEntries(source, sourceEntry, entry);
    }
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = memory->swapDirectoryEntries(sourceEntry, entry, 1);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(sourceEntry);
    notifyChanged(entry);
    memoryAPI()->sendLibraryBlock(kSceneKind);
    return kMemOk;
}

int CLibOperatorIntScene::moveBlock(int from, int to, int count)
{
    CSceneMemory* memory = scenes();
    if (memory == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = memory->moveDirectoryEntries(from, to, count);
    }
    if (result != kMemOk) {
        return result;
    }
    memoryAPI()->markDocumentModified();
    pushUndo(undo.release());
    memoryAPI()->sendLibraryBlock(kSceneKind);
    return kMemOk;
}
