// The memory API's value access on the console's parameter memory: writes, the marks they leave,
// their notification, received values, and addresses.
#include "support/mem_api_fixture.h"

#include "link/memapi/editor_settings.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/named_address_registry.h"

#include <QThread>

#include <thread>

using namespace MemApiTest;

namespace {

// Adds helpers over MemApiFixture, whose api records the addresses it notifies and receives.
class MemApiValueTest : public MemApiFixture {
protected:
    // Consumes every mark of the element, so that a test sees only what its own write leaves.
    void clearMarks(int element)
    {
        // Clears the marks directly in the mixer memory, under the API's lock, rather than through
        // testMark.
        api->lock();
        api->mixerMemory()->element(element)->clearMarks(kAll);
        api->unlock();
    }

    bool marked(int element, int parameter, int channel, int kind)
    {
        // Passes false, so the check leaves the mark in place for later checks.
        return api->testMark(element, parameter, channel, kind, false);
    }

    void setSetting(int key, int value)
    {
        // Clearing the modified flag after each setting keeps a setting change from counting as a
        // document change in the checks that follow.
        api->settings().setValue(key, value);
        api->clearDocumentModified();
    }
};

// ---- setValue ----------------------------------------------------------------------------------

TEST_F(MemApiValueTest, UnchangedWriteHasNoSideEffect)
{
    // Writes back the value already stored, with every mark and send 1.
    const int current = api->getValue(kInputFader, 0, 5);
    // An unchanged write still answers 0.
    EXPECT_EQ(api->setValue(kInputFader, 0, 5, current, kAll, 1), 0);
    EXPECT_FALSE(elementMarked(kInputFader, kAll)) << "nothing marked";
    EXPECT_TRUE(api->notified().empty()) << "nothing notified";
    EXPECT_FALSE(api->isDocumentModified());
}

TEST_F(MemApiValueTest, ChangedWriteLeavesItsMarksAndNotifiesItsAddress)
{
    struct Case {
        int marks;
        int send;
        bool transmitted;
    };
    // The transmit mark follows send alone: send 1 sets it even with kLocal, while kAll with send
    // 0 or 2 leaves none.
    const Case cases[] = {
        {kLocal, 0, false},
        {kAll, 0, false}, // a caller's transmit mark is removed
        {kLocal, 1, true},
        {kAll, 1, true},
        {kAll, 2, false}, // only send = 1 transmits
    };
    // Stepping by 10 (110, 120, ...) makes every write a change.
    int value = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marks " << c.marks << " send " << c.send);
        // Marks, recorded calls and the modified flag start empty for each row.
        clearMarks(kInputFader);
        api->forgetCalls();
        api->clearDocumentModified();
        value += 10;

        EXPECT_EQ(api->setValue(kInputFader, 0, 5, value, c.marks, c.send), 0);
        EXPECT_EQ(api->getValue(kInputFader, 0, 5), value);
        EXPECT_TRUE(marked(kInputFader, 0, 5, kNotify));
        EXPECT_EQ(marked(kInputFader, 0, 5, kTransmit), c.transmitted);
        // Channel 4 beside it stays unmarked.
        EXPECT_FALSE(marked(kInputFader, 0, 4, kNotify)) << "only the written value";
        EXPECT_TRUE(api->isDocumentModified());
        EXPECT_EQ(api->notified(), (std::vector<Address>{{kInputFader, 0, 5}}));
    }
}

TEST_F(MemApiValueTest, NegativeChannelAddressesItsAbsoluteValue)
{
    // Channel -5 writes channel 5, and getValue accepts either sign.
    EXPECT_EQ(api->setValue(kInputFader, 0, -5, 300, kLocal, 1), 0);
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 300);
    EXPECT_EQ(api->getValue(kInputFader, 0, -5), 300);
    EXPECT_TRUE(marked(kInputFader, 0, -5, kTransmit));
    // The notification names the positive channel.
    EXPECT_EQ(api->notified(), (std::vector<Address>{{kInputFader, 0, 5}}));
    EXPECT_EQ(api->setValue(kInputFader, 0, 5, 300, kLocal, 1), 0);
    // Writing the same 300 to channel 5 adds no notification.
    EXPECT_EQ(api->notified().size(), 1u) << "the same value: unchanged";
}

