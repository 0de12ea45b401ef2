/*
 * Builds the auto-doppler editor window and wires it to the console. The constructor lays out the
 * form from the widget table, applies texts and fader frames through languageChange, prepares the
 * coalescing refresh timer and connects the form's signals. setUpForUnit later binds the parameter
 * proxy to the current unit and registers the memory-API notifiers; before each notifier is
 * registered, its slot runs once so the window starts in step. Path, speed and pitch slots pass
 * the work on to the field and the pitch graph. automationChanged switches the three capture
 * buttons between their usable and disabled pictures.
 */
#include "effects/surround/doppler/auto_doppler.h"

#include "effects/surround/doppler/auto_doppler_field.h"
#include "effects/surround/doppler/fader_strip.h"
#include "effects/surround/doppler/pitch_graph.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/current_time.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/menus/combo_box_images.h"

#include <QAbstractButton>

namespace {

// Form widget classes this editor adds to the maker table, so that the widget rows can name the
// path field and the pitch graph by class.
constexpr FormWidgetMaker kOwnMakers[] = {
    {"CAutoDopplerField", makeFormWidget<CAutoDopplerField>},
    {"CPitchGraph", makeFormWidget<CPitchGraph>},
};

// The widget, property and caption rows come from include files: the constructor builds the form
// from the first, languageChange applies the second, and the captioned background takes the third.
constexpr FormWidgetRow kWidgets[] = {
#include "effects/surround/doppler/auto_doppler_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "effects/surround/doppler/auto_doppler_properties.inc"
};

constexpr SurroundCaptionRow kCaptions[] = {
#include "effects/surround/doppler/auto_doppler_captions.inc"
};

// The faders whose frames are made from their knob picture, and how many frames each gets.
constexpr std::pair<const char*, int> kFaderFrames[] = {
    {"cFaderImages_SPEED", 129},          {"cFaderImages_FADE_TIME", 101}, {"cFaderImages_AIR_ABSORPTION", 101},
    {"cFaderImages_DISTANCE", 101},       {"cFaderImages_ZOOM", 101},
};

// The capture buttons with their usable and disabled pictures.
struct SCaptureButton {
    // Object name of the button in the form.
    const char* name;
    // Picture loaded with two sub-images while capturing is usable.
    const char* picture;
    // Picture shown, as a single sub-image, while capturing is disabled.
    const char* disabled;
};
constexpr SCaptureButton kCaptureButtons[] = {
    {"TimeCodeButtonStart", "atdp_psw_tcs.png", "atdp_psw_tcs_dis.png"},
    {"TimeCodeButtonTransit", "atdp_psw_tc2.png", "atdp_psw_tc2_dis.png"},
    {"TimeCodeButtonEnd", "atdp_psw_tce.png", "atdp_psw_tce_dis.png"},
};

// The SPEED field per speed unit (the combo box's items).
struct SSpeedUnit {
    // Area of the SPEED field that the value text is drawn in for this unit.
    QRect display;
    // Converts a speed index to the text in this unit.
    bool (*text)(QString&, int);
    // Converts typed text back to the nearest speed index.
    bool (*value)(QString&, int&);
    // Most characters the field accepts in this unit: 4, 6 or 5.
    int maxLength;
};
// Row 0 holds the km/h converters, row 1 m/s, row 2 mph; comboChanged picks the row by the combo
// box's current item.
const SSpeedUnit kSpeedUnits[] = {
    {QRect(QPoint(2, 2), QPoint(27, 10)), &AutoDoppler::speedTextKmh, &AutoDoppler::speedValueKmh, 4},
    {QRect(QPoint(2, 2), QPoint(29, 10)), &AutoDoppler::speedTextMs, &AutoDoppler::speedValueMs, 6},
    {QRect(QPoint(2, 2), QPoint(27, 10)), &AutoDoppler::speedTextMph, &AutoDoppler::speedValueMph, 5},
};

// Controls that only surround mode 3 shows.
constexpr const char* kRearControls[] = {"SurroundLink", "DivRDial", "DivREdit"};

// Parameters whose change moves the whole path.
constexpr int kPathParameters[] = {5, 6, 7, 8, 27, 28};

// Font family used at 8 points for the whole window.
const char* const kFont = "Ostrel Dot Font 1";
// Title area at the top-left of the background, 286 x 22, passed together with the captions.
constexpr QRect kTitleBand(0, 0, 286, 22);
// Time-reference value at which automationChanged disables the capture buttons even while the
// console is online.
constexpr int kCaptureOffReference = 2;

const QString& pictureDirectory()
{
    // Built once on the first call; loadPixmap receives the address of this same object every
    // time.
    static const QString directory = QStringLiteral("images/AutoDoppler/");
    return directory;
}

} // namespace

