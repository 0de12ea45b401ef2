// Every message the console sends passes the memory API's reader: a damaged one must be dropped
// without touching the mirror, and nothing received may be marked for sending back.
#include "sysex_reader_fuzz.h"

#include "link/memapi/library_entry_store.h"
#include "link/memapi/mem_api.h"
#include "link/sysex/sysex_protocol.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Aborts so that the fuzzer reports the input that broke a contract.
void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Takes every library operation and order table, so the reader reaches them all.
class AcceptingStore : public TLibraryEntryStore {
public:
    // Reads, writes, recalls and stores all succeed and every entry counts as used, so the
    // reader's handling of library messages never stops early at the store.
    int readEntry(int, void*, int) override { return 0; }
    int writeEntry(int, const void*, int, int, bool, bool) override { return 0; }
    int setEntryProtected(int, bool, int) override { return 0; }
    int clearEntry(int, int) override { return 0; }
    bool entryUsed(int) override { return true; }
    int entryValue(int, int, int, int, int&) override { return -17; }
    int recallEntry(int, int, int, int) override { return 0; }
    int storeEntry(int, int, int, int) override { return 0; }
    // Reads 16 bytes of the title and requires each one to have its top bit clear.
    int setEntryTitle(int, const char* title, int) override
    {
        for (int i = 0; i < 16; ++i) {
            require((title[i] & 0x80) == 0); // read from the message: 7-bit bytes only
        }
        return 0;
    }
    int setEntryPatchLink(int, bool, int patch, int) override
    {
        require(patch >= 0 && patch <= 255);
        return 0;
    }
    int moveEntry(int from, int to) override
    {
        // Both indexes must fit the 14-bit range of two 7-bit bytes, 0 to 16383.
        require(from >= 0 && from < 16384 && to >= 0 && to < 16384);
        return 0;
    }
    // An exchange applies the same index check as a move.
    int exchangeEntries(int a, int b) override { return moveEntry(a, b); }
    int writeOrderTable(const uint8_t*, int size) override
    {
        // An order table must be one of the two accepted sizes, 202 or 34 bytes.
        require(size == 202 || size == 34);
        return 0;
    }
};

// The memory API with its hand-over points checked instead of passed on.
class FuzzMemAPI : public TMemAPI {
public:
    FuzzMemAPI()
        : TMemAPI(nullptr)
    {
    }

    // Set from option bit 5 for each input and answered through windowRequestsBlocked.
    bool blockWindows = false;
    // Collects the element of every value the reader stores; it is cleared before each message and
    // checked after it.
    std::vector<int> storedElements;

protected:
    // Every library index is served by the same accepting store; the const_cast is needed because
    // the method is const.
    TLibraryEntryStore* libraryEntryStore(int) const override { return const_cast<AcceptingStore*>(&m_store); }
    void receivedValueStored(int element, int, int) override { storedElements.push_back(element); }
    void heartbeatReceived() override {}
    // Only the two observer keys may carry data messages, each framed by F0 and F7, at least 10
    // bytes long, and with two more F7 bytes readable behind its end.
    bool dataMessageReceived(quint32 key, const UINT8* message, int length) override
    {
        require(key == kMeterObserverKey || key == kTimeObserverKey);
        require(length >= 10 && message[0] == 0xF0 && message[length - 1] == 0xF7);
        require(message[length] == 0xF7 && message[length + 1] == 0xF7); // room behind the message
        return true;
    }
    void answerReceived(int kind, int, int, int) override { require(kind >= 0 && kind <= 2); }
    bool bulkBlockReceived(int letter, int number, int blockIndex, int lastBlockIndex, const UINT8* data,
                           int length) override
    {
        // Letter and indexes must fit 7 and 14 bits; the console number may also be exactly 16384.
        require(letter >= 0 && letter < 128 && number >= 0 && number <= 16384);
        require(blockIndex >= 0 && blockIndex < 16384 && lastBlockIndex >= 0 && lastBlockIndex < 16384);
        require(length >= 0 && (length == 0 || data != nullptr));
        // volatile keeps the summing loop from being dropped, so a sanitizer sees every byte that
        // is handed over being read.
        volatile uint8_t sum = 0;
        for (int i = 0; i < length; ++i) {
            sum = uint8_t(sum + data[i]); // every byte handed over must be readable
        }
        return true;
    }
    void receivedChannelSelection() override {}
    void receivedLibraryRecall(int, int, int) override {}
    void receivedRemoteStore(int, int, bool) override {}
    void refreshAfterReceive() override {}
    bool windowRequestsBlocked() const override { return blockWindows; }

private:
    AcceptingStore m_store;
};

