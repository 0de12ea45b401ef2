// Parameter undo through the memory API: snapshots made from bound controls, undo and redo writing
// the console's memory and sending the values, the limits of the lists and their signals.
#include "support/link_thread_fixture.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using namespace LinkTest;
using MemApiTest::kBackupKeySelect;
using MemApiTest::kInputAUX;
using MemApiTest::kInputFader;
using MemApiTest::kKeySelectSelCh;
using MemApiTest::kLocal;

namespace {

// Parameter index of the AUX1 level within kInputAUX, the same address the notifier name
// FEkInputAUX/kAUX1Level reaches.
constexpr int kAUX1Level = 2;

class MemApiUndoTest : public ::testing::Test {
protected:
    MemApiUndoTest()
    {
        api->setMidiOutput(new LoggingOutput(log));
        EXPECT_TRUE(drain(*api));
        // Channel 5 starts with the fader at 200 and AUX1 at 300, the values every undo in these
        // tests returns to.
        api->setValue(kInputFader, 0, 5, 200, kLocal, 0);
        api->setValue(kInputAUX, kAUX1Level, 5, 300, kLocal, 0);
        // Both notifiers watch channel 5, so their snapshots and writes hit the values seeded
        // above.
        fader = createNotifier(api.get(), &owner, QStringLiteral("FEkInputFader"), 5, nullptr);
        send = createNotifier(api.get(), &owner, QStringLiteral("FEkInputAUX/kAUX1Level"), 5, nullptr);
    }

    // A snapshot of the controls as the event filter makes it before a user change.
    static QBuffer* snapshotOf(std::initializer_list<TMemProxy*> controls)
    {
        // The buffer is allocated here and handed to pushUndoSnapshot closed, holding each
        // control's current value in the order given.
        auto* buffer = new QBuffer;
        buffer->open(QIODevice::WriteOnly);
        QDataStream stream(buffer);
        for (TMemProxy* control : controls) {
            control->storeValue(&stream, 0);
        }
        buffer->close();
        return buffer;
    }

    // Wraps hand-built record bytes without opening the buffer, for steps that no control could
    // produce.
    static QBuffer* bufferOf(const QByteArray& bytes)
    {
        auto* buffer = new QBuffer;
        buffer->setData(bytes);
        return buffer;
    }

    // Builds one record, narrowing area and parameter to a byte and element to 16 bits, and copies
    // out its kSize bytes.
    static QByteArray recordBytes(int area, int element, int parameter, int channel, int value)
    {
        ParamValueRecord record;
        record.area = static_cast<uint8_t>(area);
        record.element = static_cast<int16_t>(element);
        record.parameter = static_cast<uint8_t>(parameter);
        record.channel = channel;
        record.value = value;
        const auto bytes = record.toBytes();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), ParamValueRecord::kSize);
    }

    // A user change of both controls.
    void change(int faderValue, int sendValue)
    {
        // The snapshot is taken before the writes, so it holds the values an undo restores.
        api->pushUndoSnapshot(snapshotOf({fader, send}), true, true, false);
        fader->setValue(faderValue);
        send->setValue(sendValue);
    }

    int faderValue() const { return api->getValue(kInputFader, 0, 5); }
    int sendValue() const { return api->getValue(kInputAUX, kAUX1Level, 5); }

    std::shared_ptr<SentLog> log = std::make_shared<SentLog>();
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    QObject owner;
    CSimpleNotifier* fader = nullptr;
    CSimpleNotifier* send = nullptr;
};

