#include "windows/selected_channel/selected_channel_form.h"

#include "link/notifiers/mem_proxy.h"
#include "support/screenshot.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/displays/state_display_widget.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace LinkTest;

namespace {

constexpr int kInput = 5;
constexpr int kFirstBus = 96;
constexpr int kSecondMatrix = 117;

class FormMemAPI : public TMemAPI {
public:
    FormMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~FormMemAPI() override { shutDown(); }
};

// How a control shows the value of its parameter.
enum class Shows { Dial, Fader, Switch, State, Chooser, Radio };

int shownValue(QWidget* widget, Shows kind)
{
    switch (kind) {
    case Shows::Dial:
        return static_cast<CDial*>(widget)->value();
    case Shows::Fader: {
        auto* fader = static_cast<CFader*>(widget);
        return fader->maxValue() - fader->value();
    }
    case Shows::Switch:
        return static_cast<COnOffButton*>(widget)->isChecked() ? 1 : 0;
    case Shows::State:
        return static_cast<StateDisplayWidget*>(widget)->value();
    case Shows::Chooser: {
        auto* chooser = static_cast<CPopup*>(widget);
        return chooser->valueOfEntry(chooser->selection());
    }
    case Shows::Radio:
        return static_cast<CRadioButton*>(widget)->isChecked() ? 1 : 0;
    }
    return -1;
}

// The form bound to the memory API with the console emulator at the other end of the cable.
class SelectedChannelBindingTest : public ::testing::Test {
protected:
    SelectedChannelBindingTest() { cable.connect(*api); }

    void bind(int channel)
    {
        form.bindToChannel(*api, channel);
        ASSERT_TRUE(cable.drain(*api));
    }
    TMemProxy* proxy(const char* name) const { return dynamic_cast<TMemProxy*>(form.formWidget(QString::fromLatin1(name))); }
    QWidget* widget(const char* name) const { return form.formWidget(QString::fromLatin1(name)); }
    // The console changes the control's parameter and reports it, as a change made on its surface.
    bool consoleSets(const char* name, int value)
    {
        TMemProxy* bound = proxy(name);
        cable.console.setParameter(bound->elementIndex(), bound->parameter(), bound->channel(), value);
        return cable.console.reportParameter(bound->elementIndex(), bound->parameter(), bound->channel());
    }
    // A value inside the parameter's limits that differs from the one shown now.
    int anotherValue(const char* name, Shows kind)
    {
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        bool valid = false;
        proxy(name)->readValueRange(&value, &minimum, &maximum, &valid);
        if (kind == Shows::Switch || kind == Shows::Radio)
            return shownValue(widget(name), kind) == 0 ? 1 : 0;
        const int target = int(minimum) + (int(maximum) - int(minimum) + 2) / 3;
        return target == int(value) ? target + 1 : target;
    }

