/*
 * Adapts the parameter memory's numbered libraries, the scene library and the separate automix
 * store to the common TLibraryEntryStore interface, so that callers address every store by library
 * and entry number. The library-backed adapters resolve their library through library() on each
 * call and answer kMemErrNotReady when the memory has none under that number. Most entry
 * operations then check the entry against the library's entry count before delegating, so a bad
 * entry answers kMemErrRange or false. The automix adapter forwards to its store directly,
 * dropping the marks arguments and leaving most range checks to the store.
 */
#include "link/memapi/library_entry_store_adapter.h"

#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_memory.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

// Titles cross this adapter as fixed 16-character fields, not null-terminated strings; both the
// copy out and the view in use exactly this count.
constexpr int kTitleLength = 16;

// Views exactly kTitleLength characters of the caller's buffer, padding and embedded nulls
// included, so the caller must supply at least 16 readable characters.
std::string_view titleOf(const char* title16)
{
    return std::string_view(title16, kTitleLength);
}

} // namespace

// ---- Libraries of the parameter memory ----------------------------------------------------------------

TLibraryEntryStoreAdapter::TLibraryEntryStoreAdapter(CMixerMemory& memory, int library)
    : m_memory(memory)
    , m_library(library)
{
}

// No library pointer is cached: the memory's span is indexed afresh by m_library. A negative
// number or one at or past the span's end gives null; with a span of 3 libraries, number 5 gives
// null and callers answer kMemErrNotReady.
CLibraryBase* TLibraryEntryStoreAdapter::library() const
{
    const std::span<CLibraryBase* const> libraries = m_memory.libraries();
    return m_library >= 0 && size_t(m_library) < libraries.size() ? libraries[size_t(m_library)] : nullptr;
}

// Valid entries run from 0 to entryCount() - 1; for a library reporting 100 entries, 99 passes and
// 100 fails.
bool TLibraryEntryStoreAdapter::inRange(CLibraryBase& library, int entry) const
{
    return entry >= 0 && entry < library.entryCount();
}

int TLibraryEntryStoreAdapter::readEntry(int entry, void* buffer, int size)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    // A null buffer or negative size is refused before size is cast to size_t, where a negative
    // value would wrap to a huge length.
    if (buffer == nullptr || size < 0 || !inRange(*target, entry)) {
        return kMemErrRange;
    }
    // The buffer goes to the library as a byte span of the caller's size; how much is filled and
    // what a short buffer answers is decided by readRecord.
    return target->readRecord(entry, std::span<uint8_t>(static_cast<uint8_t*>(buffer), size_t(size)));
}

// The token is cast to uint32_t and used as the record write's marks; automixFlag plays no part
// for a parameter-memory library.
int TLibraryEntryStoreAdapter::writeEntry(int entry, const void* data, int length, int token, bool ignoreProtect,
                                          bool /*automixFlag*/)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (data == nullptr || length < 0 || !inRange(*target, entry)) {
        return kMemErrRange;
    }
    return target->writeRecord(entry, std::span<const uint8_t>(static_cast<const uint8_t*>(data), size_t(length)),
                               static_cast<uint32_t>(token), ignoreProtect);
}

int TLibraryEntryStoreAdapter::setEntryProtected(int entry, bool on, int marks)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    // The range is checked only once the library is found, so a missing library answers
    // kMemErrNotReady even for a bad entry.
    return inRange(*target, entry) ? target->setProtected(entry, on, static_cast<uint32_t>(marks)) : kMemErrRange;
}

int TLibraryEntryStoreAdapter::clearEntry(int entry, int marks)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    return inRange(*target, entry) ? target->clear(entry, static_cast<uint32_t>(marks)) : kMemErrRange;
}

// A missing library, an out-of-range entry and an empty entry all give the same false.
bool TLibraryEntryStoreAdapter::entryUsed(int entry)
{
    CLibraryBase* target = library();
    return target != nullptr && inRange(*target, entry) && target->hasData(entry);
}

// Reads one parameter value out of a stored entry without recalling it; value is left untouched on
// the early error returns.
int TLibraryEntryStoreAdapter::entryValue(int entry, int element, int parameter, int channel, int& value)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    return inRange(*target, entry) ? target->entryValue(entry, element, parameter, channel, value) : kMemErrRange;
}

