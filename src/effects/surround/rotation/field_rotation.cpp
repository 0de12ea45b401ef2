#include "effects/surround/rotation/field_rotation.h"

#include "effects/surround/doppler/fader_strip.h"
#include "effects/surround/rotation/frot_field_scope.h"
#include "effects/surround/rotation/frot_preview.h"
#include "effects/surround/rotation/frot_value_texts.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "shell/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/button_group.h"
#include "widgets/controls/circle_button.h"
#include "widgets/controls/dial_high_precision.h"
#include "widgets/qt3_dial.h"
#include "widgets/controls/edit_pan.h"
#include "widgets/controls/fader_images.h"
#include "widgets/controls/indicator.h"
#include "widgets/controls/radio_button_images.h"
#include "widgets/controls/surround_panel2.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QPainter>

Q_LOGGING_CATEGORY(lcFieldRotation, "calvan.effects.rotation.window")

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
#include "effects/surround/rotation/field_rotation_widgets.inc"
};

constexpr SPropertyRow kProperties[] = {
#include "effects/surround/rotation/field_rotation_properties.inc"
};

constexpr SCaptionRow kCaptions[] = {
#include "effects/surround/rotation/field_rotation_captions.inc"
};

// The speed faders with their read-outs.
constexpr std::pair<const char*, const char*> kSpeedFaders[] = {
    {"radiusSpSlider", "radiusSpIndicator"},
    {"rratioSpSlider", "rratioSpIndicator"},
    {"offsetSpSlider", "offsetSpIndicator"},
    {"degreeSpSlider", "degreeSpIndicator"},
};
constexpr int kSpeedFrames = 128;

// The addresses each edit target gives the re-bound widgets.
struct SEditTarget {
    const char* widget;
    int numbers[3];
};
constexpr SEditTarget kEditTargets[] = {
    {"radiusButton", {5, 12, 13}}, {"radiusEdit", {5, 12, 13}}, {"rratioButton", {6, 16, 17}},
    {"rratioEdit", {6, 16, 17}},   {"offsetHEdit", {7, 20, 24}}, {"offsetVEdit", {8, 21, 25}},
};
constexpr int kOffsetReferNumbers[3][2] = {{7, 8}, {20, 21}, {24, 25}};
constexpr const char* kEditButtons[] = {"btnEdit", "btnKey1", "btnKey2"};
constexpr const char* kRatioFields[] = {"rratioEdit", "rratioKey1Edit", "rratioKey2Edit"};
constexpr const char* kRearControls[] = {"surrLinkButton", "divRDial", "divREdit"};

const char* const kFont = "Ostrel Dot Font 1";
constexpr QRect kTitleBand(0, 0, 312, 22);
const QColor kCaptionColour(174, 199, 255);
const QColor kFieldText(174, 199, 255);
constexpr int kRearSurroundMode = 3;
constexpr int kMaxRadius = 62;
constexpr int kMaxRatio = 18;
constexpr int kMaxOffset = 126;
constexpr int kKeyTwoDegree = 360;

QString effectAddress(int number)
{
    return QStringLiteral("FEkEffect/kEffectParam%1").arg(number);
}

QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "CFrotFieldScope")
        return new CFrotFieldScope(parent, name);
    if (className == "CFrotPreview")
        return new CFrotPreview(parent, name);
    if (className == "COnOffButtonImages")
        return new COnOffButtonImages(parent, name);
    if (className == "CCircleButton")
        return new CCircleButton(parent, name);
    if (className == "CButtonGroup")
        return new CButtonGroup(parent, name);
    if (className == "CRadioButtonImages")
        return new CRadioButtonImages(parent, name);
    if (className == "CEditSlider")
        return new CEditSlider(parent, name);
    if (className == "CEditPan")
        return new CEditPan(parent, name);
    if (className == "CFaderImages")
        return new CFaderImages(parent, name);
    if (className == "CIndicator")
        return new CIndicator(parent);
    if (className == "CDialHighPrecision")
        return new CDialHighPrecision(parent, name);
    if (className == "CSurroundPanel2")
        return new CSurroundPanel2(parent, name);
    return new QFrame(parent);
}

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

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    if (role == QPalette::WindowText)
        palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
    if (role == QPalette::Window)
        widget->setAutoFillBackground(true);
}

} // namespace

FieldRotation::FieldRotation(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kEffectType, QSize(kWidth, kHeight), kFlags)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    buildWidgets();
    placeWidgets();
    composeBackground();
    languageChange();
    connectForm();
    finishConstruction(name);
}

