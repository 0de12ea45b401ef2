// The auto-doppler editor window: its form, the speed texts of the three units, the time code
// against the console emulator (typing, capturing, resetting, the bounds and the trigger), the
// coalesced graphics refresh of times that arrive in halves, the capture buttons' usable state and
// the surround mode's rear controls.
#include "effects/surround/doppler/auto_doppler.h"

#include "effects/surround/doppler/auto_doppler_field.h"
#include "effects/surround/doppler/doppler_time_code.h"
#include "effects/surround/doppler/pitch_graph.h"

#include "../console_changes.h"
#include "../surround_form_checks.h"
#include "doppler_fixture.h"

#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/displays/show_digit.h"
#include "widgets/menus/combo_box_images.h"

#include <QTest>

#include <memory>

namespace auto_doppler_test {

using namespace DopplerTest;

namespace {

// Time units: 600 per second, so a minute is 36000 and an hour 2160000. At 30 frames per second a
// frame is 20 units.
constexpr int kSecond = 600;
constexpr int kMinute = 36000;
constexpr int kHour = 2160000;
// High halves of the start, transit and end time words. Each low half is in the next parameter.
constexpr int kStartHigh = 17;
constexpr int kTransitHigh = 19;
constexpr int kEndHigh = 21;
// Bit 27 of a time word, above the time bits. setWord puts it at bit 13 of the high half.
constexpr int kTrigger = 0x8000000;
// Setup parameter number, addressed with channel 0 and unit 0, that the console's time reference
// is read from and written to.
constexpr int kSetupTimeReference = 210;

class AutoDopplerTest : public DopplerBindingTest {
protected:
    // Opens the window for the unit as the window opener does: bind, then postInitialize.
    std::unique_ptr<AutoDoppler> open()
    {
        // The unit override is set only while binding and postInitialize run, so proxies bound
        // through the API resolve to kUnit. It is put back to -1 afterwards.
        auto form = std::make_unique<AutoDoppler>();
        api->setEffectUnitOverride(kUnit);
        api->bindMemoryProxies(form.get(), kUnit);
        form->postInitialize(*api);
        api->setEffectUnitOverride(-1);
        waitForGraphics(*form);
        return form;
    }

    // Lets the changes under way reach the form and every graphics refresh they asked for run.
    void waitForGraphics(AutoDoppler& form)
    {
        // Delivers every change queued on the cable before waiting for the graphics refresh those
        // changes may have asked for.
        ASSERT_TRUE(cable.drain(*api));
        ASSERT_TRUE(LinkTest::waitUntil([&] { return !form.graphicsRefreshPending(); }));
    }

    // A time word written as the editor would, in its two halves.
    void setWord(int high, int word)
    {
        // Each half holds 14 bits: the high half takes bits 14 to 27, including the trigger, and
        // the low half takes bits 0 to 13.
        setFromEditor(high, (word >> 14) & 0x3FFF);
        setFromEditor(high + 1, word & 0x3FFF);
    }
    // Joins the two halves back together, so the trigger reappears at bit 27.
    int word(int high) const { return (memoryValue(high) << 14) | memoryValue(high + 1); }
    int consoleWord(int high) { return (consoleValue(high) << 14) | consoleValue(high + 1); }

    void setTimes(int start, int transit, int end)
    {
        setWord(kStartHigh, start);
        setWord(kTransitHigh, transit);
        setWord(kEndHigh, end);
    }

    // A setup value at channel 0 written through a notifier of its named address.
    void setSetup(const char* address, int value)
    {
        // The notifier is built only to write the value, and it is deleted right after.
        CSimpleNotifier* notifier = createNotifier(api.get(), nullptr, QString::fromLatin1(address), 0, nullptr);
        notifier->setValue(value);
        delete notifier;
    }

    // A half of a time word changed at the console, waited for until the editor has it.
    void setHalfAtConsole(int number, int value)
    {
        // The change starts at the console, so the test waits until the editor's memory holds it
        // before going on.
        cable.console.setParameter(kEffect, effectParameter(number), kUnit, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return memoryValue(number) == value; }));
    }