TEST_F(MemApiUndoTest, UndoAndRedoRoundTripThroughTheMemory)
{
    std::vector<std::pair<bool, bool>> changes;
    // Collects each undoStackChange as its (added, arg) pair, checked at the end.
    QObject::connect(api.get(), &TMemAPIBasic::undoStackChange,
                     [&changes](bool added, bool arg) { changes.emplace_back(added, arg); });
    change(700, 800);
    ASSERT_EQ(api->undoList().size(), 1);
    // Drained before counting, so the two messages waited for below are the undo's.
    ASSERT_TRUE(drain(*api));
    const size_t sentBefore = log->messages().size();

    api->doUndo();
    EXPECT_EQ(faderValue(), 200);
    EXPECT_EQ(sendValue(), 300);
    EXPECT_EQ(fader->cachedValue(), 200) << "the bound controls follow";
    EXPECT_EQ(send->cachedValue(), 300);
    // Two messages, one per restored value.
    EXPECT_TRUE(waitUntil([&] { return log->messages().size() == sentBefore + 2; }))
        << "the restored values go to the console";
    EXPECT_TRUE(api->undoList().isEmpty());
    // The undone step moves to the redo list.
    ASSERT_EQ(api->redoList().size(), 1);

    // Redo writes 700 and 800 again and moves the step back to the undo list.
    api->doRedo();
    EXPECT_EQ(faderValue(), 700);
    EXPECT_EQ(sendValue(), 800);
    EXPECT_EQ(api->undoList().size(), 1);
    EXPECT_TRUE(api->redoList().isEmpty());

    api->doUndo();
    EXPECT_EQ(faderValue(), 200) << "the redone step can be undone again";
    EXPECT_EQ(sendValue(), 300);

    // The push (true, false); the undo (false, false); the redo's step back on the undo list
    // (true, true); the second undo (false, false).
    EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {true, true}, {false, false}}));
}

TEST_F(MemApiUndoTest, NewUserChangeAfterAnUndoEmptiesTheRedoList)
{
    int flushes = 0;
    QObject::connect(api.get(), &TMemAPIBasic::undoStackFlushRedo, [&flushes] { ++flushes; });
    change(700, 800);
    api->doUndo();
    ASSERT_EQ(api->redoList().size(), 1);
    change(710, 810);
    EXPECT_TRUE(api->redoList().isEmpty());
    EXPECT_EQ(api->undoList().size(), 1);
    EXPECT_EQ(flushes, 2);
    api->doRedo();
    // Redo finds nothing, so the second change's 710 stays.
    EXPECT_EQ(faderValue(), 710) << "nothing left to redo";
}

TEST_F(MemApiUndoTest, RepeatedStepReplacesTheNewest)
{
    EXPECT_TRUE(api->pushUndoSnapshot(snapshotOf({fader}), true, true, false));
    // Pushing the same single-control snapshot again returns false and still leaves one step.
    EXPECT_FALSE(api->pushUndoSnapshot(snapshotOf({fader}), true, true, false));
    EXPECT_EQ(api->undoList().size(), 1);
}

TEST_F(MemApiUndoTest, ListsKeepTheNewest1024Snapshots)
{
    int rebuilds = 0;
    QObject::connect(api.get(), &TMemAPIBasic::undoStackRebuild, [&rebuilds] { ++rebuilds; });
    // Record i writes channel i % 96 with value i / 96, so every record differs; the last, i =
    // 1024, is channel 64 with value 10.
    for (int i = 0; i < 1025; ++i) {
        api->pushUndoSnapshot(bufferOf(recordBytes(1, kInputFader, 0, i % 96, i / 96)), true, false, false);
    }
    ASSERT_EQ(api->undoList().size(), 1024);
    // One rebuild signal, sent when the 1025th push drops the oldest.
    EXPECT_EQ(rebuilds, 1);
    // The oldest left is record 1: channel 1, value 0.
    EXPECT_EQ(api->undoList().first()->data(), recordBytes(1, kInputFader, 0, 1, 0)) << "the oldest went";
    api->doUndo();
    EXPECT_EQ(api->getValue(kInputFader, 0, 1024 % 96), 1024 / 96) << "the newest is undone first";
}

TEST_F(MemApiUndoTest, TruncatedSnapshotAppliesNothing)
{
    // A whole first record for channel 5 followed by only the first 7 bytes of a second one for
    // channel 6.
    api->pushUndoSnapshot(bufferOf(recordBytes(1, kInputFader, 0, 5, 999) + recordBytes(1, kInputFader, 0, 6, 999).left(7)),
                          true, true, false);
    api->doUndo();
    // Channel 5 keeps 200 although its record was complete, so the step applies all or nothing.
    EXPECT_EQ(faderValue(), 200);
    EXPECT_NE(api->getValue(kInputFader, 0, 6), 999);
    EXPECT_TRUE(api->undoList().isEmpty()) << "the broken step is dropped";
    EXPECT_TRUE(api->redoList().isEmpty()) << "and offers nothing to redo";
}

