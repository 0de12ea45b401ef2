// Synchronisation with the console emulator on the other end of an in-process cable: the bulk thread
// runs the transfer while the test's thread stands for the host's MIDI thread and delivers the
// console's answers.
#include "support/link_thread_fixture.h"
#include "support/thread_guard.h"

#include "hostsdk/mp_client_progress_handler.h"
#include "link/bulk/bulk_accessors.h"
#include "link/memapi/sync_selection.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/libraries/library_base.h"
#include "platform/hresult.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace LinkTest;
using ::testing::IsEmpty;

constexpr int kInputEQ = 31;

// The memory API with an automix store of its own.
class SyncMemAPI : public TMemAPI {
public:
    SyncMemAPI()
        : TMemAPI(nullptr)
    {
        lock();
        automix.attach(mixerMemory()->elements());
        unlock();
    }
    ~SyncMemAPI() override { shutDown(); }
    CAutomixLibrary* automixLibrary() override { return &automix; }

    CAutomixLibrary automix;
};

// Records progress reports and cancels; may cancel from inside a report.
class RecordingProgress : public IMPClientProgressHandler {
public:
    HRESULT MPProgress(int, int current, int total, LPCOLESTR text) override
    {
        QMutexLocker locker(&mutex);
        texts.push_back(QString::fromUtf16(text));
        lastCurrent = current;
        lastTotal = total;
        ++reports;
        if (onProgress) {
            onProgress();
        }
        return S_OK;
    }
    HRESULT MPCancel(int, int code) override
    {
        QMutexLocker locker(&mutex);
        cancels.push_back(code);
        return S_OK;
    }

    QMutex mutex;
    std::vector<QString> texts;
    std::vector<int> cancels;
    int lastCurrent = 0;
    int lastTotal = 0;
    int reports = 0;
    std::function<void()> onProgress;
};

// A scratch memory with the accessors over it, where test data are made.
// The meter stop request that a synchronisation sends first (metering is suspended meanwhile) left out.
std::vector<Bytes> withoutMeterMessages(const std::vector<Bytes>& messages)
{
    std::vector<Bytes> result;
    for (const Bytes& message : messages) {
        if (!(message.size() > 5 && message[3] == 0x3E && message[4] == 0x06 && message[5] == 0x21)) {
            result.push_back(message);
        }
    }
    return result;
}

class ScratchHost : public IBulkDataHost {
public:
    ScratchHost()
    {
        memory.initialize();
        memory.factoryReset();
        automix.attach(memory.elements());
        items = makeBulkItems();
        makeBulkAccessors(items, *this);
    }
    virtual ~ScratchHost() = default;
    void lockBulkData() override {}
    void unlockBulkData() override {}
    CMixerMemory* bulkMemory() override { return &memory; }
    CAutomixLibrary* bulkAutomix() override { return &automix; }
    std::vector<uint8_t>* pluginCardBlock(int number) override
    {
        return number >= 0 && number < 3 ? &cards[size_t(number)] : nullptr;
    }
    uint32_t bulkWriteMarks() const override { return MarkMasks::kLocal; }

    CMixerMemory memory;
    CAutomixLibrary automix;
    std::array<Bytes, 3> cards;
    BulkItems items;
};

class BulkSyncTest : public ::testing::Test {
protected:
    static constexpr int kAnswerTimeout = 30000;

    BulkSyncTest()
    {
        cable.connect(*api);
        api->setSysexInterval(0);
        api->setOperationSpacing(0);
        // Long enough that only a silent console reaches it.
        api->setAnswerTimeoutOverride(kAnswerTimeout);
    }
    ~BulkSyncTest() override
    {
        api->stopMemAPITask();
        api->setMidiOutput(nullptr);
    }

    // Ends the transfer of a worker thread that a test leaves early (an assertion failed): cancels it
    // and delivers the messages until the worker is done, so that the worker's jthread, declared
    // before the guard that this answers, can join. A cancel that comes before the transfer has begun
    // is not kept: it is made again.
    auto endTransferOnLeaving(const std::atomic<bool>& done)
    {
        return TestThreads::ScopeExit([this, &done] {
            while (!done.load()) {
                api->cancelSyncrohnization(1223);
                waitUntil([&] { return done.load(); }, 100);
            }
        });
    }