FieldRotation::~FieldRotation() = default;

CFrotFieldScope* FieldRotation::scope() const
{
    return formWidget<CFrotFieldScope>(QStringLiteral("fieldScope"));
}

CFrotPreview* FieldRotation::preview() const
{
    return formWidget<CFrotPreview>(QStringLiteral("prevScope"));
}

void FieldRotation::buildWidgets()
{
    for (const SWidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        QWidget* widget = createWidget(QByteArray(row.className), parent, row.name);
        widget->setObjectName(QString::fromLatin1(row.name));
        m_widgets.insert(QString::fromLatin1(row.name), widget);
    }
    formWidget(QStringLiteral("frame3"))->setFocusPolicy(Qt::ClickFocus);
    for (const char* name : {"radiusButton", "rratioButton", "degreeButton", "offsetButton"}) {
        auto* button = formWidget<CCircleButton>(QString::fromLatin1(name));
        button->setMouseTracking(true);
        button->setToggleButton(false);
        button->setAutoRepeat(true);
    }
    auto* view = formWidget<COnOffButtonImages>(QStringLiteral("viewButton"));
    view->setToggleButton(true);
    view->setOn(true);
    formWidget<QAbstractButton>(QStringLiteral("btnEdit"))->setChecked(true);
}

void FieldRotation::placeWidgets()
{
    for (const SWidgetRow& row : kWidgets) {
        QWidget* widget = m_widgets.value(QString::fromLatin1(row.name));
        // A read-out's geometry is also the origin it follows its fader's knob from.
        if (auto* readout = qobject_cast<CIndicator*>(widget))
            readout->setGeometry(row.x, row.y, row.width, row.height);
        else
            widget->setGeometry(row.x, row.y, row.width, row.height);
    }
}

// The window's picture with the captions printed on it, made once: children paint over it.
void FieldRotation::composeBackground()
{
    QPixmap picture = NS_Utilities::loadPixmap(QStringLiteral("frot_bak_all.png"));
    if (picture.isNull()) {
        picture = QPixmap(kWidth, kHeight);
        picture.fill(QColor(40, 48, 64));
    }
    QPainter painter(&picture);
    // The scope's round room covers the picture's title band: the band is cleared so that no cut
    // title shows in the scope's corners.
    painter.fillRect(kTitleBand, QColor(picture.toImage().pixel(kTitleBand.bottomLeft() + QPoint(4, 6))));
    painter.setFont(font());
    painter.setPen(kCaptionColour);
    for (const SCaptionRow& row : kCaptions)
        painter.drawText(row.x, row.y, QString::fromLatin1(row.text));
    painter.end();
    CachedBackground::setWindowPicture(formWidget(QStringLiteral("frame3")), picture);
}

void FieldRotation::languageChange()
{
    setWindowTitle(tr("Field Rotation"));
    m_refused.clear();
    for (const SPropertyRow& row : kProperties) {
        if (QByteArray(row.property) == "backgroundPicture")
            continue; // composed with the captions once, in composeBackground()
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
    }
    for (QWidget* widget : std::as_const(m_widgets)) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(QString());
    }
    composeFaderStrips();
}

void FieldRotation::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    const QByteArray key(property);
    if (key == "foreground" || key == "background") {
        setColour(widget, key == "foreground" ? QPalette::WindowText : QPalette::Window, QColor(text));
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
    qCWarning(lcFieldRotation) << "property not set:" << widget->objectName() << property << text;
}

// The host's fader pictures hold the knob alone: the frames of each fader are made from it.
void FieldRotation::composeFaderStrips()
{
    for (const auto& [name, indicator] : kSpeedFaders) {
        auto* fader = formWidget<CFaderImages>(QString::fromLatin1(name));
        fader->setThumbImage(FaderStrip::compose(fader->thumbImage(), fader->size(), fader->slider(),
                                                 fader->sliderRange(), kSpeedFrames));
        fader->update();
    }
}

