/*
 * Tests the channel context menu that the memory API's event filter raises over mixer widgets. It
 * covers titles under pair mode, the entries for a strip or a group's empty part, what Layer,
 * Open, Copy and Paste do, paste warnings, and refusals while automix plays. rightClick feeds a
 * context-menu event to api.eventFilter. The fixture's runner records the menu into entries and
 * triggers the item named by choose, so choose is set before the click it is meant for.
 */
#include "event_filter_fixture.h"

#include "link/notifiers/mem_proxy.h"
#include "shell/windows/channel_group.h"
#include "shell/windows/main_mixer_layer_window.h"
#include "shell/windows/stereo_tool.h"
#include "windows/mixer/channel_strip.h"

#include <QBuffer>
#include <QDockWidget>

using namespace EventFilterTest;
using namespace WindowFactory;

namespace {

constexpr int kScenePairModeElement = 4;

class ContextMenuTest : public ContextMenuFixture {
protected:
    // The main layer window on a layer, its strips bound (the strips follow a layer change posted).
    MainMixerLayerWindow* openLayer(int layer = 0)
    {
        // setLayer posts the strips' rebinding, so the drain runs before any strip is used.
        auto* window = openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
        if (window != nullptr) {
            window->setLayer(layer);
            EXPECT_TRUE(drain());
        }
        return window;
    }
    // A bound control of a strip: the memory API's filter watches it.
    static QWidget* boundControlOf(ChannelStrip& strip)
    {
        // Takes the first child that is a TMemProxy with its filter installed, skipping
        // StateDisplayWidget, so the click lands on a control the filter handles; it is null if
        // there is none.
        for (QWidget* child : strip.findChildren<QWidget*>()) {
            auto* proxy = dynamic_cast<TMemProxy*>(child);
            if (proxy != nullptr && proxy->isFilterInstalled() && !child->inherits("StateDisplayWidget"))
                return child;
        }
        return nullptr;
    }
    ChannelStrip* strip(MainMixerLayerWindow& window, int position)
    {
        // Strips are found by object name: position 2 is "ChannelStrip2".
        return window.findChild<ChannelStrip*>(QStringLiteral("ChannelStrip%1").arg(position));
    }
    void setPairMode(int block, int on)
    {
        // Turns one pair block on or off for all marks; the title cases below set both blocks
        // before each lookup.
        api.setValue(kScenePairModeElement, 0, block, on, TMemAPIBasic::kAllMarks, 0);
    }
};

} // namespace

TEST_F(ContextMenuTest, InputTitlesFollowThePairMode)
{
    const struct {
        int block0;
        int block1;
        int channel;
        const char* title;
    } cases[] = {
        {0, 0, 0, "CH1"},  {0, 0, 5, "CH6"},   {0, 0, 51, "CH52"}, {1, 0, 0, "CH1"},
        {1, 0, 1, "CH25"}, {1, 0, 2, "CH2"},   {1, 0, 3, "CH26"},  {1, 0, 51, "CH52"},
        {0, 1, 50, "CH50"}, {0, 1, 51, "CH74"}, {0, 0, 124, "STEREO"}, {0, 0, 125, "STEREO"},
    };
    // With block 0 on, odd channels below 51 take numbers from 25 on (channel 1 is CH25, channel 3
    // is CH26), while even ones keep their own. Channel 51 stays CH52 until block 1 is on, when it
    // becomes CH74. Channels 124 and 125 are STEREO in every mode.
    for (const auto& c : cases) {
        setPairMode(0, c.block0);
        setPairMode(1, c.block1);
        EXPECT_EQ(TChannelContextMenu::channelTitle(api, c.channel), c.title) << c.channel;
    }
    // Buses, AUX and matrix channels are named by the console's value texts.
    for (int channel : {96, 104, 116}) {
        const QString title = TChannelContextMenu::channelTitle(api, channel);
        EXPECT_FALSE(title.isEmpty()) << channel;
        EXPECT_FALSE(title.startsWith(QStringLiteral("CH"))) << channel;
    }
}

TEST_F(ContextMenuTest, AStripOffersCopyPasteOpenAndTheGroupMenus)
{
    MainMixerLayerWindow* window = openLayer(1);
    ASSERT_NE(window, nullptr);
    ChannelStrip* third = strip(*window, 2);
    ASSERT_NE(third, nullptr);
    QWidget* control = boundControlOf(*third);
    ASSERT_NE(control, nullptr);

    // True means the filter consumed the event after showing the menu.
    EXPECT_TRUE(rightClick(control)) << "a strip's menu consumes the event";
    // The Open entry names the strip's channel counted from one.
    EXPECT_EQ(texts(), (QStringList{"Copy", "Paste", "-", "Open CH" + QString::number(third->channel() + 1), "-",
                                    "Layer", "-", "View"}));
    EXPECT_TRUE(entry("Copy")->enabled);
    EXPECT_FALSE(entry("Paste")->enabled) << "the copy buffer is empty";
    // The runner marks the checked item with " *": the window is on layer 1, the 25-48 item.
    EXPECT_EQ(entry("Layer")->submenu,
              (QStringList{" 1-24 Layer", "25-48 Layer *", "49-72 Layer", "73-96 Layer", "Master Layer",
                           "Remote Layer 1", "Remote Layer 2", "Remote Layer 3", "Remote Layer 4"}));
    EXPECT_FALSE(entry("View")->submenu.isEmpty());

    // Copy is chosen and gives no warning; a second click with nothing chosen only records the
    // menu, now with Paste enabled.
    choose = QStringLiteral("Copy");
    rightClick(control);
    EXPECT_TRUE(dialogs.warnings.isEmpty());
    choose.clear();
    rightClick(control);
    EXPECT_TRUE(entry("Paste")->enabled) << "a copied channel can be pasted";
}