TEST_F(MemApiValueTest, StoredValueKeepsTheChannelAsGiven)
{
    api->setValue(kInputFader, 0, 5, 300, kLocal, 0);
    // storedValue takes the channel literally, unlike getValue and setValue above.
    EXPECT_EQ(api->storedValue(kInputFader, 0, 5), 300);
    EXPECT_EQ(api->storedValue(kInputFader, 0, -5), 0) << "an invalid channel reads the default";
}

TEST_F(MemApiValueTest, OutOfRangeValueIsClampedAndTransmitted)
{
    // 5000 is clamped to 1023, which is still a change from the stored value, so it is marked for
    // transmit.
    EXPECT_EQ(api->setValue(kInputFader, 0, 7, 5000, kLocal, 1), 0);
    EXPECT_EQ(api->getValue(kInputFader, 0, 7), 1023);
    EXPECT_TRUE(marked(kInputFader, 0, 7, kTransmit));
}

// The LCD cursor position is not clamped to the last one: a position beyond it starts again at 0.
TEST_F(MemApiValueTest, CursorPositionBeyondTheLastIsWrittenAsZero)
{
    constexpr int kBackupLCDCursorPos = 258;
    // 700 is in range and is stored as given.
    ASSERT_EQ(api->setValue(kBackupLCDCursorPos, 0, 9, 700, kLocal, 0), 0);
    ASSERT_EQ(api->getValue(kBackupLCDCursorPos, 0, 9), 700);
    // 40000 is beyond the last position, so it is stored as 0 and the write answers 0.
    EXPECT_EQ(api->setValue(kBackupLCDCursorPos, 0, 9, 40000, kLocal, 1), 0);
    EXPECT_EQ(api->getValue(kBackupLCDCursorPos, 0, 9), 0);
}

TEST_F(MemApiValueTest, RefusedWriteIsNotTransmittedButStillNotified)
{
    // Seeds channel 7 at 1023, then clears the marks and the recorded calls.
    api->setValue(kInputFader, 0, 7, 1023, kLocal, 0);
    clearMarks(kInputFader);
    api->forgetCalls();

    // Clamped to what is stored already: the element refuses the write.
    EXPECT_EQ(api->setValue(kInputFader, 0, 7, 5000, kLocal, 1), -4);
    EXPECT_EQ(api->getValue(kInputFader, 0, 7), 1023);
    // No mark at all, though the address is still notified below; an exactly equal write, by
    // contrast, answers 0 and notifies nothing.
    EXPECT_FALSE(elementMarked(kInputFader, kAll));
    EXPECT_EQ(api->notified(), (std::vector<Address>{{kInputFader, 0, 7}}));
}

TEST_F(MemApiValueTest, WriteToNoElementAnswersRangeAndTouchesNothing)
{
    // 415 is elementCount, so valid indices run 0..414; -1 and 100000 lie outside that range as
    // well.
    for (const int element : {-1, 415, 100000}) {
        // Both kinds of write answer -1, and nothing is stored, marked, notified or received.
        EXPECT_EQ(api->setValue(element, 0, 0, 5, kAll, 1), -1) << element;
        EXPECT_EQ(api->storeReceivedValue(element, 0, 0, 5, kAll), -1) << element;
        EXPECT_EQ(api->getValue(element, 0, 0), 0) << element;
        // Even a consuming testMark and hasMarks find nothing.
        EXPECT_FALSE(api->testMark(element, 0, 0, kAll, true)) << element;
        EXPECT_FALSE(api->hasMarks(element, kAll)) << element;
    }
    EXPECT_TRUE(api->notified().empty());
    EXPECT_TRUE(api->received().empty());
    EXPECT_FALSE(api->isDocumentModified());
}

