#include "windows/library_setup/operators/lib_operator_file_amx.h"

#include "link/memapi/mem_api.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "platform/hresult.h"

#include <QByteArray>

#include <string_view>

CLibOperatorFileAmx::CLibOperatorFileAmx(ILibraryOperatorOwner* owner)
    : CLibOperatorFileGen(owner, kAutomixKind)
{
}

CAutomixLibrary* CLibOperatorFileAmx::automix() const
{
    TMemAPI* memoryApi = api();
    return memoryApi != nullptr ? memoryApi->automixLibrary() : nullptr;
}

bool CLibOperatorFileAmx::isProtected(int entry)
{
    CAutomixLibrary* store = automix();
    const std::span<const uint8_t> bytes = entryBytes(entry);
    return store != nullptr && !bytes.empty() && store->headerProtected(bytes);
}

int CLibOperatorFileAmx::setProtected(int entry, bool on)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr || undoHolder() == nullptr) {
        return kMemOk;
    }
    return editEntry(entry, [&](std::span<uint8_t> bytes) { return store->putHeaderProtected(bytes, on); });
}

QString CLibOperatorFileAmx::title(int entry)
{
    CAutomixLibrary* store = automix();
    const std::span<const uint8_t> bytes = entryBytes(entry);
    CAutomixLibrary::Title text{};
    if (store == nullptr || bytes.empty() || store->headerTitle(bytes, text) != kMemOk) {
        return noDataTitle();
    }
    return titleText(text.data(), text.size());
}

int CLibOperatorFileAmx::setTitle(int entry, const QString& text)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr || undoHolder() == nullptr) {
        return kMemOk;
    }
    const QByteArray latin = text.toLatin1();
    return editEntry(entry, [&](std::span<uint8_t> bytes) {
        return store->putHeaderTitle(bytes, std::string_view(latin.constData(), size_t(latin.size())));
    });
}

int CLibOperatorFileAmx::store(uint32_t target, int entry)
{
    TMemAPIBasic* memoryApi = memoryAPI();
    if (memoryApi == nullptr) {
        return kMemOk;
    }
    if (memoryApi->synchronizeLibraryEntry(false, kAutomixKind, 0, 0, false) == E_FAIL) {
        return kMemOk;
    }
    return CLibOperatorFileGen::store(target, entry);
}
