/*
 * Runs the room ER editor window. setUpForUnit shows the surround mode, current time, automation
 * assignment, the three points and the time rows from console memory, and creates notifiers that
 * call the same slots on change. connectForm ties edit fields, capture keys and mark buttons to
 * slots that write values back. m_updating is raised while values are pushed into fields, so
 * change signals fired during that time write nothing. Time rows cascade: a start change redraws
 * key 1, key 1 redraws key 2, and key 2 redraws the end.
 */
#include "effects/surround/room_er/room_er.h"

#include "effects/surround/position_mark_button.h"
#include "effects/surround/room_er_position_view.h"
#include "effects/surround/room_er_value_texts.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/current_time.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/edit_pan.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/displays/show_digit.h"
#include "widgets/controls/panner/surround_panel2.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

constexpr int kEffectElement = 87;
constexpr int kSurroundModeElement = 19;
constexpr int kTimeReferenceElement = 210;
constexpr int kTimeReference = 0;
constexpr int kTimeRefFrames = 4;
constexpr int kCaptureOffReference = 2;

// kEffectParamN of a unit is parameter 15 + N of the effect element.
constexpr int effectParameter(int number)
{
    return 15 + number;
}

constexpr int kEnd = effectParameter(21);
constexpr int kKey1 = effectParameter(22);
constexpr int kKey2 = effectParameter(23);
constexpr int kStartHigh = effectParameter(28);
constexpr int kStartLow = effectParameter(29);
constexpr int kAutomation = effectParameter(19);

struct CaptureKey {
    const char* name;
    const char* prefix;
};

// Each capture key's form name and picture prefix. automationChanged loads the prefix plus
// automationSuffix while capture is possible, and the prefix plus "dis" otherwise.
constexpr CaptureKey kCaptureKeys[] = {
    {"StartCapture", "rmer_psw_tcs_"},
    {"Key1Capture", "rmer_psw_tc1_"},
    {"Key2Capture", "rmer_psw_tc2_"},
    {"EndCapture", "rmer_psw_tce_"},
};

const char* const kBusAssignAddresses[] = {"kSetupSurrBusAssign/kSurr31BusAssign",
                                           "kSetupSurrBusAssign/kSurr51BusAssign",
                                           "kSetupSurrBusAssign/kSurr61BusAssign"};

// The capture keys' picture set by the automation assignment: source, off, listener.
QString automationSuffix(int assignment)
{
    // Any other assignment gives an empty suffix, so the picture file becomes the prefix followed
    // by ".png".
    switch (assignment) {
    case 0:
        return QStringLiteral("src");
    case 1:
        return QStringLiteral("mon");
    case 2:
        return QStringLiteral("lis");
    default:
        return {};
    }
}

const QString kPictureDirectory = QStringLiteral("images/");

} // namespace

RoomER::RoomER(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CRoomERForm(parent, name, flags)
{
    finishConstruction(name);
    connectForm();
}

RoomER::~RoomER() = default;

void RoomER::initEditor()
{
    // markBlinking starts and stops this timer, and each timeout flips the marks' light.
    m_blinkTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, &RoomER::markLightToggle);
    auto* aspect = formWidget<CEditSlider>(QStringLiteral("AspectEdit"));
    aspect->setValueLookupFunc(&RoomErValueTexts::aspectLookup);
    aspect->setValueSetupFunc(&RoomErValueTexts::aspectSetup);
    auto* highCut = formWidget<CEditSlider>(QStringLiteral("LPF"));
    highCut->setValueLookupFunc(&RoomErValueTexts::highCutLookup);
    highCut->setValueSetupFunc(&RoomErValueTexts::highCutSetup);
}

// ---- Construction and set-up --------------------------------------------------------------------