void FieldRotation::connectForm()
{
    const std::pair<const char*, void (FieldRotation::*)(int)> steppers[] = {
        {"radiusButton", &FieldRotation::radiusButtonSlot},
        {"rratioButton", &FieldRotation::rratioButtonSlot},
        {"degreeButton", &FieldRotation::degreeButtonSlot},
        {"offsetButton", &FieldRotation::offsetButtonSlot},
    };
    for (const auto& [name, slot] : steppers)
        connect(formWidget<CCircleButton>(QString::fromLatin1(name)), &CCircleButton::buttonChanged, this, slot);
    CFrotFieldScope* field = scope();
    connect(formWidget<CCircleButton>(QStringLiteral("radiusButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverRadiBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("degreeButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverDegBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("rratioButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverRRatBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("offsetButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverOffsBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("offsetButton")), &CCircleButton::changeDirt, field,
            &CFrotFieldScope::setOffsetDirt);
    connect(formWidget<CEditSlider>(QStringLiteral("stepEdit")), &CEditSlider::valueChanged, this,
            &FieldRotation::stepEditValueChangeSlot);
    connect(formWidget<CButtonGroup>(QStringLiteral("btnGrpEditKey")), &ButtonGroup::clicked, this,
            &FieldRotation::editKeyChangeSlot);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("viewButton")), &QAbstractButton::toggled, field,
            &CFrotFieldScope::virtSpViewChg);
    for (const auto& [name, indicator] : kSpeedFaders) {
        auto* fader = formWidget<CFaderImages>(QString::fromLatin1(name));
        auto* readout = formWidget<CIndicator>(QString::fromLatin1(indicator));
        connect(fader, &CFaderImages::mouseEnter, readout, &CIndicator::absDisplayBegin);
        connect(fader, &CFaderImages::mouseLeave, readout, &CIndicator::absDisplayEnd);
        connect(fader, &CSlider::sliderPressed, readout, &CIndicator::altDisplayBegin);
        connect(fader, &CSlider::sliderReleased, readout, &CIndicator::altDisplayEnd);
        connect(fader, &CSlider::valueChanged, readout, &CIndicator::setValue);
        connect(fader, qOverload<const QPoint&>(&CFaderImages::sliderMoved), readout, &CIndicator::setPosition);
    }
    const char* const tabOrder[] = {"distanceDial", "rratioEdit", "radiusEdit", "stepDial", "degreeEdit",
                                    "stepEdit",     "offsetHEdit", "offsetVEdit", "distanceEdit"};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(formWidget(QString::fromLatin1(tabOrder[i - 1])), formWidget(QString::fromLatin1(tabOrder[i])));
}

void FieldRotation::initEditor()
{
    auto* step = formWidget<CEditSlider>(QStringLiteral("stepEdit"));
    step->setValueLookupFunc(&FrotValueTexts::stepText);
    step->setValueSetupFunc(&FrotValueTexts::stepValue);
    auto* distance = formWidget<CEditSlider>(QStringLiteral("distanceEdit"));
    distance->setValueLookupFunc(&FrotValueTexts::distanceText);
    distance->setValueSetupFunc(&FrotValueTexts::distanceValue);
    for (const char* name : kRatioFields) {
        auto* field = formWidget<CEditSlider>(QString::fromLatin1(name));
        field->setValueLookupFunc(&FrotValueTexts::ratioText);
        field->setValueSetupFunc(&FrotValueTexts::ratioValue);
    }
    for (const auto& [fader, indicator] : kSpeedFaders)
        formWidget<CIndicator>(QString::fromLatin1(indicator))->setValueLookupFunc(&FrotValueTexts::speedText);
}

void FieldRotation::setUpForUnit()
{
    TMemAPIBasic* api = memoryAPI();
    m_surroundMode = createNotifier(api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0,
                                    SLOT(surroundModeChanged(int)));
    surroundModeChanged(0);
    for (int bus = 0; bus < 8; ++bus) {
        const QString prefix = QStringLiteral("%1").arg(bus, 2, 16, QLatin1Char('0')).toUpper();
        for (const char* assign : {"kSurr31BusAssign", "kSurr51BusAssign", "kSurr61BusAssign"}) {
            createNotifier(api, this, prefix + QStringLiteral("kSetupSurrBusAssign/") + QLatin1String(assign), 0,
                           SLOT(surroundModeChanged(int)));
        }
    }
    stepEditValueChangeSlot(0);
}

// The uncover of a refresh shows every child: the rear controls follow the mode again.
void FieldRotation::refreshWhileWorking()
{
    surroundModeChanged(0);
}

void FieldRotation::surroundModeChanged(int)
{
    if (memoryAPI() == nullptr || m_surroundMode.isNull())
        return;
    const int mode = m_surroundMode->value();
    formWidget<CSurroundPanel2>(QStringLiteral("surroundPanel"))->changeSurroundMode(mode);
    scope()->setSurrMode(mode);
    if (mode < 0 || mode > kRearSurroundMode)
        return;
    for (const char* name : kRearControls)
        formWidget(QString::fromLatin1(name))->setVisible(mode == kRearSurroundMode);
}