TEST_F(ContextMenuTest, TheLayerItemsSwitchTheWindowsLayer)
{
    MainMixerLayerWindow* window = openLayer(0);
    ASSERT_NE(window, nullptr);
    choose = QStringLiteral("Layer/Master Layer");
    rightClick(boundControlOf(*strip(*window, 0)));
    // Master Layer is the fifth item in the Layer submenu, and choosing it sets layer 4.
    EXPECT_EQ(window->layer(), 4);
}

TEST_F(ContextMenuTest, OpenShowsTheChannelInTheSelectedChannelWindow)
{
    MainMixerLayerWindow* window = openLayer();
    ASSERT_NE(window, nullptr);
    ChannelStrip* fifth = strip(*window, 4);
    choose = "Open CH" + QString::number(fifth->channel() + 1);
    rightClick(boundControlOf(*fifth));
    EXPECT_EQ(api.selectedChannel(), fifth->channel());
}

TEST_F(ContextMenuTest, TheEmptyPartOfAGroupOffersOnlyTheLayerAndViewMenus)
{
    MainMixerLayerWindow* window = openLayer();
    ASSERT_NE(window, nullptr);
    // On the window itself the menu shows, but the filter answers false and lets the event go on.
    EXPECT_FALSE(rightClick(window)) << "without a channel the event goes on";
    EXPECT_EQ(texts(), (QStringList{"Layer", "-", "View"}));
}

TEST_F(ContextMenuTest, TheMasterSectionIsTheStereoChannel)
{
    auto* master = openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(TChannelContextMenu::channelAt(master), TChannelContextMenu::kMasterChannel);
    EXPECT_TRUE(rightClick(master));
    EXPECT_EQ(texts(), (QStringList{"Copy", "Paste", "-", "Open STEREO"}));
}

TEST_F(ContextMenuTest, AWidgetOutsideTheMixerShowsNoMenu)
{
    QWidget plain;
    EXPECT_FALSE(rightClick(&plain));
    // No menu was run at all, not merely an empty one.
    EXPECT_EQ(menusShown, 0);
}

TEST_F(ContextMenuTest, PasteFailuresNameTheCodeAndTheReason)
{
    MainMixerLayerWindow* window = openLayer();
    ASSERT_NE(window, nullptr);
    QWidget* control = boundControlOf(*strip(*window, 0));
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {-11, "Paste operation failure code: -11.\n\n  Specified data is protected."},
        {-7, "Paste operation failure code: -7.\n\n  Incompatible data types (e.g. Channel --> BUS)."},
        {-3, "Paste operation failure code: -3.\n\n  <code error>"},
    };
    choose = QStringLiteral("Paste");
    // pasteCode makes FilterMemAPI's pasteChannel return that code instead of the base call. Each
    // code has its own text, and -3 gets the generic one.
    for (const auto& c : cases) {
        dialogs.warnings.clear();
        api.pasteCode = c.code;
        rightClick(control);
        EXPECT_EQ(dialogs.warnings, QStringList{c.message});
    }
    // The warnings carry the controller's main caption.
    EXPECT_EQ(dialogs.captions.last(), commands().mainCaption());
}

TEST_F(ContextMenuTest, ASuccessfulPasteEmptiesTheUndoHistory)
{
    MainMixerLayerWindow* window = openLayer();
    ASSERT_NE(window, nullptr);
    QWidget* control = boundControlOf(*strip(*window, 0));
    auto* snapshot = new QBuffer;
    snapshot->open(QIODevice::WriteOnly);
    snapshot->write(QByteArray(8, '\0'));
    // One snapshot is pushed so the undo list is not empty before the paste.
    api.pushUndoSnapshot(snapshot, true, true, false);
    ASSERT_FALSE(api.undoList().isEmpty());
    // Code 0 means success; a set pasteCode of 0 still bypasses the base call, since the optional
    // holds a value.
    api.pasteCode = 0;
    choose = QStringLiteral("Paste");
    rightClick(control);
    EXPECT_TRUE(dialogs.warnings.isEmpty());
    EXPECT_TRUE(api.undoList().isEmpty());
}

TEST_F(ContextMenuTest, CopyAndPasteAreRefusedWhileAutomixPlays)
{
    MainMixerLayerWindow* window = openLayer();
    ASSERT_NE(window, nullptr);
    QWidget* control = boundControlOf(*strip(*window, 0));
    // A menu whose first callback answers false. Copy and Paste are refused, so even with
    // pasteCode -11 nothing is pasted and no warning is raised.
    TChannelContextMenu refusing(api, {[] { return false; }, {}, {}, [] { return QStringLiteral("Calvan"); }}, &dialogs);
    refusing.setMenuRunner([this](QMenu& menu, const QPoint&) { return run(menu); });
    api.pasteCode = -11;
    choose = QStringLiteral("Paste");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    // handle answers true: the event is consumed even though the paste is refused.
    EXPECT_TRUE(refusing.handle(control, &event));
    EXPECT_TRUE(api.pasted.empty());
    EXPECT_TRUE(dialogs.warnings.isEmpty());
}