namespace {

const char* const kStartFields[] = {"StartH", "StartM", "StartS", "StartF"};

// One entry per key row: its digit prefix, its capture key, and the slots for a typed time, a
// typed distance, a reset and a capture.
struct TimeRowSlots {
    const char* prefix;
    const char* capture;
    void (RoomER::*update)();
    void (RoomER::*updateDelta)();
    void (RoomER::*reset)();
    void (RoomER::*captureSlot)();
};

const TimeRowSlots kTimeRows[] = {
    {"Key1", "Key1Capture", &RoomER::updateKey1Time, &RoomER::updateKey1DeltaTime, &RoomER::reset2DefaultsKey1Time,
     &RoomER::captureKey1Time},
    {"Key2", "Key2Capture", &RoomER::updateKey2Time, &RoomER::updateKey2DeltaTime, &RoomER::reset2DefaultsKey2Time,
     &RoomER::captureKey2Time},
    {"End", "EndCapture", &RoomER::updateEndTime, &RoomER::updateEndDeltaTime, &RoomER::reset2DefaultsEndTime,
     &RoomER::captureEndTime},
};

} // namespace

void RoomER::connectForm()
{
    // Resets are per field, so resetting LR leaves FR as it was.
    const std::pair<const char*, void (RoomER::*)()> resets[] = {
        {"StartLR", &RoomER::reset2DefaultsStartLR}, {"StartFR", &RoomER::reset2DefaultsStartFR},
        {"Key1LR", &RoomER::reset2DefaultsKey1LR},   {"Key1FR", &RoomER::reset2DefaultsKey1FR},
        {"Key2LR", &RoomER::reset2DefaultsKey2LR},   {"Key2FR", &RoomER::reset2DefaultsKey2FR},
    };
    // A change to either pan field of a position writes the whole packed point through that
    // position's update slot.
    for (const auto& [field, update] : {std::pair{"Start", &RoomER::updateStartPosition},
                                        std::pair{"Key1", &RoomER::updateKey1Position},
                                        std::pair{"Key2", &RoomER::updateKey2Position}}) {
        for (const char* side : {"LR", "FR"})
            connect(formWidget<CEditPan>(QString::fromLatin1(field) + QLatin1String(side)), &CEditSlider::valueChanged,
                    this, update);
    }
    for (const auto& [field, reset] : resets)
        connect(formWidget<CEditPan>(QString::fromLatin1(field)), &CEditSlider::reset2Defaults, this, reset);

    // The start row has its own slots because its stored word also carries the trigger flag, which
    // TCTrig edits.
    connect(button("StartCapture"), &QAbstractButton::clicked, this, &RoomER::captureStartTime);
    for (const char* name : kStartFields) {
        connect(digit(QString::fromLatin1(name)), &CEditSlider::valueChanged, this, &RoomER::updateStartTimeOrTrigger);
        connect(digit(QString::fromLatin1(name)), &CEditSlider::reset2Defaults, this, &RoomER::reset2DefaultsStartTime);
    }
    // Each of the seven digits of a key row, time and distance alike, resets the row's whole
    // stored offset.
    for (const TimeRowSlots& row : kTimeRows) {
        connect(button(row.capture), &QAbstractButton::clicked, this, row.captureSlot);
        const QString prefix = QString::fromLatin1(row.prefix);
        for (const char* part : {"H", "M", "S", "F"}) {
            connect(digit(prefix + QLatin1String(part)), &CEditSlider::valueChanged, this, row.update);
            connect(digit(prefix + QLatin1String(part)), &CEditSlider::reset2Defaults, this, row.reset);
        }
        for (const char* part : {"DeltaM", "DeltaS", "DeltaF"}) {
            connect(digit(prefix + QLatin1String(part)), &CEditSlider::valueChanged, this, row.updateDelta);
            connect(digit(prefix + QLatin1String(part)), &CEditSlider::reset2Defaults, this, row.reset);
        }
    }
    connect(button("TCTrig"), &Qt3ToolButton::stateChanged, this, &RoomER::updateStartTimeOrTrigger);
    connect(button("MarkStore"), &QAbstractButton::toggled, this, &RoomER::markBlinking);
    for (int mark = 0; mark < kMarkCount; ++mark) {
        CPositionMarkButton* key = markButton(mark);
        // kMarkSlots[mark] holds the slots of the button named Mark followed by mark + 1.
        connect(key, &QAbstractButton::toggled, this, kMarkSlots[mark].toggled);
        connect(key, &CPositionMarkButton::mouseEntered, this, kMarkSlots[mark].entered);
    }
    // When the view changes a mark's stored positions, markChanged redraws that button's dots.
    connect(positionView(), &CRoomERPositionView::markChanged, this, &RoomER::markChanged);
}

