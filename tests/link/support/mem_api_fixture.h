/*
 * Builds a memory API for tests that records what the memory API reports through its overridable
 * hooks. RecordingMemAPI logs each notification with its thread, and each stored received value,
 * under one mutex; the notification then goes on to the real memory API. Library requests go to
 * FakeEntryStore objects that the test registers by library number; these answer values from a
 * table and log every call as text. MemApiFixture owns one such API and starts it with the
 * document unmodified, and processPostedEvents runs the notifications posted to this thread.
 */
#pragma once

// A memory API on the console's real parameter memory, with the hooks that the transmit thread and
// the observers will fill in recorded, and fake library entry stores.
#include "link/memapi/library_entry_store.h"
#include "link/memapi/mem_api.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace MemApiTest {

// Global element numbers and parameters used by the tests, from the console's element table.
constexpr int kInputChannelPan = 26;
constexpr int kInputFader = 27;
constexpr int kInputGate = 29;
constexpr int kInputComp = 30;
constexpr int kInputAUX = 34;
constexpr int kBusFader = 42;
constexpr int kBusComp = 44;
constexpr int kBusToMatrix = 47;
constexpr int kAUXComp = 58;
constexpr int kAUXToMatrix = 61;
constexpr int kMatrixComp = 70;
constexpr int kStereoComp = 80;
constexpr int kStereoToMatrix = 83;
constexpr int kStereoToMatrixPan = 84;
constexpr int kGEQ = 86;
constexpr int kEffect = 87;
constexpr int kBackupKeySelect = 264;
constexpr int kBackupCurrentFs = 291;
constexpr int kBackupEffect = 300;
constexpr int kOstrlWindow = 414;

// Parameter numbers within the elements above, each named by its element.
constexpr int kGateType = 5;
constexpr int kCompType = 3;
constexpr int kCompKnee = 8;
constexpr int kGEQLimitType = 35;
constexpr int kGEQNotchFrequency = 37;
constexpr int kKeySelectEffUnit = 5;
constexpr int kKeySelectLayer = 23;
constexpr int kKeySelectSelCh = 24;
constexpr int kKeySelectSelRmt1 = 25;
constexpr int kKeySelectSelRmt2 = 26;
constexpr int kKeySelectSelMtrx1 = 29;
constexpr int kKeySelectSelStereo = 33;
constexpr int kEffectPlayFlag = 2;
constexpr int kEffectVUAdjust = 46;

// Mark kinds as bit masks: kAll sets twelve bits, and kLocal is kAll without kTransmit (0xFFF
// minus 0x020 gives 0xFDF).
constexpr int kNotify = 0x008;
constexpr int kTransmit = 0x020;
constexpr int kAll = 0xFFF;
constexpr int kLocal = 0xFDF;

struct Address {
    int element;
    int parameter;
    int channel;
    // Defaulted equality lets vectors of addresses be compared whole in expectations.
    bool operator==(const Address&) const = default;
};

// A library entry store that answers entry values from a table and records the calls it gets.
class FakeEntryStore : public TLibraryEntryStore {
public:
    // entry, element, parameter, channel → value
    std::map<std::tuple<int, int, int, int>, int> values;
    // Each call as text with its arguments in order and bools as 0 or 1, so writeEntry(3, data,
    // 100, 7, false, true) is logged as "write 3 100 7 0 1".
    std::vector<std::string> calls;
    int protectResult = 0;
    int clearResult = 0;
    int writeResult = 0;

    // Logs the entry and size and reports success without filling the buffer.
    int readEntry(int entry, void*, int size) override
    {
        calls.push_back("read " + std::to_string(entry) + " " + std::to_string(size));
        return 0;
    }
    int writeEntry(int entry, const void*, int length, int token, bool ignoreProtect, bool automixFlag) override
    {
        calls.push_back("write " + std::to_string(entry) + " " + std::to_string(length) + " " + std::to_string(token)
                        + " " + std::to_string(ignoreProtect) + " " + std::to_string(automixFlag));
        return writeResult;
    }
    int setEntryProtected(int entry, bool on, int marks) override
    {
        calls.push_back("protect " + std::to_string(entry) + " " + std::to_string(on) + " " + std::to_string(marks));
        return protectResult;
    }
    int clearEntry(int entry, int marks) override
    {
        calls.push_back("clear " + std::to_string(entry) + " " + std::to_string(marks));
        return clearResult;
    }
    // Only entry 3 counts as used.
    bool entryUsed(int entry) override { return entry == 3; }
    int entryValue(int entry, int element, int parameter, int channel, int& value) override
    {
        const auto found = values.find({entry, element, parameter, channel});
        if (found == values.end()) {
            // Any address missing from values gives -17 and leaves value as it was.
            return -17;
        }
        value = found->second;
        return 0;
    }
};

class RecordingMemAPI : public TMemAPI {
public:
    RecordingMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // The transmit thread calls the memory API's operations: it stops before the overrides go.
    ~RecordingMemAPI() override { shutDown(); }

    // The record is taken under the mutex, which is released before the base call, so the real
    // notification never runs while holding it; the thread is kept so tests can tell which thread
    // notified.
    void notifyChange(int element, int parameter, int channel) override
    {
        {
            QMutexLocker locker(&m_recordMutex);
            m_notified.push_back({element, parameter, channel});
            m_notifyThreads.push_back(QThread::currentThread());
        }
        TMemAPI::notifyChange(element, parameter, channel);
    }

    std::vector<Address> notified() const
    {
        QMutexLocker locker(&m_recordMutex);
        return m_notified;
    }
    std::vector<QThread*> notifyThreads() const
    {
        QMutexLocker locker(&m_recordMutex);
        return m_notifyThreads;
    }
    std::vector<Address> received() const
    {
        QMutexLocker locker(&m_recordMutex);
        return m_received;
    }
    void forgetCalls()
    {
        QMutexLocker locker(&m_recordMutex);
        m_notified.clear();
        m_notifyThreads.clear();
        m_received.clear();
    }

    // Raw pointers that the fixture does not delete; a library number with no entry makes
    // libraryEntryStore return nullptr.
    std::map<int, FakeEntryStore*> stores;

protected:
    TLibraryEntryStore* libraryEntryStore(int library) const override
    {
        const auto found = stores.find(library);
        return found != stores.end() ? found->second : nullptr;
    }

    // Only records the address; the base hook is not called.
    void receivedValueStored(int element, int parameter, int channel) override
    {
        QMutexLocker locker(&m_recordMutex);
        m_received.push_back({element, parameter, channel});
    }

private:
    mutable QMutex m_recordMutex;
    std::vector<Address> m_notified;
    std::vector<QThread*> m_notifyThreads;
    std::vector<Address> m_received;
};

// Runs the user-interface thread's pending events (the marshalled notifications among them).
inline void processPostedEvents()
{
    // Delivers the events already posted, then runs one pass of the event loop for whatever else
    // is pending.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class MemApiFixture : public ::testing::Test {
protected:
    // Starts every test with the document unmodified, so a test can check whether its operation
    // marks it.
    MemApiFixture() { api->clearDocumentModified(); }

    // Whether any value of the element carries a mark of the kind.
    bool elementMarked(int element, int kind) const { return api->hasMarks(element, kind); }

    std::unique_ptr<RecordingMemAPI> api = std::make_unique<RecordingMemAPI>();
};

} // namespace MemApiTest