TEST_F(MemApiUndoTest, RestoredSelectionIsAnnouncedAfterTheStep)
{
    std::vector<int> channelChanges;
    QObject::connect(api.get(), &TMemAPIBasic::channelChanged,
                     [&channelChanges](int channel) { channelChanges.push_back(channel); });
    api->setValue(kBackupKeySelect, kKeySelectSelCh, 0, 4, kLocal, 0);
    // Element kBackupKeySelect - 256 is its local index in area 4, which starts at element 256;
    // the record restores selection 9 over the current 4.
    api->pushUndoSnapshot(bufferOf(recordBytes(4, kBackupKeySelect - 256, kKeySelectSelCh, 0, 9)), true, true, false);
    api->doUndo();
    EXPECT_EQ(api->getValue(kBackupKeySelect, kKeySelectSelCh, 0), 9);
    // channelChanged arrives after doUndo returns, so this waits for it.
    ASSERT_TRUE(waitUntil([&] { return !channelChanges.empty(); }));
    // The announced channel is the one selectedChannel reports after the step.
    EXPECT_EQ(channelChanges.back(), api->selectedChannel());
}

TEST_F(MemApiUndoTest, KillUndoEmptiesBothListsAndSaysSo)
{
    change(700, 800);
    change(710, 810);
    // One step on each list before killUndo.
    api->doUndo();
    int rebuilds = 0;
    // Connected after setup, so only killUndo's rebuild is counted.
    QObject::connect(api.get(), &TMemAPIBasic::undoStackRebuild, [&rebuilds] { ++rebuilds; });
    api->killUndo();
    EXPECT_TRUE(api->undoList().isEmpty());
    EXPECT_TRUE(api->redoList().isEmpty());
    EXPECT_EQ(rebuilds, 1);
    api->doUndo();
    api->doRedo();
    // Undo and redo found nothing: the fader keeps the 700 that the first undo left.
    EXPECT_EQ(faderValue(), 700);
}

// Changing what an undo snapshot means (sampling rate, surround, pair, pan or delay mode) empties
// the undo history once the controller's sample-rate notifier exists; other values leave it alone.
TEST_F(MemApiUndoTest, ModeChangesEmptyTheUndoHistory)
{
    // The notifier is made on the first call and the same pointer is returned after that.
    CSimpleNotifier* rate = api->sampleRateNotifier();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(api->sampleRateNotifier(), rate) << "made once";
    const char* const modes[] = {"00kBackupCurrentFs/kCurrentFs", "00kScenePairMode/kPairMode",
                                 "00kScenePanMode/kPanModeAUX0910", "00kSceneDelayMode/kDelayMode",
                                 "00kSceneSurroundMode/kSurroundMode"};
    for (const char* mode : modes) {
        // Each round pushes a step first, so there is history to lose.
        change(700, 800);
        CSimpleNotifier* writer = createNotifier(api.get(), &owner, QString::fromLatin1(mode), 0, nullptr);
        // Flipping between 0 and 1 makes the write a change whatever the value was.
        writer->setValue(writer->value() == 0 ? 1 : 0);
        ASSERT_TRUE(drain(*api));
        EXPECT_TRUE(api->undoList().isEmpty()) << mode;
    }
    change(700, 800);
    // A plain fader write after a pushed step leaves the history in place.
    fader->setValue(650);
    ASSERT_TRUE(drain(*api));
    EXPECT_FALSE(api->undoList().isEmpty());
}

TEST_F(MemApiUndoTest, RestoreStreamsMoveAValueToAnotherChannel)
{
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    {
        // Scoped so the stream is finished before the bytes are copied out.
        QDataStream stream(&stored);
        send->storeValue(&stream, 0);
    }
    CSimpleNotifier* other = createNotifier(api.get(), &owner, QStringLiteral("FEkInputAUX/kAUX4Level"), 9, nullptr);
    QBuffer restore;
    restore.setData(stored.data());
    restore.open(QIODevice::ReadOnly);
    QDataStream stream(&restore);
    // The record written from the AUX1 level of channel 5 is read by the AUX4 notifier on channel
    // 9.
    other->restoreValue(&stream, 0);
    EXPECT_EQ(api->getValue(kInputAUX, other->parameter(), 9), 300) << "any AUX send takes another send's record";
}

} // namespace
