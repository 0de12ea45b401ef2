/*
 * Tests the pairing command, which joins a channel with its neighbour: an odd channel pairs with
 * the one below it and an even channel with the one above. The fixture swaps the command's
 * break-pair question and its pairing dialog for lambdas. These record what would have been shown
 * and answer from the fields `choice` and `breakAnswer`, so each `run` completes without a user.
 * Pair flags are read and written through a short-lived notifier bound to the fake memory API at a
 * channel. The tests check the pair calls collected in `api.pairs`, the flags on both channels and
 * whether the undo history was emptied.
 */
#include "event_filter_fixture.h"

#include "link/notifiers/simple_notifier.h"
#include "shell/event_filter/pairing_command.h"
#include "shell/event_filter/selected_effect_unit.h"
#include "support/screenshot.h"

#include <QBuffer>
#include <QGroupBox>
#include <QPushButton>

using namespace EventFilterTest;

namespace {

// Named address of a channel's pair flag. Every helper binds a fresh notifier to it, so reading,
// writing and finding the flag's element all go through the same address.
const QString kPairAddress = QStringLiteral(
    "FEkInputPair/kPair;08FEkBusPair/kPair;0CFEkAUXPair/kPair;08FEkMatrixPair/kPair;02FEkStereoPair/kPair");

class PairingTest : public ::testing::Test {
protected:
    PairingTest()
    {
        // With no delay, a test that makes or breaks a pair sees the undo history emptied as soon
        // as `run` returns. The timer test sets the real delay again.
        pairing.setSettleDelay(0);
        pairing.setBreakQuestion([this](QWidget*, const QString& caption, const QString& text) {
            questions << caption + QStringLiteral(" | ") + text;
            return breakAnswer;
        });
        pairing.setDialogRunner([this](SelectedEffectUnit& dialog) {
            ++dialogsRun;
            dialogCaption = dialog.windowTitle();
            buttons = {dialog.left2right_button->text(), dialog.right2left_button->text()};
            if (QPushButton* button = press(dialog))
                button->click();
            else
                dialog.reject();
            return dialog.QDialog::result();
        });
    }

    // `kNone`, or any unlisted value, presses Cancel, which the form test shows ends in Rejected.
    QPushButton* press(SelectedEffectUnit& dialog) const
    {
        switch (choice) {
        case SelectedEffectUnit::kLeftToRight:
            return dialog.left2right_button;
        case SelectedEffectUnit::kRightToLeft:
            return dialog.right2left_button;
        case SelectedEffectUnit::kResetBoth:
            return dialog.resetBoth_button;
        default:
            return dialog.cancel_button;
        }
    }

    // Binding a temporary notifier at the channel resolves the pair flag's slot for that channel;
    // the notifier is dropped after the read.
    int pairFlag(int channel)
    {
        CSimpleNotifier flag;
        flag.setNamedAddress(kPairAddress);
        api.bindMemoryProxies(&flag, channel);
        return flag.value();
    }
    // Sets the same flag value on both channels so they read as paired (1) or unpaired (0).
    void setPairFlags(int a, int b, int value)
    {
        for (int channel : {a, b}) {
            CSimpleNotifier flag;
            flag.setNamedAddress(kPairAddress);
            api.bindMemoryProxies(&flag, channel);
            flag.setValue(value);
        }
    }
    void pushUndoStep()
    {
        // Eight zero bytes are enough for one undo entry. Tests use it to make the history
        // non-empty before `run`, then check whether the command cleared it.
        auto* snapshot = new QBuffer;
        snapshot->open(QIODevice::WriteOnly);
        snapshot->write(QByteArray(8, '\0'));
        api.pushUndoSnapshot(snapshot, true, true, false);
    }
    static void runPosted()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The element index is only known once the notifier is bound, so expected pair calls get it at
    // run time.
    int pairElementOf(int channel)
    {
        CSimpleNotifier flag;
        flag.setNamedAddress(kPairAddress);
        api.bindMemoryProxies(&flag, channel);
        return flag.elementIndex();
    }

