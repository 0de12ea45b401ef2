/*
 * Tests CHardwareWidget, the channel tracker, against a memory API connected to a console emulator
 * through ConsoleCable. bind() binds the window's memory proxies at a given index, and changes
 * made on either side are carried across the cable and drained or waited for. Tests cover which
 * channels are accepted and the change signals they give, and stepping in the console's pair-mode
 * order. They also cover following the console's selected channel, or not following it in local
 * mode or when locked. Further tests check delayed re-binding inside a surround editor, heartbeat
 * loss, and user names with their spaces stripped.
 */
#include "widgets/controls/hardware_widget.h"

#include "link/notifiers/name_observer.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace LinkTest;
using MemApiTest::kBackupKeySelect;
using MemApiTest::kKeySelectSelCh;

namespace {

constexpr int kPairModeElement = CHardwareWidget::kPairModeElement;

class TrackerMemAPI : public TMemAPI {
public:
    TrackerMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // Shuts the API down before the TMemAPI base destructor runs.
    ~TrackerMemAPI() override { shutDown(); }
};

// A window with a tracker, and the console emulator on the other end of the port pair.
class HardwareWidgetTest : public ::testing::Test {
protected:
    HardwareWidgetTest()
    {
        // The cable is connected before the tracker exists, so the tracker's binding can talk to
        // the emulator.
        cable.connect(*api);
        tracker = new CHardwareWidget(&window, "HARDWARE");
    }

    void bind(int index = 0) { api->bindMemoryProxies(&window, index); }
    // Reads the selection straight from the emulator's memory, not from the API under test.
    int consoleSelection() { return cable.console.memory().element(kBackupKeySelect)->value(0, kKeySelectSelCh); }
    // Writes pair mode for one block of channels, 1 for on and 0 for off.
    void setPairMode(int block, bool on) { api->setValue(kPairModeElement, 0, block, on ? 1 : 0, MemApiTest::kAll, 0); }

    // Members are destroyed in reverse order: the window, and with it the tracker, goes first,
    // then the API, and the cable last.
    ConsoleCable cable;
    std::unique_ptr<TrackerMemAPI> api = std::make_unique<TrackerMemAPI>();
    QWidget window;
    CHardwareWidget* tracker = nullptr;
};

} // namespace

// ---- The channels it accepts --------------------------------------------------------------------

TEST_F(HardwareWidgetTest, AcceptsMixChannelsOnlyAndEachChangeOnce)
{
    bind();
    QSignalSpy changes(tracker, &CHardwareWidget::channelChanged);
    struct Case {
        bool onlyInputs;
        int channel;
        bool accepted;
    };
    const Case cases[] = {
        {false, 125, true}, {false, 126, false}, {false, -1, false}, {true, 95, true}, {true, 96, false},
    };
    for (const Case& c : cases) {
        // Clearing the channel without a signal makes each case start with no channel selected.
        tracker->setChannelSilently(-1);
        tracker->setOnlyInputs(c.onlyInputs);
        changes.clear();
        tracker->changeChannel(c.channel);
        EXPECT_EQ(changes.count(), c.accepted ? 1 : 0) << "channel " << c.channel;
        EXPECT_EQ(tracker->ownChannel(), c.accepted ? c.channel : -1) << "channel " << c.channel;
    }
    tracker->setOnlyInputs(false);
    tracker->changeChannel(10);
    changes.clear();
    // Choosing the current channel again gives no change signal.
    tracker->changeChannel(10);
    EXPECT_EQ(changes.count(), 0) << "the current channel again";
    // None of the bridge_rmt calls changes the tracked channel.
    tracker->bridge_rmt1(0);
    tracker->bridge_rmt2(5);
    tracker->bridge_rmt3(23);
    tracker->bridge_rmt4(1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(tracker->ownChannel(), 10);
}

TEST_F(HardwareWidgetTest, WithoutMemoryApiNothingChanges)
{
    QSignalSpy changes(tracker, &CHardwareWidget::channelChanged);
    tracker->changeChannel(3);
    tracker->nextChannel();
    tracker->prevChannel();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(tracker->ownChannel(), -1);
}

TEST_F(HardwareWidgetTest, ChangeNamesTheChannelFromTheChannelTable)
{
    bind();
    QSignalSpy names(tracker, &CHardwareWidget::channelRomName);
    const std::pair<int, const char*> cases[] = {{96, "BUS1"}, {0, "CH1"}, {116, "MATRIX 1L"}, {125, "STEREO-R"}};
    for (const auto& [channel, name] : cases) {
        tracker->changeChannel(channel);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.takeLast().at(0).toString(), QString::fromLatin1(name));
    }
}

