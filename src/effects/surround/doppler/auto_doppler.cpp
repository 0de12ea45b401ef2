#include "effects/surround/doppler/auto_doppler.h"

#include "effects/surround/doppler/auto_doppler_field.h"
#include "effects/surround/doppler/fader_strip.h"
#include "effects/surround/doppler/pitch_graph.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/current_time.h"
#include "link/notifiers/simple_notifier.h"
#include "shell/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/button_group.h"
#include "widgets/controls/dial_high_precision.h"
#include "widgets/qt3_dial.h"
#include "widgets/controls/edit_digit.h"
#include "widgets/controls/fader_tune.h"
#include "widgets/controls/on_off_button_images.h"
#include "widgets/controls/radio_button_images.h"
#include "widgets/controls/show_digit.h"
#include "widgets/controls/surround_panel2.h"
#include "widgets/menus/combo_box_images.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QPainter>

Q_LOGGING_CATEGORY(lcAutoDoppler, "calvan.effects.doppler.window")

namespace {

struct SWidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
};

struct SPropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

struct SCaptionRow {
    const char* text;
    int x;
    int y;
};

constexpr SWidgetRow kWidgets[] = {
#include "effects/surround/doppler/auto_doppler_widgets.inc"
};

constexpr SPropertyRow kProperties[] = {
#include "effects/surround/doppler/auto_doppler_properties.inc"
};

constexpr SCaptionRow kCaptions[] = {
#include "effects/surround/doppler/auto_doppler_captions.inc"
};

// The faders whose frames are made from their knob picture, and how many frames each gets.
constexpr std::pair<const char*, int> kFaderFrames[] = {
    {"cFaderImages_SPEED", 129},          {"cFaderImages_FADE_TIME", 101}, {"cFaderImages_AIR_ABSORPTION", 101},
    {"cFaderImages_DISTANCE", 101},       {"cFaderImages_ZOOM", 101},
};

// The capture buttons with their usable and disabled pictures.
struct SCaptureButton {
    const char* name;
    const char* picture;
    const char* disabled;
};
constexpr SCaptureButton kCaptureButtons[] = {
    {"TimeCodeButtonStart", "atdp_psw_tcs.png", "atdp_psw_tcs_dis.png"},
    {"TimeCodeButtonTransit", "atdp_psw_tc2.png", "atdp_psw_tc2_dis.png"},
    {"TimeCodeButtonEnd", "atdp_psw_tce.png", "atdp_psw_tce_dis.png"},
};

// The SPEED field per speed unit (the combo box's items).
struct SSpeedUnit {
    QRect display;
    bool (*text)(QString&, int);
    bool (*value)(QString&, int&);
    int maxLength;
};
const SSpeedUnit kSpeedUnits[] = {
    {QRect(QPoint(2, 2), QPoint(27, 10)), &AutoDoppler::speedTextKmh, &AutoDoppler::speedValueKmh, 4},
    {QRect(QPoint(2, 2), QPoint(29, 10)), &AutoDoppler::speedTextMs, &AutoDoppler::speedValueMs, 6},
    {QRect(QPoint(2, 2), QPoint(27, 10)), &AutoDoppler::speedTextMph, &AutoDoppler::speedValueMph, 5},
};

// Controls that only surround mode 3 shows.
constexpr const char* kRearControls[] = {"SurroundLink", "DivRDial", "DivREdit"};

// Parameters whose change moves the whole path.
constexpr int kPathParameters[] = {5, 6, 7, 8, 27, 28};

const char* const kFont = "Ostrel Dot Font 1";
constexpr QRect kTitleBand(0, 0, 286, 22);
const QColor kCaptionColour(174, 199, 255);
constexpr int kRearSurroundMode = 3;
constexpr int kCaptureOffReference = 2;

const QString& pictureDirectory()
{
    static const QString directory = QStringLiteral("images/AutoDoppler/");
    return directory;
}

QString effectAddress(int number)
{
    return QStringLiteral("FEkEffect/kEffectParam%1").arg(number);
}

QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "CComboBoxImages")
        return new CComboBoxImages(parent, name);
    if (className == "CSurroundPanel2")
        return new CSurroundPanel2(parent, name);
    if (className == "COnOffButtonImages")
        return new COnOffButtonImages(parent, name);
    if (className == "CDialHighPrecision")
        return new CDialHighPrecision(parent, name);
    if (className == "CEditSlider")
        return new CEditSlider(parent, name);
    if (className == "CEditDigit")
        return new CEditDigit(parent, name);
    if (className == "CShowDigit")
        return new CShowDigit(parent, name);
    if (className == "CButtonGroup")
        return new CButtonGroup(parent, name);
    if (className == "CRadioButtonImages")
        return new CRadioButtonImages(parent, name);
    if (className == "CFaderTune")
        return new CFaderTune(parent, name);
    if (className == "CFaderImages")
        return new CFaderImages(parent, name);
    if (className == "CPitchGraph")
        return new CPitchGraph(parent, name);
    if (className == "CAutoDopplerField")
        return new CAutoDopplerField(parent, name);
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// "left top right bottom" as a rectangle; null for another text.
QRect rectangleOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return {};
    return QRect(QPoint(parts[0].toInt(), parts[1].toInt()), QPoint(parts[2].toInt(), parts[3].toInt()));
}