AutoDoppler::AutoDoppler(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CSurroundEffectEditor(parent, name, flags, kEffectType, QSize(kWidth, kHeight), kFlags, kOwnMakers)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    setFocusPolicy(Qt::ClickFocus);
    setCaptionedBackground(this, QStringLiteral("atdp_bak_all.png"), kTitleBand, kCaptions);
    form().build(kWidgets);
    // The fit button and the three capture buttons act as push buttons, not toggles.
    for (const char* name : {"FITButton", "TimeCodeButtonStart", "TimeCodeButtonTransit", "TimeCodeButtonEnd"})
        formWidget<COnOffButtonImages>(QString::fromLatin1(name))->setToggleButton(false);
    // Runs before connectForm, so the texts and fader frames are in place before any signal is
    // connected.
    languageChange();
    // A zero-interval single-shot timer runs runRequestedGraphicsRefresh once for all the requests
    // made within one pass of the event loop.
    m_graphicsTimer.setSingleShot(true);
    m_graphicsTimer.setInterval(0);
    connect(&m_graphicsTimer, &QTimer::timeout, this, &AutoDoppler::runRequestedGraphicsRefresh);
    connectForm();
    finishConstruction(name);
}

AutoDoppler::~AutoDoppler() = default;

CAutoDopplerField* AutoDoppler::field() const
{
    return formWidget<CAutoDopplerField>(QStringLiteral("cAutoDopplerField1"));
}

CPitchGraph* AutoDoppler::pitchGraph() const
{
    return formWidget<CPitchGraph>(QStringLiteral("PitchGraph"));
}

void AutoDoppler::languageChange()
{
    setWindowTitle(tr("Auto Doppler"));
    applyFormProperties(kProperties);
    // Each listed fader gets its frames composed from its knob picture, for example 129 for SPEED
    // and 101 for the others.
    for (const auto& [name, count] : kFaderFrames)
        FaderStrip::composeOnto(*formWidget<CFaderImages>(QString::fromLatin1(name)), count);
}

void AutoDoppler::connectForm()
{
    connect(formWidget<CComboBoxImages>(QStringLiteral("cComboBoxImages_SpeedUnit")), &CComboBoxImages::changed, this,
            &AutoDoppler::comboChanged);
    // rows and resets are both indexed by the same row number, so their Start, Transit, End order
    // must match; each row has four digit fields (H, M, S, F), 12 fields in all.
    const std::pair<const char*, void (AutoDoppler::*)()> rows[] = {
        {"Start", &AutoDoppler::updateStartTimeOrTrigger},
        {"Transit", &AutoDoppler::updateTransitTime},
        {"End", &AutoDoppler::updateEndTime},
    };
    const std::pair<const char*, void (AutoDoppler::*)()> resets[] = {
        {"Start", &AutoDoppler::reset2DefaultsStartTime},
        {"Transit", &AutoDoppler::reset2DefaultsTransitTime},
        {"End", &AutoDoppler::reset2DefaultsEndTime},
    };
    for (int row = 0; row < 3; ++row) {
        for (const char* part : {"H", "M", "S", "F"}) {
            auto* digit = formWidget<CEditDigit>(QString::fromLatin1(rows[row].first) + QLatin1String(part));
            connect(digit, &CEditSlider::valueChanged, this, rows[row].second);
            connect(digit, &CEditSlider::reset2Defaults, this, resets[row].second);
        }
    }
    // The trigger switch shares the start digits' slot, because the trigger flag is bit 27 of the
    // start time word.
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TCTrig")), &Qt3ToolButton::stateChanged, this,
            &AutoDoppler::updateStartTimeOrTrigger);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonStart")), &QAbstractButton::clicked, this,
            &AutoDoppler::captureStartTime);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonTransit")), &QAbstractButton::clicked, this,
            &AutoDoppler::captureTransitTime);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonEnd")), &QAbstractButton::clicked, this,
            &AutoDoppler::captureEndTime);
    auto* zoom = formWidget<CFaderImages>(QStringLiteral("cFaderImages_ZOOM"));
    // The zoom fader drives the field, and the field's setZoomSlider, which zoomFitAct emits,
    // moves the fader back.
    connect(zoom, &CSlider::valueChanged, field(), qOverload<int>(&CAutoDopplerField::setZoom));
    connect(formWidget<CFaderImages>(QStringLiteral("cFaderImages_AIR_ABSORPTION")), &CSlider::valueChanged, field(),
            &CAutoDopplerField::setAirAbsorption);
    connect(field(), &CAutoDopplerField::setZoomSlider, zoom, &CSlider::setValue);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("FITButton")), &QAbstractButton::clicked, field(),
            &CAutoDopplerField::zoomFitAct);
}

void AutoDoppler::initEditor()
{
    auto* speed = formWidget<CEditSlider>(QStringLiteral("SPEED"));
    // Every window starts with the km/h converters, the same as row 0 of kSpeedUnits.
    speed->setValueLookupFunc(&AutoDoppler::speedTextKmh);
    speed->setValueSetupFunc(&AutoDoppler::speedValueKmh);
    auto* doppler = formWidget<COnOffButtonImages>(QStringLiteral("DopplerButton"));
    // The erase pixmap is the third frame of a vertically stacked picture: with a button 20 pixels
    // high, the copy starts at y = 40.
    doppler->setErasePixmap(doppler->image().copy(0, 2 * doppler->height(), doppler->width(), doppler->height()));
}