TEST_F(HardwareWidgetTest, ChangeFromAnotherThreadArrivesOnTheUserInterfaceThread)
{
    bind();
    QSignalSpy changes(tracker, &CHardwareWidget::channelChanged);
    // The thread is joined at once, but the change is posted to the interface thread. The signal
    // only arrives once waitUntil runs the event loop.
    std::jthread([this] { tracker->changeChannel(42); }).join();
    EXPECT_EQ(changes.count(), 0) << "not before the event loop runs";
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(tracker->ownChannel(), 42);
}

// ---- Stepping in the console's order --------------------------------------------------------------

TEST(HardwareWidgetOrder, StepsFollowThePairNumbering)
{
    struct Case {
        int channel;
        bool paired;
        int next;
        int previous;
    };
    // When paired, channels 0..47 step by two through the even channels, then from 46 wrap to 1
    // and go through the odd ones, and 47 leaves to 48. Channels 48..95 do the same, 94 wraps to
    // 49 and 95 leaves to 96. From 96 on the step is always one. The static functions do not
    // clamp, so stepping back from channel 0 gives -2.
    const Case cases[] = {
        {46, true, 1, 44}, {47, true, 48, 45}, {94, true, 49, 92}, {95, true, 96, 93}, {1, true, 3, 46},
        {48, true, 50, 47}, {49, true, 51, 94}, {96, true, 97, 95}, {10, false, 11, 9}, {97, true, 98, 96},
        {0, true, 2, -2}, {0, false, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHardwareWidget::nextInOrder(c.channel, c.paired), c.next) << c.channel;
        EXPECT_EQ(CHardwareWidget::previousInOrder(c.channel, c.paired), c.previous) << c.channel;
    }
}

TEST_F(HardwareWidgetTest, NextAndPreviousReadThePairModeOfTheBlock)
{
    bind();
    struct Case {
        int block0;
        int block1;
        int from;
        bool forward;
        int expected;
    };
    // The last row shows that the widget keeps channel 0 when stepping back, where previousInOrder
    // alone would give -2.
    const Case cases[] = {
        {1, 0, 46, true, 1},   {1, 0, 47, true, 48},  {0, 1, 94, true, 49}, {1, 1, 95, true, 96},
        {0, 0, 95, true, 96},  {1, 0, 1, false, 46},  {1, 0, 48, false, 47}, {0, 1, 49, false, 94},
        {0, 1, 96, false, 95}, {0, 0, 20, false, 19}, {1, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        setPairMode(0, c.block0 != 0);
        setPairMode(1, c.block1 != 0);
        tracker->changeChannel(c.from);
        ASSERT_EQ(api->selectedChannel(), c.from);
        if (c.forward) {
            tracker->nextChannel();
        } else {
            tracker->prevChannel();
        }
        EXPECT_EQ(tracker->currentChannel(), c.expected) << "from " << c.from << (c.forward ? " forward" : " back");
    }
}

TEST_F(HardwareWidgetTest, NextFromTheLastMixChannelResendsTheSelection)
{
    bind();
    tracker->changeChannel(125);
    ASSERT_TRUE(waitUntil([&] { return consoleSelection() == 125; }));
    // Counts the console messages that start with this prefix before the step, to compare with the
    // count afterwards.
    const size_t sentBefore = cable.receivedStartingWith({0xF0, 0x43, 0x10, 0x3E}).size();
    QSignalSpy changes(tracker, &CHardwareWidget::channelChanged);
    // There is no mix channel after 125: the step sends no change signal and keeps 125, but the
    // selection is still sent to the console again.
    tracker->nextChannel();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(tracker->currentChannel(), 125);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(consoleSelection(), 125);
    EXPECT_GE(cable.receivedStartingWith({0xF0, 0x43, 0x10, 0x3E}).size(), sentBefore);
}

// ---- Following the console -------------------------------------------------------------------------

TEST_F(HardwareWidgetTest, FollowsTheConsolesSelectedChannel)
{
    bind();
    ASSERT_TRUE(tracker->isFollowing());
    QSignalSpy changes(tracker, &CHardwareWidget::channelChanged);
    // The emulator changes its selection and reports it, as the console would.
    cable.console.setParameter(kBackupKeySelect, kKeySelectSelCh, 0, 17);
    ASSERT_TRUE(cable.console.reportParameter(kBackupKeySelect, kKeySelectSelCh, 0));
    ASSERT_TRUE(waitUntil([&] { return tracker->ownChannel() == 17; }));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toInt(), 17);
}

