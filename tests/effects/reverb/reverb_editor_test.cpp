/*
 * Tests of the three reverb editor forms (hall, room and plate). They cover construction state and
 * the zoom controls that keep menu, grid picture and graph zoom on one index. They also cover the
 * parameter panel's open and closed states and how those are saved. Through ReverbBindingTest's
 * memory API, cabled to the console emulator, they check what binding and postInitialize set up:
 * opening auto zoom, auto zoom after edits, the room size watcher, meters, value texts, and
 * closing when the unit's effect type changes. `makeForm` builds an unbound form; the fixture's
 * `open` adds the binding.
 */
#include "effects/reverb/reverb_effect.h"
#include "effects/reverb/reverb_graph.h"
#include "effects/reverb/reverb_plate_effect.h"
#include "effects/reverb/reverb_room_effect.h"

#include "reverb_fixture.h"

#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/menus/pull_down_menu.h"

#include <QFrame>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace ReverbTest;

namespace {

// Rows other than 0 and 1 all give the plate form; the tests pass 2.
std::unique_ptr<CReverbEditorForm> makeForm(int row)
{
    switch (row) {
    case 0:
        return std::make_unique<reverbEffect>();
    case 1:
        return std::make_unique<reverbRoomEffect>();
    default:
        return std::make_unique<reverbPlateEffect>();
    }
}

// Menu entry, grid picture and graph zoom carry one index.
void expectZoom(const CReverbEditorForm& form, int index)
{
    EXPECT_EQ(form.zoomMenu()->currentImage(), index);
    EXPECT_EQ(form.grid()->currentImage(), index);
    EXPECT_EQ(form.graph()->zoom(), index);
}

class ReverbEditorTest : public ReverbBindingTest {
protected:
    // Opens the hall editor for the unit as the window opener does: bind, then postInitialize.
    std::unique_ptr<CReverbEditorForm> open(int row = 0)
    {
        auto form = makeForm(row);
        // The override is set before binding; RoomSizeWatcherAndMetersFollowTheUnit then expects
        // watcher and meters on kUnit.
        api->setEffectUnitOverride(kUnit);
        api->bindMemoryProxies(form.get(), kUnit);
        // postInitialize runs last, once the proxies are bound, and takes the memory API the tests
        // also write through.
        form->postInitialize(*api);
        return form;
    }
};

} // namespace

TEST(ReverbEditorFormTest, NewFormsShowTheOpenPanelAndTheirFirstZoom)
{
    // Row, class name, zoom index at construction and window title: the forms start at zoom 4, 1
    // and 3 respectively.
    const std::tuple<int, const char*, int, const char*> cases[] = {
        {0, "reverbEffect", 4, "ZEPHA Hall"}, {1, "reverbRoomEffect", 1, "ZEPHA Room"}, {2, "reverbPlateEffect", 3, "ZEPHA Plate"}};
    for (const auto& [row, className, zoom, caption] : cases) {
        const auto form = makeForm(row);
        EXPECT_STREQ(form->metaObject()->className(), className);
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(caption));
        EXPECT_EQ(form->size(), QSize(530, 450));
        // menuStatus 1 is the open panel; label image 2 goes with it.
        EXPECT_EQ(form->menuStatus(), 1);
        EXPECT_FALSE(form->parameterPanel()->isHidden());
        EXPECT_EQ(form->panelLabel()->currentImage(), 2) << "the close label";
        expectZoom(*form, zoom);
    }
}