    // The console's time code source changed at the console.
    void setTimeReferenceAtConsole(int value)
    {
        cable.console.setParameter(kSetupTimeReference, 0, 0, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return api->getValue(kSetupTimeReference, 0, 0) == value; }));
    }

    // Field names are the row followed by the part, such as "StartH" or "EndF".
    static CEditDigit* digit(const AutoDoppler& form, const char* row, const char* part)
    {
        return form.formWidget<CEditDigit>(QString::fromLatin1(row) + QLatin1String(part));
    }
    // The time the four fields of a row show.
    static DopplerTimeCode::Fields shown(const AutoDoppler& form, const char* row)
    {
        return {digit(form, row, "H")->value(), digit(form, row, "M")->value(), digit(form, row, "S")->value(),
                digit(form, row, "F")->value()};
    }
};

} // namespace

// ---- Form ----------------------------------------------------------------------------------------------

TEST(AutoDopplerFormTest, BuildsTheWholeFormWithEveryPropertyTaken)
{
    // Opening the form without a memory API still builds every named widget with its class and
    // geometry, takes every property, and falls back to 30 frames per second.
    AutoDoppler form;
    EXPECT_EQ(form.objectName(), QStringLiteral("AutoDoppler"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Auto Doppler"));
    EXPECT_EQ(form.size(), QSize(828, 334));
    EXPECT_EQ(form.ownEffectType(), 63);
    EXPECT_TRUE(form.refusedProperties().isEmpty()) << form.refusedProperties().join(QLatin1Char(' ')).toStdString();
    const std::pair<const char*, const char*> samples[] = {
        {"cAutoDopplerField1", "CAutoDopplerField"}, {"PitchGraph", "CPitchGraph"},
        {"cFaderImages_SPEED", "CFaderTune"},        {"cFaderImages_ZOOM", "CFaderImages"},
        {"StartF", "CEditDigit"},                    {"CurrentH", "CShowDigit"},
        {"SPEED", "CEditSlider"},                    {"TCTrig", "COnOffButtonImages"},
        {"Play", "CRadioButtonImages"},              {"DivRDial", "CDialHighPrecision"},
    };
    for (const auto& [name, className] : samples) {
        QWidget* widget = form.formWidget(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_STREQ(widget->metaObject()->className(), className) << name;
    }
    EXPECT_EQ(form.pitchGraph()->geometry(), QRect(536, 66, 103, 78));
    EXPECT_EQ(form.field()->geometry(), QRect(0, 0, 286, 282));
    EXPECT_EQ(form.framesPerSecond(), 30) << "without a memory API";
}

TEST(AutoDopplerFormTest, RangesAndRectanglesReachTheirControls)
{
    // Minimum and maximum values, plus display and slider rectangles, that each named control must
    // take from the form's table.
    const SurroundFormChecks::RangeCase ranges[] = {
        {"SPEED", 3, 1000},    {"FADETIME", 1, 100},         {"StartF", 0, 29},
        {"DivFDial", 0, 100}, {"cFaderImages_SPEED", 0, 127},
    };
    const SurroundFormChecks::RectangleCase rectangles[] = {
        {"SPEED", "display", QRect(2, 2, 26, 9)},
        {"DivFEdit", "display", QRect(2, 2, 20, 9)},
        {"cFaderImages_SPEED", "slider", QRect(0, 0, 11, 17)},
        {"cFaderImages_ZOOM", "sliderRange", QRect(7, 0, 163, 17)},
    };
    SurroundFormChecks::expectTableValues(AutoDoppler(), ranges, rectangles);
}

// Every widget lies inside the window and no two widgets of one parent overlap.
TEST(AutoDopplerFormTest, WidgetsNeitherOverlapNorLeaveTheWindow)
{
    // Only named direct children are checked. Unnamed ones are skipped for both the bounds and the
    // overlap test.
    AutoDoppler form;
    const QList<QWidget*> children = form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* a : children) {
        if (a->objectName().isEmpty())
            continue;
        EXPECT_TRUE(form.rect().contains(a->geometry())) << a->objectName().toStdString();
        for (QWidget* b : children) {
            if (a == b || b->objectName().isEmpty())
                continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " " << b->objectName().toStdString();
        }
    }
}

TEST(AutoDopplerFormTest, FadersShowTheirKnobWhereTheValueIs)
{
    // The thumb strip holds one frame of fader height per position. The knob is opaque on the left
    // of the first frame, is missing at that right spot in the first frame, and appears there in
    // the last frame.
    AutoDoppler form;
    auto* fader = form.formWidget<CFaderImages>(QStringLiteral("cFaderImages_DISTANCE"));
    ASSERT_GT(fader->frameCount(), 2);
    const QImage strip = fader->thumbImage().toImage();
    // The knob is opaque at the left of the first frame and at the right of the last.
    const int height = fader->height();
    const int last = fader->frameCount() - 1;
    EXPECT_GT(qAlpha(strip.pixel(5, height / 2 - 4)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(fader->width() - 20, height / 2 - 4)), 0);
    EXPECT_GT(qAlpha(strip.pixel(fader->width() - 20, last * height + height / 2 - 4)), 0);
}

// ---- Speed texts ---------------------------------------------------------------------------------------

TEST(AutoDopplerSpeedTest, IndexesShowTheirSpeedInEachUnit)
{
    // m/s is km/h divided by 3.6: index 0 is 3 km/h, giving 0.83; index 1 is 4, giving 1.11; index
    // 127 is 1000, giving 277.78. mph has one decimal: 3 km/h gives 1.9. Indices outside 0..127
    // return false and leave the text as it was.
    struct Case {
        bool (*function)(QString&, int);
        int index;
        const char* text;
    };
    const Case cases[] = {
        {&AutoDoppler::speedTextKmh, 0, "3"},      {&AutoDoppler::speedTextKmh, 59, "95"},
        {&AutoDoppler::speedTextKmh, 127, "1000"}, {&AutoDoppler::speedTextMs, 0, "0.83"},
        {&AutoDoppler::speedTextMs, 1, "1.11"},    {&AutoDoppler::speedTextMs, 127, "277.78"},
        {&AutoDoppler::speedTextMph, 0, "1.9"},    {&AutoDoppler::speedTextMph, 127, "621.4"},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_TRUE(c.function(text, c.index));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.index;
    }
    for (auto function : {&AutoDoppler::speedTextKmh, &AutoDoppler::speedTextMs, &AutoDoppler::speedTextMph}) {
        for (int outside : {-1, 128}) {
            QString text = QStringLiteral("kept");
            EXPECT_FALSE(function(text, outside));
            EXPECT_EQ(text, QStringLiteral("kept"));
        }
    }
}

// A typed speed picks a table index. In m/s, 0.98 is 0.13 from index 1 (1.11) and 0.15 from index
// 0 (0.83), so it takes 1. Values below or above the table clamp to 0 or 127, and blanks around a
// number are accepted. Texts that are not a number return false and leave the index untouched.
TEST(AutoDopplerSpeedTest, TypedSpeedsGiveTheNearestIndex)
{
    struct Case {
        bool (*function)(QString&, int&);
        const char* text;
        int index;
    };
    const Case cases[] = {
        {&AutoDoppler::speedValueKmh, "95", 59},    {&AutoDoppler::speedValueKmh, "96", 60},
        {&AutoDoppler::speedValueKmh, "95.9", 59},  {&AutoDoppler::speedValueKmh, "0", 0},
        {&AutoDoppler::speedValueKmh, "-5", 0},     {&AutoDoppler::speedValueKmh, "5000", 127},
        {&AutoDoppler::speedValueKmh, " 3 ", 0},    {&AutoDoppler::speedValueMs, "0.84", 0},
        {&AutoDoppler::speedValueMs, "0.98", 1},    {&AutoDoppler::speedValueMs, "-5", 0},
        {&AutoDoppler::speedValueMs, "5000", 127},  {&AutoDoppler::speedValueMph, "621.4", 127},
        {&AutoDoppler::speedValueMph, "0", 0},      {&AutoDoppler::speedValueMph, "1.9", 0},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int index = -7;
        EXPECT_TRUE(c.function(text, index)) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    for (const char* bad : {"", "fast", "1.2.3", "12a"}) {
        QString text = QString::fromLatin1(bad);
        int index = 42;
        EXPECT_FALSE(AutoDoppler::speedValueKmh(text, index)) << bad;
        EXPECT_EQ(index, 42);
    }
}

// Switching the unit changes the field's width and the parse used for typing: km/h allows 4
// characters, m/s 6 and mph 5. Each conversion is checked through textToValue, with a non-number
// keeping the current value.
TEST_F(AutoDopplerTest, TheUnitChoiceChangesTheSpeedFieldAndTypingFollowsIt)
{
    setFromEditor(1, 59);
    const auto form = open();
    auto* speed = form->formWidget<CEditSlider>(QStringLiteral("SPEED"));
    auto* unit = form->formWidget<CComboBoxImages>(QStringLiteral("cComboBoxImages_SpeedUnit"));
    EXPECT_EQ(speed->displayText(), QStringLiteral("95"));
    EXPECT_EQ(speed->maxLength(), 4);

    unit->setCurrentItem(1);
    form->comboChanged();
    EXPECT_EQ(speed->maxLength(), 6);
    EXPECT_EQ(speed->display(), QRect(QPoint(2, 2), QPoint(29, 10)));
    EXPECT_EQ(speed->textToValue(QStringLiteral("0.84")), 0);

    unit->setCurrentItem(2);
    form->comboChanged();
    EXPECT_EQ(speed->maxLength(), 5);
    EXPECT_EQ(speed->textToValue(QStringLiteral("621.4")), 127);

    unit->setCurrentItem(0);
    form->comboChanged();
    EXPECT_EQ(speed->textToValue(QStringLiteral("96")), 60);
    EXPECT_EQ(speed->textToValue(QStringLiteral("fast")), speed->value()) << "a text that is no number keeps the value";
}

// ---- Time code -----------------------------------------------------------------------------------------

TEST_F(AutoDopplerTest, OpeningShowsTheTimesTriggerAndAZeroCurrentTime)
{
    // The trigger bit is stripped before the start is shown, and switches the TCTrig button on.
    // The end time 1 min 20 s plus 60 units shows as frame 3, at 20 units a frame. No current time
    // has come in, so all the current fields show 0.
    setTimes(kTrigger | (10 * kSecond), 15 * kSecond, kMinute + 20 * kSecond + 3 * 20);
    const auto form = open();
    EXPECT_EQ(shown(*form, "Start"), (DopplerTimeCode::Fields{0, 0, 10, 0}));
    EXPECT_EQ(shown(*form, "Transit"), (DopplerTimeCode::Fields{0, 0, 15, 0}));
    EXPECT_EQ(shown(*form, "End"), (DopplerTimeCode::Fields{0, 1, 20, 3}));
    EXPECT_TRUE(form->formWidget<COnOffButtonImages>(QStringLiteral("TCTrig"))->isOn());
    for (const char* name : {"CurrentH", "CurrentM", "CurrentS", "CurrentF"})
        EXPECT_EQ(form->formWidget<CShowDigit>(QString::fromLatin1(name))->value(), 0) << name;
    EXPECT_FALSE(form->isBusy());
}

// Frame-rate code 0 gives 30 frames per second with a last frame of 29, and code 4 gives 25 with a
// last frame of 24. Typing 23 hours and then 59 minutes would pass the latest start, so the word
// is clamped to latestStart, which shows as 23:39:59 with the last frame. The clamped value also
// reaches the console.
TEST_F(AutoDopplerTest, TypedStartsAreClampedToTheLatestStartForTheFrameRate)
{
    struct Case {
        int frameRateCode;
        int latestFrame;
    };
    for (const Case c : {Case{0, 29}, Case{4, 24}}) {
        setSetup("00kSetupTimeReference/kTimeRefFrames", c.frameRateCode);
        setTimes(0, 5 * kSecond, 10 * kSecond);
        const auto form = open();
        digit(*form, "Start", "H")->setValue(23);
        digit(*form, "Start", "M")->setValue(59);
        const int latest = DopplerTimeCode::latestStart(form->framesPerSecond());
        EXPECT_EQ(word(kStartHigh), latest);
        EXPECT_EQ(shown(*form, "Start"), (DopplerTimeCode::Fields{23, 39, 59, c.latestFrame}));
        EXPECT_TRUE(LinkTest::waitUntil([&] { return consoleWord(kStartHigh) == latest; }));
    }
}

// Moving the start by one minute moves transit and end by the same amount. With the trigger on,
// the flag is kept through later shifts. Switching the trigger itself only sets or clears bit 27
// of the start word and moves neither transit nor end.
TEST_F(AutoDopplerTest, AStartShiftMovesTransitAndEndAndTheTriggerIsKept)
{
    setTimes(10 * kSecond, 15 * kSecond, 20 * kSecond);
    const auto form = open();
    digit(*form, "Start", "M")->setValue(1);
    EXPECT_EQ(word(kStartHigh), kMinute + 10 * kSecond);
    EXPECT_EQ(word(kTransitHigh), kMinute + 15 * kSecond);
    EXPECT_EQ(word(kEndHigh), kMinute + 20 * kSecond);
    EXPECT_EQ(shown(*form, "End"), (DopplerTimeCode::Fields{0, 1, 20, 0}));
    EXPECT_TRUE(LinkTest::waitUntil([&] { return consoleWord(kEndHigh) == kMinute + 20 * kSecond; }));

    auto* trigger = form->formWidget<COnOffButtonImages>(QStringLiteral("TCTrig"));
    trigger->setOn(true);
    EXPECT_EQ(word(kStartHigh), kTrigger | (kMinute + 10 * kSecond));
    digit(*form, "Start", "S")->setValue(11);
    EXPECT_EQ(word(kStartHigh), kTrigger | (kMinute + 11 * kSecond));
    EXPECT_EQ(word(kTransitHigh), kMinute + 16 * kSecond);
    trigger->setOn(false);
    EXPECT_EQ(word(kStartHigh), kMinute + 11 * kSecond);
    EXPECT_EQ(word(kTransitHigh), kMinute + 16 * kSecond) << "switching the trigger leaves transit where it is";
    EXPECT_EQ(word(kEndHigh), kMinute + 21 * kSecond);
}

// Typed ends are kept between the start and two minutes minus a frame after it: 71400 + 580 is 1
// min 59 s and 29 frames. Typed transits are held to at most 20 minutes after the start. The shown
// fields, composed at 30 fps, match the clamped word.
TEST_F(AutoDopplerTest, TypedEndsAndTransitsAreKeptWithinTheirBounds)
{
    const int start = kMinute;
    struct Case {
        const char* row;
        const char* part;
        int value;
        int high;
        int expected;
    };
    const Case cases[] = {
        {"End", "M", 0, kEndHigh, start},                                       // before the start
        {"End", "M", 4, kEndHigh, start + 71400 + 20 * 29},                     // three minutes after
        {"Transit", "M", 31, kTransitHigh, start + 20 * kMinute},               // 30 minutes after
        {"Transit", "H", 1, kTransitHigh, start + 20 * kMinute},                // an hour after
    };
    for (const Case& c : cases) {
        setTimes(start, start + 5 * kSecond, start + 10 * kSecond);
        const auto form = open();
        digit(*form, c.row, c.part)->setValue(c.value);
        EXPECT_EQ(word(c.high), c.expected) << c.row << c.part << c.value;
        EXPECT_EQ(DopplerTimeCode::compose(shown(*form, c.row), 30), c.expected) << "the fields show the clamped time";
    }
}

// Resetting the start gives 0, and transit and end keep their 5 s and 10 s from it. With a
// triggered start of 2 s, resetting the transit and end gives start + 5 s = 7 s and start + 10 s =
// 12 s; the trigger bit takes no part in the sums.
TEST_F(AutoDopplerTest, ResetsReturnTheTimesToTheirDefaults)
{
    setTimes(kMinute, kMinute + 5 * kSecond, kMinute + 10 * kSecond);
    const auto form = open();
    emit digit(*form, "Start", "S")->reset2Defaults();
    EXPECT_EQ(word(kStartHigh), 0);
    EXPECT_EQ(word(kTransitHigh), 5 * kSecond);
    EXPECT_EQ(word(kEndHigh), 10 * kSecond);

    setTimes(kTrigger | (2 * kSecond), 9 * kSecond, 50 * kSecond);
    form->timeRefFramesChanged();
    emit digit(*form, "Transit", "F")->reset2Defaults();
    emit digit(*form, "End", "H")->reset2Defaults();
    EXPECT_EQ(word(kTransitHigh), 7 * kSecond);
    EXPECT_EQ(word(kEndHigh), 12 * kSecond);
    EXPECT_EQ(shown(*form, "End"), (DopplerTimeCode::Fields{0, 0, 12, 0}));
}

// The current time packs hours, minutes, seconds and frames into one byte each, so 0x0102031D is
// 1:02:03 and frame 29. Capturing the start moves transit and end with it, keeping their 5 s and
// 10 s distances, and refreshes the graphics at once rather than through the coalesced refresh.
TEST_F(AutoDopplerTest, CapturesTakeTheConsolesCurrentTime)
{
    setTimes(10 * kSecond, 15 * kSecond, 20 * kSecond);
    const auto form = open();
    form->currentTimeChanged(0x0102031D);
    EXPECT_EQ(form->formWidget<CShowDigit>(QStringLiteral("CurrentH"))->value(), 1);
    EXPECT_EQ(form->formWidget<CShowDigit>(QStringLiteral("CurrentM"))->value(), 2);
    EXPECT_EQ(form->formWidget<CShowDigit>(QStringLiteral("CurrentS"))->value(), 3);
    EXPECT_EQ(form->formWidget<CShowDigit>(QStringLiteral("CurrentF"))->value(), 29);
    const int now = kHour + 2 * kMinute + 3 * kSecond + 29 * 20;

    const int before = form->graphicsRefreshCount();
    form->captureStartTime();
    EXPECT_EQ(word(kStartHigh), now);
    EXPECT_EQ(word(kTransitHigh), now + 5 * kSecond);
    EXPECT_EQ(word(kEndHigh), now + 10 * kSecond);
    EXPECT_GT(form->graphicsRefreshCount(), before) << "a capture refreshes the graphics at once";

    form->currentTimeChanged(0x01020500);
    form->captureEndTime();
    EXPECT_EQ(word(kEndHigh), kHour + 2 * kMinute + 5 * kSecond);
    form->currentTimeChanged(0x01030000);
    form->captureTransitTime();
    EXPECT_EQ(word(kTransitHigh), kHour + 3 * kMinute);
}

// ---- Graphics refresh ----------------------------------------------------------------------------------

TEST_F(AutoDopplerTest, ARunOfExactlyTwoMinutesRefreshesOnEndChangesOnly)
{
    // Once the run is exactly kTwoMinutes long, an end change still refreshes the graphics, but a
    // transit change does not. The transit fields still show the new time.
    const int start = 10 * kSecond;
    setTimes(start, start + 5 * kSecond, start + 10 * kSecond);
    const auto form = open();
    const int opened = form->graphicsRefreshCount();
    setWord(kEndHigh, start + DopplerTimeCode::kTwoMinutes);
    waitForGraphics(*form);
    const int afterEnd = form->graphicsRefreshCount();
    EXPECT_GT(afterEnd, opened);
    setWord(kTransitHigh, start + 6 * kSecond);
    waitForGraphics(*form);
    EXPECT_EQ(form->graphicsRefreshCount(), afterEnd);
    EXPECT_EQ(shown(*form, "Transit"), (DopplerTimeCode::Fields{0, 0, 16, 0})) << "the fields follow anyway";
}

// The end moves from 00:00:36.7 (halves 1, 6000) to 00:00:54.6 (halves 2, 0) at the console, low half
// first: in between the word stands before the start, and that start of a walk must not run.
TEST_F(AutoDopplerTest, AHalfUpdatedTimeFromTheConsoleStartsNoRefresh)
{
    // The start is (1 << 14) + 100 = 16484. When the low half of the end becomes 0 first, the end
    // word reads 16384, which is before the start, so no refresh may run for this half-finished
    // value. The refresh comes only once the high half turns it into 2 << 14.
    const int start = (1 << 14) + 100;
    setTimes(start, start + 2 * kSecond, (1 << 14) + 6000);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleWord(kEndHigh) == (1 << 14) + 6000; }));
    const auto form = open();
    const int opened = form->graphicsRefreshCount();

    setHalfAtConsole(kEndHigh + 1, 0);
    waitForGraphics(*form);
    EXPECT_EQ(form->graphicsRefreshCount(), opened);
    EXPECT_EQ(shown(*form, "End"), DopplerTimeCode::split(1 << 14, 30)) << "the half shows as it stands";

    setHalfAtConsole(kEndHigh, 2);
    waitForGraphics(*form);
    EXPECT_EQ(form->graphicsRefreshCount(), opened + 1);
    EXPECT_EQ(shown(*form, "End"), DopplerTimeCode::split(2 << 14, 30));
}

