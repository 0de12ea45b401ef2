/*
 * Checks the console setup dialog against a recording memory api: postInitialize reads a surround
 * mode, two pair modes and eight channel-copy flags into radio buttons and check boxes, OK writes
 * them back and Cancel writes nothing. store() writes a value and then clears the recorded writes,
 * so api.writes holds only what the dialog writes. The copy flags sit in the preference element at
 * channel kAll and the seven channels after it, ALL first, and the dialog keeps ALL and the single
 * choices exclusive.
 */
#include "setup_fixture.h"

#include "memory/tables/element_numbers.h"
#include "windows/library_setup/setup/console_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using namespace SetupTest;

namespace {

constexpr int kSurroundElement = 19;
constexpr int kPairElement = 4;
constexpr int kPreference = Elements::kSetupPreference;
constexpr int kAll = 37;

class ConsoleSetupTest : public ::testing::Test {
protected:
    // Writing with every mark and then clearing the log sets a starting value without it counting
    // as a dialog write.
    void store(int element, int channel, int value)
    {
        api.setValue(element, 0, channel, value, TMemAPIBasic::kAllMarks, 0);
        api.writes.clear();
    }
    // The eight channel-copy flags, ALL first.
    void storeCopyFlags(std::initializer_list<int> flags)
    {
        // ALL goes to channel kAll and each further flag to the next channel; {1, 0, 0, 0, 0, 0,
        // 0, 0} stores ALL on 37 and clears 38 to 44.
        int channel = kAll;
        for (int flag : flags)
            store(kPreference, channel++, flag);
    }
    std::vector<bool> copyBoxes() const
    {
        std::vector<bool> checked;
        for (QCheckBox* box : dialog.copyChoice)
            checked.push_back(box->isChecked());
        return checked;
    }

    SetupMemAPI api;
    consoleSetup dialog;
};

} // namespace

TEST_F(ConsoleSetupTest, ShowsTheStoredModes)
{
    store(kSurroundElement, 0, 2);
    store(kPairElement, 0, 1);
    store(kPairElement, 1, 0);
    dialog.postInitialize(api);
    EXPECT_TRUE(dialog.cs_radio_2->isChecked());
    EXPECT_EQ(dialog.cs_radio_2->text(), "5.1");
    EXPECT_TRUE(dialog.cs_pair_Ver->isChecked());
    EXPECT_TRUE(dialog.cs_pair_Hor_2->isChecked());
    EXPECT_EQ(dialog.cs_pair_item->title(), "Pair Mode (1-48)");
}