    // Runs a synchronisation on another thread (as the host would call it) while this thread delivers
    // the messages; answers its result and how long it took.
    int synchronize(bool toConsole, bool all, SyncSelection* selection = nullptr,
                    IMPClientProgressHandler* progress = nullptr, qint64* elapsed = nullptr)
    {
        std::atomic<bool> done{false};
        int result = 0;
        QElapsedTimer clock;
        clock.start();
        std::jthread worker([&] {
            result = toConsole ? api->transmitToConsole(all, progress, selection)
                               : api->receiveFromConsole(all, progress, selection);
            done.store(true);
        });
        const bool finished = waitUntil([&] { return done.load(); }, 300000);
        worker.join();
        EXPECT_TRUE(finished);
        if (elapsed != nullptr) {
            *elapsed = clock.elapsed();
        }
        EXPECT_TRUE(cable.drain(*api));
        return result;
    }

    Bytes editorBlock(char letter, int k)
    {
        BulkItem& item = api->bulkItems(false).at(letter);
        const BulkRange* row = item.rowOf(k);
        const int first = row != nullptr ? row->first : k;
        const bool current = !item.isEntryNumber(k);
        const int size = item.accessor->dataSize(current, item.accessorNumber(k), first);
        if (size <= 0) {
            return {};
        }
        Bytes out(static_cast<size_t>(size));
        int length = size;
        if (item.accessor->getData(current, item.accessorNumber(k), item.indexInRange(k), out.data(), &length, first,
                                   false)
            != kMemOk) {
            return {};
        }
        out.resize(size_t(length));
        return out;
    }

    // Every block that makes up the mirror (stored library entries, collection blocks, current settings,
    // automix and plug-in cards: what a console file holds) compared between editor and console. The
    // undo entries are the libraries' scratch, changed by every clear on either side.
    void expectMirrorsEqual()
    {
        int compared = 0;
        int differing = 0;
        for (auto& [letter, item] : api->bulkItems(false)) {
            for (const BulkRange& row : item.rows()) {
                if (row.kind != kBulkEntries && row.kind != kBulkBlocks && row.kind != kBulkCurrent) {
                    continue;
                }
                for (int k = row.first; k <= row.last; ++k) {
                    const Bytes editor = editorBlock(char(letter), k);
                    const Bytes console = cable.console.blockData(letter, k);
                    ++compared;
                    if (editor != console) {
                        ++differing;
                        size_t at = 0;
                        while (at < editor.size() && at < console.size() && editor[at] == console[at]) {
                            ++at;
                        }
                        ADD_FAILURE() << "block " << char(letter) << " " << k << ": editor " << editor.size()
                                      << " bytes, console " << console.size() << ", first difference at " << at;
                    }
                    if (differing > 10) {
                        return;
                    }
                }
            }
        }
        EXPECT_GT(compared, 900);
    }