QVariant convertedValue(const QMetaProperty& property, const QString& text)
{
    const QMetaType type = property.metaType();
    if (type == QMetaType::fromType<QPixmap>())
        return NS_Utilities::loadPixmap(text);
    if (type == QMetaType::fromType<QRect>())
        return rectangleOf(text);
    if (type == QMetaType::fromType<QColor>())
        return QColor(text);
    if (type == QMetaType::fromType<bool>())
        return text == QLatin1String("true");
    bool number = false;
    const int value = text.toInt(&number);
    if ((property.isEnumType() || type == QMetaType::fromType<int>()) && number)
        return value;
    return text;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

AutoDoppler::AutoDoppler(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kEffectType, QSize(kWidth, kHeight), kFlags)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    setFocusPolicy(Qt::ClickFocus);
    composeBackground();
    buildWidgets();
    placeWidgets();
    languageChange();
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

// The window's picture with the captions printed on it, made once: children paint over it.
void AutoDoppler::composeBackground()
{
    QPixmap picture = NS_Utilities::loadPixmap(QStringLiteral("atdp_bak_all.png"));
    if (picture.isNull()) {
        picture = QPixmap(kWidth, kHeight);
        picture.fill(QColor(40, 48, 64));
    }
    QPainter painter(&picture);
    // The field draws its own readouts over the picture's title band: the band is cleared so that
    // they do not run into the picture's title.
    painter.fillRect(kTitleBand, QColor(picture.toImage().pixel(kTitleBand.bottomLeft() + QPoint(4, 6))));
    painter.setFont(font());
    painter.setPen(kCaptionColour);
    for (const SCaptionRow& row : kCaptions)
        painter.drawText(row.x, row.y, QString::fromLatin1(row.text));
    painter.end();
    CachedBackground::setWindowPicture(this, picture);
}

void AutoDoppler::buildWidgets()
{
    for (const SWidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        m_widgets.insert(QString::fromLatin1(row.name), createWidget(QByteArray(row.className), parent, row.name));
    }
    for (const char* name : {"FITButton", "TimeCodeButtonStart", "TimeCodeButtonTransit", "TimeCodeButtonEnd"})
        formWidget<COnOffButtonImages>(QString::fromLatin1(name))->setToggleButton(false);
}

void AutoDoppler::placeWidgets()
{
    for (const SWidgetRow& row : kWidgets)
        m_widgets.value(QString::fromLatin1(row.name))->setGeometry(row.x, row.y, row.width, row.height);
}

void AutoDoppler::languageChange()
{
    setWindowTitle(tr("Auto Doppler"));
    m_refused.clear();
    for (const SPropertyRow& row : kProperties)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
    for (QWidget* widget : std::as_const(m_widgets)) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(QString());
    }
    composeFaderStrips();
}

// Writes one table value converted to the property's type; pictures are loaded by file name.
void AutoDoppler::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    if (QByteArray(property) == "foreground") {
        setTextColour(widget, QColor(text));
        return;
    }
    if (QByteArray(property) == "range") {
        const QStringList bounds = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (auto* dial = qobject_cast<Qt3Dial*>(widget); dial != nullptr && bounds.size() == 2) {
            dial->setRange(bounds[0].toInt(), bounds[1].toInt());
            return;
        }
    }
    const int index = widget->metaObject()->indexOfProperty(property);
    if (index >= 0) {
        const QMetaProperty meta = widget->metaObject()->property(index);
        if (meta.write(widget, convertedValue(meta, text)))
            return;
    }
    m_refused.append(widget->objectName() + QLatin1Char('.') + QString::fromLatin1(property));
    qCWarning(lcAutoDoppler) << "property not set:" << widget->objectName() << property << text;
}

// The host's fader pictures hold the knob alone: the frames of each fader are made from it.
void AutoDoppler::composeFaderStrips()
{
    for (const auto& [name, count] : kFaderFrames) {
        auto* fader = formWidget<CFaderImages>(QString::fromLatin1(name));
        fader->setThumbImage(
            FaderStrip::compose(fader->thumbImage(), fader->size(), fader->slider(), fader->sliderRange(), count));
        fader->update();
    }
}

