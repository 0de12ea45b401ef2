/*
 * Checks the mixer layer window and its channel group, first as bare windows and then inside the
 * host window's workspace. The helpers open a main view with no id, or an additional view whose id
 * encodes its layer. The tests check the strips that set-up builds and the layer and strip mask
 * packed into the private state. They also check which layer changes are announced, how the main
 * view follows the console's layer notifier, and the sound mode and section queries. The second
 * fixture resizes the host, starts the editor, opens windows through menu paths, and checks that
 * the strips fill each window's view and that every frame stays inside the workspace.
 */
#include "shell_fixture.h"

#include "menu_path.h"
#include "shell/controller/editor_controller.h"
#include "shell/windows/channel_group.h"
#include "windows/mixer/channel_strip.h"
#include "support/screenshot.h"

#include "link/notifiers/simple_notifier.h"

#include <QMenuBar>
#include <QSignalSpy>

#include <functional>

namespace {

using namespace ShellTest;
using namespace WindowFactory;

// The number of strips in one group, named ChannelStrip0 to ChannelStrip23 by position.
constexpr int kStrips = 24;

class LayerWindowTest : public WorkspaceTest {
protected:
    MainMixerLayerWindow* openMain()
    {
        return openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    }
    MainMixerLayerWindow* openAdditional(int layer)
    {
        // An additional view is opened with the bitwise complement of its layer as its id, so
        // openAdditional(1) passes -2 and openAdditional(3) passes -4; the main view passes no id
        // at all.
        const int id = ~layer;
        return openWindow<MainMixerLayerWindow>(&id, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    }
    static QList<ChannelStrip*> strips(MainMixerLayerWindow& window)
    {
        // findChildren searches recursively, so strips nested anywhere below the group are
        // counted; the set-up test expects exactly kStrips of them.
        return window.channelGroup()->findChildren<ChannelStrip*>();
    }
};

TEST_F(LayerWindowTest, TheSetUpBuildsOneGroupOfTwentyFourStripsOnce)
{
    MainMixerLayerWindow window;
    window.postInitialize(api);
    // A second postInitialize must not add a second group or a second set of strips; the counts
    // below would catch either.
    window.postInitialize(api);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Layer"));
    EXPECT_EQ(window.findChildren<ChannelGroup*>().size(), 1);
    ASSERT_NE(window.findChild<QWidget*>(QStringLiteral("Main Group")), nullptr);
    const QList<ChannelStrip*> all = strips(window);
    ASSERT_EQ(all.size(), kStrips);
    for (int position = 0; position < kStrips; ++position) {
        auto* strip = window.findChild<ChannelStrip*>(QStringLiteral("ChannelStrip%1").arg(position));
        ASSERT_NE(strip, nullptr) << position;
        EXPECT_EQ(strip->position(), position);
    }
    EXPECT_EQ(window.channelGroup()->firstStrip(), window.findChild<ChannelStrip*>(QStringLiteral("ChannelStrip0")));
}

TEST_F(LayerWindowTest, PrivateStateHoldsTheFirstStripsMaskAndTheLayer)
{
    MainMixerLayerWindow* window = openMain();
    ASSERT_NE(window, nullptr);
    window->setLayer(2);
    strips(*window).first()->setState(5);
    // Both the first strip found and the group's firstStrip get mask 5, so the saved value does
    // not depend on which of the two the window reads.
    window->channelGroup()->firstStrip()->setState(5);
    QVariant saved;
    EXPECT_EQ(window->savePrivateData(saved), 0);
    // The layer sits above bit 24 and the mask below it: (2 << 24) | 5 is 33554432 + 5 = 33554437.
    EXPECT_EQ(saved.toUInt(), (2u << 24) | 5u);

    // Loading (7 << 24) | 48 sets layer 7, and the mask 48 reaches every strip, not only the
    // first.
    EXPECT_EQ(window->loadPrivateData(QVariant((7u << 24) | 48u)), 0);
    EXPECT_EQ(window->layer(), 7);
    for (ChannelStrip* strip : strips(*window))
        EXPECT_EQ(strip->getState(), 48u);
}

TEST_F(LayerWindowTest, LoadingALayerOutsideTheConsolesLayersKeepsTheLayer)
{
    MainMixerLayerWindow* window = openAdditional(1);
    ASSERT_NE(window, nullptr);
    QSignalSpy changes(window, &MainMixerLayerWindow::layerChanged);
    for (unsigned int layer : {9u, 12u, 15u}) {
        // Layers 9, 12 and 15 are not taken, but the low bits still are: the last strip ends with
        // mask 3, while the layer stays 1 and layerChanged never fires.
        window->loadPrivateData(QVariant((layer << 24) | 3u));
        EXPECT_EQ(window->layer(), 1) << layer;
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(strips(*window).last()->getState(), 3u);
}

TEST_F(LayerWindowTest, WithoutAGroupTheStateIsLeftAlone)
{
    MainMixerLayerWindow window;
    // The variant is filled beforehand so that any write by savePrivateData would show; without a
    // group it must stay as it was.
    QVariant saved(QStringLiteral("untouched"));
    window.savePrivateData(saved);
    EXPECT_EQ(saved, QVariant(QStringLiteral("untouched")));
    EXPECT_EQ(window.loadPrivateData(QVariant(5u)), 0);
    EXPECT_EQ(window.layer(), -1);
}

TEST_F(LayerWindowTest, ANewLayerIsAnnouncedOnceAndTheSameLayerNotAtAll)
{
    MainMixerLayerWindow window;
    QSignalSpy changes(&window, &MainMixerLayerWindow::layerChanged);
    window.setLayer(4);
    window.setLayer(4);
    window.setLayer(-1);
    // Only one signal, carrying 4, is expected: the repeated 4 is not announced, and neither -1
    // nor 9 adds an announcement.
    window.setLayer(9);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 4);
}

TEST_F(LayerWindowTest, TheMainViewFollowsTheConsoleAndAdditionalViewsKeepTheirLayer)
{
    MainMixerLayerWindow* main = openMain();
    MainMixerLayerWindow* additional = openAdditional(3);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(additional, nullptr);
    CSimpleNotifier* notifier = api.layerNotifier();
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(main->layer(), notifier->value());

    notifier->setValue(6);
    EXPECT_EQ(main->layer(), 6);
    EXPECT_EQ(additional->layer(), 3);

    // A layer picked in the main view selects it on the console; in an Additional View it does not.
    main->setLayer(1);
    EXPECT_EQ(notifier->value(), 1);
    additional->setLayer(8);
    EXPECT_EQ(notifier->value(), 1);
    EXPECT_EQ(main->layer(), 1);
}

TEST_F(LayerWindowTest, StripsFollowTheLayerToTheChannelsOfTheirPositions)
{
    MainMixerLayerWindow* window = openAdditional(1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(drain());
    auto* strip = window->findChild<ChannelStrip*>(QStringLiteral("ChannelStrip5"));
    // In layer 1, position 5 shows channel 29, which is 1 × 24 + 5, and its name is that channel
    // counted from one, "30".
    EXPECT_EQ(strip->channel(), 29);
    EXPECT_EQ(strip->channelName(), QStringLiteral("30"));
    window->setLayer(4);
    ASSERT_TRUE(drain());
    EXPECT_EQ(strip->channel(), api.channelOfLayerStrip(4, 5, nullptr, nullptr));
}

TEST_F(LayerWindowTest, TheSoundModeSwitchesEveryStripsPanner)
{
    MainMixerLayerWindow* window = openMain();
    ASSERT_NE(window, nullptr);
    ChannelGroup* group = window->channelGroup();
    EXPECT_FALSE(group->isSurroundShown());
    // Emitting the memory API's signal directly switches every strip's panner; setSoundMode is
    // then called separately to check the group's own flag.
    emit api.surroundModeChanged(kSoundSurround);
    for (ChannelStrip* strip : strips(*window))
        EXPECT_TRUE(strip->isSurroundShown());
    window->setSoundMode(kSoundSurround);
    EXPECT_TRUE(group->isSurroundShown());
    window->setSoundMode(kSoundStereo);
    for (ChannelStrip* strip : strips(*window))
        EXPECT_FALSE(strip->isSurroundShown());
}

TEST_F(LayerWindowTest, TheGroupAnswersSectionQuestionsFromItsFirstStrip)
{
    // A group with no parent and no strips answers neutrally: zero sections, a null name, and
    // nothing shown.
    ChannelGroup empty(nullptr, 0);
    EXPECT_EQ(empty.sectionCount(), 0);
    EXPECT_TRUE(empty.sectionName(0).isNull());
    EXPECT_FALSE(empty.isSectionShown(0));
    EXPECT_FALSE(empty.isSurroundShown());

    MainMixerLayerWindow* window = openMain();
    ChannelGroup* group = window->channelGroup();
    ASSERT_GT(group->sectionCount(), 1);
    EXPECT_FALSE(group->sectionName(1).isEmpty());
    group->firstStrip()->collapseLayer(1, true);
    EXPECT_FALSE(group->isSectionShown(1));
    EXPECT_TRUE(group->isSectionShown(0));
    // Collapsing section 1 of the first strip sets bit 1 of its mask, so the state reads 1 << 1 =
    // 2.
    EXPECT_EQ(group->firstStrip()->getState(), 2u);
}

TEST_F(LayerWindowTest, TheLayerWindowLooksLikeAConsoleLayer)
{
    MainMixerLayerWindow* window = openMain();
    ASSERT_NE(window, nullptr);
    window->setLayer(0);
    ASSERT_TRUE(drain());
    QMdiSubWindow* frame = subWindowOf(window);
    frame->resize(frame->sizeHint());
    ASSERT_TRUE(drain());
    const Screenshot shot = Screenshot::of(*frame, QStringLiteral("mixer_layer_window"));
    ASSERT_TRUE(shot.saved());
    EXPECT_FALSE(shot.isBlank());
    // Twenty-four strips side by side, each with its sections drawn.
    const QPoint origin = window->widget()->mapTo(frame, QPoint(0, 0));
    for (int position = 0; position < kStrips; ++position)
        EXPECT_GT(shot.distinctColours(QRect(origin.x() + 37 * position, origin.y(), 37, 300)), 8) << position;
    // Twenty-four strips of 37 pixels need a frame at least 888 pixels wide.
    EXPECT_GE(frame->width(), 24 * 37);
}

// ---- The window in the workspace ------------------------------------------------------------------

// The editor in the host window as the property page leaves it: the menu bar filled and the main
// layer view opened by the start-up.
class LayerWindowPlaceTest : public LayerWindowTest {
public:
    TEditorController& commands() { return TEditorController::of(api); }

    void hostOfSize(const QSize& size)
    {
        mainWindow.resize(size);
        ASSERT_TRUE(drain());
    }
    void start() { TEditorController::activate(api, workspace); }
    void trigger(const QString& path)
    {
        QString error;
        EXPECT_TRUE(triggerMenuPath(*mainWindow.menuBar(), path, &error)) << qPrintable(error);
        ASSERT_TRUE(drain());
    }

protected:
    MainMixerLayerWindow* activeLayerWindow() const
    {
        QMdiSubWindow* frame = workspace->currentSubWindow();
        return frame != nullptr ? qobject_cast<MainMixerLayerWindow*>(frame->widget()) : nullptr;
    }
    QSize room() const { return workspace->viewport()->size(); }

    // The strips start at the top left of the window's view and fill it: no band above, below or
    // beside them. With room, the view shows them whole.
    enum class Room { Some, Enough };
    static void expectStripsFillTheView(MainMixerLayerWindow& window, Room room = Room::Some)
    {
        ChannelGroup* group = window.channelGroup();
        const QSize view = window.viewport()->size();
        // The group's origin must coincide with the viewport's, and the group may not be smaller
        // than the view in either direction, which rules out any empty band.
        EXPECT_EQ(group->mapTo(window.viewport(), QPoint(0, 0)), QPoint(0, 0));
        EXPECT_LE(view.width(), group->width());
        EXPECT_LE(view.height(), group->height());
        if (room == Room::Enough) {
            EXPECT_EQ(view, group->size());
        }
    }
    // The frame holds the whole strips (with room) or is cut to the workspace, inside it.
    void expectStripsCutToTheWorkspace(MainMixerLayerWindow& window)
    {
        QMdiSubWindow* frame = subWindowOf(&window);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QRect(QPoint(0, 0), room()).contains(frame->geometry())) << "inside the workspace";
        const QSize strips = window.channelGroup()->size();
        const QSize view = window.viewport()->size();
        // Each dimension either shows the whole strips or is limited because the frame already
        // spans the full workspace in that direction.
        EXPECT_TRUE(view.width() == strips.width() || frame->width() == room().width())
            << view.width() << " of " << strips.width();
        EXPECT_TRUE(view.height() == strips.height() || frame->height() == room().height())
            << view.height() << " of " << strips.height();
        // 8 × 37 = 296 pixels, so more than eight strips must stay visible even in the small host.
        EXPECT_GT(view.width(), 8 * 37) << "more than a few strips";
        EXPECT_GT(view.height(), room().height() / 2);
    }
};

TEST_F(LayerWindowPlaceTest, EveryLayerWindowOpensAtTheSizeOfItsStripsCutToTheWorkspace)
{
    struct Opening {
        const char* name;
        const char* screenshot;
        std::function<void(LayerWindowPlaceTest&)> open;
    };
    const Opening openings[] = {
        {"the start-up view", nullptr, [](LayerWindowPlaceTest&) {}},
        {"the main view reopened", "mixer_layer_reopened",
         [](LayerWindowPlaceTest& test) {
             test.trigger(QStringLiteral("Windows/Close"));
             test.trigger(QStringLiteral("Windows/Layer/Main View"));
         }},
        {"an additional view", "mixer_layer_additional_view",
         [](LayerWindowPlaceTest& test) { test.trigger(QStringLiteral("Windows/Layer/Additional View")); }},
        {"a second additional view", nullptr,
         [](LayerWindowPlaceTest& test) {
             test.trigger(QStringLiteral("Windows/Layer/Additional View"));
             test.trigger(QStringLiteral("Windows/Layer/Additional View"));
         }},
        {"the console's request", nullptr,
         [](LayerWindowPlaceTest& test) {
             test.trigger(QStringLiteral("Windows/Close"));
             test.commands().editor_mixer(1);
         }},
    };
    // The 1400 × 1000 host leaves room for the whole strips, so the stricter Room::Enough check
    // applies there; the 760 × 480 host forces the frame to be cut.
    for (const QSize host : {QSize(1400, 1000), QSize(760, 480)}) {
        for (const Opening& opening : openings) {
            SCOPED_TRACE(testing::Message() << opening.name << " in a host of " << host.width() << " x " << host.height());
            // The host is resized before start() so the start-up view is laid out for that size,
            // and the opening then runs on top of it.
            hostOfSize(host);
            start();
            opening.open(*this);
            ASSERT_TRUE(drain());
            MainMixerLayerWindow* window = activeLayerWindow();
            ASSERT_NE(window, nullptr);
            expectStripsCutToTheWorkspace(*window);
            expectStripsFillTheView(*window, host.height() >= 1000 ? Room::Enough : Room::Some);
            if (opening.screenshot != nullptr && host.height() >= 1000) {
                const Screenshot shot = Screenshot::of(mainWindow, QString::fromLatin1(opening.screenshot));
                EXPECT_TRUE(shot.saved());
            }
            // Every window is closed between runs so the next start() and opening begin from an
            // empty workspace.
            commands().doCloseAllWindows();
            ASSERT_TRUE(drain());
        }
    }
}

TEST_F(LayerWindowPlaceTest, AfterCollapseTileAndCascadeTheStripsStartAtTheTopAndTheHeightFollows)
{
    hostOfSize(QSize(1400, 1000));
    start();
    MainMixerLayerWindow* window = activeLayerWindow();
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* frame = subWindowOf(window);
    const int wholeHeight = frame->height();
    for (const char* section : {"Gate", "Comp", "EQ", "Delay"})
        trigger(QStringLiteral("View/Show %1 in Layer").arg(QLatin1String(section)));
    // Gate, Comp, EQ and Delay set bits 4 to 7 of the mask: 16 + 32 + 64 + 128 = 0xF0.
    ASSERT_EQ(window->channelGroup()->firstStrip()->getState(), 0xF0u);
    {
        SCOPED_TRACE("collapsed");
        expectStripsFillTheView(*window, Room::Enough);
        // With four sections collapsed, the frame must lose more than 100 pixels of height, so the
        // window follows the strips and does not keep its old size.
        EXPECT_LT(frame->height(), wholeHeight - 100) << "the window's height follows the strips";
    }
    const Screenshot shot = Screenshot::of(*frame, QStringLiteral("mixer_layer_collapsed"));
    ASSERT_TRUE(shot.saved());
    EXPECT_FALSE(shot.isBlank());

    trigger(QStringLiteral("Windows/Layer/Additional View"));
    for (const char* command : {"Windows/Tile", "Windows/Cascade"}) {
        SCOPED_TRACE(command);
        trigger(QString::fromLatin1(command));
        expectStripsFillTheView(*window);
        expectStripsFillTheView(*activeLayerWindow());
    }

    // The additional view opened above is now the active window; the first window is made active
    // again before EQ is shown, and it is this window's frame whose height is checked.
    workspace->setActiveSubWindow(frame);
    const int collapsedHeight = frame->height();
    trigger(QStringLiteral("View/Show EQ in Layer"));
    {
        SCOPED_TRACE("a section shown again");
        expectStripsFillTheView(*window);
        EXPECT_GT(frame->height(), collapsedHeight) << "the window's height follows the strips";
    }
}

} // namespace