TEST(ReverbEditorFormTest, FormsDifferInNamesTypeAndMeterParent)
{
    const auto hall = makeForm(0);
    const auto room = makeForm(1);
    const auto plate = makeForm(2);
    EXPECT_EQ(hall->graph()->objectName(), QStringLiteral("largeHallReverbGraph"));
    EXPECT_EQ(room->zoomInButton()->objectName(), QStringLiteral("warmRoomDecZomTgl"));
    EXPECT_EQ(plate->slider(1)->objectName(), QStringLiteral("plate1ParamReverbTime"));
    EXPECT_EQ(hall->graph()->reverbType(), CReverbGraph::Large_Hall);
    EXPECT_EQ(room->graph()->reverbType(), CReverbGraph::Warm_Room);
    EXPECT_EQ(plate->graph()->reverbType(), CReverbGraph::Plate_1);
    EXPECT_EQ(hall->meter(0)->parentWidget()->objectName(), QStringLiteral("largeHallPage"));
    // The room's meters sit directly on the form, while the hall's sit on a page widget.
    EXPECT_EQ(room->meter(1)->parentWidget(), room.get());
    EXPECT_EQ(plate->meter(0)->objectName(), QStringLiteral("ZephPlateMeter_L"));
    EXPECT_EQ(room->slider(1)->palette().color(QPalette::WindowText), QColor(0, 204, 255));
    EXPECT_EQ(hall->slider(7)->formatLabel(), QStringLiteral("%3.0f"));
    // Table id and named address tie slider 10 to kEffectParam10.
    EXPECT_EQ(hall->slider(10)->tableId(), -110);
    EXPECT_EQ(hall->slider(10)->namedAddress(), QStringLiteral("FEkEffect/kEffectParam10"));
}

TEST(ReverbEditorFormTest, ZoomButtonsStepTheMenuAndStopAtTheEnds)
{
    const auto form = makeForm(0);
    // Zoom in lowers the index by one, so the hall's 4 becomes 3.
    emit form->zoomInButton()->pushed();
    expectZoom(*form, 3);
    form->zoomMenu()->indexChanged(0);
    // At index 0, zoom in leaves the index at 0.
    emit form->zoomInButton()->pushed();
    expectZoom(*form, 0);
    form->zoomMenu()->indexChanged(8);
    // At 8, the last index, zoom out leaves it unchanged.
    emit form->zoomOutButton()->pushed();
    expectZoom(*form, 8);
    form->zoomMenu()->indexChanged(7);
    // From 7 one step out reaches 8, and a second press would stay there.
    emit form->zoomOutButton()->pushed();
    expectZoom(*form, 8);
}

TEST(ReverbEditorFormTest, GraphZoomingByItselfMovesMenuAndGrid)
{
    const auto form = makeForm(0);
    // Emitting the button's toggled signal is enough to switch the graph's auto zoom on.
    emit form->autoZoomButton()->toggled(true);
    EXPECT_TRUE(form->graph()->autoZoom());
    form->graph()->setParameter(CReverbGraph::kRevTime, 60); // 13 s
    // Only the graph's zoom changed, so menu and grid reaching 7 shows that the form forwards the
    // graph's zoom to both.
    expectZoom(*form, 7);
}

TEST(ReverbEditorFormTest, PanelStateJumpsAndSavesOnlyOpenAsOpen)
{
    const auto form = makeForm(0);
    form->setMenuStatus(0);
    EXPECT_EQ(form->menuStatus(), 0);
    EXPECT_TRUE(form->parameterPanel()->isHidden());
    EXPECT_EQ(form->panelLabel()->currentImage(), 0) << "the open label";
    // Any status other than 0 is read as open: 5 reads back as 1.
    form->setMenuStatus(5);
    EXPECT_EQ(form->menuStatus(), 1);
    EXPECT_FALSE(form->parameterPanel()->isHidden());
    // Pushing the knob on an open panel starts the closing animation.
    emit form->panelKnob()->pushed();
    EXPECT_EQ(form->panelAnimation()->state(), CAnimMenu::AnimClosing);
    EXPECT_EQ(form->menuStatus(), 0) << "a closing panel is saved as closed";
    EXPECT_TRUE(form->parameterPanel()->isHidden()) << "hidden as soon as closing starts";
    EXPECT_EQ(form->panelLabel()->currentImage(), 3);
    // Polls with event processing for up to 10 s until the closing animation finishes.
    QTRY_COMPARE_WITH_TIMEOUT(form->panelAnimation()->state(), CAnimMenu::AnimClosed, 10000);
    emit form->panelKnob()->pushed();
    EXPECT_EQ(form->panelAnimation()->state(), CAnimMenu::AnimOpening);
    EXPECT_EQ(form->menuStatus(), 0) << "an opening panel is saved as closed";
    // The status turns to 1 only once the opening animation has ended.
    QTRY_COMPARE_WITH_TIMEOUT(form->panelAnimation()->state(), CAnimMenu::AnimOpen, 10000);
    EXPECT_FALSE(form->parameterPanel()->isHidden());
    EXPECT_EQ(form->menuStatus(), 1);
}

