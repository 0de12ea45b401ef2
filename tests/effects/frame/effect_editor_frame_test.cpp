/*
 * Tests the frame that dedicated effect editors are built on, using the fixture's small test
 * editor opened for a unit through the shell's window opener. Construction fixes the designed size
 * and adds window flags. Set-up for a unit gives the caption, the unit property, the memory API
 * and two watchers, one on the unit's type and one on its working flag. A refresh has three
 * outcomes: the window is covered by a washed-out picture when the effect stops, uncovered with
 * the editor's refresh addition when it runs, and closed by deferred deletion when the unit holds
 * another type. Off the user-interface thread, a refresh only posts one event, and a hidden editor
 * ignores refreshes.
 */
#include "frame_fixture.h"

#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_cover.h"

#include <QPointer>

#include <thread>

using namespace FrameTest;
using EffectElements::kEffectType;
using EffectElements::kEffectUtility;

namespace {

// The cover is looked up among direct children only, by the utilities' fixed object name.
QWidget* coverOf(QWidget* editor)
{
    return editor->findChild<QWidget*>(NS_Utilities::kCoverWidgetName, Qt::FindDirectChildrenOnly);
}

// Gives the cache key of the cover's background texture, or 0 when there is no cover, so comparing
// two keys shows whether a refresh grabbed a new picture.
qint64 coverPictureKey(QWidget* editor)
{
    QWidget* cover = coverOf(editor);
    return cover != nullptr ? cover->palette().brush(cover->backgroundRole()).texture().cacheKey() : 0;
}

} // namespace

// ---- Construction and set-up --------------------------------------------------------------------------

TEST(EffectEditorFrameConstruction, InitFixesTheDesignedSizeAndAddsTheFlags)
{
    TestEditor editor;
    EXPECT_EQ(editor.objectName(), QStringLiteral("FrameTest::TestEditor")) << "the class name without a name";
    EXPECT_EQ(editor.size(), TestEditor::kDesigned);
    EXPECT_EQ(editor.minimumSize(), TestEditor::kDesigned) << "init() fixes the size";
    EXPECT_EQ(editor.maximumSize(), TestEditor::kDesigned);
    // Right after construction the window stays on top; opening through the shell removes that
    // flag, as a later test shows.
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(editor.testAttribute(Qt::WA_StaticContents));
    EXPECT_EQ(editor.initCalls, 1);
    EXPECT_EQ(editor.memoryAPI(), nullptr);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Test Editor"));

    TestEditor named(nullptr, "unit editor");
    EXPECT_EQ(named.objectName(), QStringLiteral("unit editor"));
}

TEST(EffectEditorFrameConstruction, ARefreshBeforeSetUpDoesNothingOnAnyThread)
{
    TestEditor editor;
    editor.show();
    RefreshEventCounter counter;
    editor.installEventFilter(&counter);
    // Called once on this thread and once from another; without a memory API neither call does
    // anything or posts an event.
    editor.effectChanged();
    std::jthread other([&] { editor.effectChanged(); });
    other.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count.load(), 0) << "no event is posted without a memory API";
    EXPECT_EQ(coverOf(&editor), nullptr);
    EXPECT_EQ(editor.workingRefreshes, 0);
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(FrameFixture, AnEditorOpenedForAUnitCarriesTheShellsCaptionAndTheUnit)
{
    loadOwnEffect(3);
    TestEditor* editor = openForUnit(3);
    ASSERT_NE(editor, nullptr);
    // The caption shows unit 3 as "Unit 4", one above the unit index.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Test Editor [Unit 4] [Locked]"));
    EXPECT_EQ(editor->effectUnitId(), 3);
    EXPECT_EQ(editor->property("effectUnitId"), QVariant(3));
    EXPECT_FALSE(editor->property("noSuchProperty").isValid());
    EXPECT_EQ(editor->memoryAPI(), api.get());
    EXPECT_EQ(editor->setUpCalls, 1);
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the opener removes stays-on-top";
    // The opener refreshes once after opening, so the working refresh and its addition have
    // already run, hiding the folded label.
    EXPECT_GE(editor->workingRefreshes, 1) << "the opener's refresh found the effect working";
    EXPECT_TRUE(editor->folded->isHidden()) << "the editor's refresh addition ran";

    EXPECT_EQ(openForUnit(3), editor) << "a second request for the unit finds the same window";
    TestEditor* other = openForUnit(5);
    EXPECT_NE(other, editor);
    EXPECT_EQ(other->effectUnitId(), 5);
}

