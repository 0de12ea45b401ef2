/*
 * Gives the automix file list its store and its header access. A store first asks the memory API
 * to fetch the console's automix library entry, then packs through the inherited file store.
 * Titles and protect flags are read and written in a blob's header by the automix store, not by a
 * library's record functions.
 */
#include "windows/library_setup/operators/lib_operator_file_amx.h"

#include "link/memapi/mem_api_basic.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "platform/hresult.h"

CLibOperatorFileAmx::CLibOperatorFileAmx(ILibraryOperatorOwner* owner)
    : CLibOperatorFileGen(owner, kAutomixKind)
{
}

int CLibOperatorFileAmx::store(uint32_t target, int entry)
{
    TMemAPIBasic* memoryApi = memoryAPI();
    if (memoryApi == nullptr) {
        return kMemOk;
    }
    // When the fetch answers E_FAIL the store ends with 0, so the list shows no error and the
    // entry keeps its old bytes.
    if (memoryApi->synchronizeLibraryEntry(false, kAutomixKind, 0, 0, false) == E_FAIL) {
        return kMemOk;
    }
    return CLibOperatorFileGen::store(target, entry);
}

bool CLibOperatorFileAmx::hasRecords()
{
    return automix() != nullptr;
}

bool CLibOperatorFileAmx::recordProtected(std::span<const uint8_t> bytes)
{
    return automix()->headerProtected(bytes);
}

int CLibOperatorFileAmx::putRecordProtected(std::span<uint8_t> bytes, bool on)
{
    return automix()->putHeaderProtected(bytes, on);
}

int CLibOperatorFileAmx::recordTitle(std::span<const uint8_t> bytes, CLibraryBase::Title& out)
{
    return automix()->headerTitle(bytes, out);
}

int CLibOperatorFileAmx::putRecordTitle(std::span<uint8_t> bytes, std::string_view text)
{
    return automix()->putHeaderTitle(bytes, text);
}