void RoomER::watch(const char* address, int index, const char* slot)
{
    createNotifier(memoryAPI(), this, QString::fromLatin1(address), index, slot);
}

void RoomER::setUpForUnit()
{
    TMemAPIBasic* api = memoryAPI();
    const int unit = effectUnitId();
    // This is cleared first, because the guarded slots called below would otherwise show nothing.
    m_updating = false;
    // Each value is shown once by a direct call before its notifier is created, so the window
    // starts in step with memory.
    surroundModeChanged();
    watch("00kSceneSurroundMode/kSurroundMode", 0, SLOT(surroundModeChanged()));
    for (int bus = 0; bus < 8; ++bus) {
        for (const char* address : kBusAssignAddresses) {
            // Bus 10 puts "0A" in front of the address; all 8 x 3 notifiers re-run
            // surroundModeChanged.
            const QString named = QStringLiteral("%1").arg(bus, 2, 16, QLatin1Char('0')).toUpper() + QLatin1String(address);
            createNotifier(api, this, named, 0, SLOT(surroundModeChanged()));
        }
    }
    currentTimeChanged(0);
    createCurrentTimeNotifier(api, this, SLOT(currentTimeChanged(int)));
    automationChanged();
    watch("FEkEffect/kEffectParam19", unit, SLOT(automationChanged()));
    watch("00kSetupTimeReference/kTimeReference", 0, SLOT(automationChanged()));
    // UniqueConnection keeps a repeated set-up from connecting the online-state signal twice.
    connect(api, &TMemAPIBasic::onlineStateChanged, this, &RoomER::automationChanged, Qt::UniqueConnection);
    startPositionChanged(effectValue(effectParameter(30)));
    watch("FEkEffect/kEffectParam30", unit, SLOT(startPositionChanged(int)));
    key1PositionChanged(effectValue(effectParameter(31)));
    watch("FEkEffect/kEffectParam31", unit, SLOT(key1PositionChanged(int)));
    key2PositionChanged(effectValue(effectParameter(32)));
    watch("FEkEffect/kEffectParam32", unit, SLOT(key2PositionChanged(int)));
    timeRefFramesChanged();
    watch("00kSetupTimeReference/kTimeRefFrames", 0, SLOT(timeRefFramesChanged()));
    // The start time spans two words, so both notifiers call the same slot.
    watch("FEkEffect/kEffectParam28", unit, SLOT(startTimeOrTriggerChanged()));
    watch("FEkEffect/kEffectParam29", unit, SLOT(startTimeOrTriggerChanged()));
    watch("FEkEffect/kEffectParam22", unit, SLOT(key1TimeChanged()));
    watch("FEkEffect/kEffectParam23", unit, SLOT(key2TimeChanged()));
    watch("FEkEffect/kEffectParam21", unit, SLOT(endTimeChanged()));
    // Fills every mark button's dots from the positions the view holds.
    for (int mark = 0; mark < kMarkCount; ++mark)
        markChanged(mark);
}

// ---- Parameters ---------------------------------------------------------------------------------------

int RoomER::effectValue(int parameter) const
{
    return memoryAPI()->getValue(kEffectElement, parameter, effectUnitId());
}

int RoomER::writeEffect(int parameter, int value)
{
    TMemAPIBasic* api = memoryAPI();
    return api->setValue(kEffectElement, parameter, effectUnitId(), value, api->allMarks(), 1);
}

bool RoomER::guardedOut() const
{
    // This is true when there is no memory API or fields are being filled from memory. The writing
    // slots then return early, so a value the program put into a field is not written back.
    return memoryAPI() == nullptr || m_updating;
}

CEditDigit* RoomER::digit(const QString& name) const
{
    return formWidget<CEditDigit>(name);
}

CPositionMarkButton* RoomER::markButton(int mark) const
{
    // Marks are counted from 0 here, but the form names start at Mark1.
    return formWidget<CPositionMarkButton>(QStringLiteral("Mark%1").arg(mark + 1));
}

