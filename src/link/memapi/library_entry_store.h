#pragma once

#include <cstdint>

// The entry operations of one library of the parameter memory, or of the automix store, through
// which the memory API's library entry operations and library defaults reach the stored entries.
// Every operation answers the parameter memory's result codes; the memory API holds its lock
// around each call.
class TLibraryEntryStore {
public:
    virtual ~TLibraryEntryStore() = default;

    // Copies the stored entry into buffer (size bytes available).
    virtual int readEntry(int entry, void* buffer, int size) = 0;
    // Stores length bytes received from outside into the entry. token is the library's own argument,
    // passed through; ignoreProtect overwrites a protected entry; automixFlag is the automix store's
    // switch between its own size accounting (set) and the console's (clear).
    virtual int writeEntry(int entry, const void* data, int length, int token, bool ignoreProtect,
                           bool automixFlag) = 0;
    virtual int setEntryProtected(int entry, bool on, int marks) = 0;
    virtual int clearEntry(int entry, int marks) = 0;
    // Whether the entry holds data.
    virtual bool entryUsed(int entry) = 0;
    // A value inside a stored entry.
    virtual int entryValue(int entry, int element, int parameter, int channel, int& value) = 0;

    // The library operations the console reports and the editor sends (recall, store, title, protect,
    // the scene patch links, move and exchange), and the library's order table (the scene memory's
    // directory, the automix store's slot order). A library that lacks one answers kMemErrNotReady
    // (-3), which is what these defaults answer until the library behind the store provides them.
    //
    // Recalls an entry into the current data of a channel (channel kind 0-4 and index) or a unit
    // (index); the scene memory and the automix store ignore both.
    virtual int recallEntry(int channelKind, int index, int entry, int marks);
    // Stores the current data of a channel or unit into the entry.
    virtual int storeEntry(int channelKind, int index, int entry, int marks);
    // The entry's 16-character title as stored, and a new one (16 bytes).
    virtual int entryTitle(int entry, char* title16);
    virtual int setEntryTitle(int entry, const char* title16, int marks);
    // Whether the entry is protected; false for an entry the library cannot answer for.
    virtual bool entryProtected(int entry);
    // The scene memory's links from a scene to its input and output patch entries (0-255).
    virtual int entryPatchLinks(int entry, int& inputPatch, int& outputPatch);
    virtual int setEntryPatchLink(int entry, bool outputPatch, int patchEntry, int marks);
    // Moves the entry at one position to another (scene memory), or exchanges two (automix store);
    // the positions are the console's, unconverted.
    virtual int moveEntry(int from, int to);
    virtual int exchangeEntries(int first, int second);
    // The order table (202 bytes for the scene memory, 34 for the automix store): a copy of it, and
    // a new one of exactly that size.
    virtual int readOrderTable(uint8_t* out, int size);
    virtual int writeOrderTable(const uint8_t* data, int size);
};
