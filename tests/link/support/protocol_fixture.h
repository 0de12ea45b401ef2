/*
 * Test doubles for driving the memory API's protocol code. A RecordingOutput, owned by the memory
 * API, copies every MIDI message it is asked to send into an OutputLog that the test also holds. A
 * LibraryStore turns each library operation into a text line in calls and answers with configured
 * fields. ProtocolMemAPI records what the receive path hands over, and some flags can send that
 * work on to the TMemAPI defaults instead. ProtocolFixture joins them: it gives its API a
 * RecordingOutput over its log and stops the API's task before anything else is torn down.
 */
#pragma once

// A memory API whose protocol hand-over points are recorded, a MIDI output that keeps what it is
// given, and library stores that record the library operations they receive.
#include "mem_api_fixture.h"

#include "link/memapi/midi_proxy_in_out.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/elements/mixer_memory.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ProtocolTest {

using Bytes = std::vector<uint8_t>;
using MemApiTest::Address;

// What a RecordingOutput saw, shared with the test because the memory API owns the output.
struct OutputLog {
    QMutex mutex;
    std::vector<Bytes> sent;
    bool destroyed = false;
    bool accept = true;

    // Swapping under the mutex empties the log and hands back all messages sent so far in one
    // step; a send that comes later goes into the fresh, empty vector.
    std::vector<Bytes> take()
    {
        QMutexLocker locker(&mutex);
        std::vector<Bytes> result;
        result.swap(sent);
        return result;
    }
};

class RecordingOutput : public TMIDIProxyInOut {
public:
    explicit RecordingOutput(std::shared_ptr<OutputLog> log)
        : m_log(std::move(log))
    {
    }
    // Lets a test check that the memory API deleted its output, since the log outlives the output.
    ~RecordingOutput() override { m_log->destroyed = true; }

    int receiveMIDI(int, const UINT8*) override { return 0; }
    // Each call keeps a copy of exactly length bytes; returning accept lets a test make sending
    // fail.
    bool sendMIDI(int length, const UINT8* data) override
    {
        QMutexLocker locker(&m_log->mutex);
        m_log->sent.emplace_back(data, data + length);
        return m_log->accept;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    std::shared_ptr<OutputLog> m_log;
};

// A library entry store that records the library operations and answers from a few fields.
class LibraryStore : public MemApiTest::FakeEntryStore {
public:
    int operationResult = 0;
    std::array<char, 16> title{};
    bool isProtected = false;
    int inputPatch = 0;
    int outputPatch = 0;
    Bytes order;         // the order table; empty: none
    Bytes writtenOrder;

    int recallEntry(int channelKind, int index, int entry, int marks) override
    {
        return record("recall " + join({channelKind, index, entry, marks}));
    }
    int storeEntry(int channelKind, int index, int entry, int marks) override
    {
        return record("store " + join({channelKind, index, entry, marks}));
    }
    // All 16 bytes of title are copied whatever the title holds, and the query is recorded as
    // "title? <entry>".
    int entryTitle(int entry, char* out) override
    {
        calls.push_back("title? " + std::to_string(entry));
        std::memcpy(out, title.data(), title.size());
        return operationResult;
    }
    int setEntryTitle(int entry, const char* text, int marks) override
    {
        // std::string(text, 16) takes exactly 16 characters, embedded zeros included, so entry 3
        // with marks 1 records "title 3 " plus the 16 title bytes plus " 1".
        return record("title " + std::to_string(entry) + " " + std::string(text, 16) + " " + std::to_string(marks));
    }
    bool entryProtected(int) override { return isProtected; }
    int entryPatchLinks(int, int& in, int& out) override
    {
        in = inputPatch;
        out = outputPatch;
        return operationResult;
    }
    int setEntryPatchLink(int entry, bool output, int patch, int marks) override
    {
        return record("link " + join({entry, int(output), patch, marks}));
    }
    int moveEntry(int from, int to) override { return record("move " + join({from, to})); }
    int exchangeEntries(int first, int second) override { return record("exchange " + join({first, second})); }
    // Answers -6 when no table is set or the requested size differs from the table's size; a read
    // is never recorded in calls.
    int readOrderTable(uint8_t* out, int size) override
    {
        if (order.empty() || size != int(order.size())) {
            return -6;
        }
        std::memcpy(out, order.data(), order.size());
        return 0;
    }
    // Keeps the written bytes for inspection and records only their count, for example "order 32".
    int writeOrderTable(const uint8_t* data, int size) override
    {
        writtenOrder.assign(data, data + size);
        return record("order " + std::to_string(size));
    }

private:
    // Every recording operation answers the same operationResult, so one field makes them all
    // succeed or fail.
    int record(std::string call)
    {
        calls.push_back(std::move(call));
        return operationResult;
    }
    // Values are separated by single spaces: {1, 0, 5, 2} gives "1 0 5 2", and an empty list gives
    // an empty string.
    static std::string join(std::initializer_list<int> values)
    {
        std::string text;
        for (int value : values) {
            text += (text.empty() ? "" : " ") + std::to_string(value);
        }
        return text;
    }
};

struct HubMessage {
    quint32 key;
    Bytes bytes; // the message and the two bytes after it
};

struct Answer {
    int kind;
    int first;
    int second;
    int third;
    // The defaulted comparison lets tests compare the answers vector directly with expected
    // values.
    bool operator==(const Answer&) const = default;
};

struct BulkBlock {
    int letter;
    int number;
    int blockIndex;
    int lastBlockIndex;
    Bytes data;
};

struct RemoteStore {
    int library;
    int entry;
    bool fetchNow;
    bool operator==(const RemoteStore&) const = default;
};

class ProtocolMemAPI : public MemApiTest::RecordingMemAPI {
public:
    // Hand-over points that pass on to the memory API's own defaults instead of recording.
    bool realHubs = false;
    // Returned to the receive path for each recorded data message when realHubs is off.
    bool hubsTakeData = true;
    // Returned to the receive path for each recorded bulk block.
    bool bulkTakesBlocks = true;
    // Added to the default check, so a test can block window requests but never unblock them.
    bool blockWindowRequests = false;

