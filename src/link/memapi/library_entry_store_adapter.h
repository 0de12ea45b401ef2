#pragma once

#include "link/memapi/library_entry_store.h"

class CAutomixLibrary;
class CLibraryBase;
class CMixerMemory;
class CSceneMemory;

// The entry store of one library of a parameter memory (0-10). The library is looked up in the
// memory at every call, so a store made before the memory installs its libraries answers
// kMemErrNotReady instead of reaching a library that is not there.
//
// A library of one image (scene, patch, bus-to-stereo, surround monitor) stores from and recalls
// into the whole memory: the channel kind and index that the console's target code gives it (256)
// are replaced by 0. Entries beyond the library answer kMemErrRange, not used and not protected.
class TLibraryEntryStoreAdapter : public TLibraryEntryStore {
public:
    TLibraryEntryStoreAdapter(CMixerMemory& memory, int library);

    int readEntry(int entry, void* buffer, int size) override;
    // The token is the marks of the library's record write.
    int writeEntry(int entry, const void* data, int length, int token, bool ignoreProtect,
                   bool automixFlag) override;
    int setEntryProtected(int entry, bool on, int marks) override;
    int clearEntry(int entry, int marks) override;
    bool entryUsed(int entry) override;
    int entryValue(int entry, int element, int parameter, int channel, int& value) override;

    int recallEntry(int channelKind, int index, int entry, int marks) override;
    int storeEntry(int channelKind, int index, int entry, int marks) override;
    int entryTitle(int entry, char* title16) override;
    int setEntryTitle(int entry, const char* title16, int marks) override;
    bool entryProtected(int entry) override;

protected:
    // The library, or null while the memory has none under the number.
    CLibraryBase* library() const;
    bool inRange(CLibraryBase& library, int entry) const;

private:
    CMixerMemory& m_memory;
    int m_library;
};

// The scene memory (library 0): besides the entry operations, the scenes' patch links, moves and the
// directory as the order table. Moves come only from the console and are applied with the local
// marks, so that they are not sent back.
class TSceneEntryStoreAdapter : public TLibraryEntryStoreAdapter {
public:
    explicit TSceneEntryStoreAdapter(CMixerMemory& memory);

    int entryPatchLinks(int entry, int& inputPatch, int& outputPatch) override;
    int setEntryPatchLink(int entry, bool outputPatch, int patchEntry, int marks) override;
    int moveEntry(int from, int to) override;
    int readOrderTable(uint8_t* out, int size) override;
    int writeOrderTable(const uint8_t* data, int size) override;

private:
    CSceneMemory* scenes() const;
};

// The automix store (library 11): entries are its slots, the order table its slot order. Its slots
// carry no parameter values and no marks; the marks arguments are not used. A slot is stored only by
// fetching it from the console, so storeEntry keeps the default answer.
class TAutomixEntryStoreAdapter : public TLibraryEntryStore {
public:
    explicit TAutomixEntryStoreAdapter(CAutomixLibrary& automix);

    int readEntry(int entry, void* buffer, int size) override;
    // automixFlag set: the store's own size accounting; clear: the console's. ignoreProtect
    // overwrites a protected slot.
    int writeEntry(int entry, const void* data, int length, int token, bool ignoreProtect,
                   bool automixFlag) override;
    int setEntryProtected(int entry, bool on, int marks) override;
    int clearEntry(int entry, int marks) override;
    bool entryUsed(int entry) override;
    int entryValue(int entry, int element, int parameter, int channel, int& value) override;

    int recallEntry(int channelKind, int index, int entry, int marks) override;
    int entryTitle(int entry, char* title16) override;
    int setEntryTitle(int entry, const char* title16, int marks) override;
    bool entryProtected(int entry) override;
    int exchangeEntries(int first, int second) override;
    int readOrderTable(uint8_t* out, int size) override;
    int writeOrderTable(const uint8_t* data, int size) override;

private:
    CAutomixLibrary& m_automix;
};
