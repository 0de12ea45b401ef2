/*
 * Checks how the surround mode (0 stereo, 1 3-1, 2 5.1, 3 6.1) decides which speaker labels,
 * preset keys and rear divergence controls the editor shows, and which mode its panel is set to.
 * It also checks how each label names the bus that carries its output. The helpers write bus
 * assignments on both sides before the window opens, and they collect the labels and keys that are
 * not hidden so each case can be compared in a single expectation.
 */
#include "surround_editor_fixture.h"

#include "widgets/controls/dials/dial.h"
#include "widgets/controls/panner/surround_panel.h"

#include <map>
#include <string>
#include <vector>

namespace SurroundEditorTest {
namespace {

using LinkTest::waitUntil;

// These are all the speaker labels and preset keys on the form; the helpers report only the ones
// that are not hidden.
const char* const kAllLabels[] = {"txt_L", "txt_C", "txt_R", "txt_Ls", "txt_Bs", "txt_Rs", "txt_LFE"};
const char* const kAllKeys[] = {"se_TOPLEFT",     "se_TOPCENTER",   "se_TOPRIGHT",      "se_BOTTOMLEFT",    "se_BOTTOMCENTER",
                                "se_BOTTOMRIGHT", "se_BOTTOMLEFT_2", "se_BOTTOMCENTER_2", "se_BOTTOMRIGHT_2"};

class SurroundModeTest : public SurroundEditorFixture {
protected:
    // The buses' assignment in a mode (1 3-1, 2 5.1, 3 6.1): bus n + 1 carries output outputs[n].
    void assign(int mode, const std::vector<int>& outputs)
    {
        // Parameter mode - 1 holds that mode's own assignment, so each surround mode keeps a
        // separate table and stereo has none.
        for (size_t bus = 0; bus < outputs.size(); ++bus)
            setOnBothSides(kBusAssignElement, mode - 1, int(bus), outputs[bus]);
    }
    std::map<std::string, std::string> shownLabels() const
    {
        std::map<std::string, std::string> shown;
        for (const char* name : kAllLabels) {
            // Keying by name with its text means one map comparison checks both which labels show
            // and what they say.
            if (!widget(name)->isHidden())
                shown[name] = labelText(name).toStdString();
        }
        return shown;
    }
    std::vector<std::string> shownKeys() const
    {
        std::vector<std::string> shown;
        for (const char* name : kAllKeys) {
            if (!widget(name)->isHidden())
                shown.emplace_back(name);
        }
        return shown;
    }
};

TEST_F(SurroundModeTest, LabelsNameTheBusOfEachOutputAndKeysFollowTheMode)
{
    struct Case {
        int mode;
        std::vector<int> outputs;
        std::map<std::string, std::string> labels;
        std::vector<std::string> keys;
    };
    // A worked 3-1 case: outputs {2, 3, 0, 1} put output 2 on bus 1, output 3 on bus 2, output 0
    // on bus 3 and output 1 on bus 4, giving C BUS 1, S BUS 2, L BUS 3 and R BUS 4. Output 0 also
    // sits on buses 5 to 8, yet L still shows BUS 3. In 5.1 the outputs run L, R, Ls, Rs, C, LFE,
    // and 6.1 adds Bs as output 6.
    const std::vector<Case> cases = {
        {1, {2, 3, 0, 1, 0, 0, 0, 0},
         {{"txt_L", "L (BUS 3)"}, {"txt_C", "C (BUS 1)"}, {"txt_R", "R (BUS 4)"}, {"txt_Bs", "S (BUS 2)"}},
         {"se_TOPLEFT", "se_TOPCENTER", "se_TOPRIGHT", "se_BOTTOMCENTER", "se_BOTTOMLEFT_2", "se_BOTTOMRIGHT_2"}},
        {2, {0, 1, 2, 3, 4, 5, 0, 0},
         {{"txt_L", "L (BUS 1)"},
          {"txt_R", "R (BUS 2)"},
          {"txt_Ls", "Ls (BUS 3)"},
          {"txt_Rs", "Rs (BUS 4)"},
          {"txt_C", "C (BUS 5)"},
          {"txt_LFE", "(BUS 6)"}},
         {"se_TOPLEFT", "se_TOPCENTER", "se_TOPRIGHT", "se_BOTTOMLEFT", "se_BOTTOMRIGHT", "se_BOTTOMCENTER_2"}},
        {3, {0, 1, 2, 3, 4, 5, 6, 0},
         {{"txt_L", "L (BUS 1)"},
          {"txt_C", "C (BUS 5)"},
          {"txt_R", "R (BUS 2)"},
          {"txt_Ls", "Ls (BUS 3)"},
          {"txt_Bs", "Bs (BUS 6)"},
          {"txt_Rs", "Rs (BUS 4)"},
          {"txt_LFE", "(BUS 7)"}},
         {"se_TOPLEFT", "se_TOPCENTER", "se_TOPRIGHT", "se_BOTTOMLEFT", "se_BOTTOMCENTER", "se_BOTTOMRIGHT"}},
        {0, {0, 1, 0, 0, 0, 0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Stereo has no assignment to write, and its case expects no labels and no keys.
        if (c.mode > 0)
            assign(c.mode, c.outputs);
        setOnBothSides(kSurroundModeElement, 0, 0, c.mode);
        // The state was written without any message, so the window sees it only when it is
        // reopened.
        delete editor;
        open();
        EXPECT_EQ(shownLabels(), c.labels);
        EXPECT_EQ(shownKeys(), c.keys);
    }
}

// The search covers only the mode's own buses: an output moved to a bus beyond them leaves the label
// as it was, while one moved among them renames it.
TEST_F(SurroundModeTest, LabelsFollowTheConsolesBusAssignmentsWithinTheModesBuses)
{
    // In 5.1 with bus n + 1 carrying output n, C (output 4) is on bus 5.
    assign(2, {0, 1, 2, 3, 4, 5, 6, 7});
    setOnBothSides(kSurroundModeElement, 0, 0, 2);
    open();
    ASSERT_EQ(labelText("txt_C"), QStringLiteral("C (BUS 5)"));

    // Bus 5 now carries output 7, and output 4 moves to bus 8. Bus 8 lies beyond the six buses of
    // 5.1, so C keeps its old label.
    changeOnConsole(kBusAssignElement, 1, 4, 7);
    changeOnConsole(kBusAssignElement, 1, 7, 4);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(labelText("txt_C"), QStringLiteral("C (BUS 5)"));

    // Bus 2 (channel 1) now carries output 4, which is within 5.1's buses, so C is renamed to BUS
    // 2 while L stays on BUS 1.
    changeOnConsole(kBusAssignElement, 1, 1, 4);
    ASSERT_TRUE(waitUntil([&] { return labelText("txt_C") == QStringLiteral("C (BUS 2)"); }));
    EXPECT_EQ(labelText("txt_L"), QStringLiteral("L (BUS 1)"));
}

TEST_F(SurroundModeTest, OnlySixOneShowsTheRearDivergenceWhileFrontDivergenceAndLfeAlwaysShow)
{
    setOnBothSides(kSurroundModeElement, 0, 0, 3);
    open();
    auto* rear = widget<CDial>("se_divr_dial");
    // In 6.1 the rear divergence dial, its display and the divergence link are all shown and
    // enabled, and the dial also turns off double buffering.
    EXPECT_FALSE(rear->isHidden());
    EXPECT_TRUE(rear->isEnabled());
    EXPECT_TRUE(rear->disableDblBuffering());
    EXPECT_FALSE(widget("se_divr_display")->isHidden());
    EXPECT_FALSE(widget("se_div_link")->isHidden());
    EXPECT_TRUE(widget("se_div_link")->isEnabled());
    EXPECT_EQ(widget<CSurroundPanel>("se_surroundPanel")->sorroundMode(), CSurroundPanel::T6_1Channel);

    // Switching to stereo while the window is open hides and disables the rear controls, and it
    // also hides every label and key; the front divergence and LFE dials stay.
    changeOnConsole(kSurroundModeElement, 0, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return rear->isHidden(); }));
    EXPECT_FALSE(rear->isEnabled());
    EXPECT_FALSE(rear->disableDblBuffering());
    EXPECT_TRUE(widget("se_divr_display")->isHidden());
    EXPECT_TRUE(widget("se_div_link")->isHidden());
    EXPECT_FALSE(widget("se_div_link")->isEnabled());
    EXPECT_FALSE(widget("se_div_dial")->isHidden());
    EXPECT_FALSE(widget("se_lfe_dial")->isHidden());
    EXPECT_TRUE(shownLabels().empty());
    EXPECT_TRUE(shownKeys().empty());
    EXPECT_EQ(widget<CSurroundPanel>("se_surroundPanel")->sorroundMode(), CSurroundPanel::TStereo);
}

TEST_F(SurroundModeTest, AnOutputTheModeDoesNotHaveLeavesTheLabel)
{
    setOnBothSides(kSurroundModeElement, 0, 0, 1);
    assign(1, {0, 1, 2, 3, 4, 5, 6, 7});
    open();
    QLabel* label = widget<QLabel>("txt_LFE");
    label->setText(QStringLiteral("kept"));
    // None of -1, 4 and 9 is an output of 3-1, whose cases use outputs 0 to 3, so the text set
    // just before stays in place.
    for (int output : {-1, 4, 9})
        editor->setLabels("(BUS %1)", *label, output);
    EXPECT_EQ(label->text(), QStringLiteral("kept"));
}

} // namespace
} // namespace SurroundEditorTest