    // Gives one side's mirror data that the other does not have: entries, collection blocks and
    // current settings made in a scratch memory and written through that side's accessors (so that the
    // values the records do not carry stay at their factory state on both sides).
    static void makeDifferent(BulkItems& target, int seed)
    {
        ScratchHost scratch;
        CMixerMemory& memory = scratch.memory;
        for (int element = 128; element < 264; ++element) {
            CElement* value = memory.element(element);
            if (value != nullptr && value->channelCount() > 0 && value->paramCount() > 0) {
                value->setValue(0, 0, value->minValue(0, 0) + 1 - seed % 2, MarkMasks::kLocal);
            }
        }
        CElement* eq = memory.element(kInputEQ);
        for (int channel = 0; channel < 8; ++channel) {
            eq->setValue(channel, 1, eq->maxValue(1, channel) - seed - channel, MarkMasks::kLocal);
        }
        memory.libraries()[4]->store(0, 2, 50 + seed, MarkMasks::kLocal);
        memory.libraries()[4]->store(0, 5, 120, MarkMasks::kLocal);
        memory.libraries()[2]->store(0, 1, 20 + seed, MarkMasks::kLocal);
        memory.libraries()[1]->store(0, 7, 40 + seed, MarkMasks::kLocal);
        memory.libraries()[7]->store(0, 0, 3 + seed, MarkMasks::kLocal);
        memory.libraries()[7]->recall(0, 0, 3 + seed, MarkMasks::kLocal);
        scratch.cards[size_t(seed % 3)] = Bytes(4000 + seed, uint8_t(seed));
        for (auto& [letter, item] : scratch.items) {
            BulkItem& to = target.at(letter);
            for (const BulkRange& row : item.rows()) {
                if (row.kind != kBulkEntries && row.kind != kBulkBlocks && row.kind != kBulkCurrent) {
                    continue;
                }
                for (int k = row.first; k <= row.last; ++k) {
                    const bool current = !item.isEntryNumber(k);
                    const int number = item.accessorNumber(k);
                    const int size = item.accessor->dataSize(current, number, row.first);
                    if (size <= 0) {
                        continue;
                    }
                    Bytes data(static_cast<size_t>(size));
                    int length = size;
                    if (item.accessor->getData(current, number, item.indexInRange(k), data.data(), &length, row.first,
                                               false)
                        == kMemOk) {
                        to.accessor->setData(current, number, item.indexInRange(k), data.data(), length, false);
                    }
                }
            }
        }
    }

    ConsoleCable cable;
    std::unique_ptr<SyncMemAPI> api = std::make_unique<SyncMemAPI>();
};

TEST_F(BulkSyncTest, ConsoleToEditorMakesTheMirrorsEqual)
{
    makeDifferent(cable.console.bulkItems(), 1);
    makeDifferent(api->bulkItems(false), 4); // entries the console lacks are erased
    api->setPluginCardBlock(2, Bytes(10, 9));

    EXPECT_EQ(synchronize(false, true), 0);
    expectMirrorsEqual();
    EXPECT_EQ(api->pluginCardBlock(1), Bytes(4001, 1));
    EXPECT_TRUE(api->pluginCardBlock(2).empty());
    EXPECT_TRUE(cable.receivedStartingWith({0xF0, 0x43, 0x10}).empty()) << "nothing is written to the console";
}

TEST_F(BulkSyncTest, EditorToConsoleMakesTheMirrorsEqual)
{
    makeDifferent(api->bulkItems(false), 2);
    api->setPluginCardBlock(0, Bytes(7000, 0x21)); // three dumps
    makeDifferent(cable.console.bulkItems(), 5);

    EXPECT_EQ(synchronize(true, true), 0);
    expectMirrorsEqual();
    EXPECT_EQ(cable.console.pluginCard(0), Bytes(7000, 0x21));
    // Everything: the undo entries were asked for first, the epilogue was written last.
    const std::vector<Bytes> requests = cable.receivedStartingWith({0xF0, 0x43, 0x20, 0x7E});
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(Sysex::read14(requests.front()[13], requests.front()[14]), 8192);
}

TEST_F(BulkSyncTest, CurrentOnlyMovesCollectionsAndCurrentData)
{
    makeDifferent(cable.console.bulkItems(), 3);
    EXPECT_EQ(synchronize(false, false), 0);
    for (const Bytes& request : cable.receivedStartingWith({0xF0, 0x43, 0x20, 0x7E})) {
        const int letter = request[12];
        const int k = api->bulkItems(false).at(letter).numberFromConsole(Sysex::read14(request[13], request[14]));
        const BulkRange* row = api->bulkItems(false).at(letter).rowOf(k);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->kind == kBulkBlocks || row->kind == kBulkCurrent) << char(letter) << k;
    }
    EXPECT_EQ(editorBlock('S', 256), cable.console.blockData('S', 256));
    EXPECT_NE(editorBlock('Q', 53), cable.console.blockData('Q', 53)) << "library entries stay";
}