CRoomERPositionView* RoomER::positionView() const
{
    return formWidget<CRoomERPositionView>(QStringLiteral("RoomERPositionView"));
}

COnOffButtonImages* RoomER::button(const char* name) const
{
    return formWidget<COnOffButtonImages>(QString::fromLatin1(name));
}

// ---- Surround panel and capture keys ------------------------------------------------------------------

void RoomER::surroundModeChanged()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
    // Every mode reaches the panel. Only modes 0 to 3 change the three widgets' visibility, and
    // only mode 3 shows them.
    const int mode = api->getValue(kSurroundModeElement, 0, 0);
    formWidget<CSurroundPanel2>(QStringLiteral("SurroundPanel"))->changeSurroundMode(mode);
    if (mode < 0 || mode > 3)
        return;
    for (const char* name : {"SurroundLink", "DivRDial", "DivREdit"})
        formWidget(QString::fromLatin1(name))->setVisible(mode == 3);
}

void RoomER::automationChanged()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
    // Capture is possible only while the console is online and the time reference differs from
    // kCaptureOffReference. Otherwise every capture key is disabled and shows its single-frame
    // "dis" picture.
    const bool capturing = api->isConsoleOnline()
                           && api->getValue(kTimeReferenceElement, kTimeReference, 0) != kCaptureOffReference;
    const QString suffix = automationSuffix(effectValue(kAutomation));
    for (const CaptureKey& key : kCaptureKeys) {
        COnOffButtonImages* capture = button(key.name);
        const QString prefix = QString::fromLatin1(key.prefix);
        if (capturing) {
            capture->setnSubImages(2);
            // Example: the key-1 capture key with assignment 2 loads "rmer_psw_tc1_lis.png" from
            // "images/".
            capture->setImage(NS_Utilities::loadPixmap(QStringLiteral("%1%2.png").arg(prefix, suffix), &kPictureDirectory));
            capture->setEnabled(true);
        } else {
            capture->setEnabled(false);
            capture->setImage(NS_Utilities::loadPixmap(QStringLiteral("%1dis.png").arg(prefix), &kPictureDirectory));
            capture->setnSubImages(1);
        }
    }
}

// ---- Trajectory points --------------------------------------------------------------------------------

namespace {

// A point is stored as one value: LR * 127 + FR.
constexpr int kPack = 127;

} // namespace

void RoomER::showPoint(const Point& point, int value)
{
    // This is raised while the pan fields are set, so their valueChanged reaches writePoint as a
    // guarded call. Example: 8097 shows LR 63 and FR 96, the start point's defaults.
    m_updating = true;
    formWidget<CEditPan>(QString::fromLatin1(point.lr))->setValue(value / kPack);
    formWidget<CEditPan>(QString::fromLatin1(point.fr))->setValue(value % kPack);
    m_updating = false;
}

void RoomER::writePoint(const Point& point)
{
    if (guardedOut())
        return;
    // Both fields are read, so a change to one keeps the other's stored half.
    const int lr = formWidget<CEditPan>(QString::fromLatin1(point.lr))->value();
    const int fr = formWidget<CEditPan>(QString::fromLatin1(point.fr))->value();
    writeEffect(point.parameter, lr * kPack + fr);
}

// Each point holds its parameter, its LR and FR field names, and the default LR and FR that the
// reset slots set.
const RoomER::Point RoomER::kPoints[] = {
    {effectParameter(30), "StartLR", "StartFR", 63, 96},
    {effectParameter(31), "Key1LR", "Key1FR", 34, 46},
    {effectParameter(32), "Key2LR", "Key2FR", 92, 46},
};

void RoomER::startPositionChanged(int value)
{
    showPoint(kPoints[0], value);
}

void RoomER::key1PositionChanged(int value)
{
    showPoint(kPoints[1], value);
}

void RoomER::key2PositionChanged(int value)
{
    showPoint(kPoints[2], value);
}

void RoomER::updateStartPosition()
{
    writePoint(kPoints[0]);
}

void RoomER::updateKey1Position()
{
    writePoint(kPoints[1]);
}