int TLibraryEntryStoreAdapter::recallEntry(int channelKind, int index, int entry, int marks)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (!inRange(*target, entry)) {
        return kMemErrRange;
    }
    // A single-image library recalls into the whole memory, so the caller's channel kind and
    // index, such as those from the console's target code, are replaced by 0 before the library
    // sees them.
    if (target->isSingleImage()) {
        channelKind = 0;
        index = 0;
    }
    return target->recall(channelKind, index, entry, static_cast<uint32_t>(marks));
}

int TLibraryEntryStoreAdapter::storeEntry(int channelKind, int index, int entry, int marks)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (!inRange(*target, entry)) {
        return kMemErrRange;
    }
    // Same normalisation as in recallEntry, so a store and a recall of a single-image library
    // address the same image.
    if (target->isSingleImage()) {
        channelKind = 0;
        index = 0;
    }
    return target->store(channelKind, index, entry, static_cast<uint32_t>(marks));
}

int TLibraryEntryStoreAdapter::entryTitle(int entry, char* title16)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (title16 == nullptr || !inRange(*target, entry)) {
        return kMemErrRange;
    }
    // The title is read into a zeroed local and copied out only on kMemOk, so on failure the
    // caller's 16 characters stay as they were.
    CLibraryBase::Title title{};
    const int result = target->title(entry, title);
    if (result == kMemOk) {
        std::copy_n(title.begin(), kTitleLength, title16);
    }
    return result;
}

int TLibraryEntryStoreAdapter::setEntryTitle(int entry, const char* title16, int marks)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    // A null title is refused here rather than viewed, since titleOf reads 16 characters from it
    // unconditionally.
    if (title16 == nullptr || !inRange(*target, entry)) {
        return kMemErrRange;
    }
    return target->setTitle(entry, titleOf(title16), static_cast<uint32_t>(marks));
}

bool TLibraryEntryStoreAdapter::entryProtected(int entry)
{
    CLibraryBase* target = library();
    return target != nullptr && inRange(*target, entry) && target->isProtected(entry);
}

// ---- The scene memory -----------------------------------------------------------------------------------

TSceneEntryStoreAdapter::TSceneEntryStoreAdapter(CMixerMemory& memory)
    : TLibraryEntryStoreAdapter(memory, 0)
{
}

// The scene adapter is built for library 0; the dynamic_cast gives null when that library is
// absent or is not a CSceneMemory, and each scene-specific operation below then answers
// kMemErrNotReady.
CSceneMemory* TSceneEntryStoreAdapter::scenes() const
{
    return dynamic_cast<CSceneMemory*>(library());
}

int TSceneEntryStoreAdapter::entryPatchLinks(int entry, int& inputPatch, int& outputPatch)
{
    CSceneMemory* target = scenes();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (!inRange(*target, entry)) {
        return kMemErrRange;
    }
    // Both links are read into locals and copied out only when both reads succeed, so a failed
    // output read leaves inputPatch unchanged as well.
    int input = 0;
    int output = 0;
    int result = target->inPatchLink(entry, input);
    if (result == kMemOk) {
        result = target->outPatchLink(entry, output);
    }
    if (result == kMemOk) {
        inputPatch = input;
        outputPatch = output;
    }
    return result;
}

int TSceneEntryStoreAdapter::setEntryPatchLink(int entry, bool outputPatch, int patchEntry, int marks)
{
    CSceneMemory* target = scenes();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (!inRange(*target, entry)) {
        return kMemErrRange;
    }
    // outputPatch chooses which of the two links is set; patchEntry itself is passed on unchecked
    // to the scene memory.
    return outputPatch ? target->setOutPatchLink(entry, patchEntry, static_cast<uint32_t>(marks))
                       : target->setInPatchLink(entry, patchEntry, static_cast<uint32_t>(marks));
}

int TSceneEntryStoreAdapter::moveEntry(int from, int to)
{
    CSceneMemory* target = scenes();
    // from and to are not range-checked here; moveScenes decides on them.
    return target != nullptr ? target->moveScenes(from, to, MarkMasks::kLocal) : kMemErrNotReady;
}

int TSceneEntryStoreAdapter::readOrderTable(uint8_t* out, int size)
{
    CSceneMemory* target = scenes();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (out == nullptr || size < 0) {
        return kMemErrRange;
    }
    // Only the sign of size is checked; the length the directory needs is left to readDirectory.
    return target->readDirectory(std::span<uint8_t>(out, size_t(size)));
}