TEST_F(ReverbEditorTest, OpeningAutoZoomFitsTheUnitsReverb)
{
    const auto form = open();
    // Reverb time 28, delay 200 and room size 28 are the large hall that the graph tests fit at
    // zoom 4.
    setFromEditor(1, 28);
    setFromEditor(2, 200);
    setFromEditor(6, 28);
    // The zoom is reset to 0 so that the next check sees only what the opening auto zoom chose.
    form->zoomMenu()->indexChanged(0);
    static_cast<reverbEffect*>(form.get())->HallOpeningAutoZoom();
    expectZoom(*form, 4);
    // Called again on an already fitted zoom, the opening auto zoom keeps 4.
    form->openingAutoZoom();
    expectZoom(*form, 4);
}

// A click on an empty spot of the graph holds no button once it is released: with auto zoom on, the
// zoom still follows a reverb time set afterwards, here by the user's Home key on the reverb time's
// slider.
TEST_F(ReverbEditorTest, AutoZoomFollowsTheReverbTimeAfterAClickOnAnEmptySpotOfTheGraph)
{
    const auto form = open();
    // The panel is opened so the reverb time slider is visible for the key click below.
    form->setMenuStatus(1);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    CReverbGraph* graph = form->graph();
    // A real click through the event loop; waitUntil polls until the graph has taken auto zoom on.
    QTest::mouseClick(form->autoZoomButton(), Qt::LeftButton);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->autoZoom(); }));
    // Starting at the last span leaves room for the later fit to move lower.
    form->zoomMenu()->indexChanged(8);
    expectZoom(*form, 8);

    const QPoint empty(200, 30);
    // The point must hit no knob, because a press on a knob starts a drag.
    ASSERT_EQ(graph->knobAt(empty), nullptr);
    mouse(graph, QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);

    CTextSlider* reverbTime = form->slider(1);
    ASSERT_FALSE(reverbTime->isHidden());
    const int before = graph->parameter(CReverbGraph::kRevTime);
    // Home takes the slider to the parameter's minimum.
    QTest::keyClick(reverbTime, Qt::Key_Home);
    const int shortest = api->minimumValue(kEffect, effectParameter(1), kUnit);
    EXPECT_EQ(memoryValue(1), shortest);
    // The write must also cross the cable into the emulator's memory.
    EXPECT_TRUE(LinkTest::waitUntil([&] {
        return cable.console.memory().element(kEffect)->value(kUnit, effectParameter(1)) == shortest;
    }));
    // The graph takes the new value from the binding, which may happen later, so this waits for a
    // change.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->parameter(CReverbGraph::kRevTime) != before; }));
    // Scanning from the last span down leaves `fitting` at the smallest zoom whose span × 0.95
    // exceeds the envelope's end, or at the last index if none does. For example, an end at 2907
    // ms gives index 4, since 95 % of 3000 ms is 2850 ms and 95 % of 4000 ms is 3800 ms.
    int fitting = CReverbGraph::kZoomCount - 1;
    for (int zoom = CReverbGraph::kZoomCount - 1; zoom >= 0; --zoom) {
        if (CReverbGraph::spanOf(zoom) * 0.95f > graph->model().envelope().endTime())
            fitting = zoom;
    }
    // The shortest reverb must fit below the last span, or the check below could not show that the
    // zoom moved from 8.
    ASSERT_LT(fitting, 8);
    expectZoom(*form, fitting);
}

