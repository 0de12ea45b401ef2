/*
 * Checks how the selected-channel window lays itself out for each kind of channel: which sections
 * it covers, which panels it shows, its fixed size, and where sections move as the matrix pane
 * comes and goes. Each test opens the window on an input channel through the fixture, switches
 * channel with show() and inspects named child widgets. covered() counts a section as covered when
 * it is hidden and a visible sibling named blankWidget lies exactly on it or 5 pixels inside its
 * edge. A pixel test checks the fader panel's heading against a grab of the window, and a
 * parameterised suite saves and checks one screenshot per kind.
 */
#include "selected_channel_fixture.h"

#include "support/screenshot.h"
#include "widgets/cached_background.h"
#include "widgets/controls/displays/state_display_widget.h"

#include <QApplication>

using namespace SelectedChannelTest;

namespace {

class SelectedChannelLayoutTest : public SelectedChannelFixture {
protected:
    // True only when the section is hidden and a visible sibling named blankWidget has its
    // geometry or the 5-pixel inset of it; for a section at (10, 10) sized 100x50, a cover at (15,
    // 15) sized 90x40 matches.
    bool covered(const char* section) const
    {
        QWidget* target = widget(section);
        if (!target->isHidden())
            return false;
        // Only direct children of the section's parent are searched, so a cover must be a sibling
        // of what it hides.
        for (QWidget* cover : target->parentWidget()->findChildren<QWidget*>(QStringLiteral("blankWidget"),
                                                                            Qt::FindDirectChildrenOnly)) {
            const QRect area = target->geometry();
            if (!cover->isHidden() && (cover->geometry() == area || cover->geometry() == area.adjusted(5, 5, -5, -5)))
                return true;
        }
        return false;
    }
    // The fader scale state reads 1 for an input channel and 0 for every other kind, as the table
    // test below expects.
    int faderScale() const { return widget<StateDisplayWidget>("faderScaleState")->value(); }
};

// What each kind of channel shows, covers and how large the window becomes.
TEST_F(SelectedChannelLayoutTest, EachKindOfChannelGetsItsSectionsAndSize)
{
    // One row per channel shown; each flag is the expected state of a section or panel after
    // show(channel).
    struct Case {
        int channel;
        int kind;
        QSize size;
        bool gateCovered;
        bool delayCovered;
        bool soloCovered;
        bool pairCovered;
        bool outputGroups;
        bool matrixPane;
        bool remotePanel;
        bool directOut;
        const char* smallPanel;
    } const cases[] = {
        {kInput, SelectedChannel::kInputChannel, {720, 578}, false, false, false, false, false, false, false, true, nullptr},
        {kMatrix, SelectedChannel::kMatrixChannel, {914, 578}, true, true, false, true, true, true, false, false,
         "faderPanelSmallMatrix"},
        {kBus, SelectedChannel::kBusChannel, {614, 578}, true, true, false, false, true, false, false, false,
         "faderPanelSmall"},
        {kStereo, SelectedChannel::kStereoChannel, {614, 578}, true, true, true, true, true, false, false, false,
         "faderPanelSmallMatrix"},
        {kAux, SelectedChannel::kAuxChannel, {614, 578}, true, true, false, false, true, false, false, false,
         "faderPanelSmall"},
        {kRemote, SelectedChannel::kRemoteChannel, {193, 561}, true, true, false, false, true, false, true, false,
         nullptr},
        {kInput + 1, SelectedChannel::kInputChannel, {720, 578}, false, false, false, false, false, false, false, true,
         nullptr},
    };
    // The window is opened once and the rows run in order, so each row also checks the switch from
    // the previous kind; the last row returns from a remote channel to an input.
    open(kInput);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        show(c.channel);
        EXPECT_EQ(window->laidOutKind(), c.kind);
        EXPECT_EQ(window->size(), c.size);
        EXPECT_EQ(window->minimumSize(), c.size) << "the window's size is fixed";
        EXPECT_EQ(covered("gateBlankGroup"), c.gateCovered);
        // These three sections are covered together and share the row's delayCovered flag.
        for (const char* section : {"gainMixGroup", "phaseBlankGroup", "inputPatchBlank"})
            EXPECT_EQ(covered(section), c.delayCovered) << section;
        EXPECT_EQ(covered("blankSoloGroup"), c.soloCovered);
        EXPECT_EQ(covered("pairBlank"), c.pairCovered);
        EXPECT_EQ(covered("linkGroup"), c.pairCovered);
        for (const char* never : {"compBlankGroup", "delayBlankGroup", "delayTimeGroup", "pairBlank01", "insBlankGroup"})
            EXPECT_FALSE(covered(never)) << never;
        // The output mute groups and the input group swap: exactly one of the two is shown for any
        // kind.
        EXPECT_EQ(widget("faderMuteGroupQX")->isHidden(), !c.outputGroups);
        EXPECT_EQ(widget("inputGroupA_P")->isHidden(), c.outputGroups);
        EXPECT_EQ(widget("channelMatrix")->isHidden(), !c.matrixPane);
        EXPECT_EQ(widget("remoteChannel")->isHidden(), !c.remotePanel);
        EXPECT_EQ(widget("directBlankGroup")->isHidden(), !c.directOut);
        EXPECT_EQ(faderScale(), c.kind == SelectedChannel::kInputChannel ? 1 : 0);
        // A remote channel is skipped here, since its window shows neither small panel.
        if (c.kind != SelectedChannel::kRemoteChannel) {
            for (const char* panel : {"faderPanelSmall", "faderPanelSmallMatrix"}) {
                // A small panel counts as present when it is shown or covered; for an AUX row
                // faderPanelSmall is expected present (covered grey) and faderPanelSmallMatrix
                // absent.
                const bool expected = c.smallPanel != nullptr && QByteArray(panel) == c.smallPanel;
                EXPECT_EQ(!widget(panel)->isHidden() || covered(panel), expected) << panel;
            }
        }
    }
}