int TSceneEntryStoreAdapter::writeOrderTable(const uint8_t* data, int size)
{
    CSceneMemory* target = scenes();
    if (target == nullptr) {
        return kMemErrNotReady;
    }
    if (data == nullptr || size < 0) {
        return kMemErrRange;
    }
    return target->writeDirectory(std::span<const uint8_t>(data, size_t(size)));
}

// ---- The automix store ----------------------------------------------------------------------------------

TAutomixEntryStoreAdapter::TAutomixEntryStoreAdapter(CAutomixLibrary& automix)
    : m_automix(automix)
{
}

int TAutomixEntryStoreAdapter::readEntry(int entry, void* buffer, int size)
{
    // Unlike the library adapters, the slot range is left to the automix store; only the pointer
    // and sign are checked before the uint32_t cast.
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    return m_automix.readSlot(entry, static_cast<uint8_t*>(buffer), static_cast<uint32_t>(size));
}

int TAutomixEntryStoreAdapter::writeEntry(int entry, const void* data, int length, int /*token*/, bool ignoreProtect,
                                          bool automixFlag)
{
    if (data == nullptr || length < 0) {
        return kMemErrRange;
    }
    // automixFlag is inverted on the way in, so a set flag reaches writeSlot as false; the token
    // is dropped because slots carry no marks.
    return m_automix.writeSlot(entry, static_cast<const uint8_t*>(data), static_cast<uint32_t>(length), !automixFlag,
                               ignoreProtect);
}

int TAutomixEntryStoreAdapter::setEntryProtected(int entry, bool on, int /*marks*/)
{
    return m_automix.setProtected(entry, on);
}

int TAutomixEntryStoreAdapter::clearEntry(int entry, int /*marks*/)
{
    return m_automix.clear(entry);
}

bool TAutomixEntryStoreAdapter::entryUsed(int entry)
{
    return m_automix.hasData(entry);
}

int TAutomixEntryStoreAdapter::entryValue(int, int, int, int, int&)
{
    return kMemErrNotReady; // automix data are not interpreted
}

int TAutomixEntryStoreAdapter::recallEntry(int /*channelKind*/, int /*index*/, int entry, int /*marks*/)
{
    return m_automix.recall(entry);
}

int TAutomixEntryStoreAdapter::entryTitle(int entry, char* title16)
{
    // The slot is range-checked against kSlotCount before the title read; on success exactly 16
    // characters are copied, on failure the caller's buffer is untouched.
    if (title16 == nullptr || entry < 0 || entry >= CAutomixLibrary::kSlotCount) {
        return kMemErrRange;
    }
    CAutomixLibrary::Title title{};
    const int result = m_automix.title(entry, title);
    if (result == kMemOk) {
        std::copy_n(title.begin(), kTitleLength, title16);
    }
    return result;
}

int TAutomixEntryStoreAdapter::setEntryTitle(int entry, const char* title16, int /*marks*/)
{
    if (title16 == nullptr) {
        return kMemErrRange;
    }
    // The slot range is left to setTitle; only the null pointer is refused here.
    return m_automix.setTitle(entry, titleOf(title16));
}

bool TAutomixEntryStoreAdapter::entryProtected(int entry)
{
    // Out-of-range slots answer false before isProtected is asked.
    return entry >= 0 && entry < CAutomixLibrary::kSlotCount && m_automix.isProtected(entry);
}

int TAutomixEntryStoreAdapter::exchangeEntries(int first, int second)
{
    return m_automix.swapSlots(first, second, 1);
}

int TAutomixEntryStoreAdapter::readOrderTable(uint8_t* out, int size)
{
    if (out == nullptr || size < 0) {
        return kMemErrRange;
    }
    // Reading needs room for at least orderSize() bytes and answers kMemErrBufferSize otherwise; a
    // larger buffer is accepted.
    if (uint32_t(size) < m_automix.orderSize()) {
        return kMemErrBufferSize;
    }
    m_automix.readOrder(out);
    return kMemOk;
}

int TAutomixEntryStoreAdapter::writeOrderTable(const uint8_t* data, int size)
{
    if (data == nullptr || size < 0) {
        return kMemErrRange;
    }
    // Writing is stricter than reading: size must equal orderSize() exactly, so a table of any
    // other length answers kMemErrSize before anything is written.
    if (uint32_t(size) != m_automix.orderSize()) {
        return kMemErrSize;
    }
    return m_automix.writeOrder(data);
}
