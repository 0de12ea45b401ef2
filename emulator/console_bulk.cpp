// The console emulator's bulk transfer, library operations and pair requests.
#include "console_emulator.h"

#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/libraries/library_base.h"
#include "memory/tables/element_numbers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The pair elements by the channel offset of the pair request (inputs 0, buses 128, AUX 256,
// matrices 384, stereo 512).
constexpr std::array<int, 5> kPairElements = {Elements::kInputPair, Elements::kBusPair, Elements::kAUXPair,
                                              Elements::kMatrixPair, Elements::kStereoPair};
constexpr int kAutomixLibrary = 11;
constexpr size_t kPairRequestLength = 12;

} // namespace

uint32_t TConsoleEmulator::BulkHost::bulkWriteMarks() const
{
    return MarkMasks::kLocal;
}

// Reads one bulk block for an item letter and number k. Returns an empty vector when the letter
// has no item or accessor, when dataSize reports nothing, or when getData fails. A number that is
// not an entry number reads current data; otherwise it reads the stored entry. The row's first
// index stands in for k when k lies in a row.
std::vector<uint8_t> TConsoleEmulator::blockData(int letter, int k, bool compressed)
{
    const auto found = m_bulkItems.find(letter);
    if (found == m_bulkItems.end() || !found->second.accessor) {
        return {};
    }
    BulkItem& item = found->second;
    const bool current = !item.isEntryNumber(k);
    const int number = item.accessorNumber(k);
    const BulkRange* row = item.rowOf(k);
    const int first = row != nullptr ? row->first : k;
    TGetSetDataInterface& accessor = *item.accessor;
    const int size = accessor.dataSize(current, number, first);
    if (size <= 0) {
        return {};
    }
    // Only a compressed read of current data gets a buffer of the larger of dataSize and
    // maxDataSize. Every other read gets exactly dataSize bytes.
    const int capacity = current && compressed ? std::max(size, accessor.maxDataSize(current, number, first)) : size;
    std::vector<uint8_t> data(static_cast<size_t>(capacity));
    int length = capacity;
    if (accessor.getData(current, number, item.indexInRange(k), data.data(), &length, first, compressed) != kMemOk) {
        return {};
    }
    // The length the accessor reports is clamped to 0..capacity before the resize, so the vector
    // can only shrink.
    data.resize(size_t(std::clamp(length, 0, capacity)));
    return data;
}

// The answer is one dump per 3072 bytes, with the number as it was asked for; a block without data is
// one empty dump, which tells the editor that the entry is empty.
TConsoleEmulator::EReceiveResult TConsoleEmulator::handleBulkRequest(std::span<const uint8_t> message)
{
    int letter = 0;
    int consoleNumber = 0;
    if (!Bulk::readRequest(message, m_device, letter, consoleNumber)) {
        // A message of exactly the request length that still fails to parse is a bad request. Any
        // other length is malformed.
        return message.size() == size_t(Bulk::kRequestLength) ? kBadRequest : kMalformed;
    }
    const auto found = m_bulkItems.find(letter);
    if (found == m_bulkItems.end()) {
        return kBadRequest;
    }
    // With answering off, a well-formed request for a known letter is only counted in
    // m_unanswered. The checks above still run first, so only valid requests are counted.
    if (!m_answering) {
        ++m_unanswered;
        return kIgnored;
    }
    // The internal number is used for reading, while each dump carries consoleNumber back
    // unchanged.
    const int k = found->second.numberFromConsole(consoleNumber);
    const std::vector<uint8_t> data = blockData(letter, k, true);
    for (int block = 0; block < Bulk::blockCount(int(data.size())); ++block) {
        // Each block goes through send on its own, so the fault injector can alter or drop single
        // blocks of a dump.
        send(Bulk::dumpMessage(m_device, letter, consoleNumber, data, block), TFaultInjector::kBulkMessage);
    }
    return kAnswered;
}

