/*
 * Extends the file list for scenes with patch links, which are read and written in the compressed
 * scene's file head. Title writes and the hasRecords test go through the scene memory, found by
 * casting the console library. Link edits run through editEntry and refresh the record checksum,
 * so the entry still passes usableEntry afterwards.
 */
#include "windows/library_setup/operators/lib_operator_file_scene.h"

#include "memory/base/mem_result.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_memory.h"

#include <string_view>

CLibOperatorFileScene::CLibOperatorFileScene(ILibraryOperatorOwner* owner)
    : CLibOperatorFileGen(owner, kSceneKind)
{
}

CSceneMemory* CLibOperatorFileScene::sceneMemory() const
{
    // Null when the console library of this kind is not a scene memory, which hasRecords then
    // reports as false.
    return dynamic_cast<CSceneMemory*>(library());
}

int CLibOperatorFileScene::inputPatchLink(int entry)
{
    const std::span<const uint8_t> bytes = entryBytes(entry);
    // An image shorter than the file head has no link field and reads as link 0.
    return bytes.size() >= CSceneMemory::kFileHeadSize ? CSceneMemory::recordInPatchLink(bytes) : 0;
}

int CLibOperatorFileScene::outputPatchLink(int entry)
{
    const std::span<const uint8_t> bytes = entryBytes(entry);
    return bytes.size() >= CSceneMemory::kFileHeadSize ? CSceneMemory::recordOutPatchLink(bytes) : 0;
}

int CLibOperatorFileScene::setInputPatchLink(int entry, int link)
{
    return setPatchLink(entry, link, false);
}

int CLibOperatorFileScene::setOutputPatchLink(int entry, int link)
{
    return setPatchLink(entry, link, true);
}

int CLibOperatorFileScene::setPatchLink(int entry, int link, bool output)
{
    if (undoHolder() == nullptr) {
        return kMemOk;
    }
    // Out-of-range links are refused before the entry is copied; for example, kMaxPatchLink + 1
    // answers kMemErrRange.
    if (link < 0 || link > CSceneMemory::kMaxPatchLink) {
        return kMemErrRange;
    }
    return editEntry(entry, [&](std::span<uint8_t> bytes) {
        if (bytes.size() < CSceneMemory::kFileHeadSize + 2) {
            return int(kMemErrSize);
        }
        if (output) {
            CSceneMemory::putOutPatchLink(bytes, link);
        } else {
            CSceneMemory::putInPatchLink(bytes, link);
        }
        // The checksum is recomputed after the link is written, so it covers the new value.
        CLibraryBase::updateRecordChecksum(bytes);
        return int(kMemOk);
    });
}

bool CLibOperatorFileScene::hasRecords()
{
    return sceneMemory() != nullptr;
}

int CLibOperatorFileScene::putRecordTitle(std::span<uint8_t> bytes, std::string_view text)
{
    if (bytes.size() < CSceneMemory::kFileHeadSize + 2) {
        return kMemErrSize;
    }
    sceneMemory()->putTitleInRecord(bytes, text);
    return kMemOk;
}
