/*
 * Gives the default bodies of the optional entry operations. Every one answers kMemErrNotReady
 * except entryProtected, which answers false. The unnamed parameters are never read. Out arguments
 * (the title buffer, the patch link references, the order table) are left exactly as the caller
 * passed them.
 */
#include "link/memapi/library_entry_store.h"

#include "memory/base/mem_result.h"

// A library answers only for the operations it has; the others are not available here.

int TLibraryEntryStore::recallEntry(int, int, int, int)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::storeEntry(int, int, int, int)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::entryTitle(int, char*)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::setEntryTitle(int, const char*, int)
{
    return kMemErrNotReady;
}

// As a bool this cannot carry an error code, so an unsupported library looks like one with an
// unprotected entry.
bool TLibraryEntryStore::entryProtected(int)
{
    return false;
}

int TLibraryEntryStore::entryPatchLinks(int, int&, int&)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::setEntryPatchLink(int, bool, int, int)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::moveEntry(int, int)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::exchangeEntries(int, int)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::readOrderTable(uint8_t*, int)
{
    return kMemErrNotReady;
}

int TLibraryEntryStore::writeOrderTable(const uint8_t*, int)
{
    return kMemErrNotReady;
}