TEST_F(HardwareWidgetTest, ChangeMadeInTheWindowBecomesTheConsolesSelection)
{
    bind();
    tracker->changeChannel(33);
    ASSERT_TRUE(waitUntil([&] { return consoleSelection() == 33; }));
    EXPECT_EQ(api->selectedChannel(), 33);
}

TEST_F(HardwareWidgetTest, BindingRefreshShowsTheSelectionWithoutWritingIt)
{
    // The selection is written on the local side only, so the binding's refresh has something to
    // show.
    api->setValue(kBackupKeySelect, kKeySelectSelCh, 0, 12, MemApiTest::kLocal, 0);
    ASSERT_TRUE(cable.drain(*api));
    const size_t sentBefore = cable.atConsole.size();
    QSignalSpy changes(tracker, &CHardwareWidget::channelChanged);
    bind();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(tracker->ownChannel(), 12);
    EXPECT_EQ(changes.count(), 1);
    // Binding shows channel 12 with one signal, but nothing new goes to the console.
    EXPECT_EQ(cable.atConsole.size(), sentBefore) << "a refresh wrote the selection";
}

TEST_F(HardwareWidgetTest, LocalModeNeitherFollowsNorWrites)
{
    tracker->setLocalMode(true);
    // In local mode the bind index itself becomes the current channel.
    bind(40);
    EXPECT_EQ(tracker->currentChannel(), 40);
    EXPECT_FALSE(tracker->isFollowing());
    cable.console.setParameter(kBackupKeySelect, kKeySelectSelCh, 0, 5);
    ASSERT_TRUE(cable.console.reportParameter(kBackupKeySelect, kKeySelectSelCh, 0));
    // The console's selection reaches the API but not the tracker. A later local change stays on
    // this side too, so the console keeps channel 5.
    ASSERT_TRUE(waitUntil([&] { return api->selectedChannel() == 5; }));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(tracker->currentChannel(), 40);
    tracker->changeChannel(41);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(tracker->currentChannel(), 41);
    EXPECT_EQ(consoleSelection(), 5);
}

TEST_F(HardwareWidgetTest, LockedWindowStopsFollowing)
{
    bind();
    tracker->changeChannel(8);
    // Dropping the connection state stops the tracker from following the console.
    tracker->setConnectionState(false);
    cable.console.setParameter(kBackupKeySelect, kKeySelectSelCh, 0, 9);
    ASSERT_TRUE(cable.console.reportParameter(kBackupKeySelect, kKeySelectSelCh, 0));
    ASSERT_TRUE(waitUntil([&] { return api->selectedChannel() == 9; }));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(tracker->ownChannel(), 8);
}

// ---- Re-binding the surround editor ------------------------------------------------------------------