// The bus-to-stereo panel of an AUX channel is covered grey, the solo of a stereo channel too.
TEST_F(SelectedChannelLayoutTest, AnAuxChannelCoversTheBusToStereoPanelGrey)
{
    open(kInput);
    show(kAux);
    // cover() gives the window's cover widget for that slot, or nullptr when there is none.
    QWidget* cover = window->cover(SelectedChannel::kSmallFaderAuxCover);
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->isHidden());
    EXPECT_EQ(cover->palette().color(QPalette::Window), QColor(100, 100, 100));
    // Unlike the gate cover, this cover takes the panel's full geometry with no inset.
    EXPECT_EQ(cover->geometry(), widget("faderPanelSmall")->geometry());
    show(kBus);
    // Switching to a bus takes the cover away and shows the panel itself.
    EXPECT_EQ(window->cover(SelectedChannel::kSmallFaderAuxCover), nullptr);
    EXPECT_FALSE(widget("faderPanelSmall")->isHidden());
}

// The gate, compressor and insert covers leave a 5-pixel edge of their frame showing.
TEST_F(SelectedChannelLayoutTest, TheGateCoverIsInsetAndTakenAwayForAnInput)
{
    open(kInput);
    show(kBus);
    QWidget* cover = window->cover(SelectedChannel::kGateCover);
    ASSERT_NE(cover, nullptr);
    // The inset is 5 pixels on every side: left and top move in by 5, right and bottom by 5, so
    // width and height shrink by 10.
    EXPECT_EQ(cover->geometry(), widget("gateBlankGroup")->geometry().adjusted(5, 5, -5, -5));
    EXPECT_EQ(cover->palette().color(QPalette::Window), QColor(83, 94, 116));
    EXPECT_EQ(cover->objectName(), QStringLiteral("blankWidget"));
    show(kInput);
    // For an input channel the gate cover is removed, not merely hidden, and the gate section
    // shows.
    EXPECT_EQ(window->cover(SelectedChannel::kGateCover), nullptr);
    EXPECT_FALSE(widget("gateBlankGroup")->isHidden());
}

// The matrix pane sits at the left: showing it moves every other section right by its width, and
// hiding it moves them back.
TEST_F(SelectedChannelLayoutTest, TheMatrixPanePushesTheOtherSectionsRight)
{
    open(kInput);
    show(kInput);
    // The positions of these sections for an input channel are the baseline for both later checks.
    const char* const moved[] = {"faderPanel", "frame18", "frame20", "frame21", "remoteChannel"};
    std::vector<int> inputX;
    for (const char* name : moved)
        inputX.push_back(widget(name)->x());
    EXPECT_EQ(widget("frame18")->x(), 1);
    show(kMatrix);
    for (size_t i = 0; i < std::size(moved); ++i)
        EXPECT_EQ(widget(moved[i])->x(), inputX[i] + 300) << moved[i];
    // The bus positions match the input ones although the two windows differ in width (614 against
    // 720).
    show(kBus);
    EXPECT_EQ(window->width(), 614);
    for (size_t i = 0; i < std::size(moved); ++i)
        EXPECT_EQ(widget(moved[i])->x(), inputX[i]) << moved[i];
}

// Going straight from matrix to remote, the pane must be hidden before the remote layout, or the
// remote panel would keep the 300-pixel shift instead of sitting at x 3.
TEST_F(SelectedChannelLayoutTest, FromAMatrixChannelToARemoteOneThePaneGoesFirst)
{
    open(kInput);
    show(kMatrix);
    ASSERT_EQ(window->width(), 914);
    show(kRemote);
    EXPECT_TRUE(widget("channelMatrix")->isHidden());
    EXPECT_EQ(window->size(), QSize(193, 561));
    EXPECT_EQ(widget("remoteChannel")->x(), 3);
}