void RoomER::updateKey2Position()
{
    writePoint(kPoints[2]);
}

// A field that already holds its default changes nothing; otherwise its change writes the point.
void RoomER::reset2DefaultsStartLR()
{
    formWidget<CEditPan>(QStringLiteral("StartLR"))->setValue(kPoints[0].defaultLR);
}

void RoomER::reset2DefaultsStartFR()
{
    formWidget<CEditPan>(QStringLiteral("StartFR"))->setValue(kPoints[0].defaultFR);
}

void RoomER::reset2DefaultsKey1LR()
{
    formWidget<CEditPan>(QStringLiteral("Key1LR"))->setValue(kPoints[1].defaultLR);
}

void RoomER::reset2DefaultsKey1FR()
{
    formWidget<CEditPan>(QStringLiteral("Key1FR"))->setValue(kPoints[1].defaultFR);
}

void RoomER::reset2DefaultsKey2LR()
{
    formWidget<CEditPan>(QStringLiteral("Key2LR"))->setValue(kPoints[2].defaultLR);
}

void RoomER::reset2DefaultsKey2FR()
{
    formWidget<CEditPan>(QStringLiteral("Key2FR"))->setValue(kPoints[2].defaultFR);
}

// ---- Time code ----------------------------------------------------------------------------------------

int RoomER::frameRate() const
{
    TMemAPIBasic* api = memoryAPI();
    const int setting = api != nullptr ? api->getValue(kTimeReferenceElement, kTimeRefFrames, 0) : -1;
    // The rate is 30 when there is no memory API or the setting is negative; any other setting
    // goes through RoomErTimeCode::frameRate.
    return setting < 0 ? 30 : RoomErTimeCode::frameRate(setting);
}

int RoomER::startTicks() const
{
    return RoomErTimeCode::startTicksOf({effectValue(kStartHigh), effectValue(kStartLow)});
}

std::int64_t RoomER::startFrames() const
{
    return RoomErTimeCode::startFrames(startTicks(), frameRate());
}

std::int64_t RoomER::currentFrames() const
{
    return RoomErTimeCode::framesOf(m_current, frameRate());
}

void RoomER::showRow(const char* prefix, const RoomErTimeCode::Fields& fields)
{
    const QString row = QString::fromLatin1(prefix);
    digit(row + QLatin1String("F"))->setValue(fields.frames);
    digit(row + QLatin1String("S"))->setValue(fields.seconds);
    digit(row + QLatin1String("M"))->setValue(fields.minutes);
    digit(row + QLatin1String("H"))->setValue(fields.hours);
}

void RoomER::showDistance(const char* prefix, const RoomErTimeCode::Fields& fields)
{
    const QString row = QString::fromLatin1(prefix);
    digit(row + QLatin1String("DeltaM"))->setValue(fields.minutes);
    digit(row + QLatin1String("DeltaS"))->setValue(fields.seconds);
    digit(row + QLatin1String("DeltaF"))->setValue(fields.frames);
}

RoomErTimeCode::Fields RoomER::typedRow(const char* prefix) const
{
    const QString row = QString::fromLatin1(prefix);
    return {digit(row + QLatin1String("H"))->value(), digit(row + QLatin1String("M"))->value(),
            digit(row + QLatin1String("S"))->value(), digit(row + QLatin1String("F"))->value()};
}

RoomErTimeCode::Fields RoomER::typedDistance(const char* prefix) const
{
    const QString row = QString::fromLatin1(prefix);
    // A distance row has no hours digit, so its hours are 0.
    return {0, digit(row + QLatin1String("DeltaM"))->value(), digit(row + QLatin1String("DeltaS"))->value(),
            digit(row + QLatin1String("DeltaF"))->value()};
}

void RoomER::timeRefFramesChanged()
{
    if (memoryAPI() == nullptr)
        return;
    // Every row's digits are computed with the frame rate, so all four rows are redrawn.
    startTimeOrTriggerChanged();
    key1TimeChanged();
    key2TimeChanged();
    endTimeChanged();
}

