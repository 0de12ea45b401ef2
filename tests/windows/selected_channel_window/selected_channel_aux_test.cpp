/*
 * Checks how the selected-channel window builds and shows the twelve AUX send rows of an input
 * channel, and how its pairing action handles sends set to Follow Surround. Each test sets AUX
 * type, pair or send parameters through the console emulator. It then waits for the posted
 * notifications to change the rows and compares each control's visibility with one of four
 * expected row forms. A second fixture replaces the critical-message hook so that the Follow
 * Surround warning is recorded rather than shown.
 */
#include "selected_channel_fixture.h"

#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/displays/state_display_widget.h"

#include <QLabel>

using namespace SelectedChannelTest;

namespace {

class SelectedChannelAuxTest : public SelectedChannelFixture {
protected:
    // Every aux test starts with an input shown, so the send rows are bound to a channel that has
    // sends.
    void SetUp() override
    {
        open(kInput);
        show(kInput);
    }
    // Tests number AUXes from 1; the window's send objects and the AUX parameters are indexed from
    // 0.
    const SELCH_AUX_SEND_OBJ& send(int aux) const { return window->auxSendObject(aux - 1); }
    // Type 0 gives the variable row and type 1 the fixed row, as the tests below show.
    void setType(int aux, int type) { consoleSets(parameter("kAUXType"), aux - 1, type); }
    void setPaired(int aux, int paired) { consoleSets(parameter("kAUXPair", "kPair"), aux - 1, paired); }
};

// What the row of one send shows.
struct Row {
    // Each field says whether that control should be visible.
    bool levelDial;
    bool levelCover;
    bool levelDisplay;
    bool altDisplay;
    bool preButton;
    bool sendOn;
    bool panDial;
    bool panLabel;
};

// Compares visibility only and leaves out the level display; the pan dial and pan label are
// compared only on even AUXes, which are the only ones built with them.
bool rowIs(const SELCH_AUX_SEND_OBJ& send, const Row& row)
{
    bool same = !send.levelDial->isHidden() == row.levelDial && !send.levelCover->isHidden() == row.levelCover
        && !send.altDisplay->isHidden() == row.altDisplay && !send.preButton->isHidden() == row.preButton
        && !send.sendOnButton->isHidden() == row.sendOn;
    if (send.panDial != nullptr)
        same = same && !send.panDial->isHidden() == row.panDial && !send.panLabel->isHidden() == row.panLabel;
    return same;
}

// Waits for the row's form (the console's change reaches the window through posted notifications),
// then names every control that differs.
void expectRow(const SELCH_AUX_SEND_OBJ& send, const Row& row)
{
    // The wait's result is not asserted; the checks that follow report each control that still
    // differs once it times out.
    waitUntil([&] { return rowIs(send, row); });
    EXPECT_EQ(!send.levelDial->isHidden(), row.levelDial) << "level dial";
    EXPECT_EQ(!send.levelCover->isHidden(), row.levelCover) << "level cover";
    EXPECT_EQ(!send.altDisplay->isHidden(), row.altDisplay) << "alternative display";
    EXPECT_EQ(!send.preButton->isHidden(), row.preButton) << "pre/post button";
    EXPECT_EQ(!send.sendOnButton->isHidden(), row.sendOn) << "send on button";
    if (send.panDial != nullptr) {
        EXPECT_EQ(!send.panDial->isHidden(), row.panDial) << "pan dial";
        EXPECT_EQ(!send.panLabel->isHidden(), row.panLabel) << "pan label";
    }
    // The level display is compared only for the unpaired forms, since both paired forms show the
    // alternative display and the pan dial.
    if (!row.altDisplay || !row.panDial) {
        EXPECT_EQ(!send.levelDisplay->isHidden(), row.levelDisplay) << "level display";
    }
}

// The dial overlays the cover and the pre button overlays the send on button, so each unpaired
// form shows exactly one of each pair.
constexpr Row kVariable{true, false, true, false, true, false, false, false};
constexpr Row kFixed{false, true, false, true, false, true, false, false};
// Paired forms show the pan dial: a variable pair also shows the pan label, while a fixed pair
// shows the send on button instead.
constexpr Row kPairedVariable{false, false, true, true, false, false, true, true};
constexpr Row kPairedFixed{false, false, true, true, false, true, true, false};

TEST_F(SelectedChannelAuxTest, TheSendsAreBuiltForEveryAux)
{
    // Even AUXes are the second of a pair and carry the pan dial and pair indicator; AUXes 9 to 12
    // sit in a different parent from 1 to 8.
    for (int aux = 1; aux <= 12; ++aux) {
        SCOPED_TRACE(aux);
        const SELCH_AUX_SEND_OBJ& record = send(aux);
        ASSERT_NE(record.sendOnButton, nullptr);
        EXPECT_EQ(record.sendOnButton->objectName(), QStringLiteral("auxOn%1").arg(aux));
        EXPECT_EQ(record.sendOnButton->geometry(), record.preButton->geometry());
        EXPECT_EQ(record.levelCover->geometry(), record.levelDial->geometry());
        EXPECT_EQ(record.altDisplay->objectName(), QStringLiteral("auxStr%1").arg(aux));
        EXPECT_EQ(record.levelDial->objectName(), QStringLiteral("auxDial%1").arg(aux));
        EXPECT_EQ(record.panDial != nullptr, aux % 2 == 0);
        EXPECT_EQ(record.pairIndicator != nullptr, aux % 2 == 0);
        EXPECT_EQ(record.sendOnButton->parentWidget()->objectName(),
                  aux < 9 ? QStringLiteral("faderPanel") : QStringLiteral("auxBlankGroup"));
        expectRow(record, kVariable);
    }
    // The even send's pan dial addresses the pair's pan parameter, so AUX 4 uses the 03/04 name.
    EXPECT_EQ(send(4).panDial->namedAddress(), QStringLiteral("FEkInputAUXPan/kAUX0304Pan"));
    EXPECT_EQ(send(12).panDial->namedAddress(), QStringLiteral("FEkInputAUXPan/kAUX1112Pan"));
}

// A fixed AUX shows "FIXED", the send's on state over its dial and the send on button.
TEST_F(SelectedChannelAuxTest, AFixedAuxShowsItsOnSwitchInPlaceOfItsLevel)
{
    setType(3, 1);
    expectRow(send(3), kFixed);
    EXPECT_EQ(send(3).altDisplay->text(), QStringLiteral("FIXED"));
    expectRow(send(4), kVariable);

    const NamedParameter sendOn = parameter("kInputAUX", "kAUX3On");
    consoleSets(sendOn, kInput, 1);
    // The fixed row's cover shows image 2 while the send is on and image 0 while it is off.
    EXPECT_TRUE(waitUntil([&] { return send(3).levelCover->currentImage() == 2; }));
    consoleSets(sendOn, kInput, 0);
    EXPECT_TRUE(waitUntil([&] { return send(3).levelCover->currentImage() == 0; }));

    setType(3, 0);
    expectRow(send(3), kVariable);
}

// The second AUX of a pair shows the pair's pan; the first keeps its own form.
TEST_F(SelectedChannelAuxTest, ThePairsSecondAuxShowsThePan)
{
    const struct {
        int secondType;
        int firstType;
        Row second;
        Row first;
    } cases[] = {
        {0, 0, kPairedVariable, kVariable},
        {1, 0, kPairedFixed, kVariable},
        {0, 1, kPairedVariable, kFixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstType << "/" << c.secondType);
        // Both types are set before pairing, so each case checks the row that pairing produces
        // from a known unpaired state.
        setType(1, c.firstType);
        setType(2, c.secondType);
        // The pair flag is held on the second AUX's index.
        setPaired(2, 1);
        expectRow(send(2), c.second);
        expectRow(send(1), c.first);
        EXPECT_EQ(send(2).pairIndicator->currentImage(), 2);
        EXPECT_FALSE(send(2).pairIndicator->isHidden());
        setPaired(2, 0);
        // Unpairing returns the second AUX to the row for its own type.
        expectRow(send(2), c.secondType == 0 ? kVariable : kFixed);
        EXPECT_EQ(send(2).pairIndicator->currentImage(), 0);
    }
}

TEST_F(SelectedChannelAuxTest, ThePanDialsValueReachesTheAlternativeDisplay)
{
    setPaired(2, 1);
    const QString before = send(2).altDisplay->text();
    const NamedParameter pan = parameter("kInputAUXPan", "kAUX0102Pan");
    // The pan is set to whichever of 0 and 20 differs from its current value, so the display text
    // is sure to change.
    consoleSets(pan, kInput, pan.read(*api, kInput) == 0 ? 20 : 0);
    EXPECT_TRUE(waitUntil([&] { return send(2).altDisplay->text() != before; }));
    EXPECT_FALSE(send(2).altDisplay->text().isEmpty());
}

// A pair change of AUX 3-4 reaches only AUX 4's row; a type change of AUX 1 only AUX 1's.
TEST_F(SelectedChannelAuxTest, AChangeReachesOnlyItsOwnRow)
{
    setPaired(4, 1);
    expectRow(send(3), kVariable);
    expectRow(send(4), kPairedVariable);
    setType(1, 1);
    expectRow(send(1), kFixed);
    expectRow(send(2), kVariable);
}

// Other channels than inputs rebind the send controls away; the sends come back for an input.
TEST_F(SelectedChannelAuxTest, AnInputAfterABusShowsItsSendsAgain)
{
    // The fixed type, set before the window moves to a bus, must still show when another input is
    // laid out.
    setType(3, 1);
    show(kBus);
    show(kInput + 1);
    expectRow(send(3), kFixed);
    expectRow(send(1), kVariable);
}

// ---- Pairing --------------------------------------------------------------------------------------------

class SelectedChannelPairingTest : public SelectedChannelFixture {
protected:
    SelectedChannelPairingTest()
    {
        // The hook records each warning's text, parent and caption, and the modal-dialog count at
        // the moment it is raised.
        SelectedChannel::setCriticalMessage([this](QWidget* parent, const QString& caption, const QString& text) {
            messages.push_back(text);
            parents.push_back(parent);
            captions.push_back(caption);
            modalCount = api->modalDialogCount();
        });
    }
    // Removes the hook, whose lambda captures this fixture, before the fixture is destroyed.
    ~SelectedChannelPairingTest() override { SelectedChannel::setCriticalMessage(nullptr); }