void AutoDoppler::connectForm()
{
    connect(formWidget<CComboBoxImages>(QStringLiteral("cComboBoxImages_SpeedUnit")), &CComboBoxImages::changed, this,
            &AutoDoppler::comboChanged);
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
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TCTrig")), &Qt3ToolButton::stateChanged, this,
            &AutoDoppler::updateStartTimeOrTrigger);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonStart")), &QAbstractButton::clicked, this,
            &AutoDoppler::captureStartTime);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonTransit")), &QAbstractButton::clicked, this,
            &AutoDoppler::captureTransitTime);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("TimeCodeButtonEnd")), &QAbstractButton::clicked, this,
            &AutoDoppler::captureEndTime);
    auto* zoom = formWidget<CFaderImages>(QStringLiteral("cFaderImages_ZOOM"));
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
    speed->setValueLookupFunc(&AutoDoppler::speedTextKmh);
    speed->setValueSetupFunc(&AutoDoppler::speedValueKmh);
    auto* doppler = formWidget<COnOffButtonImages>(QStringLiteral("DopplerButton"));
    doppler->setErasePixmap(doppler->image().copy(0, 2 * doppler->height(), doppler->width(), doppler->height()));
}

void AutoDoppler::watch(const QString& address, int channel, const char* slot)
{
    createNotifier(memoryAPI(), this, address, channel, slot);
}

void AutoDoppler::setUpForUnit()
{
    TMemAPIBasic* api = memoryAPI();
    m_binding.attachToCurrentUnit(api);
    m_busy = false;
    currentTimeChanged(0);
    createCurrentTimeNotifier(api, this, SLOT(currentTimeChanged(int)));
    automationChanged();
    watch(QStringLiteral("00kSetupTimeReference/kTimeReference"), 0, SLOT(automationChanged()));
    connect(api, &TMemAPIBasic::onlineStateChanged, this, &AutoDoppler::automationChanged);
    timeRefFramesChanged();
    watch(QStringLiteral("00kSetupTimeReference/kTimeRefFrames"), 0, SLOT(timeRefFramesChanged()));
    watchTimes();
    watchSurround();
    callPitchGraph();
    watch(effectAddress(2), effectUnitId(), SLOT(callPitchGraph()));
    callSetSpeed();
    watch(effectAddress(1), effectUnitId(), SLOT(callSetSpeed()));
    field()->zoomFitAct();
    callAutodopplerField();
    for (int number : kPathParameters)
        watch(effectAddress(number), effectUnitId(), SLOT(callAutodopplerField()));
    watch(QStringLiteral("00kSetupTimeReference/kTimeRefFrames"), 0, SLOT(callAutodopplerField()));
}

void AutoDoppler::watchTimes()
{
    const std::pair<int, const char*> watchers[] = {
        {17, SLOT(startTimeOrTriggerChanged())}, {18, SLOT(startTimeOrTriggerChanged())},
        {19, SLOT(transitTimeChanged())},        {20, SLOT(transitTimeChanged())},
        {21, SLOT(endTimeChanged())},            {22, SLOT(endTimeChanged())},
    };
    for (const auto& [number, slot] : watchers)
        watch(effectAddress(number), effectUnitId(), slot);
}

void AutoDoppler::watchSurround()
{
    m_surroundMode = createNotifier(memoryAPI(), this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0,
                                    SLOT(surroundModeChanged()));
    surroundModeChanged();
    for (int bus = 0; bus < 8; ++bus) {
        const QString prefix = QStringLiteral("%1").arg(bus, 2, 16, QLatin1Char('0')).toUpper();
        for (const char* assign : {"kSurr31BusAssign", "kSurr51BusAssign", "kSurr61BusAssign"}) {
            watch(prefix + QStringLiteral("kSetupSurrBusAssign/") + QLatin1String(assign), 0,
                  SLOT(surroundModeChanged()));
        }
    }
}

// The uncover of a refresh shows every child: the rear controls follow the mode again.
void AutoDoppler::refreshWhileWorking()
{
    surroundModeChanged();
}

void AutoDoppler::comboChanged()
{
    const int item = formWidget<CComboBoxImages>(QStringLiteral("cComboBoxImages_SpeedUnit"))->currentItem();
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
    if (memoryAPI() == nullptr || m_surroundMode.isNull())
        return;
    const int value = m_surroundMode->value();
    formWidget<CSurroundPanel2>(QStringLiteral("SurroundPanel"))->changeSurroundMode(value);
    if (value < 0 || value > kRearSurroundMode)
        return;
    for (const char* name : kRearControls)
        formWidget(QString::fromLatin1(name))->setVisible(value == kRearSurroundMode);
}

void AutoDoppler::automationChanged()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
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
    field()->recalculate();
    pitchGraph()->calculatePitch();
}

void AutoDoppler::callSetSpeed()
{
    field()->calcPoints();
    field()->setTimeCode();
    pitchGraph()->calculatePitch();
}