// Creates a core application only when none exists yet, plus one API object for the whole run, so
// the API's state carries over from one input to the next.
FuzzMemAPI& memoryApi()
{
    static int argc = 1;
    static char name[] = "fuzz_sysex_reader";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() != nullptr ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
    static FuzzMemAPI* api = new FuzzMemAPI; // lives for the whole run
    return *api;
}

// Bits 0-1 of byte 0 choose the form: 0 sends the rest of the input as it is, 1 and 3 wrap it in a
// fixed F0 43 10 3E head and an F7, and 2 builds a counted message. An empty input gives an empty
// message.
std::vector<uint8_t> messageOf(const uint8_t* data, size_t size)
{
    const uint8_t form = size > 0 ? data[0] & 0x03 : 0;
    const uint8_t* rest = size > 0 ? data + 1 : data;
    const size_t restSize = size > 0 ? size - 1 : 0;
    std::vector<uint8_t> message;
    switch (form) {
    case 0:
        message.assign(rest, rest + restSize);
        break;
    case 1:
    case 3:
        message = {0xF0, 0x43, 0x10, 0x3E};
        message.insert(message.end(), rest, rest + restSize);
        message.push_back(0xF7);
        break;
    default: {
        // F0 43 00 7E, byte count, the counted bytes (7-bit), checksum, F7
        const size_t count = restSize & 0x3FFF;
        // The count goes high 7 bits first; 300 becomes 0x02, 0x2C.
        message = {0xF0, 0x43, 0x00, 0x7E, uint8_t((count >> 7) & 0x7F), uint8_t(count & 0x7F)};
        for (size_t i = 0; i < count; ++i) {
            message.push_back(rest[i] & 0x7F);
        }
        // The checksum covers only the counted bytes, which start after the six head bytes at
        // offset 6.
        message.push_back(Sysex::checksum(std::span<const uint8_t>(message).subspan(6, count)));
        message.push_back(0xF7);
        break;
    }
    }
    return message;
}

} // namespace

int fuzzSysexReader(const uint8_t* data, size_t size)
{
    FuzzMemAPI& api = memoryApi();
    const uint8_t options = size > 0 ? data[0] : 0;
    TEditorSettings& settings = api.settings();
    // Bits 2, 3 and 4 each turn their console-to-PC setting off when set.
    settings.setValue(TEditorSettings::ChannelSelectConsoleToPc, (options & 0x04) == 0);
    settings.setValue(TEditorSettings::LayerSelectConsoleToPc, (options & 0x08) == 0);
    settings.setValue(TEditorSettings::WindowControlFromConsole, (options & 0x10) == 0);
    api.blockWindows = (options & 0x20) != 0;
    // Bits 0-1 also choose the message form, so an offline run always gets the wrapped form 3.
    api.setOnline((options & 0x03) != 3);

    const std::vector<uint8_t> message = messageOf(data, size);
    api.storedElements.clear();
    // An exact-size heap copy, so that a read past the message's end is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[message.size() + (message.empty() ? 1 : 0)]);
    std::copy(message.begin(), message.end(), exact.get());
    const TMemAPI::EReceiveResult result = api.receiveMessage(int(message.size()), exact.get());

    // The result must lie inside the enum's range, from applied to no receiver.
    require(result >= TMemAPI::kReceiveApplied && result <= TMemAPI::kReceiveNoReceiver);
    if (result != TMemAPI::kReceiveApplied) {
        require(api.storedElements.empty()); // dropped or refused: no value stored
    }
    // While offline, the only results allowed are a heartbeat or one at or above kReceiveOffline.
    if (!api.isUserOnline()) {
        require(result == TMemAPI::kReceiveHeartbeat || result >= TMemAPI::kReceiveOffline);
    }
    for (int element : api.storedElements) {
        require(!api.hasMarks(element, TMemAPIBasic::kTransmitMark)); // nothing received is sent back
    }
    // receiveMIDI must report the whole message length as taken; for an empty message any answer
    // passes.
    require(api.receiveMIDI(int(message.size()), exact.get()) == int(message.size()) || message.empty());
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzSysexReader(data, size);
}
#endif