void RoomER::startTimeOrTriggerChanged()
{
    if (guardedOut())
        return;
    const RoomErTimeCode::StartWords words{effectValue(kStartHigh), effectValue(kStartLow)};
    // This is held while TCTrig and the start digits are set, so their change signals do not write
    // the start back. Key 1 is redrawn afterwards, because the key rows are shown from the start.
    m_updating = true;
    button("TCTrig")->setOn(RoomErTimeCode::triggerOf(words));
    showRow("Start", RoomErTimeCode::startFields(RoomErTimeCode::startTicksOf(words), frameRate()));
    m_updating = false;
    key1TimeChanged();
}

void RoomER::writeStart(int ticks, bool trigger)
{
    const RoomErTimeCode::StartWords words = RoomErTimeCode::packStart(ticks, trigger);
    // While m_updating is set, any startTimeOrTriggerChanged call returns early, so the caller
    // redraws the row once after both words are written.
    m_updating = true;
    writeEffect(kStartLow, words.low);
    writeEffect(kStartHigh, words.high);
    m_updating = false;
}

void RoomER::updateStartTimeOrTrigger()
{
    if (guardedOut())
        return;
    // Packs the typed start row with the TCTrig state, then redraws the row from what memory
    // holds.
    writeStart(RoomErTimeCode::startTicks(typedRow("Start"), frameRate()), button("TCTrig")->isOn());
    startTimeOrTriggerChanged();
}

// The trigger flag stays as it is; only the time returns to its default.
void RoomER::reset2DefaultsStartTime()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
    const int unit = effectUnitId();
    m_updating = true;
    writeEffect(kStartLow, api->defaultValue(kEffectElement, kStartLow, unit));
    // Keeps the stored trigger bit and joins it with the default's time bits under mask 0x1FFF.
    const int high = (effectValue(kStartHigh) & RoomErTimeCode::kHighTriggerBit)
                     | (api->defaultValue(kEffectElement, kStartHigh, unit) & 0x1FFF);
    writeEffect(kStartHigh, high);
    m_updating = false;
    startTimeOrTriggerChanged();
}

// The console's clock runs to 255 hours: the captured time is clamped like a typed one, so it can
// never reach the trigger bit.
void RoomER::captureStartTime()
{
    if (guardedOut())
        return;
    const int rate = frameRate();
    // Takes the whole seconds of the current time in ticks, plus the frames' share of a second.
    const std::int64_t ticks
        = ((std::int64_t(m_current.hours) * 60 + m_current.minutes) * 60 + m_current.seconds) * RoomErTimeCode::kTicksPerSecond
          + std::int64_t(m_current.frames) * RoomErTimeCode::kTicksPerSecond / rate;
    writeStart(RoomErTimeCode::clampStartTicks(ticks, rate), button("TCTrig")->isOn());
    startTimeOrTriggerChanged();
}

void RoomER::key1TimeChanged()
{
    if (guardedOut())
        return;
    m_updating = true;
    const int rate = frameRate();
    const int key1 = effectValue(kKey1);
    // Key 1 is stored as a frame offset from the start: start frame 1800 and offset 90 show frame
    // 1890, with a distance of 90 frames.
    showRow("Key1", RoomErTimeCode::frameFields(startFrames() + key1, rate));
    showDistance("Key1", RoomErTimeCode::distanceFields(key1, rate));
    m_updating = false;
    key2TimeChanged();
}

void RoomER::key2TimeChanged()
{
    if (guardedOut())
        return;
    m_updating = true;
    const int rate = frameRate();
    const int key2 = effectValue(kKey2);
    showRow("Key2", RoomErTimeCode::frameFields(startFrames() + key2, rate));
    // Key 2's distance is measured from key 1: offsets 90 and 150 show a distance of 60 frames.
    showDistance("Key2", RoomErTimeCode::distanceFields(std::int64_t(key2) - effectValue(kKey1), rate));
    m_updating = false;
    endTimeChanged();
}