    FilterMemAPI api;
    TPairingCommand pairing{api, QStringLiteral("Ostrel")};
    // Starts at `kNone`, so an unset choice cancels the dialog.
    int choice = SelectedEffectUnit::kNone;
    bool breakAnswer = false;
    int dialogsRun = 0;
    QString dialogCaption;
    QStringList buttons;
    QStringList questions;
};

} // namespace

TEST_F(PairingTest, EachChoicePairsTheTwoChannelsItsWay)
{
    // Channels 7 and 6 expect the same call, so the order of the two channels in it follows the
    // choice, not the channel clicked. Reset-both keeps the left-to-right order and sets the last
    // field.
    const struct {
        int choice;
        int channel;
        FilterMemAPI::PairCall call; // element filled in below
    } cases[] = {
        {SelectedEffectUnit::kLeftToRight, 7, {0, 6, 7, false}},
        {SelectedEffectUnit::kRightToLeft, 7, {0, 7, 6, false}},
        {SelectedEffectUnit::kResetBoth, 7, {0, 6, 7, true}},
        {SelectedEffectUnit::kLeftToRight, 6, {0, 6, 7, false}},
        {SelectedEffectUnit::kRightToLeft, 98, {0, 3, 2, false}},
    };
    for (const auto& c : cases) {
        // 7 → 6, 6 → 7, 98 → 99.
        const int partner = c.channel % 2 != 0 ? c.channel - 1 : c.channel + 1;
        // Clearing both flags keeps each case unpaired. A flag left at 1 by the previous case
        // would lead to the break question instead of the dialog.
        setPairFlags(c.channel, partner, 0);
        // Emptied so the size check counts only this case's call.
        api.pairs.clear();
        choice = c.choice;
        pairing.run(c.channel, nullptr);
        FilterMemAPI::PairCall expected = c.call;
        expected.element = pairElementOf(c.channel);
        EXPECT_GE(expected.element, 0);
        ASSERT_EQ(api.pairs.size(), 1u) << c.channel;
        EXPECT_EQ(api.pairs[0], expected) << c.channel << " choice " << c.choice;
        EXPECT_EQ(pairFlag(c.channel), 1);
        EXPECT_EQ(pairFlag(partner), 1);
    }
    // The caption comes from the last dialog run. No question was asked, because every case
    // started unpaired.
    EXPECT_EQ(dialogCaption, QStringLiteral("Ostrel - Pairing..."));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(PairingTest, TheButtonsNameTheTwoChannels)
{
    choice = SelectedEffectUnit::kNone;
    pairing.run(7, nullptr);
    const QString left = TPairingCommand::channelName(api, 6, false);
    const QString right = TPairingCommand::channelName(api, 7, false);
    ASSERT_FALSE(left.isEmpty());
    // Button texts name the two channels in the order the pairing would copy.
    EXPECT_EQ(buttons, (QStringList{left + " -> " + right, right + " -> " + left}));
}

TEST_F(PairingTest, CancelPairsNothing)
{
    choice = SelectedEffectUnit::kNone;
    pairing.run(7, nullptr);
    // The dialog did run, but Cancel makes no pair call and leaves the flag at 0.
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_TRUE(api.pairs.empty());
    EXPECT_EQ(pairFlag(7), 0);
}

TEST_F(PairingTest, APairedChannelAsksToBreakThePair)
{
    // Both flags set means the channel is already paired, so `run` asks to break the pair instead
    // of opening the dialog.
    setPairFlags(6, 7, 1);
    pushUndoStep();
    breakAnswer = false;
    // Answering No keeps both the flags and the undo history.
    pairing.run(7, nullptr);
    EXPECT_EQ(dialogsRun, 0);
    const QString left = TPairingCommand::channelName(api, 6, false);
    const QString right = TPairingCommand::channelName(api, 7, false);
    EXPECT_EQ(questions, QStringList{"Ostrel - Pairing... | Break Pair? (" + left + "-" + right + ")"});
    EXPECT_EQ(pairFlag(6), 1) << "No keeps the pair";
    EXPECT_FALSE(api.undoList().isEmpty());

    // Yes clears both flags and empties the history at once, since the delay is 0, without any
    // pair call.
    breakAnswer = true;
    pairing.run(7, nullptr);
    EXPECT_EQ(pairFlag(6), 0);
    EXPECT_EQ(pairFlag(7), 0);
    EXPECT_TRUE(api.undoList().isEmpty());
    EXPECT_TRUE(api.pairs.empty());
}

// The console takes the new pair while the user-interface thread goes on: the history is emptied by
// a timer, not after a sleep.
TEST_F(PairingTest, TheUndoHistoryIsEmptiedOnceTheConsoleHadItsMoment)
{
    // With the real delay, `run` returns first and the history is only cleared when the timer
    // fires; the wait allows up to 10 s.
    pairing.setSettleDelay(TPairingCommand::kSettleDelayMs);
    pushUndoStep();
    choice = SelectedEffectUnit::kLeftToRight;
    pairing.run(7, nullptr);
    EXPECT_FALSE(api.undoList().isEmpty()) << "run returns before the timer";
    QTRY_VERIFY_WITH_TIMEOUT(api.undoList().isEmpty(), 10000);
}

TEST_F(PairingTest, ChannelsOutsideThePairableRangeAreIgnored)
{
    choice = SelectedEffectUnit::kLeftToRight;
    // -1, 126 and 500 all fall outside the pairable channels, so neither a dialog nor a question
    // appears.
    for (int channel : {-1, 126, 500}) {
        pairing.run(channel, nullptr);
    }
    EXPECT_EQ(dialogsRun, 0);
    EXPECT_TRUE(questions.isEmpty());
}

TEST(SelectedEffectUnitTest, TheFormTellsTheChoice)
{
    const struct {
        // A pointer to member lets each case click a different button on a fresh dialog.
        QPushButton* SelectedEffectUnit::*button;
        int result;
        int dialogResult;
    } cases[] = {
        {&SelectedEffectUnit::left2right_button, SelectedEffectUnit::kLeftToRight, QDialog::Accepted},
        {&SelectedEffectUnit::right2left_button, SelectedEffectUnit::kRightToLeft, QDialog::Accepted},
        {&SelectedEffectUnit::resetBoth_button, SelectedEffectUnit::kResetBoth, QDialog::Accepted},
        {&SelectedEffectUnit::cancel_button, SelectedEffectUnit::kNone, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SelectedEffectUnit dialog;
        (dialog.*c.button)->click();
        // The form's own `result()` gives the choice code, while `QDialog::result()` gives
        // Accepted or Rejected.
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.QDialog::result(), c.dialogResult);
    }
    SelectedEffectUnit dialog;
    EXPECT_EQ(dialog.groupBox1->title(), "Choose a pairing mode");
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_GE(dialog.width(), 287);
}

TEST(SelectedEffectUnitTest, Screenshot)
{
    SelectedEffectUnit dialog;
    dialog.setWindowTitle(QStringLiteral("Ostrel - Pairing..."));
    // The button texts hold two placeholders, filled here with channel names so the picture shows
    // real captions.
    dialog.left2right_button->setText(dialog.left2right_button->text().arg(QStringLiteral("CH7"), QStringLiteral("CH8")));
    dialog.right2left_button->setText(dialog.right2left_button->text().arg(QStringLiteral("CH7"), QStringLiteral("CH8")));
    const Screenshot shot = Screenshot::of(dialog, QStringLiteral("pairing_dialog"));
    ASSERT_TRUE(shot.saved());
    EXPECT_GE(shot.size().width(), 287);
    EXPECT_GT(shot.distinctColours(), 4);
    // Each button must lie inside the dialog and be at least as wide as its text needs.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        const QRect place(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog.rect().contains(place)) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the text fits";
    }
}