TEST_F(BulkSyncTest, OneSelectedEntryMovesAloneWithoutPrologueOrEpilogue)
{
    makeDifferent(cable.console.bulkItems(), 1);
    RecordingProgress progress;
    auto* selection = new SyncSelection;
    (*selection)['Q'].insert(51, true);
    (*selection)['Q'].insert(52, false);
    qint64 elapsed = 0;
    EXPECT_EQ(synchronize(false, true, selection, &progress, &elapsed), 0);
    EXPECT_LT(elapsed, kAnswerTimeout) << "the dump released the wait, not the time-out";
    EXPECT_EQ(withoutMeterMessages(cable.atConsole).size(), 1u) << "one bulk request, nothing else";
    EXPECT_EQ(editorBlock('Q', 51), cable.console.blockData('Q', 51));
    EXPECT_FALSE(editorBlock('Q', 51).empty());
    QMutexLocker locker(&progress.mutex);
    EXPECT_EQ(progress.texts.front(), QStringLiteral("Library Synchronization..."));
    EXPECT_EQ(progress.lastCurrent, progress.lastTotal);
}

TEST_F(BulkSyncTest, OneSelectedEntryToTheConsole)
{
    makeDifferent(api->bulkItems(false), 0);
    auto* selection = new SyncSelection;
    (*selection)['Q'].insert(50, true);
    EXPECT_EQ(synchronize(true, true, selection), 0);
    const std::vector<Bytes> messages = withoutMeterMessages(cable.atConsole);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][3], 0x7E) << "a dump";
    EXPECT_EQ(editorBlock('Q', 50), cable.console.blockData('Q', 50));
}

TEST_F(BulkSyncTest, SingleChannelCurrentDataBySelection)
{
    CElement* eq = cable.console.memory().element(kInputEQ);
    eq->setValue(4, 2, eq->maxValue(2, 4), MarkMasks::kLocal);
    auto* selection = new SyncSelection;
    (*selection)['Q'].insert(8448 + 4, true);
    EXPECT_EQ(synchronize(false, true, selection), 0);
    EXPECT_EQ(api->getValue(kInputEQ, 2, 4), eq->maxValue(2, 4));
}

TEST_F(BulkSyncTest, ASilentConsoleEndsWithTimeOut)
{
    api->setAnswerTimeoutOverride(100);
    cable.console.setAnswering(false);
    RecordingProgress progress;
    EXPECT_EQ(synchronize(false, true, nullptr, &progress), 1460);
    EXPECT_EQ(cable.console.unansweredRequests(), 1) << "the first prologue request, then nothing";
    EXPECT_FALSE(api->isSynchronizing());

    auto* selection = new SyncSelection;
    (*selection)['G'].insert(30, true);
    EXPECT_EQ(synchronize(false, true, selection, &progress), 1460);
    QMutexLocker locker(&progress.mutex);
    EXPECT_THAT(progress.cancels, ::testing::ElementsAre(1460)) << "a wait of the passes tells the handler";
}

TEST_F(BulkSyncTest, CancelDuringAWaitEndsAtOnceWithoutEpilogue)
{
    api->setAnswerTimeoutOverride(20000);
    std::atomic<bool> done{false};
    int result = 0;
    std::jthread worker([&] {
        result = api->receiveFromConsole(true, nullptr, nullptr);
        done.store(true);
    });
    const auto endTransfer = endTransferOnLeaving(done);
    // The console answers the prologue and the first bulk requests, then goes silent.
    ASSERT_TRUE(waitUntil([&] { return cable.receivedStartingWith({0xF0, 0x43, 0x20, 0x7E}).size() >= 3; }, 20000));
    cable.console.setAnswering(false);
    ASSERT_TRUE(waitUntil([&] { return cable.console.unansweredRequests() > 0; }, 20000));
    EXPECT_TRUE(api->isSynchronizing());
    QElapsedTimer clock;
    clock.start();
    api->cancelSyncrohnization(1223);
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_LT(clock.elapsed(), 20000) << "ended by the cancel, not by the time-out";
    EXPECT_EQ(result, 1223);
    // A request sent just before the cancel may still be on the cable: let it arrive first.
    ASSERT_TRUE(cable.roundTrip());
    const size_t before = cable.atConsole.size();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(cable.atConsole.size(), before) << "nothing follows the cancel";
    // The epilogue would request kSetupSoloChOn, area 2: no parameter request after the bulk requests.
    const Bytes& last = cable.atConsole.back();
    EXPECT_EQ(last[3], 0x7E) << "the last message is the unanswered bulk request";
}

