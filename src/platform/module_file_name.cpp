#include "platform/module_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The loaded object whose mapped segments contain an address, as the dynamic loader lists it.
struct LoadedObject {
    std::uintptr_t base = 0; // lowest mapped address, page-aligned: the module handle
    bool isProgram = false;  // the loader lists the program first
    QString name;            // the loader's name for a library; empty for the program
};

struct Search {
    std::uintptr_t address = 0;
    std::uintptr_t pageMask = 0;
    int index = 0;
    bool found = false;
    LoadedObject object;
};

int visitObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    std::uintptr_t lowest = UINTPTR_MAX;
    bool contains = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = (info->dlpi_addr + segment.p_vaddr) & search->pageMask;
        const std::uintptr_t end = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
        lowest = std::min(lowest, start);
        if (search->address >= start && search->address < end)
            contains = true;
    }
    if (contains) {
        search->found = true;
        search->object.base = lowest;
        search->object.isProgram = search->index == 0;
        if (info->dlpi_name)
            search->object.name = QFile::decodeName(info->dlpi_name);
        return 1;
    }
    ++search->index;
    return 0;
}

bool findLoadedObject(const void* address, LoadedObject* object)
{
    Search search;
    search.address = reinterpret_cast<std::uintptr_t>(address);
    search.pageMask = ~(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
    dl_iterate_phdr(visitObject, &search);
    if (!search.found)
        return false;
    *object = search.object;
    return true;
}

QString programFileName()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

HMODULE moduleHandleFromAddress(const void* address)
{
    LoadedObject object;
    if (!address || !findLoadedObject(address, &object))
        return nullptr;
    return reinterpret_cast<HMODULE>(object.base);
}

QString moduleFileName(HMODULE module)
{
    if (!module)
        return programFileName();

    LoadedObject object;
    if (!findLoadedObject(module, &object) || reinterpret_cast<HMODULE>(object.base) != module)
        return QString();
    if (object.isProgram || object.name.isEmpty())
        return programFileName();
    // The name as the library was loaded (symbolic links kept), so that files installed beside it
    // are found where it was loaded from.
    return QDir::cleanPath(QFileInfo(object.name).absoluteFilePath());
}

DWORD GetModuleFileNameW(HMODULE module, LPOLESTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    const QString name = moduleFileName(module);
    if (name.isEmpty()) {
        buffer[0] = 0;
        return 0;
    }
    const DWORD length = static_cast<DWORD>(name.size());
    const DWORD copied = std::min(length, size - 1);
    std::memcpy(buffer, name.utf16(), copied * sizeof(OLECHAR));
    buffer[copied] = 0;
    return length < size ? length : size;
}