TEST_F(MemApiValueTest, SelectionIsTransmittedOnlyWhileItsSettingAllows)
{
    struct Case {
        int parameter;
        int channelSetting; // key 2
        int layerSetting;   // key 4
        bool transmitted;
    };
    // ChannelSelectPcToConsole gates SelCh and SelRmt1, LayerSelectPcToConsole gates the layer,
    // and the effect unit is transmitted even with both settings at 0.
    const Case cases[] = {
        {kKeySelectSelCh, 0, 1, false}, {kKeySelectSelCh, 1, 1, true},   {kKeySelectSelRmt1, 0, 1, false},
        {kKeySelectSelRmt1, 1, 0, true}, {kKeySelectLayer, 1, 0, false}, {kKeySelectLayer, 0, 1, true},
        {kKeySelectEffUnit, 0, 0, true},
    };
    int value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.parameter << " keys " << c.channelSetting << " "
                                        << c.layerSetting);
        setSetting(TEditorSettings::ChannelSelectPcToConsole, c.channelSetting);
        setSetting(TEditorSettings::LayerSelectPcToConsole, c.layerSetting);
        clearMarks(kBackupKeySelect);
        api->forgetCalls();
        // The value cycles 2, 3, ... 7, 1, so each row writes a new value.
        value = value % 7 + 1;

        EXPECT_EQ(api->setValue(kBackupKeySelect, c.parameter, 0, value, kAll, 1), 0);
        EXPECT_EQ(api->getValue(kBackupKeySelect, c.parameter, 0), value) << "written";
        EXPECT_EQ(marked(kBackupKeySelect, c.parameter, 0, kTransmit), c.transmitted);
        // Notified whether or not the setting allowed transmission.
        EXPECT_EQ(api->notified().size(), 1u) << "notified";
        EXPECT_FALSE(api->isDocumentModified()) << "the console's selection is not part of the document";
    }
}

TEST_F(MemApiValueTest, EffectTransportFlagsAreLeftToTheConsole)
{
    // The written 1 reads back as 0 and nothing is marked, yet the address is notified once.
    EXPECT_EQ(api->setValue(kBackupEffect, kEffectPlayFlag, 0, 1, kAll, 1), 0);
    EXPECT_EQ(api->getValue(kBackupEffect, kEffectPlayFlag, 0), 0);
    EXPECT_FALSE(elementMarked(kBackupEffect, kAll));
    EXPECT_EQ(api->notified().size(), 1u);
}

TEST_F(MemApiValueTest, WindowRequestWriteDoesNotModifyTheDocument)
{
    // The request is stored, as the 3 reads back, without marking the document modified.
    EXPECT_EQ(api->setValue(kOstrlWindow, 0, 0, 3, kAll, 1), 0);
    EXPECT_EQ(api->getValue(kOstrlWindow, 0, 0), 3);
    EXPECT_FALSE(api->isDocumentModified());
}

// ---- Marks -------------------------------------------------------------------------------------

TEST_F(MemApiValueTest, MarkConstants)
{
    EXPECT_EQ(api->notifyMark(), 0x008);
    EXPECT_EQ(api->transmitMark(), 0x020);
    EXPECT_EQ(api->allMarks(), 0xFFF);
    // localMarks is allMarks without the transmit bit: 0xFFF with 0x020 cleared gives 0xFDF.
    EXPECT_EQ(api->localMarks(), 0xFDF);
}

TEST_F(MemApiValueTest, TestMarkConsumesTheMarkWhenAskedTo)
{
    // With send 1, the write leaves both a notify mark and a transmit mark.
    api->setValue(kInputAUX, 5, 9, 400, kLocal, 1);
    EXPECT_TRUE(api->testMark(kInputAUX, 5, 9, kTransmit, false));
    // Passing true reports the mark and removes it.
    EXPECT_TRUE(api->testMark(kInputAUX, 5, 9, kTransmit, true));
    EXPECT_FALSE(api->testMark(kInputAUX, 5, 9, kTransmit, true)) << "consumed by the first scanner";
    EXPECT_TRUE(api->testMark(kInputAUX, 5, 9, kNotify, false)) << "the other kinds stay";
}