void RoomER::endTimeChanged()
{
    if (guardedOut())
        return;
    m_updating = true;
    const int rate = frameRate();
    const int end = effectValue(kEnd);
    // The stored end is one frame less than the end shown: start frame 0 and a stored 299 show
    // frame 300, and the distance from key 2 counts that frame too.
    showRow("End", RoomErTimeCode::frameFields(startFrames() + end + 1, rate));
    showDistance("End", RoomErTimeCode::distanceFields(std::int64_t(end) - effectValue(kKey2) + 1, rate));
    m_updating = false;
}

void RoomER::writeOffset(int parameter, std::int64_t value, void (RoomER::*show)())
{
    TMemAPIBasic* api = memoryAPI();
    const int unit = effectUnitId();
    const std::int64_t lowest = api->minimumValue(kEffectElement, parameter, unit);
    const std::int64_t highest = api->maximumValue(kEffectElement, parameter, unit);
    // Clamps to the parameter's limits in either order. Example: limits 0 to 1000 and a wanted -5
    // write 0 and redraw the row, since 0 differs from -5. A value kept as wanted redraws nothing
    // here.
    const int written = int(std::clamp(value, std::min(lowest, highest), std::max(lowest, highest)));
    writeEffect(parameter, written);
    if (effectValue(parameter) != written || written != value)
        (this->*show)();
}

void RoomER::updateKey1Time()
{
    // A typed time becomes an offset once the start frame is taken away.
    if (!guardedOut())
        writeOffset(kKey1, RoomErTimeCode::framesOf(typedRow("Key1"), frameRate()) - startFrames(), &RoomER::key1TimeChanged);
}

void RoomER::updateKey1DeltaTime()
{
    if (!guardedOut())
        writeOffset(kKey1, RoomErTimeCode::distanceFramesOf(typedDistance("Key1"), frameRate()), &RoomER::key1TimeChanged);
}

void RoomER::captureKey1Time()
{
    if (!guardedOut())
        writeOffset(kKey1, currentFrames() - startFrames(), &RoomER::key1TimeChanged);
}

void RoomER::updateKey2Time()
{
    if (!guardedOut())
        writeOffset(kKey2, RoomErTimeCode::framesOf(typedRow("Key2"), frameRate()) - startFrames(), &RoomER::key2TimeChanged);
}

void RoomER::updateKey2DeltaTime()
{
    // The typed distance counts from key 1, so key 1's offset is added.
    if (!guardedOut())
        writeOffset(kKey2, RoomErTimeCode::distanceFramesOf(typedDistance("Key2"), frameRate()) + effectValue(kKey1),
                    &RoomER::key2TimeChanged);
}

void RoomER::captureKey2Time()
{
    if (!guardedOut())
        writeOffset(kKey2, currentFrames() - startFrames(), &RoomER::key2TimeChanged);
}

void RoomER::updateEndTime()
{
    // Subtracts one, matching the one-frame-less convention of the stored end.
    if (!guardedOut())
        writeOffset(kEnd, RoomErTimeCode::framesOf(typedRow("End"), frameRate()) - startFrames() - 1, &RoomER::endTimeChanged);
}

// An end distance of no frames puts the end on key 2.
void RoomER::updateEndDeltaTime()
{
    if (guardedOut())
        return;
    const std::int64_t distance = RoomErTimeCode::distanceFramesOf(typedDistance("End"), frameRate()) - 1;
    // Distance 0 gives -1 and writes key 2 as it stands, without writeOffset's clamping. Distance
    // 1 gives 0 and reaches the same end through writeOffset.
    if (distance < 0) {
        writeEffect(kEnd, effectValue(kKey2));
        endTimeChanged();
        return;
    }
    writeOffset(kEnd, distance + effectValue(kKey2), &RoomER::endTimeChanged);
}

void RoomER::captureEndTime()
{
    if (!guardedOut())
        writeOffset(kEnd, currentFrames() - startFrames() - 1, &RoomER::endTimeChanged);
}

void RoomER::resetOffset(int parameter, void (RoomER::*show)())
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
    const int stored = effectValue(parameter);
    writeEffect(parameter, api->defaultValue(kEffectElement, parameter, effectUnitId()));
    // The row is redrawn only when the default differs from what was stored.
    if (effectValue(parameter) != stored)
        (this->*show)();
}