// Section 1 raises, section 2 lowers the field's value within 0..maximum.
void FieldRotation::stepField(const char* name, int section, int maximum)
{
    auto* field = formWidget<CEditSlider>(QString::fromLatin1(name));
    const int value = field->value();
    if (section == 1)
        field->setValue(std::min(value + 1, maximum));
    else if (section == 2)
        field->setValue(std::max(value - 1, 0));
}

void FieldRotation::radiusButtonSlot(int section)
{
    stepField("radiusEdit", section, kMaxRadius);
}

void FieldRotation::rratioButtonSlot(int section)
{
    stepField("rratioEdit", section, kMaxRatio);
}

void FieldRotation::degreeButtonSlot(int section)
{
    const int step = FrotValueTexts::degreeStep(formWidget<CEditSlider>(QStringLiteral("stepEdit"))->value());
    if (step == 0)
        return;
    if (section != 1 && section != 2)
        return;
    auto* degree = formWidget<CEditSlider>(QStringLiteral("degreeEdit"));
    degree->setValue(FrotValueTexts::stepDegree(degree->value(), section, step));
}

void FieldRotation::offsetButtonSlot(int section)
{
    switch (section) {
    case 1:
        stepField("offsetVEdit", 1, kMaxOffset);
        break;
    case 2:
        stepField("offsetVEdit", 2, kMaxOffset);
        break;
    case 3:
        stepField("offsetHEdit", 2, kMaxOffset);
        break;
    case 4:
        stepField("offsetHEdit", 1, kMaxOffset);
        break;
    default:
        qCWarning(lcFieldRotation) << "FieldRotation::offsetButtonSlot(int): Not implemented yet";
        break;
    }
}

void FieldRotation::stepEditValueChangeSlot(int)
{
    const int index = formWidget<CEditSlider>(QStringLiteral("stepEdit"))->value();
    const int step = FrotValueTexts::degreeStep(index);
    if (step == 0)
        return;
    auto* degree = formWidget<CEditSlider>(QStringLiteral("degreeEdit"));
    degree->setLineStep(step);
    degree->setPageStep(FrotValueTexts::degreePageStep(index));
    scope()->setDegreeStep(step);
    preview()->setDegreeStep(step);
}

void FieldRotation::rebind(QWidget* widget, const QString& address)
{
    auto* proxy = dynamic_cast<TMemProxy*>(widget);
    if (proxy == nullptr)
        return;
    proxy->detach();
    proxy->setNamedAddress(address);
    memoryAPI()->bindMemoryProxies(widget, effectUnitId());
}

void FieldRotation::editKeyChangeSlot(int)
{
    if (memoryAPI() == nullptr)
        return;
    int mode = -1;
    for (int i = 0; i < 3 && mode < 0; ++i) {
        if (formWidget<QAbstractButton>(QString::fromLatin1(kEditButtons[i]))->isChecked())
            mode = i;
    }
    if (mode < 0)
        return;
    m_editMode = mode;
    scope()->setEditMode(mode);
    for (const SEditTarget& target : kEditTargets)
        rebind(formWidget(QString::fromLatin1(target.widget)), effectAddress(target.numbers[mode]));
    auto* offset = formWidget<CCircleButton>(QStringLiteral("offsetButton"));
    offset->setReferNamedAddressList(effectAddress(kOffsetReferNumbers[mode][0]) + QLatin1Char(';')
                                     + effectAddress(kOffsetReferNumbers[mode][1]));
    rebind(offset, QStringLiteral("FEkEffect/"));
    rebindDegree(mode);
}

// In the key targets the degree reads 0 (key 1) or 360 (key 2) in black and cannot be edited.
void FieldRotation::rebindDegree(int mode)
{
    auto* degree = formWidget<CEditSlider>(QStringLiteral("degreeEdit"));
    auto* button = formWidget(QStringLiteral("degreeButton"));
    setColour(degree, QPalette::WindowText, mode == 0 ? kFieldText : QColor(0, 0, 0));
    if (mode == 0) {
        degree->setRangeOffset(0);
        rebind(degree, effectAddress(1));
    } else {
        rebind(degree, QString());
        degree->setRangeOffset(mode == 1 ? 0 : kKeyTwoDegree);
        degree->setValue(0);
    }
    degree->setEnabled(mode == 0);
    button->setEnabled(mode == 0);
}