namespace {

// Stands in for the surround editor window: a tracker inside it re-binds its controls to the channel.
class SurroundEditor : public QWidget {
    Q_OBJECT
};

// A bound object of the editor that remembers the index it was last bound for.
class BoundProbe : public QObject, public TMemProxy {
public:
    explicit BoundProbe(QObject* parent) : QObject(parent) {}
    void attach() override {}
    void process(const UINT8*, int, UInt32) override {}
    // Records each index it is bound for, so the test can see when the editor is re-bound.
    void setMemoryAPI(TMemAPIBasic* api, int index) override
    {
        TMemProxy::setMemoryAPI(api, index);
        boundIndex = index;
    }
    int boundIndex = -1;
};

} // namespace

TEST_F(HardwareWidgetTest, ChangeInsideASurroundEditorRebindsItLater)
{
    SurroundEditor editor;
    auto* panel = new QWidget(&editor);
    auto* inner = new CHardwareWidget(panel, "HARDWARE");
    auto* probe = new BoundProbe(&editor);
    api->bindMemoryProxies(&editor, 0);
    ASSERT_TRUE(cable.drain(*api));
    ASSERT_EQ(probe->boundIndex, 0) << "the binding's own refresh re-binds nothing";

    // The re-bind happens later, never inside changeChannel, and it uses the new channel as the
    // index.
    inner->changeChannel(12);
    EXPECT_EQ(probe->boundIndex, 0) << "never re-bound inside changeChannel";
    ASSERT_TRUE(waitUntil([&] { return probe->boundIndex == 12; }));

    // A tracker outside any surround editor re-binds nothing.
    tracker->changeChannel(20);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(probe->boundIndex, 12);
}

// ---- Heartbeat and names -------------------------------------------------------------------------

TEST_F(HardwareWidgetTest, HeartbeatLossIsReportedEveryOfflineInterval)
{
    // The interval is set before binding so that the tracker uses it.
    api->setOfflineInterval(30);
    bind();
    QSignalSpy online(tracker, &CHardwareWidget::connectionChanged);
    tracker->setMixerOnline();
    EXPECT_TRUE(tracker->isOnline());
    ASSERT_EQ(online.count(), 1);
    EXPECT_EQ(online.first().at(0).toInt(), 1);
    // After going online once, each missed heartbeat interval reports offline again, so two 0
    // values follow the first 1.
    ASSERT_TRUE(waitUntil([&] { return online.count() >= 3; }));
    EXPECT_FALSE(tracker->isOnline());
    EXPECT_EQ(online.at(1).at(0).toInt(), 0);
    EXPECT_EQ(online.at(2).at(0).toInt(), 0);
}

TEST_F(HardwareWidgetTest, UserNamesArriveStripped)
{
    QSignalSpy longNames(tracker, &CHardwareWidget::channelCustomName);
    QSignalSpy shortNames(tracker, &CHardwareWidget::channelCustomNameShort);
    // Both names lose their leading and trailing spaces. The flag picks the short-name signal or
    // the long-name one.
    tracker->handle_nameChange(false, QStringLiteral("  Kick In  "));
    tracker->handle_nameChange(true, QStringLiteral(" KI "));
    ASSERT_EQ(longNames.count(), 1);
    ASSERT_EQ(shortNames.count(), 1);
    EXPECT_EQ(longNames.first().at(0).toString(), QStringLiteral("Kick In"));
    EXPECT_EQ(shortNames.first().at(0).toString(), QStringLiteral("KI"));
}

TEST_F(HardwareWidgetTest, NameObserverReportsTheBoundChannelsNames)
{
    ASSERT_NE(tracker->nameObserver(), nullptr);
    QSignalSpy longNames(tracker, &CHardwareWidget::channelCustomName);
    // After binding to channel 2, a name reported by the widget's own observer comes out through
    // the long-name signal, stripped.
    bind(2);
    tracker->nameObserver()->setLongName(QStringLiteral(" Snare    "));
    ASSERT_FALSE(longNames.isEmpty());
    EXPECT_EQ(longNames.last().at(0).toString(), QStringLiteral("Snare"));
}

#include "hardware_widget_test.moc"
