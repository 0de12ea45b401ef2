#include "selected_channel_fixture.h"

#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_item.h"

#include "platform/thread_annotations.h"

#include <QThread>

using namespace SelectedChannelTest;

namespace {

class SelectedChannelFollowingTest : public SelectedChannelFixture {};

// Calls handleChannelChange on a worker thread and joins it. QThread::wait() joins inside the Qt
// library, so the worker hands the window back by a mark that ThreadSanitizer sees.
void changeOnWorker(SelectedChannel* target, int channel)
{
    std::unique_ptr<QThread> worker(QThread::create([target, channel] {
        target->handleChannelChange(channel);
        announceHandOver(target);
    }));
    worker->start();
    worker->wait();
    acceptHandOver(target);
}

// The first channel is laid out at once; it needs the memory API.
TEST_F(SelectedChannelFollowingTest, TheFirstChannelIsLaidOutAtOnce)
{
    SelectedChannel unset;
    unset.handleChannelChange(kBus);
    EXPECT_EQ(unset.windowChannel(), -1) << "no channel before the memory API";
    EXPECT_EQ(unset.assignmentCount(), 0);

    open(kInput);
    const int assignments = window->assignmentCount();
    window->postInitialize(*api);
    EXPECT_EQ(window->windowChannel(), -1) << "a repeated set-up forgets the channel";
    window->handleChannelChange(kMatrix);
    EXPECT_FALSE(window->timer()->isActive());
    EXPECT_EQ(window->assignmentCount(), assignments + 1);
    EXPECT_EQ(window->boundChannel(), kMatrix);
    EXPECT_EQ(window->width(), 914);
}

// A burst of changes is laid out once, for its last channel; a change to the channel shown is
// ignored.
TEST_F(SelectedChannelFollowingTest, ABurstOfChangesGivesOneLayoutForTheLast)
{
    open(kInput);
    show(kInput);
    const int assignments = window->assignmentCount();
    window->handleChannelChange(kBus);
    window->handleChannelChange(kMatrix);
    EXPECT_TRUE(window->timer()->isActive());
    EXPECT_EQ(window->assignmentCount(), assignments) << "nothing before the debounce interval";
    ASSERT_TRUE(LinkTest::expire(window->timer()));
    EXPECT_EQ(window->assignmentCount(), assignments + 1);
    EXPECT_EQ(window->boundChannel(), kMatrix);
    EXPECT_EQ(window->laidOutKind(), SelectedChannel::kMatrixChannel);

    window->handleChannelChange(kMatrix);
    EXPECT_FALSE(window->timer()->isActive());
    EXPECT_EQ(window->assignmentCount(), assignments + 1);
}

// A change made on a worker thread reaches the window on its own thread; together with a change on
// the user-interface thread within the debounce interval it still gives one layout.
TEST_F(SelectedChannelFollowingTest, AChangeFromAWorkerThreadIsCarriedToTheWindow)
{
    open(kInput);
    show(kInput);
    const int assignments = window->assignmentCount();
    changeOnWorker(window.get(), kBus);
    EXPECT_EQ(window->windowChannel(), kInput) << "nothing happens on the worker";
    ASSERT_TRUE(waitUntil([&] { return window->windowChannel() == kBus; }));
    EXPECT_EQ(window->assignmentCount(), assignments);
    window->handleChannelChange(kStereo);
    ASSERT_TRUE(LinkTest::expire(window->timer()));
    EXPECT_EQ(window->assignmentCount(), assignments + 1);
    EXPECT_EQ(window->boundChannel(), kStereo);
}

// A window deleted before its posted change arrives drops the change.
TEST_F(SelectedChannelFollowingTest, APostedChangeForADeletedWindowIsDropped)
{
    open(kInput);
    changeOnWorker(window.get(), kBus);
    window.reset();
    ASSERT_TRUE(cable.drain(*api));
    SUCCEED();
}

// The window follows the console's selected channel; a chooser grid open at a change is closed.
TEST_F(SelectedChannelFollowingTest, TheWindowFollowsTheConsolesSelection)
{
    open(kInput);
    api->selectChannel(kInput);
    ASSERT_TRUE(cable.drain(*api));
    window->setDebounceInterval(1);
    auto* chooser = widget<CPopup>("popupMenu_2_5");
    chooser->dynamicPopup();
    ASSERT_NE(chooser->grid(), nullptr);
    api->selectChannel(kBus);
    EXPECT_TRUE(waitUntil([&] { return window->boundChannel() == kBus; }));
    EXPECT_EQ(window->width(), 614);
    EXPECT_TRUE(waitUntil([&] { return chooser->grid() == nullptr || chooser->grid()->isHidden(); }));
}

// The channel chooser and the previous/next buttons move the window through its tracker.
TEST_F(SelectedChannelFollowingTest, TheChannelChooserMovesTheWindow)
{
    open(kInput);
    api->selectChannel(0);
    ASSERT_TRUE(cable.drain(*api));
    window->setDebounceInterval(1);
    emit widget<CPopup>("cPopup7")->selectionChanged(kMatrix);
    EXPECT_TRUE(waitUntil([&] { return window->boundChannel() == kMatrix; }));
    EXPECT_TRUE(waitUntil([&] { return api->selectedChannel() == kMatrix; })) << "the console's selection follows";
}

// An additional view keeps its own channel: it answers it as its identity, ignores the console's
// selection and offers no library buttons.
TEST_F(SelectedChannelFollowingTest, AnAdditionalViewKeepsItsOwnChannel)
{
    open(12, true);
    EXPECT_TRUE(window->isLocalChannelMode());
    EXPECT_EQ(window->property("channelId"), QVariant(12));
    EXPECT_EQ(window->boundChannel(), 12);
    window->setDebounceInterval(1);
    api->selectChannel(kBus);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(window->boundChannel(), 12);
    for (const char* button : {"gate_libraryButton", "eq_libraryButton", "comp_libraryButton", "cs_libraryButton"}) {
        EXPECT_TRUE(widget(button)->isHidden()) << button;
        EXPECT_FALSE(widget((QByteArray(button) + "Disable").constData())->isHidden()) << button;
    }
}

TEST_F(SelectedChannelFollowingTest, AWindowFollowingTheConsoleHasNoChannelIdentity)
{
    open(kInput);
    EXPECT_FALSE(window->property("channelId").isValid());
    EXPECT_FALSE(widget("gate_libraryButton")->isHidden());
    EXPECT_TRUE(widget("gate_libraryButtonDisable")->isHidden());
}

TEST(SelectedChannelKindTest, ChannelNumbersGiveTheirKind)
{
    const struct {
        int channel;
        int kind;
    } cases[] = {{-1, -1}, {0, 0},   {95, 0},  {96, 1},  {103, 1}, {104, 2}, {115, 2},
                 {116, 3}, {123, 3}, {124, 4}, {125, 4}, {126, 5}, {221, 5}, {222, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectedChannel::kindOfChannel(c.channel), c.kind) << c.channel;
}

} // namespace