    ConsoleCable cable;
    std::unique_ptr<FormMemAPI> api = std::make_unique<FormMemAPI>();
    SelectedChannelForm form;
};

// Each kind of parameter of every section, changed at the console, reaches its control.
TEST_F(SelectedChannelBindingTest, EverySectionShowsTheConsolesValuesOfAnInputChannel)
{
    bind(kInput);
    ASSERT_EQ(form.boundChannel(), kInput);
    struct Case {
        const char* control;
        Shows kind;
    } const cases[] = {
        {"gate_threshold", Shows::Dial},     {"gate_hold", Shows::Dial},        {"cOnOffButton4_2", Shows::Switch},
        {"linkOnOffButton", Shows::Switch},  {"comp_ratio", Shows::Dial},       {"comp_outgain", Shows::Dial},
        {"cOnOffButton4", Shows::Switch},    {"linkOnOffButton_2", Shows::Switch}, {"stateKneeWidth", Shows::State},
        {"popupMenu_2_2", Shows::Chooser},   {"popupMenu_2_2_2", Shows::Chooser}, {"q_high_mid", Shows::Dial},
        {"f_low", Shows::Dial},              {"g_high_mid", Shows::Dial},       {"att", Shows::Dial},
        {"sc_eq_on_button", Shows::Switch},  {"sc_radio_type2", Shows::Radio},  {"inut_delay_time", Shows::Dial},
        {"input_delay_gain", Shows::Dial},   {"input_delay_mix", Shows::Dial},  {"cOnOffButton7", Shows::Switch},
        {"phaseOnOffButton", Shows::Switch}, {"cOnOffButton4_2_2", Shows::Switch}, {"popupMenu_2_5", Shows::Chooser},
        {"sc_pair_item01", Shows::State},    {"radioC", Shows::Switch},         {"radioN", Shows::Switch},
        {"radioS", Shows::Switch},           {"radioW", Shows::Switch},         {"Fader", Shows::Fader},
        {"onButton", Shows::Switch},         {"soloButton", Shows::Switch},     {"w_auto", Shows::State},
        {"cDial1_11", Shows::Dial},          {"stereoButton_sc", Shows::Switch}, {"fPanButton", Shows::Switch},
        {"directButton", Shows::Switch},     {"auxDial4", Shows::Dial},         {"auxDial11", Shows::Dial},
        {"postButton9", Shows::Switch},      {"sc_auxPair3", Shows::State},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        TMemProxy* bound = proxy(c.control);
        ASSERT_NE(bound, nullptr);
        ASSERT_TRUE(bound->isValidAddress());
        const int value = anotherValue(c.control, c.kind);
        ASSERT_TRUE(consoleSets(c.control, value));
        EXPECT_TRUE(waitUntil([&] { return shownValue(widget(c.control), c.kind) == value; }))
            << "shows " << shownValue(widget(c.control), c.kind) << " instead of " << value;
    }
}

TEST_F(SelectedChannelBindingTest, AValueDisplayFollowsItsDialsParameter)
{
    bind(kInput);
    auto* display = form.formWidget<CLabelDisplay>(QStringLiteral("comp_attack_displa"));
    const QString before = display->text();
    ASSERT_TRUE(consoleSets("comp_attack", anotherValue("comp_attack", Shows::Dial)));
    EXPECT_TRUE(waitUntil([&] { return !display->text().isEmpty() && display->text() != before; }));
}

TEST_F(SelectedChannelBindingTest, RebindingToAnotherKindHidesWhatItHasNoParameterForAndShowsItAgain)
{
    const char* const inputOnly[] = {"gate_threshold", "cGateCurve1", "phaseOnOffButton", "cDial1_11", "auxDial1",
                                     "postButton12", "CompositeRouter", "input_delay_mix", "radioA", "auxDial1_4"};
    const char* const everyKind[] = {"comp_ratio", "g_low", "att", "Fader", "onButton", "soloButton",
                                     "cOnOffButton4_2_2", "sc_pair_item", "radioQ", "cMeter_gateout"};
    bind(kInput);
    for (const char* name : everyKind)
        EXPECT_FALSE(widget(name)->isHidden()) << name;
    bind(kFirstBus);
    EXPECT_EQ(form.boundChannel(), kFirstBus);
    for (const char* name : inputOnly)
        EXPECT_TRUE(widget(name)->isHidden()) << name;
    for (const char* name : everyKind)
        EXPECT_FALSE(widget(name)->isHidden()) << name;
    for (const char* name : {"busToStereoLevDial", "busToStereoPanDial", "onButton_2"})
        EXPECT_FALSE(widget(name)->isHidden()) << name;
    // The pair indicators of the sends name fixed channels and stay bound whatever the channel.
    EXPECT_FALSE(widget("sc_auxMtxPair5")->isHidden());
    bind(124);
    EXPECT_TRUE(widget("soloButton")->isHidden()) << "stereo channels have no solo";
    EXPECT_FALSE(widget("matrixBalanceDial")->isHidden());
    bind(kInput);
    for (const char* name : inputOnly) {
        if (QByteArray(name) != "auxDial1_4") {
            EXPECT_FALSE(widget(name)->isHidden()) << name;
        }
    }
    EXPECT_TRUE(widget("auxDial1_4")->isHidden());
}

// For matrix channel m the level dial of a source binds send level 2m+1, its click the send's on
// switch 2m, and the pan dial the pan of the matrix pair, m/2.
TEST_F(SelectedChannelBindingTest, TheMatrixSendsOfAMatrixChannelBindItsSendOfEverySource)
{
    bind(kSecondMatrix);
    for (const char* level : {"auxDial1_4", "auxDial1_7_3", "auxDial1_10", "auxDial1_3_3_2"}) {
        ASSERT_TRUE(proxy(level)->isValidAddress()) << level;
        EXPECT_EQ(proxy(level)->parameter(), 3) << level;
        EXPECT_FALSE(widget(level)->isHidden()) << level;
    }
    EXPECT_EQ(proxy("auxDial1_2")->parameter(), 0);
    const int value = anotherValue("auxDial1_7_3", Shows::Dial);
    ASSERT_TRUE(consoleSets("auxDial1_7_3", value));
    EXPECT_TRUE(waitUntil([&] { return form.formWidget<CDial>(QStringLiteral("auxDial1_7_3"))->value() == value; }));
    const int pan = anotherValue("auxDial1_14_2", Shows::Dial);
    ASSERT_TRUE(consoleSets("auxDial1_14_2", pan));
    EXPECT_TRUE(waitUntil([&] { return form.formWidget<CDial>(QStringLiteral("auxDial1_14_2"))->value() == pan; }));
    EXPECT_TRUE(widget("gate_threshold")->isHidden());
}

// Matrices 1-2 (and 3-4, 5-6, 7-8) share one pan parameter per source.
TEST_F(SelectedChannelBindingTest, BothMatricesOfAPairShowTheSameSendPan)
{
    bind(kSecondMatrix - 1);
    const int pan = anotherValue("auxDial1_5_3", Shows::Dial);
    ASSERT_TRUE(consoleSets("auxDial1_5_3", pan));
    auto* dial = form.formWidget<CDial>(QStringLiteral("auxDial1_5_3"));
    ASSERT_TRUE(waitUntil([&] { return dial->value() == pan; }));
    bind(kSecondMatrix);
    EXPECT_EQ(dial->value(), pan);
    EXPECT_NE(proxy("auxDial1_7_3")->parameter(), 1) << "the level follows the matrix";
}

// The channel chooser writes no parameter: it moves the window's channel tracker, which reports the
// channel back to the chooser.
TEST_F(SelectedChannelBindingTest, TheChannelChooserMovesTheTracker)
{
    bind(0);
    auto* hardware = form.formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    auto* chooser = form.formWidget<CPopup>(QStringLiteral("cPopup7"));
    emit chooser->selectionChanged(7);
    EXPECT_TRUE(waitUntil([&] { return hardware->currentChannel() == 7; }));
    EXPECT_EQ(chooser->selection(), 7);
    EXPECT_EQ(form.boundChannel(), 0) << "rebinding is the window's";
}

// With its Q dial at the minimum an outer band's gain dial switches the band's filter instead.
TEST_F(SelectedChannelBindingTest, TheOuterGainDialsBecomeFilterSwitchesWhileTheirQStandsAtItsMinimum)
{
    bind(kInput);
    auto* qLow = form.formWidget<CDial>(QStringLiteral("q_low"));
    auto* gLow = form.formWidget<CDial>(QStringLiteral("g_low"));
    const int gain = gLow->currentParameter();
    ASSERT_TRUE(consoleSets("q_low", qLow->minValue()));
    ASSERT_TRUE(waitUntil([&] { return gLow->altAddressModeOn(); }));
    EXPECT_EQ(gLow->currentParameter(), 4);
    ASSERT_TRUE(consoleSets("q_low", qLow->maxValue()));
    ASSERT_TRUE(waitUntil([&] { return !gLow->altAddressModeOn(); }));
    EXPECT_EQ(gLow->currentParameter(), gain);

    auto* qHigh = form.formWidget<CDial>(QStringLiteral("q_high"));
    ASSERT_TRUE(consoleSets("q_high", qHigh->minValue()));
    ASSERT_TRUE(waitUntil([&] { return form.formWidget<CDial>(QStringLiteral("g_high"))->altAddressModeOn(); }));
    EXPECT_EQ(form.formWidget<CDial>(QStringLiteral("g_high"))->currentParameter(), 14);

    auto* qMid = form.formWidget<CDial>(QStringLiteral("q_low_mid"));
    ASSERT_TRUE(consoleSets("q_low_mid", qMid->minValue()));
    ASSERT_TRUE(waitUntil([&] { return qMid->value() == qMid->minValue(); }));
    EXPECT_FALSE(form.formWidget<CDial>(QStringLiteral("g_low_mid"))->altAddressModeOn());
}

// The window arranges the sections per channel kind; for an input channel it drops the matrix pane
// (moving everything else left by its width), the remote panel, the output group panel and the
// small fader panels of buses and matrices, and shows the input fader scale.
void arrangeForAnInputChannel(SelectedChannelForm& form)
{
    const int paneWidth = form.formWidget(QStringLiteral("channelMatrix"))->width();
    for (const char* name : {"channelMatrix", "remoteChannel", "faderMuteGroupQX", "faderPanelSmall",
                             "faderPanelSmallMatrix", "onButton_Gray"})
        form.formWidget(QString::fromLatin1(name))->hide();
    for (const char* name : {"faderPanel", "frame18", "frame20", "frame21"}) {
        QWidget* section = form.formWidget(QString::fromLatin1(name));
        section->move(section->x() - paneWidth, section->y());
    }
    const int width = form.formWidget(QStringLiteral("frame18"))->width() + form.formWidget(QStringLiteral("faderPanel"))->width();
    form.setFixedSize(width, form.formWidget(QStringLiteral("faderPanel"))->height());
    form.formWidget<StateDisplayWidget>(QStringLiteral("faderScaleState"))->setValue(1);
}

// The console's selected channel (the first input), so the channel chooser and the form agree.
TEST_F(SelectedChannelBindingTest, ScreenshotOfAnInputChannel)
{
    bind(0);
    cable.console.setParameter(MemApiTest::kInputFader, 0, 0, 700);
    ASSERT_TRUE(cable.console.reportParameter(MemApiTest::kInputFader, 0, 0));
    ASSERT_TRUE(consoleSets("comp_ratio", anotherValue("comp_ratio", Shows::Dial)));
    arrangeForAnInputChannel(form);
    form.show();
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot shot = Screenshot::of(form, QStringLiteral("selected_channel"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(720, 578));
    // Every section is drawn, and every value display shows light text on its dark blue ground.
    for (const char* name : {"frame18", "frame20", "frame21", "faderPanel"}) {
        const QRect area = form.formWidget(QString::fromLatin1(name))->geometry();
        EXPECT_GT(shot.distinctColours(area), 8) << name;
    }
    for (const char* name : {"gate_threshold_display", "comp_ratio_display", "g_low_display", "fader_display_sc",
                             "auxDisplay1", "inp_delay_time_display"}) {
        QWidget* display = widget(name);
        const QRect area(display->mapTo(&form, QPoint(0, 0)), display->size());
        EXPECT_TRUE(shot.hasColourNear(QColor(49, 50, 119), 8, area)) << name;
        EXPECT_TRUE(shot.hasColourNear(QColor(165, 207, 211), 40, area)) << name;
    }
}

// For a matrix channel the window keeps the matrix pane, shows the output group panel and the
// balance panel, hides the input-only holders and cuts off the AUX send column of the fader panel.
void arrangeForAMatrixChannel(SelectedChannelForm& form)
{
    for (const char* name : {"remoteChannel", "inputGroupA_P", "faderPanelSmall", "onButton_Gray",
                             "gainMixGroup", "phaseBlankGroup"})
        form.formWidget(QString::fromLatin1(name))->hide();
    form.setFixedSize(form.formWidget(QStringLiteral("channelMatrix"))->width() +
                          form.formWidget(QStringLiteral("frame18"))->width() +
                          form.formWidget(QStringLiteral("faderPanel"))->width() - 106,
                      form.formWidget(QStringLiteral("faderPanel"))->height());
    form.formWidget<StateDisplayWidget>(QStringLiteral("faderScaleState"))->setValue(0);
}

TEST_F(SelectedChannelBindingTest, ScreenshotOfAMatrixChannel)
{
    bind(kSecondMatrix);
    arrangeForAMatrixChannel(form);
    form.show();
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot shot = Screenshot::of(form, QStringLiteral("selected_channel_matrix"));
    ASSERT_TRUE(shot.saved());
    EXPECT_GT(shot.distinctColours(QRect(2, 2, 300, 580)), 8);
}

} // namespace