// The same checks as the editor's reader: the whole message, the identifier, the coding, the order of
// the blocks and the size the accessor can take; a refused block drops the dump in progress.
TConsoleEmulator::EReceiveResult TConsoleEmulator::handleBulkDump(std::span<const uint8_t> message)
{
    Sysex::BulkDumpError error = Sysex::BulkDumpError::kNone;
    const std::optional<Sysex::BulkDump> dump = Sysex::readBulkDump(message, m_device, &error);
    // A bad checksum reports kBadDump and a dump for another device number reports kOtherDevice.
    // Every other parse error is malformed.
    if (!dump) {
        return error == Sysex::BulkDumpError::kBadChecksum ? kBadDump
            : error == Sysex::BulkDumpError::kOtherDevice  ? kOtherDevice
                                                           : kMalformed;
    }
    const auto found = m_bulkItems.find(dump->letter);
    if (found == m_bulkItems.end() || !found->second.accessor
        || !std::equal(dump->identifier.begin(), dump->identifier.end(), Sysex::kBulkIdentifier)) {
        return kBadDump;
    }
    BulkItem& item = found->second;
    const Sysex::Bytes decoded = Sysex::unpack7BitData(dump->packed);
    // The packed bytes must be exactly the encoding of what they decode to, and a block may hold
    // at most kMaxBlock bytes. A failing block also drops any dump in progress for this letter.
    if (Sysex::packed7BitLength(decoded.size()) != dump->packed.size() || decoded.size() > size_t(Bulk::kMaxBlock)) {
        item.resetReassembly();
        return kBadDump;
    }
    const int k = item.numberFromConsole(dump->number);
    const bool current = !item.isEntryNumber(k);
    const int number = item.accessorNumber(k);
    const BulkRange* row = item.rowOf(k);
    const int first = row != nullptr ? row->first : k;
    const int last = dump->lastBlockIndex;
    const int index = dump->blockIndex;
    TGetSetDataInterface& accessor = *item.accessor;
    if (index > last) {
        item.resetReassembly();
        return kBadDump;
    }
    if (index == 0) {
        item.resetReassembly();
        // This is the least total size the announced blocks can make, counting at least one byte
        // for the last block. For example, last 2 gives 2 × 3072 + 1 = 6145 bytes. With last 0 it
        // is this block's own size, so a single empty block skips the check. The 64-bit product
        // cannot overflow.
        const int64_t smallest = int64_t(last) * Bulk::kMaxBlock + (last > 0 ? 1 : int64_t(decoded.size()));
        if (smallest > 0 && smallest > accessor.maxDataSize(current, number, first)) {
            return kBadDump;
        }
    } else if (item.blockCount != index || item.reassemblyNumber != k || item.reassemblyLastBlock != last) {
        item.resetReassembly();
        return kBadDump;
    }
    // Every block before the last must be full, so block i starts at i × kMaxBlock in the joined
    // data.
    if (index < last && decoded.size() != size_t(Bulk::kMaxBlock)) {
        item.resetReassembly();
        return kBadDump;
    }
    item.reassemblyNumber = k;
    item.reassemblyLastBlock = last;
    item.reassembly.insert(item.reassembly.end(), decoded.begin(), decoded.end());
    ++item.blockCount;
    // Blocks before the last only collect bytes; nothing reaches the accessor until the last block
    // arrives.
    if (index < last) {
        return kDumpBlockTaken;
    }
    // The data is moved out and the item reset before storing, so the next dump starts clean even
    // when setData refuses this one.
    const std::vector<uint8_t> whole = std::move(item.reassembly);
    item.resetReassembly();
    int result = kMemOk;
    // An empty dump for a library item erases the entry when it names a stored entry that is in
    // use. An empty dump for current data or an unused entry stores nothing and still counts as
    // kMemOk.
    if (whole.empty() && accessor.isItemLibrary()) {
        if (!current && accessor.entryUsed(number)) {
            result = accessor.eraseEntry(number);
        }
    } else {
        result = accessor.setData(current, number, item.indexInRange(k), whole.data(), int(whole.size()), true);
    }
    emit bulkDumpReceived(item.letter, k, result);
    return result == kMemOk ? kDumpStored : kRefused;
}