    int heartbeats = 0;
    int channelSelections = 0;
    int refreshes = 0;
    std::vector<HubMessage> hubMessages;
    std::vector<Answer> answers;
    std::vector<BulkBlock> blocks;
    std::vector<Address> recalls; // library, channel kind, index
    std::vector<RemoteStore> remoteStores;
    std::vector<bool> rulesAtStore; // the rules switch while each received value was stored

    // One entry per stored value, taken before the store is forwarded, so the vector lines up with
    // the stores in order.
    int storeReceivedValue(int element, int parameter, int channel, int value, int marks) override
    {
        rulesAtStore.push_back(mixerMemory()->rulesEnabled());
        return RecordingMemAPI::storeReceivedValue(element, parameter, channel, value, marks);
    }

protected:
    void heartbeatReceived() override { ++heartbeats; }
    bool dataMessageReceived(quint32 key, const UINT8* message, int length) override
    {
        if (realHubs) {
            return TMemAPI::dataMessageReceived(key, message, length);
        }
        // The copy reads length + 2 bytes, so the caller's buffer must hold two bytes past the
        // message.
        hubMessages.push_back({key, Bytes(message, message + length + 2)});
        return hubsTakeData;
    }
    void answerReceived(int kind, int first, int second, int third) override
    {
        answers.push_back({kind, first, second, third});
    }
    bool bulkBlockReceived(int letter, int number, int blockIndex, int lastBlockIndex, const UINT8* data,
                           int length) override
    {
        blocks.push_back({letter, number, blockIndex, lastBlockIndex, Bytes(data, data + length)});
        return bulkTakesBlocks;
    }
    void receivedChannelSelection() override { ++channelSelections; }
    void receivedLibraryRecall(int library, int channelKind, int index) override
    {
        recalls.push_back({library, channelKind, index});
    }
    void receivedRemoteStore(int library, int entry, bool fetchNow) override
    {
        remoteStores.push_back({library, entry, fetchNow});
    }
    void refreshAfterReceive() override { ++refreshes; }
    bool windowRequestsBlocked() const override { return blockWindowRequests || TMemAPI::windowRequestsBlocked(); }
};

class ProtocolFixture : public ::testing::Test {
protected:
    ProtocolFixture()
    {
        // The API takes the output, and the fixture keeps only the shared log. Clearing the
        // modified flag makes every test start from an unmodified document.
        api->setMidiOutput(new RecordingOutput(output));
        api->clearDocumentModified();
    }

    // The transmit thread goes first: it must not call into the test's memory API while the
    // derived parts of that object are being destroyed.
    ~ProtocolFixture() override { api->stopMemAPITask(); }

    // Passes the whole vector as one message and answers the API's verdict on it.
    TMemAPI::EReceiveResult receive(const Bytes& message)
    {
        return api->receiveMessage(int(message.size()), message.data());
    }

    // Members are destroyed in reverse order, so api goes before output; the RecordingOutput holds
    // its own share of the log, so the destroyed flag is written to a live log.
    std::shared_ptr<OutputLog> output = std::make_shared<OutputLog>();
    std::unique_ptr<ProtocolMemAPI> api = std::make_unique<ProtocolMemAPI>();
};

} // namespace ProtocolTest
