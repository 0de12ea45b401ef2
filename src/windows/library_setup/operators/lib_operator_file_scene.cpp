#include "windows/library_setup/operators/lib_operator_file_scene.h"

#include "memory/base/mem_result.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_memory.h"

#include <QByteArray>

#include <string_view>

CLibOperatorFileScene::CLibOperatorFileScene(ILibraryOperatorOwner* owner)
    : CLibOperatorFileGen(owner, kSceneKind)
{
}

CSceneMemory* CLibOperatorFileScene::sceneMemory() const
{
    return dynamic_cast<CSceneMemory*>(recordLibrary());
}

int CLibOperatorFileScene::inputPatchLink(int entry)
{
    const std::span<const uint8_t> bytes = entryBytes(entry);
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
        CLibraryBase::updateRecordChecksum(bytes);
        return int(kMemOk);
    });
}

int CLibOperatorFileScene::setTitle(int entry, const QString& text)
{
    CSceneMemory* scenes = sceneMemory();
    if (scenes == nullptr || undoHolder() == nullptr) {
        return kMemOk;
    }
    const QByteArray latin = text.toLatin1();
    return editEntry(entry, [&](std::span<uint8_t> bytes) {
        if (bytes.size() < CSceneMemory::kFileHeadSize + 2) {
            return int(kMemErrSize);
        }
        scenes->putTitleInRecord(bytes, std::string_view(latin.constData(), size_t(latin.size())));
        return int(kMemOk);
    });
}