void AutoDoppler::watch(const QString& address, int channel, const char* slot)
{
    createNotifier(memoryAPI(), this, address, channel, slot);
}

void AutoDoppler::setUpForUnit()
{
    TMemAPIBasic* api = memoryAPI();
    // Binds the proxy before any reader below runs; automationChanged reads timeReference through
    // it, and an unbound proxy reads 0.
    m_binding.attachToCurrentUnit(api);
    m_busy = false;
    currentTimeChanged(0);
    createCurrentTimeNotifier(api, this, SLOT(currentTimeChanged(int)));
    // Each slot runs once before its notifier is created, so the window shows the present state
    // without waiting for a change.
    automationChanged();
    watch(QStringLiteral("00kSetupTimeReference/kTimeReference"), 0, SLOT(automationChanged()));
    connect(api, &TMemAPIBasic::onlineStateChanged, this, &AutoDoppler::automationChanged);
    timeRefFramesChanged();
    watch(QStringLiteral("00kSetupTimeReference/kTimeRefFrames"), 0, SLOT(timeRefFramesChanged()));
    watchTimes();
    watchSurroundMode(SLOT(surroundModeChanged()));
    surroundModeChanged();
    callPitchGraph();
    // Parameter 2 only redraws the pitch graph, while parameter 1 also recomputes the trajectory
    // points.
    watch(effectAddress(2), effectUnitId(), SLOT(callPitchGraph()));
    callSetSpeed();
    watch(effectAddress(1), effectUnitId(), SLOT(callSetSpeed()));
    field()->zoomFitAct();
    callAutodopplerField();
    // Path parameters and the frame-rate setting each trigger a full recalculation; the frame-rate
    // address also has the timeRefFramesChanged watcher registered above.
    for (int number : kPathParameters)
        watch(effectAddress(number), effectUnitId(), SLOT(callAutodopplerField()));
    watch(QStringLiteral("00kSetupTimeReference/kTimeRefFrames"), 0, SLOT(callAutodopplerField()));
}

void AutoDoppler::watchTimes()
{
    // Each time word arrives as two parameters, one per 14-bit half, so each row watches both, and
    // either half alone fires the slot.
    const std::pair<int, const char*> watchers[] = {
        {17, SLOT(startTimeOrTriggerChanged())}, {18, SLOT(startTimeOrTriggerChanged())},
        {19, SLOT(transitTimeChanged())},        {20, SLOT(transitTimeChanged())},
        {21, SLOT(endTimeChanged())},            {22, SLOT(endTimeChanged())},
    };
    for (const auto& [number, slot] : watchers)
        watch(effectAddress(number), effectUnitId(), slot);
}

// The uncover of a refresh shows every child: the rear controls follow the mode again.
void AutoDoppler::refreshWhileWorking()
{
    surroundModeChanged();
}

void AutoDoppler::comboChanged()
{
    const int item = formWidget<CComboBoxImages>(QStringLiteral("cComboBoxImages_SpeedUnit"))->currentItem();
    // An item outside the three rows leaves the SPEED field unchanged.
    if (item < 0 || item >= int(std::size(kSpeedUnits)))
        return;
    const SSpeedUnit& unit = kSpeedUnits[item];
    auto* speed = formWidget<CEditSlider>(QStringLiteral("SPEED"));
    speed->setDisplay(unit.display);
    speed->setValueLookupFunc(unit.text);
    speed->setValueSetupFunc(unit.value);
    speed->setMaxLength(unit.maxLength);
}

void AutoDoppler::surroundModeChanged()
{
    // Only surround mode 3 shows kRearControls.
    showSurroundMode(QStringLiteral("SurroundPanel"), kRearControls);
}

void AutoDoppler::automationChanged()
{
    TMemAPIBasic* api = memoryAPI();
    // Without a memory API the buttons keep whatever look they have.
    if (api == nullptr)
        return;
    // Capturing needs both an online console and a time reference other than kCaptureOffReference.
    const bool usable = api->isConsoleOnline() && m_binding.timeReference() != kCaptureOffReference;
    for (const SCaptureButton& row : kCaptureButtons) {
        auto* button = formWidget<COnOffButtonImages>(QString::fromLatin1(row.name));
        if (usable) {
            button->setnSubImages(2);
            button->setImage(NS_Utilities::loadPixmap(QString::fromLatin1(row.picture), &pictureDirectory()));
            button->setEnabled(true);
        } else {
            button->setEnabled(false);
            button->setImage(NS_Utilities::loadPixmap(QString::fromLatin1(row.disabled), &pictureDirectory()));
            button->setnSubImages(1);
        }
    }
}

void AutoDoppler::callPitchGraph()
{
    pitchGraph()->calculatePitch();
}

void AutoDoppler::callAutodopplerField()
{
    // The field recalculates the trajectory before the pitch graph is recomputed.
    field()->recalculate();
    pitchGraph()->calculatePitch();
}

void AutoDoppler::callSetSpeed()
{
    // setTimeCode goes through setSpeed, which runs calcPoints again and repaints the field at
    // once.
    field()->calcPoints();
    field()->setTimeCode();
    pitchGraph()->calculatePitch();
}