// Three change notices in one event-loop turn merge into a single refresh.
TEST_F(AutoDopplerTest, BothHalvesInOneTurnGiveOneRefresh)
{
    setTimes(10 * kSecond, 15 * kSecond, 20 * kSecond);
    const auto form = open();
    const int opened = form->graphicsRefreshCount();
    form->endTimeChanged();
    form->endTimeChanged();
    form->transitTimeChanged();
    waitForGraphics(*form);
    EXPECT_EQ(form->graphicsRefreshCount(), opened + 1);
}

// ---- Capture buttons and surround mode ----------------------------------------------------------------

TEST_F(AutoDopplerTest, CapturesAreDisabledOfflineAndForTimeReferenceTwo)
{
    // Offline, the capture button is disabled with one sub-image. Online, it is enabled with two.
    // Time reference 2 disables it again, and 1 enables it. A click then takes current time
    // 0x00000500, that is 5 s, as the start.
    const auto form = open();
    auto* start = form->formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonStart"));
    ASSERT_FALSE(api->isConsoleOnline());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->nSubImages(), 1);

    api->setOnline(true);
    api->setHardOnline();
    ASSERT_TRUE(LinkTest::waitUntil([&] { return start->isEnabled(); }));
    EXPECT_EQ(start->nSubImages(), 2);
    EXPECT_TRUE(form->formWidget(QStringLiteral("TimeCodeButtonEnd"))->isEnabled());

    setTimeReferenceAtConsole(2);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !start->isEnabled(); }));
    EXPECT_EQ(start->nSubImages(), 1);
    setTimeReferenceAtConsole(1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return start->isEnabled(); }));

    setTimes(10 * kSecond, 15 * kSecond, 20 * kSecond);
    form->timeRefFramesChanged();
    form->currentTimeChanged(0x00000500);
    start->click();
    EXPECT_EQ(word(kStartHigh), 5 * kSecond) << "a click captures";
}