TEST_F(MemApiValueTest, HasMarksAnswersForEveryKindOfTheSet)
{
    api->setValue(kInputAUX, 5, 9, 400, kLocal, 1);
    // Consuming the notify mark leaves only the transmit mark.
    ASSERT_TRUE(api->testMark(kInputAUX, 5, 9, kNotify, true));
    EXPECT_FALSE(api->hasMarks(kInputAUX, kNotify));
    // hasMarks is true when any kind of the set is still pending.
    EXPECT_TRUE(api->hasMarks(kInputAUX, kNotify | kTransmit)) << "the transmit mark still waits";
    ASSERT_TRUE(api->testMark(kInputAUX, 5, 9, kTransmit, true));
    EXPECT_FALSE(api->hasMarks(kInputAUX, kNotify | kTransmit));
}

// ---- Notification control ------------------------------------------------------------------

TEST_F(MemApiValueTest, HeldNotificationsMarkButNotify)
{
    // Holds nest: two begins need two ends.
    api->beginHoldNotifications();
    api->beginHoldNotifications();
    EXPECT_TRUE(api->notificationsHeld());
    EXPECT_EQ(api->setValue(kInputFader, 0, 3, 500, kLocal, 1), 0);
    EXPECT_TRUE(marked(kInputFader, 0, 3, kTransmit)) << "the marks wait for the transmit thread";
    EXPECT_TRUE(api->notified().empty());

    api->endHoldNotifications();
    api->setValue(kInputFader, 0, 3, 501, kLocal, 1);
    // One end leaves a hold in place, so this write is not reported either.
    EXPECT_TRUE(api->notified().empty()) << "still held once";

    api->endHoldNotifications();
    api->endHoldNotifications(); // one too many: the counter stays at zero
    EXPECT_EQ(api->holdCount(), 0);
    EXPECT_FALSE(api->notificationsHeld());
    api->setValue(kInputFader, 0, 3, 502, kLocal, 1);
    // Only the 502 write is reported: ending the hold did not replay the writes made while it
    // held.
    EXPECT_EQ(api->notified(), (std::vector<Address>{{kInputFader, 0, 3}}));
}

TEST_F(MemApiValueTest, DeferredNotificationRunsLaterOnTheUserInterfaceThread)
{
    api->beginDeferredNotification();
    // Deferral also counts as a hold for notificationsHeld.
    EXPECT_TRUE(api->notificationsHeld());
    api->setValue(kInputFader, 0, 3, 500, kLocal, 1);
    EXPECT_TRUE(marked(kInputFader, 0, 3, kTransmit));
    EXPECT_TRUE(api->notified().empty()) << "not before the event loop runs";

    // Runs the queued notification on this thread through the event loop.
    processPostedEvents();
    EXPECT_EQ(api->notified(), (std::vector<Address>{{kInputFader, 0, 3}}));
    EXPECT_EQ(api->notifyThreads().front(), QThread::currentThread());
    api->endDeferredNotification();
    // The matching end brings the deferral count back to 0.
    EXPECT_EQ(api->deferralCount(), 0);
}

TEST_F(MemApiValueTest, DeferredWriteOnAnotherThreadIsNotifiedOnTheUserInterfaceThread)
{
    api->beginDeferredNotification();
    // The write comes from another thread, which is joined at once.
    std::jthread([this] { api->setValue(kInputFader, 0, 4, 700, kLocal, 1); }).join();
    // The value is visible immediately; only the notification waits.
    EXPECT_EQ(api->getValue(kInputFader, 0, 4), 700);
    EXPECT_TRUE(api->notified().empty());

    // The notification reaches the test's thread only when posted events run.
    processPostedEvents();
    ASSERT_EQ(api->notified().size(), 1u);
    EXPECT_EQ(api->notifyThreads().front(), QThread::currentThread());
    api->endDeferredNotification();
}