void RoomER::reset2DefaultsKey1Time()
{
    resetOffset(kKey1, &RoomER::key1TimeChanged);
}

void RoomER::reset2DefaultsKey2Time()
{
    resetOffset(kKey2, &RoomER::key2TimeChanged);
}

void RoomER::reset2DefaultsEndTime()
{
    resetOffset(kEnd, &RoomER::endTimeChanged);
}

void RoomER::currentTimeChanged(int value)
{
    // The current time is kept for the capture slots, which read it from here.
    m_current = RoomErTimeCode::currentTime(value);
    formWidget<CShowDigit>(QStringLiteral("CurrentH"))->setValue(m_current.hours);
    formWidget<CShowDigit>(QStringLiteral("CurrentM"))->setValue(m_current.minutes);
    formWidget<CShowDigit>(QStringLiteral("CurrentS"))->setValue(m_current.seconds);
    formWidget<CShowDigit>(QStringLiteral("CurrentF"))->setValue(m_current.frames);
}

// ---- Marks --------------------------------------------------------------------------------------------

const RoomER::MarkSlots RoomER::kMarkSlots[] = {
    {&RoomER::mark1Toggled, &RoomER::mark1Entered},
    {&RoomER::mark2Toggled, &RoomER::mark2Entered},
    {&RoomER::mark3Toggled, &RoomER::mark3Entered},
    {&RoomER::mark4Toggled, &RoomER::mark4Entered},
    {&RoomER::mark5Toggled, &RoomER::mark5Entered},
    {&RoomER::mark6Toggled, &RoomER::mark6Entered},
    {&RoomER::mark7Toggled, &RoomER::mark7Entered},
    {&RoomER::mark8Toggled, &RoomER::mark8Entered},
    {&RoomER::mark9Toggled, &RoomER::mark9Entered},
    {&RoomER::mark10Toggled, &RoomER::mark10Entered},
};

void RoomER::markBlinking(bool on)
{
    // All mark buttons blink, with the light starting on, and the timer flips the light every
    // kBlinkInterval. When storing ends, the light is set off and the buttons show their toggle
    // state again.
    for (int mark = 0; mark < kMarkCount; ++mark)
        markButton(mark)->setBlink(on);
    if (on)
        m_blinkTimer->start(kBlinkInterval);
    else
        m_blinkTimer->stop();
    m_light = on;
    for (int mark = 0; mark < kMarkCount; ++mark)
        markButton(mark)->setLight(m_light);
}

void RoomER::markLightToggle()
{
    m_light = !m_light;
    for (int mark = 0; mark < kMarkCount; ++mark)
        markButton(mark)->setLight(m_light);
}

void RoomER::markToggled(int mark, bool on)
{
    CPositionMarkButton* key = markButton(mark);
    COnOffButtonImages* store = button("MarkStore");
    // While MarkStore is on, a click stores the current position in this mark: the view sets it,
    // the button is forced checked, and MarkStore is turned off.
    if (store->isOn()) {
        positionView()->setMark(mark);
        key->setChecked(true);
        store->setOn(false);
    } else if (key->inside()) {
        positionView()->highlightMark(mark);
    } else if (on) {
        positionView()->lightsOnMark(mark);
    } else {
        positionView()->lightsOffMark(mark);
    }
}

void RoomER::markEntered(int mark, bool entered)
{
    // Hovering changes nothing while a mark is being stored.
    if (button("MarkStore")->isOn())
        return;
    if (entered)
        positionView()->highlightMark(mark);
    else if (markButton(mark)->isChecked())
        positionView()->lightsOnMark(mark);
    else
        positionView()->lightsOffMark(mark);
}

void RoomER::markChanged(int mark)
{
    // The index comes from the view's signal, so an index outside the buttons is ignored.
    if (mark < 0 || mark >= kMarkCount)
        return;
    CPositionMarkButton* key = markButton(mark);
    CRoomERPositionView* view = positionView();
    // The dots are rebuilt from scratch; setMark drops any position beyond the button's five.
    key->clearMark();
    for (int k = 0; k < view->markCount(mark); ++k)
        key->setMark(view->markLR(mark, k), view->markFR(mark, k));
}