// The same kind again is not laid out anew, but every control follows the new channel.
TEST_F(SelectedChannelLayoutTest, TheSameKindAgainRebindsWithoutARelayout)
{
    open(kInput);
    // Channels 3 and 7 are both inputs, so the second show() changes the channel but not the kind.
    show(3);
    QWidget* gateCover = window->cover(SelectedChannel::kGateCover);
    const int assignments = window->assignmentCount();
    show(7);
    // One more assignment means the controls were rebound once; the same gate cover pointer shows
    // no new layout was built.
    EXPECT_EQ(window->assignmentCount(), assignments + 1);
    EXPECT_EQ(window->boundChannel(), 7);
    EXPECT_EQ(window->cover(SelectedChannel::kGateCover), gateCover);
    // The gate threshold control must now address channel 7.
    auto* gateThreshold = dynamic_cast<TMemProxy*>(widget("gate_threshold"));
    ASSERT_NE(gateThreshold, nullptr);
    EXPECT_EQ(gateThreshold->channel(), 7);
}

// The letters of a panel picture's heading: its light pixels in the title band along its top edge.
std::vector<QPoint> headingLetters(const QImage& picture)
{
    // Only the top 24 rows are searched; qMin keeps the loop inside a picture shorter than that.
    constexpr int kTitleBand = 24;
    std::vector<QPoint> letters;
    for (int y = 0; y < qMin(kTitleBand, picture.height()); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // A pixel with a grey level above 128 counts as part of the light heading text.
            if (qGray(picture.pixel(x, y)) > 128)
                letters.emplace_back(x, y);
        }
    }
    return letters;
}

// Whatever the kind of channel, the fader panel's heading reads whole: no section, small panel or
// cover lies over it and the narrow window does not cut it off.
TEST_F(SelectedChannelLayoutTest, TheFaderHeadingReadsWholeForEveryKindOfChannel)
{
    open(kInput);
    QWidget* panel = widget("faderPanel");
    // The panel's cached background picture is the reference the grabbed window is compared
    // against.
    const QImage picture = CachedBackground::backgroundPictureOf(panel).toImage();
    // Equal sizes let a point in the picture be mapped straight onto the panel.
    ASSERT_EQ(picture.size(), panel->size());
    const std::vector<QPoint> letters = headingLetters(picture);
    // More than 20 light pixels make sure the comparison checks a real heading rather than an
    // empty set.
    ASSERT_GT(letters.size(), 20U) << "the panel's picture has a heading";
    window->show();
    for (int channel : {kInput, kBus, kAux, kMatrix, kStereo, kInput}) {
        SCOPED_TRACE(channel);
        show(channel);
        // Pending events are processed so the grab shows the layout of the channel just selected.
        QApplication::processEvents();
        const QImage shown = window->grab().toImage();
        int hidden = 0;
        for (const QPoint& letter : letters) {
            const QPoint at = panel->mapTo(window.get(), letter);
            // A point outside the grabbed image counts as hidden too, which catches a window too
            // narrow for the heading.
            if (!shown.valid(at) || shown.pixel(at) != picture.pixel(letter))
                ++hidden;
        }
        EXPECT_EQ(hidden, 0) << "pixels of the heading that do not show";
    }
}

// ---- Screenshots ------------------------------------------------------------------------------------

struct ShotCase {
    // Channel to show, screenshot name and the size the shot must have.
    int channel;
    const char* name;
    QSize size;
};

class SelectedChannelScreenshotTest : public SelectedChannelLayoutTest,
                                      public ::testing::WithParamInterface<ShotCase> {};

TEST_P(SelectedChannelScreenshotTest, LooksLikeTheConsolesChannel)
{
    const ShotCase& c = GetParam();
    open(kInput);
    // The console selects the channel, so that the channel chooser names it too.
    if (c.channel < 126)
        api->selectChannel(c.channel);
    show(c.channel);
    window->show();
    // The fixture's cable must drain against the api before the shot, so the picture is taken
    // after the pending traffic is handled.
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot shot = Screenshot::of(*window, QString::fromLatin1(c.name));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), c.size);
    // More than 16 distinct colours over the whole shot rules out a blank or flat window.
    EXPECT_GT(shot.distinctColours(), 16);
    // The channel selection strip is drawn at the top left of every kind.
    EXPECT_GT(shot.distinctColours(QRect(0, 0, 190, 78)), 8);
    // Only kinds wider than 200 pixels are checked here, which leaves out the 193-pixel remote
    // window.
    if (c.size.width() > 200) {
        // The fader panel is at the right edge, whatever the kind.
        const QRect fader(c.size.width() - 72, 300, 70, 250);
        EXPECT_GT(shot.distinctColours(fader), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectedChannelScreenshotTest,
    ::testing::Values(ShotCase{kInput, "selected_channel_window_input", {720, 578}},
                      ShotCase{kBus, "selected_channel_window_bus", {614, 578}},
                      ShotCase{kAux, "selected_channel_window_aux", {614, 578}},
                      ShotCase{kStereo, "selected_channel_window_stereo", {614, 578}},
                      ShotCase{kMatrix, "selected_channel_window_matrix", {914, 578}},
                      ShotCase{kRemote, "selected_channel_window_remote", {193, 561}}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
        // Each instance is named by the last underscore-separated part of its screenshot name, so
        // "selected_channel_window_bus" becomes "bus".
        return std::string(QString::fromLatin1(info.param.name).section(QLatin1Char('_'), -1).toStdString());
    });

} // namespace