TEST_F(AutoDopplerTest, OnlySurroundModeThreeShowsTheRearControls)
{
    // Surround mode 3 shows the rear divergence dial, its edit field and the surround link. Mode 1
    // hides them again, while the front divergence dial stays visible.
    const auto form = open();
    const auto rearShown = [&form] {
        return !form->formWidget(QStringLiteral("DivRDial"))->isHidden()
            && !form->formWidget(QStringLiteral("DivREdit"))->isHidden()
            && !form->formWidget(QStringLiteral("SurroundLink"))->isHidden();
    };
    setSetup("00kSceneSurroundMode/kSurroundMode", 3);
    EXPECT_TRUE(LinkTest::waitUntil(rearShown));
    setSetup("00kSceneSurroundMode/kSurroundMode", 1);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return form->formWidget(QStringLiteral("DivRDial"))->isHidden(); }));
    EXPECT_TRUE(form->formWidget(QStringLiteral("SurroundLink"))->isHidden());
    EXPECT_FALSE(form->formWidget(QStringLiteral("DivFDial"))->isHidden());
}

TEST_F(AutoDopplerTest, SpeedAndDopplerChangesReachTheGraph)
{
    // With Doppler on (parameter 2), a speed change reaches the pitch graph's samples. The
    // transit, 5 s into a 10 s run, puts the marker at column 51 of 103. With Doppler off, every
    // sample is the flat value 32.
    setTimes(10 * kSecond, 15 * kSecond, 20 * kSecond);
    setFromEditor(2, 1);
    setFromEditor(1, 20);
    const auto form = open();
    const std::vector<int> slow = form->pitchGraph()->samples();
    setFromEditor(1, 127);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return form->pitchGraph()->samples() != slow; }));
    EXPECT_EQ(form->pitchGraph()->markerColumn(), 51) << "transit halfway through the run";
    setFromEditor(2, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !form->pitchGraph()->dopplerFlag(); }));
    EXPECT_EQ(form->pitchGraph()->samples(), std::vector<int>(103, 32)) << "flat without Doppler";
}