    std::vector<QString> messages;
    std::vector<QString> captions;
    std::vector<QWidget*> parents;
    // Taken inside the hook, so it shows whether the warning counted as a modal dialog while open.
    int modalCount = 0;
};

TEST_F(SelectedChannelPairingTest, AnAuxFollowingSurroundIsNotPaired)
{
    const struct {
        int aux;
        const char* text;
    } cases[] = {{5, "AUX5 and AUX6 are Follow Surround."}, {4, "AUX3 and AUX4 are Follow Surround."}};
    open(kInput);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aux);
        messages.clear();
        show(kAux + c.aux - 1);
        // Follow Surround is set on the clicked AUX's own index.
        consoleSets(parameter("kAUXPair", "kPairFS"), c.aux - 1, 1);
        emit widget<StateDisplayWidget>("sc_pair_item")->clicked(kAux + c.aux - 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front(), QString::fromLatin1(c.text));
        EXPECT_EQ(parents.front(), window.get());
        EXPECT_EQ(captions.front(), api->mainCaption());
        EXPECT_EQ(modalCount, 1) << "counted as a modal dialog while it shows";
        // Once the warning is dismissed, the modal count is back to 0.
        EXPECT_EQ(api->modalDialogCount(), 0);
    }
}

TEST_F(SelectedChannelPairingTest, OtherChannelsAskNoFollowSurroundQuestion)
{
    open(kInput);
    show(kAux + 4);
    // With Follow Surround off on AUX 5, pairing raises no warning; an input channel and channel
    // 220, past the AUX range, raise none either.
    consoleSets(parameter("kAUXPair", "kPairFS"), 4, 0);
    window->doPairing(kAux + 4);
    show(kInput);
    window->doPairing(kInput);
    window->doPairing(220);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(api->modalDialogCount(), 0);
}

} // namespace
