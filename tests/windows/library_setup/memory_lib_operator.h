/*
 * Entries are indexed by entry number, and the read-only and protected sets are filled directly by
 * the tests. writeEntry and clearEntry create an InternalUndoObject for the entry before changing
 * it, then pass it to pushUndo and log the step, so an undo holder set on the operator receives
 * one record per changed entry. writeEntry checks only protection, never readOnly, so read-only
 * refusals must come from the shared algorithms themselves. beginOperation and endOperation keep a
 * nesting count and log "begin" and "commit" or "discard", which lets tests check that an
 * algorithm brackets its writes and returns to zero. Patch links, queries, recall, store and
 * packing do nothing, answering 0, kMemOk or kNotReady.
 */
#pragma once

// An operator over entries held in memory, standing for a library list's operator in the tests of
// the shared algorithms: entries are byte strings (or empty), some entries read-only or protected,
// writes and clears recorded for undo exactly as the console operators record them, and the
// operations it was asked for logged.
#include "windows/library_setup/operators/internal_undo_object.h"
#include "windows/library_setup/operators/lib_operator_basic.h"

#include "memory/base/mem_result.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace LibraryTest {

class MemoryLibOperator : public CLibOperatorBasic {
public:
    // Passes nullptr and the kind to the base. entries starts with count empty entries, so indices
    // 0..count-1 are valid.
    MemoryLibOperator(int count, int libraryKind = 1)
        : CLibOperatorBasic(nullptr, libraryKind)
        , entries(size_t(count))
    {
    }

    std::vector<std::optional<std::string>> entries;
    std::set<int> readOnly;
    std::set<int> protectedEntries;
    std::vector<std::string> log;
    int nesting = 0;

    // "a", "b", ... or "-" for an empty entry, from first to last.
    std::string contents(int first, int last) const
    {
        std::string text;
        for (int entry = first; entry <= last; ++entry) {
            text += entries[size_t(entry)] ? *entries[size_t(entry)] : std::string("-");
        }
        return text;
    }
    // One character per entry from the text, "-" leaving the entry empty.
    void fill(int first, const std::string& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            entries[size_t(first) + i] = text[i] == '-' ? std::nullopt : std::optional<std::string>(text.substr(i, 1));
        }
    }

    int clearEntry(int entry, bool unprotectFirst) override
    {
        // Clearing an empty entry succeeds without an undo record or a log line, so such clears
        // stay out of the logs the tests compare.
        if (!entries[size_t(entry)]) {
            return kMemOk;
        }
        if (protectedEntries.count(entry) != 0 && !unprotectFirst) {
            return kMemErrProtected;
        }
        auto undo = std::make_unique<InternalUndoObject>(this, entry);
        // A cleared entry also loses its protection.
        protectedEntries.erase(entry);
        entries[size_t(entry)].reset();
        pushUndo(undo.release());
        log.push_back("clear " + std::to_string(entry));
        return kMemOk;
    }
    // An empty entry never counts as protected, even when its index is in protectedEntries. This
    // lets copy-to-many write into the empty protected entry 3 of "ab--e".
    bool isProtected(int entry) override { return entries[size_t(entry)] && protectedEntries.count(entry) != 0; }
    int setProtected(int entry, bool on) override
    {
        on ? void(protectedEntries.insert(entry)) : void(protectedEntries.erase(entry));
        return kMemOk;
    }
    int inputPatchLink(int) override { return 0; }
    int setInputPatchLink(int, int) override { return kNotReady; }
    int outputPatchLink(int) override { return 0; }
    int setOutputPatchLink(int, int) override { return kNotReady; }
    QString title(int entry) override
    {
        return entries[size_t(entry)] ? QString::fromStdString(*entries[size_t(entry)]) : noDataTitle();
    }
    int setTitle(int, const QString&) override { return kMemOk; }
    // Bounds-checked, unlike the other methods, which index entries directly.
    bool hasData(int entry) override { return entry >= 0 && size_t(entry) < entries.size() && entries[size_t(entry)]; }
    bool isReadOnly(int entry) override { return readOnly.count(entry) != 0; }
    int queryEntry(int& out, int, int, int, int) override
    {
        out = 0;
        return kNotReady;
    }
    int rowToEntry(int row) override { return row; }
    int entryToRow(int entry) override { return entry; }
    int recall(uint32_t, int, int) override { return kMemOk; }
    int store(uint32_t, int) override { return kMemOk; }
    int readEntry(int entry, uint8_t* buffer, int size) override
    {
        if (!hasData(entry)) {
            return kMemErrNoData;
        }
        // Copies the smaller of size and the stored length; bytes of the buffer beyond that are
        // left as they were.
        std::memcpy(buffer, entries[size_t(entry)]->data(), std::min(size_t(size), entries[size_t(entry)]->size()));
        return kMemOk;
    }
    int writeEntry(int entry, const uint8_t* data, int size, bool ignoreProtection) override
    {
        if (isProtected(entry) && !ignoreProtection) {
            return kMemErrProtected;
        }
        auto undo = std::make_unique<InternalUndoObject>(this, entry);
        // The entry becomes exactly size bytes of data, replacing any earlier value and making it
        // non-empty.
        entries[size_t(entry)] = std::string(reinterpret_cast<const char*>(data), size_t(size));
        pushUndo(undo.release());
        log.push_back("write " + std::to_string(entry));
        return kMemOk;
    }
    int packCurrent(uint32_t, uint8_t*, int, int& outSize) override
    {
        outSize = 0;
        return kNotReady;
    }
    int recallWithUndo(uint32_t, const uint8_t*, int, int, bool) override { return kNotReady; }
    int entrySize(int entry) override { return hasData(entry) ? int(entries[size_t(entry)]->size()) : 0; }
    // One byte per record, matching the one-character entries the tests use.
    int recordSize() override { return 1; }
    void beginOperation() override
    {
        ++nesting;
        log.push_back("begin");
    }
    void endOperation(bool commit) override
    {
        --nesting;
        // The log records whether the operation committed; the tests expect "commit" as the last
        // line of a successful paste, swap or copy.
        log.push_back(commit ? "commit" : "discard");
    }
    int indexTableSize() override { return 0; }
    void indexTable(uint8_t*) override {}
    void setIndexTable(const uint8_t*) override {}
    int entryCount() override { return int(entries.size()); }
};

} // namespace LibraryTest