// The memory keeps ALL and the single choices apart itself; flags that break the rule (a foreign or
// old setup) still show only ALL.
TEST_F(ConsoleSetupTest, AllWinsOverSingleChoicesWhenBothAreStored)
{
    struct Case {
        std::vector<int> stored;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {{1, 1, 0, 0, 0, 0, 0, 0}, {true, false, false, false, false, false, false, false}},
        {{0, 1, 0, 1, 0, 0, 0, 1}, {false, true, false, true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SetupMemAPI fresh;
        consoleSetup view;
        for (int i = 0; i < consoleSetup::kCopyChoices; ++i)
            fresh.readOverrides[{kPreference, kAll + i}] = c.stored[static_cast<std::size_t>(i)];
        view.postInitialize(fresh);
        for (int i = 0; i < consoleSetup::kCopyChoices; ++i)
            EXPECT_EQ(view.copyChoice[i]->isChecked(), c.shown[static_cast<std::size_t>(i)]) << i;
        // OK writes what is shown.
        view.ok_item->click();
        // Eleven writes are one surround mode, two pair modes and eight copy flags, so the copy
        // flags are writes 3 to 10.
        ASSERT_EQ(fresh.writes.size(), 11u);
        for (int i = 0; i < consoleSetup::kCopyChoices; ++i)
            EXPECT_EQ(fresh.writes[static_cast<std::size_t>(3 + i)].value, c.shown[static_cast<std::size_t>(i)] ? 1 : 0) << i;
    }
}

TEST_F(ConsoleSetupTest, OkWritesAllElevenValuesInOrderWithEveryMarkAndSending)
{
    store(kSurroundElement, 0, 2);
    dialog.postInitialize(api);
    // The second pair mode is switched, so the third expected write carries 1 while the surround
    // mode keeps its stored 2.
    dialog.cs_pair_Ver_2->setChecked(true);
    dialog.copyChoice[2]->click();
    dialog.ok_item->click();

    std::vector<Write> expected = {
        {kSurroundElement, 0, 0, 2, TMemAPIBasic::kAllMarks, 1},
        {kPairElement, 0, 0, 0, TMemAPIBasic::kAllMarks, 1},
        {kPairElement, 0, 1, 1, TMemAPIBasic::kAllMarks, 1},
    };
    // Clicking choice 2 turns ALL off, so only flag 2 is written as 1; each expected write ends in
    // 1 where store() passes 0.
    for (int i = 0; i < consoleSetup::kCopyChoices; ++i)
        expected.push_back({kPreference, 0, kAll + i, i == 2 ? 1 : 0, TMemAPIBasic::kAllMarks, 1});
    EXPECT_EQ(api.writes, expected);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Reading back confirms the api itself now holds the new flags, not only the write log.
    EXPECT_EQ(api.getValue(kPreference, 0, kAll + 2), 1);
    EXPECT_EQ(api.getValue(kPreference, 0, kAll), 0);
}

TEST_F(ConsoleSetupTest, CancelWritesNothing)
{
    dialog.postInitialize(api);
    dialog.cs_radio_3->setChecked(true);
    dialog.copyChoice[1]->click();
    dialog.cancel_item->click();
    EXPECT_TRUE(api.writes.empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ConsoleSetupTest, AllAndTheSingleChoicesExcludeEachOther)
{
    storeCopyFlags({1, 0, 0, 0, 0, 0, 0, 0});
    dialog.postInitialize(api);
    const std::vector<bool> allOnly = {true, false, false, false, false, false, false, false};
    EXPECT_EQ(copyBoxes(), allOnly);

    dialog.copyChoice[1]->click(); // Fader on: ALL goes off
    dialog.copyChoice[7]->click(); // EQ on
    EXPECT_EQ(copyBoxes(), (std::vector<bool>{false, true, false, false, false, false, false, true}));
    dialog.copyChoice[1]->click(); // Fader off: EQ still on
    EXPECT_FALSE(dialog.copyChoice[0]->isChecked());
    dialog.copyChoice[7]->click(); // the last single choice off: ALL comes back
    EXPECT_EQ(copyBoxes(), allOnly);

    dialog.copyChoice[3]->click();
    dialog.copyChoice[0]->click(); // ALL clears the single choices
    EXPECT_EQ(copyBoxes(), allOnly);
    dialog.copyChoice[0]->click(); // clicking ALL again keeps it on
    EXPECT_EQ(copyBoxes(), allOnly);
}

TEST(ConsoleSetupFormTest, WithoutTheMemoryApiNothingReactsAndOkWritesNothing)
{
    consoleSetup dialog;
    EXPECT_EQ(dialog.windowTitle(), "Console Setup");
    EXPECT_EQ(dialog.objectName(), "consoleSetup");
    EXPECT_TRUE(dialog.cs_radio_0->isChecked());
    EXPECT_TRUE(dialog.cs_pair_Hor->isChecked());
    EXPECT_TRUE(dialog.cs_pair_Hor_2->isChecked());
    // Without postInitialize the exclusion does not react: clicking a single choice leaves ALL
    // checked, and handle_ok() has nothing to write to.
    dialog.copyChoice[0]->setChecked(true);
    dialog.copyChoice[1]->click();
    EXPECT_TRUE(dialog.copyChoice[0]->isChecked());
    dialog.handle_ok();
    for (QCheckBox* box : dialog.copyChoice)
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
}