TEST_F(BulkSyncTest, CancelFromInsideAProgressReport)
{
    RecordingProgress progress;
    progress.onProgress = [&] {
        if (progress.reports == 10) {
            api->cancelSyncrohnization(1223);
        }
    };
    EXPECT_EQ(synchronize(true, true, nullptr, &progress), 1223);
    QMutexLocker locker(&progress.mutex);
    EXPECT_THAT(progress.cancels, IsEmpty()) << "a cancel is not reported back as a failure";
}

// Both directions answer 1223 for a cancel during a wait, at once and with nothing sent afterwards.
TEST_F(BulkSyncTest, CancelDuringTheFirstWaitAnswersCancelledInBothDirections)
{
    api->setAnswerTimeoutOverride(20000);
    cable.console.setAnswering(false);
    struct Case {
        const char* name;
        std::function<int(RecordingProgress*)> run;
    };
    const Case cases[] = {
        {"transmitToConsole", [&](RecordingProgress* p) { return api->transmitToConsole(true, p, nullptr); }},
        {"receiveFromConsole", [&](RecordingProgress* p) { return api->receiveFromConsole(true, p, nullptr); }},
    };
    for (const Case& c : cases) {
        RecordingProgress progress;
        const int unanswered = cable.console.unansweredRequests();
        std::atomic<bool> done{false};
        int result = -1;
        std::jthread worker([&] {
            result = c.run(&progress);
            done.store(true);
        });
        const auto endTransfer = endTransferOnLeaving(done);
        ASSERT_TRUE(waitUntil([&] { return cable.console.unansweredRequests() > unanswered; }, 20000)) << c.name;
        EXPECT_TRUE(api->isSynchronizing()) << c.name;
        api->cancelSyncrohnization(1223);
        const bool finished = waitUntil([&] { return done.load(); });
        worker.join();
        ASSERT_TRUE(finished) << c.name;
        EXPECT_EQ(result, 1223) << c.name;
        EXPECT_FALSE(api->isSynchronizing()) << c.name;
        EXPECT_EQ(cable.console.unansweredRequests(), unanswered + 1) << c.name << ": nothing after the cancel";
        QMutexLocker locker(&progress.mutex);
        EXPECT_THAT(progress.cancels, IsEmpty()) << c.name;
    }
}

TEST_F(BulkSyncTest, NoOutputAndTheCallersLock)
{
    EXPECT_EQ(api->configureConsole(true, true, true), TMemAPI::kPrologueEntries);
    EXPECT_EQ(api->configureConsole(false, false, true), TMemAPI::kEpilogueEntries);
    api->lock();
    EXPECT_EQ(api->transmitToConsole(true, nullptr, nullptr), E_FAIL) << "the bulk thread would wait for the lock";
    api->unlock();
    api->setMidiOutput(nullptr);
    EXPECT_EQ(api->transmitToConsole(true, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(api->configureConsole(true, true), E_FAIL);
}

TEST_F(BulkSyncTest, EveryConfigurationEntryIsAnsweredByTheConsole)
{
    // The prologue alone: every entry's answer arrives (a missing one would time out).
    std::atomic<bool> done{false};
    int result = -1;
    std::jthread worker([&] {
        result = api->configureConsole(false, true);
        done.store(true);
    });
    const auto endTransfer = endTransferOnLeaving(done);
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, 30000));
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_GE(cable.atConsole.size(), 40u);
}

} // namespace