TEST_F(MemApiValueTest, UndeferredWriteIsNotifiedOnTheWritersThread)
{
    QThread* writerThread = nullptr;
    // writerThread is read only after join, once the writer has set it.
    std::jthread([&] {
        writerThread = QThread::currentThread();
        api->setValue(kInputFader, 0, 4, 700, kLocal, 1);
    }).join();
    ASSERT_EQ(api->notified().size(), 1u);
    // Without deferral, the notification ran on the writer's thread.
    EXPECT_EQ(api->notifyThreads().front(), writerThread);
}

TEST_F(MemApiValueTest, DeferredNotificationOfADestroyedMemoryApiIsDropped)
{
    api->beginDeferredNotification();
    api->setValue(kInputFader, 0, 3, 500, kLocal, 1);
    // Destroys the API while its deferred notification is still posted.
    api.reset();
    processPostedEvents(); // must not reach the destroyed object
    // The test passes by getting here.
    SUCCEED();
}

// ---- Received values ----------------------------------------------------------------------

TEST_F(MemApiValueTest, ReceivedValueIsMarkedForEveryConsumerButTheConsole)
{
    // Stored with kAll, yet the transmit mark is absent.
    EXPECT_EQ(api->storeReceivedValue(kInputFader, 0, 5, 100, kAll), 0);
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 100);
    EXPECT_TRUE(marked(kInputFader, 0, 5, kNotify));
    EXPECT_FALSE(marked(kInputFader, 0, 5, kTransmit)) << "nothing received is echoed";
    // Received values are recorded separately from written ones, and they still modify the
    // document.
    EXPECT_EQ(api->received(), (std::vector<Address>{{kInputFader, 0, 5}}));
    EXPECT_TRUE(api->notified().empty()) << "received values do not take the write path";
    EXPECT_TRUE(api->isDocumentModified());
}

TEST_F(MemApiValueTest, ReceivedChannelSignSelectsTheRawAddress)
{
    struct Case {
        int given;
        int addressed;
    };
    // A negative channel -n addresses n - 1, unlike setValue, where -5 addressed 5: -1 gives 0, -6
    // gives 5 and -96 gives 95.
    const Case cases[] = {{5, 5}, {-1, 0}, {-6, 5}, {-96, 95}};
    int value = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        api->forgetCalls();
        value += 5;
        EXPECT_EQ(api->storeReceivedValue(kInputFader, 0, c.given, value, kLocal), 0);
        EXPECT_EQ(api->getValue(kInputFader, 0, c.addressed), value);
        EXPECT_EQ(api->received(), (std::vector<Address>{{kInputFader, 0, c.addressed}}));
    }
}

TEST_F(MemApiValueTest, ReceivedEffectParameterNeedsItsMapping)
{
    // The last word of a unit, which no effect type uses.
    const int before = api->getValue(kEffect, 47, 2);
    // Picks a neighbour of the current value: before + 1, unless that would pass the maximum.
    const int other = before < api->maximumValue(kEffect, 47, 2) ? before + 1 : before - 1;
    // Through the effect parameter model: this address maps to no parameter of the unit's type.
    EXPECT_EQ(api->storeReceivedValue(kEffect, 47, 2, other, kLocal), -108);
    EXPECT_EQ(api->getValue(kEffect, 47, 2), before);
    EXPECT_TRUE(api->received().empty());
    // Raw: stored in the element as it is.
    EXPECT_EQ(api->storeReceivedValue(kEffect, 47, -3, other, kLocal), 0);
    EXPECT_EQ(api->storedValue(kEffect, 47, 2), other);
}

TEST_F(MemApiValueTest, UnchangedReceivedValueIsNotPassedOnExceptAWindowRequest)
{
    api->storeReceivedValue(kInputFader, 0, 5, 100, kLocal);
    api->storeReceivedValue(kOstrlWindow, 0, 0, 4, kLocal);
    api->forgetCalls();

    // An unchanged received value answers -4 and is not reported.
    EXPECT_EQ(api->storeReceivedValue(kInputFader, 0, 5, 100, kLocal), -4);
    EXPECT_TRUE(api->received().empty());
    // A repeated window request still reaches its observers.
    EXPECT_EQ(api->storeReceivedValue(kOstrlWindow, 0, 0, 4, kLocal), -4);
    EXPECT_EQ(api->received(), (std::vector<Address>{{kOstrlWindow, 0, 0}}));
}