TEST_F(FrameFixture, TheWatchersFollowTheUnitsTypeAndWorkingFlag)
{
    loadOwnEffect(3);
    TestEditor* editor = openForUnit(3);
    ASSERT_NE(editor, nullptr);
    // Both watchers are children of the editor and listen on the unit's channel, 3 here.
    const QList<CSimpleNotifier*> watchers = editor->findChildren<CSimpleNotifier*>();
    ASSERT_EQ(watchers.size(), 2);
    QStringList addresses;
    for (CSimpleNotifier* watcher : watchers) {
        addresses << watcher->namedAddress();
        EXPECT_EQ(watcher->channel(), 3);
    }
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{QStringLiteral("FEkEffect/kEffectType"), QStringLiteral("FEkEffect/kEffectUtility")}));
}

TEST_F(FrameFixture, ASecondSetUpConnectsNothingTwice)
{
    loadOwnEffect(2);
    TestEditor* editor = openForUnit(2);
    ASSERT_NE(editor, nullptr);
    // A second postInitialize must leave two watchers and one setUpForUnit call; with doubled
    // connections, effectLoaded would refresh twice.
    editor->postInitialize(*api);
    EXPECT_EQ(editor->findChildren<CSimpleNotifier*>().size(), 2);
    EXPECT_EQ(editor->setUpCalls, 1);
    const int before = editor->workingRefreshes;
    emit api->effectLoaded();
    EXPECT_EQ(editor->workingRefreshes, before + 1) << "effectLoaded() reaches the refresh exactly once";
}

// ---- The refresh: covered, uncovered, closed ---------------------------------------------------------

TEST_F(FrameFixture, TheConsoleStoppingTheEffectCoversTheWindowWithAWashedOutPicture)
{
    loadOwnEffect(3);
    TestEditor* editor = openForUnit(3);
    ASSERT_NE(editor, nullptr);
    // Pixel (50, 50) lies inside the red panel, placed at 20, 20 with a size of 100 by 100, so its
    // saturation is high before covering.
    const QColor before = editor->grab().toImage().pixelColor(50, 50);
    ASSERT_GT(before.hsvSaturation(), 200) << "the red panel before covering";

    // Writing 0 to the working flag at the console stops the effect; the watcher's notification
    // then covers the window.
    setAtConsole(kEffectUtility, 3, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    QWidget* cover = coverOf(editor);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->geometry(), editor->rect());
    EXPECT_TRUE(editor->panel->isHidden());
    EXPECT_TRUE(editor->folded->isHidden());
    const QColor washed = editor->grab().toImage().pixelColor(50, 50);
    // The cover keeps the hue of what it shows but drops the saturation below 60 and keeps the
    // value above 200.
    EXPECT_LT(washed.hsvSaturation(), 60) << "the picture is washed out";
    EXPECT_GT(washed.value(), 200);
    EXPECT_NEAR(washed.hsvHue(), before.hsvHue(), 2) << "the hue is kept";

    // A refresh while covered must keep the first picture and must not run refreshWhileWorking.
    const qint64 picture = coverPictureKey(editor);
    const int refreshes = editor->workingRefreshes;
    editor->effectChanged();
    EXPECT_EQ(coverPictureKey(editor), picture) << "a second refresh keeps the first picture (no new grab)";
    EXPECT_EQ(editor->workingRefreshes, refreshes) << "no refresh addition while covered";
}

TEST_F(FrameFixture, TheEffectRunningAgainUncoversAndRunsTheRefreshAddition)
{
    loadOwnEffect(1);
    TestEditor* editor = openForUnit(1);
    ASSERT_NE(editor, nullptr);
    setAtConsole(kEffectUtility, 1, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    const int refreshes = editor->workingRefreshes;

    // Writing 1 restarts the effect. Uncovering shows every direct child first, so the addition
    // has to run afterwards to hide the folded label again.
    setAtConsole(kEffectUtility, 1, 1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !editor->isCovered(); }));
    EXPECT_FALSE(editor->panel->isHidden()) << "every direct child is shown again";
    EXPECT_TRUE(editor->folded->isHidden()) << "then the addition hides what the form keeps hidden";
    EXPECT_GT(editor->workingRefreshes, refreshes);
    EXPECT_GT(editor->grab().toImage().pixelColor(50, 50).hsvSaturation(), 200);
}