// ---- Undo ---------------------------------------------------------------------------------------------

TEST_F(AutoDopplerTest, EditUndoTakesBackADragOfTheVertex)
{
    // The test waits for the console to match memory before the drag, so the undo's changes can be
    // found in the messages sent after `from`. After the undo, the vertex handle must come back to
    // its old pixel once the field has redrawn.
    const auto form = open();
    form->show();
    CAutoDopplerField* field = form->field();
    const int x = memoryValue(5);
    const int y = memoryValue(6);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(5) == x && consoleValue(6) == y; }));
    const QPoint vertex = field->handlePixel(CAutoDopplerField::kVertex);
    QTest::mousePress(field, Qt::LeftButton, {}, vertex);
    ASSERT_EQ(field->pressedHandle(), CAutoDopplerField::kVertex);
    QTest::mouseMove(field, vertex + QPoint(10, 5));
    QTest::mouseMove(field, vertex + QPoint(20, 10));
    QTest::mouseRelease(field, Qt::LeftButton, {}, vertex + QPoint(20, 10));
    ASSERT_NE(memoryValue(5), x);
    ASSERT_NE(memoryValue(6), y);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(5) == memoryValue(5) && consoleValue(6) == memoryValue(6); }));

    const size_t from = cable.atConsole.size();
    api->doUndo();
    EXPECT_EQ(memoryValue(5), x);
    EXPECT_EQ(memoryValue(6), y);
    EXPECT_TRUE(consoleReceivesChange(cable, from, 5, x, kUnit));
    EXPECT_TRUE(consoleReceivesChange(cable, from, 6, y, kUnit));
    EXPECT_TRUE(LinkTest::waitUntil([&] { return field->handlePixel(CAutoDopplerField::kVertex) == vertex; }))
        << "the field shows the path as it was";
}

} // namespace auto_doppler_test