TEST_F(MemApiValueTest, ReceivedSelectionAndWindowRequestsDoNotModifyTheDocument)
{
    api->storeReceivedValue(kBackupKeySelect, kKeySelectSelCh, 0, 17, kLocal);
    api->storeReceivedValue(kOstrlWindow, 1, 0, 2, kLocal);
    // Neither selection nor window requests count as document changes, while a fader value does.
    EXPECT_FALSE(api->isDocumentModified());
    api->storeReceivedValue(kInputFader, 0, 0, 2, kLocal);
    EXPECT_TRUE(api->isDocumentModified());
}

// ---- Addresses -----------------------------------------------------------------------------

TEST_F(MemApiValueTest, ElementAddressOfEachArea)
{
    struct Case {
        int element;
        int area;
        int local;
    };
    // Areas start at elements 0, 105, 128 and 256; the local index is the distance from the start,
    // e.g. 413 - 256 = 157.
    const Case cases[] = {{0, 1, 0},    {104, 1, 104}, {105, 2, 0},   {127, 2, 22},
                          {128, 3, 0},  {255, 3, 127}, {256, 4, 0},   {413, 4, 157}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        MemAddress address;
        ASSERT_TRUE(api->elementAddress(c.element, 9, &address));
        EXPECT_EQ(address.area, c.area);
        EXPECT_EQ(address.element, c.local);
        // The parameter passes through unchanged.
        EXPECT_EQ(address.param, 9);
    }
}

TEST_F(MemApiValueTest, WindowRequestsAndNonElementsHaveNoAddress)
{
    // 414 is the window request element and 415 lies past the end; neither of them, nor -1, has an
    // address.
    for (const int element : {414, 415, -1}) {
        MemAddress address{7, 7, 7};
        EXPECT_FALSE(api->elementAddress(element, 0, &address)) << element;
        // A refused lookup leaves the address as it was preset.
        EXPECT_EQ(address.element, 7) << "left untouched";
        EXPECT_EQ(address.area, 7);
    }
}

TEST_F(MemApiValueTest, ElementIndexOfAreaAddresses)
{
    struct Case {
        int area;
        int local;
        int element;
    };
    // Area 4 local 158 and area 5 local 0 both give 414; locals past an area's end, areas 0 and 6,
    // and negative locals give -1.
    const Case cases[] = {{1, 0, 0},   {1, 104, 104}, {2, 0, 105},  {3, 0, 128},  {4, 0, 256},
                          {4, 158, 414}, {5, 0, 414},  {1, 105, -1}, {2, 23, -1},  {5, 1, -1},
                          {0, 0, -1},  {6, 0, -1},    {1, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(api->elementIndex(c.area, c.local), c.element) << c.area << "/" << c.local;
    }
}

TEST_F(MemApiValueTest, ElementIndexAndAddressAreInverse)
{
    // Each element 0..413 round-trips through its area address.
    for (int element = 0; element < 414; ++element) {
        MemAddress address;
        ASSERT_TRUE(api->elementAddress(element, 0, &address));
        EXPECT_EQ(api->elementIndex(address.area, address.element), element);
    }
}

TEST_F(MemApiValueTest, WindowRequestElementIsTheRegistrysLastBackupElement)
{
    MemAddress address;
    // A null parameter name looks up the element alone.
    ASSERT_TRUE(lookupNamedAddress(address, "kOstrlWindow", nullptr));
    EXPECT_EQ(api->elementIndex(address.area, address.element), 414);
}

TEST_F(MemApiValueTest, ElementShape)
{
    // 415 elements; the fader element has 2 parameters over 96 channels, and indices outside the
    // range give 0.
    EXPECT_EQ(api->elementCount(), 415);
    EXPECT_EQ(api->parameterCount(kInputFader), 2);
    EXPECT_EQ(api->channelCount(kInputFader), 96);
    EXPECT_EQ(api->parameterCount(415), 0);
    EXPECT_EQ(api->channelCount(-1), 0);
}

} // namespace