TEST_F(FrameFixture, AnotherEffectTypeClosesTheWindowWhenTheEventLoopTurns)
{
    struct Case {
        const char* what;
        int unit;
        bool coveredFirst;
    };
    const Case cases[] = {{"working", 4, false}, {"covered", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadOwnEffect(c.unit);
        QPointer<TestEditor> editor = openForUnit(c.unit);
        ASSERT_FALSE(editor.isNull());
        if (c.coveredFirst) {
            setAtConsole(kEffectUtility, c.unit, 0);
            ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
        }
        // Changed here without notifying anyone, so that only the refresh below sees it.
        api->setValue(EffectElements::kEffect, kEffectType, c.unit, 58, 0, 0);
        // Type 58 no longer matches the editor's 56, so this refresh closes the window, whether it
        // was working or covered.
        editor->effectChanged();
        ASSERT_FALSE(editor.isNull()) << "deleted later, not at once";
        // The cover is removed at once, while the editor itself is only scheduled for deletion.
        EXPECT_EQ(coverOf(editor), nullptr) << "the cover goes first";
        // The first turn of the loop deletes the editor, and the second lets its sub-window go
        // too.
        turnEventLoop();
        EXPECT_TRUE(editor.isNull());
        turnEventLoop();
        EXPECT_TRUE(workspace->subWindowList().isEmpty()) << "no empty frame is left behind";
    }
}

TEST_F(FrameFixture, TheConsoleLoadingAnotherEffectClosesTheWindow)
{
    loadOwnEffect(6);
    QPointer<TestEditor> editor = openForUnit(6);
    ASSERT_FALSE(editor.isNull());
    // Here the type change arrives through the type watcher, with no explicit refresh call.
    setAtConsole(kEffectType, 6, 59);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor.isNull(); }));
}

TEST_F(FrameFixture, OnlyTheLowByteOfTheTypeIsCompared)
{
    loadOwnEffect(0);
    QPointer<TestEditor> editor = openForUnit(0);
    ASSERT_FALSE(editor.isNull());
    // The stored type may carry bits above the low byte; only the low byte, 56, is compared, so
    // the editor stays open.
    const int stored = memoryValue(kEffectType, 0);
    ASSERT_EQ(stored & 0xFF, kOwnType);
    editor->effectChanged();
    turnEventLoop();
    EXPECT_FALSE(editor.isNull());
}

TEST_F(FrameFixture, AHiddenWindowIgnoresRefreshes)
{
    loadOwnEffect(2);
    QPointer<TestEditor> editor = openForUnit(2);
    ASSERT_FALSE(editor.isNull());
    // While hidden, neither the stopped effect nor the foreign type 60 acts on the window.
    editor->hide();
    api->setValue(EffectElements::kEffect, kEffectUtility, 2, 0, 0, 0);
    editor->effectChanged();
    EXPECT_EQ(coverOf(editor), nullptr);
    api->setValue(EffectElements::kEffect, kEffectType, 2, 60, 0, 0);
    editor->effectChanged();
    turnEventLoop();
    ASSERT_FALSE(editor.isNull()) << "neither covered nor closed while hidden";
    // Shown again, the next refresh sees type 60 and closes the window.
    editor->show();
    editor->effectChanged();
    turnEventLoop();
    EXPECT_TRUE(editor.isNull()) << "the next refresh while shown closes it";
}

// ---- Calls from other threads --------------------------------------------------------------------------

TEST_F(FrameFixture, ARefreshOnAnotherThreadPostsExactlyOneEventAndChangesNothingAtOnce)
{
    loadOwnEffect(3);
    TestEditor* editor = openForUnit(3);
    ASSERT_NE(editor, nullptr);
    // Settles the cable's traffic first, so that no message still in flight posts a refresh of its
    // own to be counted.
    ASSERT_TRUE(cable.drain(*api));
    RefreshEventCounter counter;
    editor->installEventFilter(&counter);
    const int refreshes = editor->workingRefreshes;

    // The call on another thread only posts an EditorRefreshEventType event; nothing changes until
    // that event is sent on this thread.
    std::jthread other([&] { editor->effectChanged(); });
    other.join();
    EXPECT_EQ(editor->workingRefreshes, refreshes) << "nothing is done off the user-interface thread";
    QCoreApplication::sendPostedEvents(editor, CEffectEditorFrame::EditorRefreshEventType);
    EXPECT_EQ(counter.count.load(), 1);
    EXPECT_EQ(editor->workingRefreshes, refreshes + 1) << "the event performs the refresh";
    // Processing the remaining events delivers nothing more, because one call posts exactly one
    // event.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count.load(), 1) << "exactly one event";
}

TEST_F(FrameFixture, ARefreshEventForADeletedEditorIsDropped)
{
    loadOwnEffect(3);
    QPointer<TestEditor> editor = openForUnit(3);
    ASSERT_FALSE(editor.isNull());
    std::jthread other([&] { editor->effectChanged(); });
    other.join();
    // Deleting the sub-window deletes the editor it holds while its refresh event is still
    // pending; turning the loop must then drop the event rather than deliver it.
    delete editor->parentWidget();
    turnEventLoop();
    EXPECT_TRUE(editor.isNull());
}
