#pragma once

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
};