// Library operations as the editor sends them: recall, store, title, clear, protect and the scene
// patch links. Moves and exchanges come only from the console.
TConsoleEmulator::EReceiveResult TConsoleEmulator::handleLibraryOperation(std::span<const uint8_t> message)
{
    // Parsing starts after the first four bytes of the message.
    const std::optional<Sysex::LibraryOperation> operation = Sysex::readLibraryOperation(message.subspan(4));
    if (!operation) {
        return kMalformed;
    }
    const int library = operation->libraryKind;
    // The console's entry numbering is converted per library kind before any library call.
    const int entry = Sysex::libraryNumberFromConsole(library, operation->number);
    const uint32_t marks = MarkMasks::kLocal;
    // The result starts as not ready, so an unknown function code or a library index with no
    // target is refused.
    int result = kMemErrNotReady;
    if (library == kAutomixLibrary) {
        switch (operation->functionCode) {
        case Sysex::kFunctionClear: result = m_automix.clear(entry); break;
        case Sysex::kFunctionProtect: result = m_automix.setProtected(entry, operation->value() != 0); break;
        case Sysex::kFunctionRecall: result = m_automix.recall(entry); break;
        case Sysex::kFunctionTitle: {
            const auto* title = reinterpret_cast<const char*>(operation->payload.data());
            result = m_automix.setTitle(entry, std::string_view(title, Sysex::kTitleLength));
            break;
        }
        // Moves return before the signal below, so they are never reported as received operations.
        case Sysex::kFunctionMove: return kUnsupported;
        default: result = kMemErrNotReady; break;
        }
    } else {
        // A library index outside the memory's list of libraries leaves the target null.
        CLibraryBase* target = library >= 0 && size_t(library) < m_memory.libraries().size()
            ? m_memory.libraries()[size_t(library)]
            : nullptr;
        // The move check comes before the target check, so a move for an unknown library is still
        // unsupported rather than refused.
        if (operation->functionCode == Sysex::kFunctionMove) {
            return kUnsupported;
        }
        if (target != nullptr) {
            int channelKind = 0;
            int channel = 0;
            // The value byte gives the channel kind and channel used by recall and store.
            Sysex::splitLibraryTargetCode(library, operation->value(), channelKind, channel);
            switch (operation->functionCode) {
            case Sysex::kFunctionRecall: result = target->recall(channelKind, channel, entry, marks); break;
            case Sysex::kFunctionStore:
                // A store that names no target channel is refused with a range error.
                result = operation->value() == Sysex::kStoreWithoutTarget
                    ? int(kMemErrRange)
                    : target->store(channelKind, channel, entry, marks);
                break;
            case Sysex::kFunctionTitle: {
                const auto* title = reinterpret_cast<const char*>(operation->payload.data());
                result = target->setTitle(entry, std::string_view(title, Sysex::kTitleLength), marks);
                break;
            }
            case Sysex::kFunctionClear: result = target->clear(entry, marks); break;
            case Sysex::kFunctionProtect: result = target->setProtected(entry, operation->value() != 0, marks); break;
            default: result = kMemErrNotReady; break; // the patch links need the scene memory
            }
        }
    }
    // Every parsed operation other than a move is reported with its result, whether or not it was
    // applied.
    emit libraryOperationReceived(operation->functionCode, library, entry, result);
    return result == kMemOk ? kLibraryApplied : kRefused;
}

// F0 43 1n 3E 7F 11, on, the two channel numbers (offset by 128 per pair element), F7. The pair is
// made in the memory the way the editor makes it in its own.
TConsoleEmulator::EReceiveResult TConsoleEmulator::handlePairRequest(std::span<const uint8_t> message)
{
    // The message must be exactly twelve bytes, and the on byte must be 0 or 1.
    if (message.size() != kPairRequestLength || message[6] > 1) {
        return kMalformed;
    }
    const bool on = message[6] != 0;
    const int a = Sysex::read14(message[7], message[8]);
    const int b = Sysex::read14(message[9], message[10]);
    // The group of 128 selects the pair element and the remainder the channel. For example, a =
    // 130 and b = 131 give kind 1, the bus pair element, channels 2 and 3. Both channels must fall
    // in the same group, and the group must be one of the five listed.
    const int kind = a / 128;
    if (kind != b / 128 || kind >= int(kPairElements.size())) {
        return kBadAddress;
    }
    const int pairElement = kPairElements[size_t(kind)];
    CElement* element = m_memory.element(pairElement);
    if (element == nullptr) {
        return kBadAddress;
    }
    const int result = element->pairChannels(pairElement, a % 128, b % 128, on, MarkMasks::kLocal);
    if (result != kMemOk) {
        // A range error from the element becomes a bad address; any other failure is a refusal.
        return result == kMemErrRange ? kBadAddress : kRefused;
    }
    // Only a pair that the memory actually made is reported.
    emit pairRequestReceived(pairElement, a % 128, b % 128, on);
    return kLibraryApplied;
}
