// What the controls use of the controller: the shared blink timer and its phase, value-text lists,
// the online switch's signal and the count of open modal dialogs.
#include "support/event_wait.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

using MemApiTest::MemApiFixture;

namespace {

using TestWait::waitUntil;

class ControllerServicesTest : public MemApiFixture {};

TEST_F(ControllerServicesTest, OneBlinkTimerRepeatsAndInvertsThePhase)
{
    // The default interval is 512 and the phase starts off; the same repeating timer is returned
    // on each call and it is already running.
    EXPECT_EQ(api->blinkInterval(), 512);
    EXPECT_FALSE(api->blinkOnOffState());
    QTimer* timer = api->blinkTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(api->blinkTimer(), timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 512);

    api->setBlinkInterval(5);
    // An interval of 0 is ignored, so the timer keeps 5; the short interval keeps the waits brief.
    api->setBlinkInterval(0);
    EXPECT_EQ(timer->interval(), 5);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
    ASSERT_TRUE(waitUntil([&] { return ticks >= 1; }));
    // The phase flips on each timeout, so it is on after an odd number of ticks.
    EXPECT_EQ(api->blinkOnOffState(), ticks % 2 == 1);
    ASSERT_TRUE(waitUntil([&] { return ticks >= 2; }));
    EXPECT_EQ(api->blinkOnOffState(), ticks % 2 == 1);
}

class ClosingMemAPI : public TMemAPI {
public:
    ClosingMemAPI() : TMemAPI(nullptr) {}
    // shutDown runs again from the destructor after the test has called it, so a second call must
    // be harmless.
    ~ClosingMemAPI() override { shutDown(); }
    using TMemAPI::shutDown;
};

TEST(ControllerServicesClosing, NoBlinkTimerIsMadeWhileClosing)
{
    ClosingMemAPI closing;
    // After shutDown, asking for the timer does not make one.
    closing.shutDown();
    EXPECT_EQ(closing.blinkTimer(), nullptr);
}

TEST_F(ControllerServicesTest, ValueTextListHoldsEveryTextOfAKind)
{
    QStringList list{QStringLiteral("stale")};
    // Kind 37 gives 222 texts, one per channel 0-221 with bus 1 at index 96, and they replace what
    // the list held before.
    ASSERT_TRUE(api->valueTextList(37, list));
    ASSERT_EQ(list.size(), 222);
    EXPECT_EQ(list.first(), QStringLiteral("CH1"));
    EXPECT_EQ(list.at(96), QStringLiteral("BUS1"));
    EXPECT_EQ(list.last(), QStringLiteral("RMT4-24"));

    QStringList untouched{QStringLiteral("kept")};
    // An unknown kind returns false and leaves the list as it was.
    EXPECT_FALSE(api->valueTextList(-9, untouched));
    EXPECT_EQ(untouched, QStringList{QStringLiteral("kept")});
}

TEST_F(ControllerServicesTest, ConnectOnlineChangedFollowsTheUsersSwitch)
{
    QAction indicator;
    indicator.setCheckable(true);
    indicator.setChecked(true);
    EXPECT_TRUE(api->connectOnlineChanged(&indicator, SLOT(setChecked(bool))));
    api->setOnline(false);
    EXPECT_FALSE(indicator.isChecked());
    api->setOnline(true);
    EXPECT_TRUE(indicator.isChecked());
    // A null receiver is refused.
    EXPECT_FALSE(api->connectOnlineChanged(nullptr, SLOT(setChecked(bool))));
}

TEST_F(ControllerServicesTest, TrackModalDialogCountsOpenDialogs)
{
    EXPECT_EQ(api->modalDialogCount(), 0);
    // false counts a dialog opening and true one closing; the extra close leaves the count at 0,
    // not below.
    api->trackModalDialog(false);
    api->trackModalDialog(false);
    EXPECT_EQ(api->modalDialogCount(), 2);
    api->trackModalDialog(true);
    api->trackModalDialog(true);
    api->trackModalDialog(true);
    EXPECT_EQ(api->modalDialogCount(), 0);
}

} // namespace