TEST_F(ReverbEditorTest, OpeningAutoZoomWithoutMemoryApiLeavesTheZoom)
{
    // An unbound form has no memory API, so the plate keeps its starting zoom of 3.
    const auto form = makeForm(2);
    form->openingAutoZoom();
    expectZoom(*form, 3);
}

TEST_F(ReverbEditorTest, RoomSizeWatcherAndMetersFollowTheUnit)
{
    const auto form = open();
    // The watcher follows effect parameter 6, the room size, on the unit.
    CSimpleNotifier* watcher = form->roomSizeWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->parameter(), effectParameter(6));
    EXPECT_EQ(watcher->channel(), kUnit);
    EXPECT_EQ(form->meter(0)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterOut1"));
    EXPECT_EQ(form->meter(1)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterOut2"));
    EXPECT_EQ(form->meter(0)->channel(), kUnit);
    // A second postInitialize with the same API must reuse the existing watcher rather than create
    // a new one.
    form->postInitialize(*api);
    EXPECT_EQ(form->roomSizeWatcher(), watcher) << "the same memory API sets up nothing again";
}

TEST_F(ReverbEditorTest, RoomSizeChangeRedrawsTheReverbTimeText)
{
    const auto form = open();
    CTextSlider* reverbTime = form->slider(1);
    const QString before = reverbTime->valueText();
    ASSERT_FALSE(before.isEmpty());
    setFromEditor(6, 28);
    // Polls for up to 10 s, because the new room size reaches the form through the binding.
    QTRY_VERIFY_WITH_TIMEOUT(reverbTime->valueText() != before, 10000);
    EXPECT_EQ(form->graph()->parameter(CReverbGraph::kRoomSize), 28);
}

TEST_F(ReverbEditorTest, ValueTextsAndKnobsFollowTheConsole)
{
    const auto form = open();
    EXPECT_EQ(form->slider(5)->value(), memoryValue(5));
    setFromEditor(5, 9);
    // The slider and the graph's diffusion both follow one console write.
    QTRY_COMPARE_WITH_TIMEOUT(form->slider(5)->value(), 9, 10000);
    EXPECT_EQ(form->graph()->parameter(CReverbGraph::kDiffusion), 9);
}

TEST_F(ReverbEditorTest, PanelStateRoundTripsThroughTheViewState)
{
    // Both panel states are saved from one form and restored into a fresh one.
    for (const int saved : {0, 1}) {
        const auto first = open();
        first->setMenuStatus(saved);
        const QVariant state(first->viewState());
        const auto second = open();
        second->setViewState(state.toInt());
        EXPECT_EQ(second->menuStatus(), saved);
        EXPECT_EQ(second->parameterPanel()->isHidden(), saved == 0);
        // Label image 0 goes with the closed panel and image 2 with the open one.
        EXPECT_EQ(second->panelLabel()->currentImage(), saved == 0 ? 0 : 2);
    }
}

TEST_F(ReverbEditorTest, AnotherEffectTypeInTheUnitClosesTheEditor)
{
    // A raw pointer watched by QPointer, because the test expects the form to be deleted on its
    // own; a unique_ptr would then delete it a second time.
    auto* form = new reverbEffect;
    QPointer<reverbEffect> editor(form);
    api->setEffectUnitOverride(kUnit);
    api->bindMemoryProxies(form, kUnit);
    form->postInitialize(*api);
    EXPECT_EQ(form->effectUnitId(), kUnit);
    EXPECT_EQ(form->ownEffectType(), kHallType);
    form->show();
    constexpr int kEffectTypeParameter = 49;
    // The room type is written to the unit's effect type parameter, and effectChanged is then
    // called directly.
    api->setValue(kEffect, kEffectTypeParameter, kUnit, kRoomType, 0, 0);
    form->effectChanged();
    // QPointer turns null once the form has been destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(editor.isNull(), 10000);
}
