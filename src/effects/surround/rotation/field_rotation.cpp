/*
 * Builds the field-rotation editor from tabled form rows, then wires its step buttons, speed
 * faders, step field and edit-target group to the editor's slots and to the scope. The constructor
 * builds the form before any widget lookup, then sets up the buttons, background, texts and
 * connections in that order. The step buttons move the value fields by one within fixed maxima,
 * and the degree step sets the steps of the degree field, the scope and the preview. The index of
 * the checked edit button selects one column of parameter numbers, to which the target-dependent
 * widgets are re-bound before the degree field is bound or locked.
 */
#include "effects/surround/rotation/field_rotation.h"

#include "effects/surround/doppler/fader_strip.h"
#include "effects/surround/rotation/frot_field_scope.h"
#include "effects/surround/rotation/frot_preview.h"
#include "effects/surround/rotation/frot_value_texts.h"
#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/buttons/button_group.h"
#include "widgets/controls/buttons/circle_button.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/displays/indicator.h"

#include <QAbstractButton>
#include <QLoggingCategory>

// Category of the warning for offset button sections that offsetButtonSlot has no case for.
Q_LOGGING_CATEGORY(lcFieldRotation, "calvan.effects.rotation.window")

namespace {

// Factories for the two custom widget classes the form rows name, so the form build can create the
// scope and the preview by class name.
constexpr FormWidgetMaker kOwnMakers[] = {
    {"CFrotFieldScope", makeFormWidget<CFrotFieldScope>},
    {"CFrotPreview", makeFormWidget<CFrotPreview>},
};

constexpr FormWidgetRow kWidgets[] = {
#include "effects/surround/rotation/field_rotation_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "effects/surround/rotation/field_rotation_properties.inc"
};

constexpr SurroundCaptionRow kCaptions[] = {
#include "effects/surround/rotation/field_rotation_captions.inc"
};

// The speed faders with their read-outs.
constexpr std::pair<const char*, const char*> kSpeedFaders[] = {
    {"radiusSpSlider", "radiusSpIndicator"},
    {"rratioSpSlider", "rratioSpIndicator"},
    {"offsetSpSlider", "offsetSpIndicator"},
    {"degreeSpSlider", "degreeSpIndicator"},
};
// Frame count each speed fader's picture strip is composed with in languageChange.
constexpr int kSpeedFrames = 128;

// The addresses each edit target gives the re-bound widgets.
struct SEditTarget {
    const char* widget;
    int numbers[3];
};
// For each widget, the parameter numbers of edit modes 0, 1 and 2, indexed by mode in
// editKeyChangeSlot; with key 1 chosen, radiusEdit follows the address of parameter 12.
constexpr SEditTarget kEditTargets[] = {
    {"radiusButton", {5, 12, 13}}, {"radiusEdit", {5, 12, 13}}, {"rratioButton", {6, 16, 17}},
    {"rratioEdit", {6, 16, 17}},   {"offsetHEdit", {7, 20, 24}}, {"offsetVEdit", {8, 21, 25}},
};
// For each mode, the horizontal and vertical offset parameter numbers that are joined into the
// offset button's refer list; they match the numbers of offsetHEdit and offsetVEdit above.
constexpr int kOffsetReferNumbers[3][2] = {{7, 8}, {20, 21}, {24, 25}};
// The order of these buttons gives the edit mode: the index of the first checked one becomes the
// mode.
constexpr const char* kEditButtons[] = {"btnEdit", "btnKey1", "btnKey2"};
constexpr const char* kRatioFields[] = {"rratioEdit", "rratioKey1Edit", "rratioKey2Edit"};
// Controls whose visibility showSurroundMode sets from the surround panel's mode.
constexpr const char* kRearControls[] = {"surrLinkButton", "divRDial", "divREdit"};

const char* const kFont = "Ostrel Dot Font 1";
constexpr QRect kTitleBand(0, 0, 312, 22);
const char* const kFieldText = "#aec7ff";
const char* const kKeyFieldText = "#000000";
// Upper bounds that stepField applies to the radius, ratio and offset fields; the lower bound is
// always 0.
constexpr int kRadiusEditMaximum = 62;
constexpr int kRatioEditMaximum = 18;
constexpr int kOffsetEditMaximum = 126;
// Range offset of the degree field in key 2.
constexpr int kKeyTwoDegree = 360;

} // namespace

FieldRotation::FieldRotation(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CSurroundEffectEditor(parent, name, flags, kEffectType, QSize(kWidth, kHeight), kFlags, kOwnMakers)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    // Every later formWidget lookup in the constructor needs the widgets this build creates.
    form().build(kWidgets);
    setUpButtons();
    // A read-out's geometry is also the origin it follows its fader's knob from.
    for (const auto& [fader, indicator] : kSpeedFaders) {
        auto* readout = formWidget<CIndicator>(QString::fromLatin1(indicator));
        readout->setGeometry(readout->geometry());
    }
    // The scope's round room covers the picture's title band.
    setCaptionedBackground(formWidget(QStringLiteral("frame3")), QStringLiteral("frot_bak_all.png"), kTitleBand,
                           kCaptions);
    // Applies the property rows and composes the fader pictures, so it must follow the build.
    languageChange();
    // Wiring comes after setUpButtons, so the initial setOn of the view button and the checking of
    // btnEdit reach none of the slots connected here.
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

void FieldRotation::setUpButtons()
{
    formWidget(QStringLiteral("frame3"))->setFocusPolicy(Qt::ClickFocus);
    // Mouse tracking lets these buttons see the pointer without a button held; with toggling off
    // and auto-repeat on, a held section fires again and again, one step each time.
    for (const char* name : {"radiusButton", "rratioButton", "degreeButton", "offsetButton"}) {
        auto* button = formWidget<CCircleButton>(QString::fromLatin1(name));
        button->setMouseTracking(true);
        button->setToggleButton(false);
        button->setAutoRepeat(true);
    }
    // The view button starts on; its toggled signal later switches the scope's speaker view.
    auto* view = formWidget<COnOffButtonImages>(QStringLiteral("viewButton"));
    view->setToggleButton(true);
    view->setOn(true);
    // Edit target current values, matching the initial m_editMode of 0.
    formWidget<QAbstractButton>(QStringLiteral("btnEdit"))->setChecked(true);
}

void FieldRotation::languageChange()
{
    setWindowTitle(tr("Field Rotation"));
    applyFormProperties(kProperties);
    // Recomposes each speed fader's picture strip with kSpeedFrames frames.
    for (const auto& [fader, indicator] : kSpeedFaders)
        FaderStrip::composeOnto(*formWidget<CFaderImages>(QString::fromLatin1(fader)), kSpeedFrames);
}

void FieldRotation::connectForm()
{
    // Each circular button sends its section number to its own slot, which maps it to a field
    // step.
    const std::pair<const char*, void (FieldRotation::*)(int)> steppers[] = {
        {"radiusButton", &FieldRotation::radiusButtonSlot},
        {"rratioButton", &FieldRotation::rratioButtonSlot},
        {"degreeButton", &FieldRotation::degreeButtonSlot},
        {"offsetButton", &FieldRotation::offsetButtonSlot},
    };
    for (const auto& [name, slot] : steppers)
        connect(formWidget<CCircleButton>(QString::fromLatin1(name)), &CCircleButton::buttonChanged, this, slot);
    // Hovering a step button makes the scope draw the matching guide of the field.
    CFrotFieldScope* field = scope();
    connect(formWidget<CCircleButton>(QStringLiteral("radiusButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverRadiBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("degreeButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverDegBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("rratioButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverRRatBtnSlot);
    connect(formWidget<CCircleButton>(QStringLiteral("offsetButton")), &CCircleButton::mouseOn, field,
            &CFrotFieldScope::mOverOffsBtnSlot);
    // The offset button's direction signal picks which of the scope's two offset guide lines is
    // drawn bright.
    connect(formWidget<CCircleButton>(QStringLiteral("offsetButton")), &CCircleButton::changeDirt, field,
            &CFrotFieldScope::setOffsetDirt);
    connect(formWidget<CEditSlider>(QStringLiteral("stepEdit")), &CEditSlider::valueChanged, this,
            &FieldRotation::stepEditValueChangeSlot);
    connect(formWidget<CButtonGroup>(QStringLiteral("btnGrpEditKey")), &ButtonGroup::clicked, this,
            &FieldRotation::editKeyChangeSlot);
    connect(formWidget<COnOffButtonImages>(QStringLiteral("viewButton")), &QAbstractButton::toggled, field,
            &CFrotFieldScope::virtSpViewChg);
    // Each speed fader drives its read-out: hovering and pressing switch the read-out's display,
    // and the value and knob position follow the fader.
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
    // Chains the tab order through consecutive pairs: nine names give eight setTabOrder calls.
    const char* const tabOrder[] = {"distanceDial", "rratioEdit", "radiusEdit", "stepDial", "degreeEdit",
                                    "stepEdit",     "offsetHEdit", "offsetVEdit", "distanceEdit"};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(formWidget(QString::fromLatin1(tabOrder[i - 1])), formWidget(QString::fromLatin1(tabOrder[i])));
}

void FieldRotation::initEditor()
{
    // Each field gets a text function and its counterpart from FrotValueTexts, so the shown text
    // and the stored value convert both ways.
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
    // The read-outs format their values with the speed text.
    for (const auto& [fader, indicator] : kSpeedFaders)
        formWidget<CIndicator>(QString::fromLatin1(indicator))->setValueLookupFunc(&FrotValueTexts::speedText);
}

void FieldRotation::setUpForUnit()
{
    // Later surround mode changes re-run surroundModeChanged; the call that follows applies the
    // current mode at once, and its argument is unused.
    watchSurroundMode(SLOT(surroundModeChanged(int)));
    surroundModeChanged(0);
    // Pushes the step field's present value to the degree field, the scope and the preview; the
    // argument is ignored there.
    stepEditValueChangeSlot(0);
}

// The uncover of a refresh shows every child: the rear controls follow the mode again.
void FieldRotation::refreshWhileWorking()
{
    surroundModeChanged(0);
}

void FieldRotation::surroundModeChanged(int)
{
    // The scope gets a mode only when showSurroundMode returns one.
    if (const std::optional<int> mode = showSurroundMode(QStringLiteral("surroundPanel"), kRearControls))
        scope()->setSurrMode(*mode);
}

// Section 1 raises, section 2 lowers the field's value within 0..maximum.
void FieldRotation::stepField(const char* name, int section, int maximum)
{
    // Sections other than 1 and 2 change nothing; radiusEdit at 62 with section 1 stays 62, and at
    // 0 with section 2 stays 0.
    auto* field = formWidget<CEditSlider>(QString::fromLatin1(name));
    const int value = field->value();
    if (section == 1)
        field->setValue(std::min(value + 1, maximum));
    else if (section == 2)
        field->setValue(std::max(value - 1, 0));
}

void FieldRotation::radiusButtonSlot(int section)
{
    stepField("radiusEdit", section, kRadiusEditMaximum);
}

void FieldRotation::rratioButtonSlot(int section)
{
    stepField("rratioEdit", section, kRatioEditMaximum);
}

void FieldRotation::degreeButtonSlot(int section)
{
    // A step of 0 leaves the degree unchanged, as does any section other than 1 and 2.
    const int step = FrotValueTexts::degreeStep(formWidget<CEditSlider>(QStringLiteral("stepEdit"))->value());
    if (step == 0)
        return;
    if (section != 1 && section != 2)
        return;
    auto* degree = formWidget<CEditSlider>(QStringLiteral("degreeEdit"));
    // stepDegree computes the new degree from the old one, the section and the step.
    degree->setValue(FrotValueTexts::stepDegree(degree->value(), section, step));
}

void FieldRotation::offsetButtonSlot(int section)
{
    // Sections 1 and 2 raise and lower the vertical offset, 3 lowers and 4 raises the horizontal
    // one.
    switch (section) {
    case 1:
        stepField("offsetVEdit", 1, kOffsetEditMaximum);
        break;
    case 2:
        stepField("offsetVEdit", 2, kOffsetEditMaximum);
        break;
    case 3:
        stepField("offsetHEdit", 2, kOffsetEditMaximum);
        break;
    case 4:
        stepField("offsetHEdit", 1, kOffsetEditMaximum);
        break;
    default:
        qCWarning(lcFieldRotation) << "FieldRotation::offsetButtonSlot(int): Not implemented yet";
        break;
    }
}

void FieldRotation::stepEditValueChangeSlot(int)
{
    // The slot's argument is ignored and the index is read from the step field, so the slot can be
    // called with 0 to push the current step.
    const int index = formWidget<CEditSlider>(QStringLiteral("stepEdit"))->value();
    const int step = FrotValueTexts::degreeStep(index);
    // An index whose step is 0 leaves the degree field, the scope and the preview at their old
    // steps.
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
    // Widgets that are not memory proxies are left as they are.
    auto* proxy = dynamic_cast<TMemProxy*>(widget);
    if (proxy == nullptr)
        return;
    // Detaches first, then sets the new address and binds the proxies again for this effect unit,
    // so the widget follows the new parameter only.
    proxy->detach();
    proxy->setNamedAddress(address);
    memoryAPI()->bindMemoryProxies(widget, effectUnitId());
}

void FieldRotation::editKeyChangeSlot(int)
{
    // Without a memory API nothing is re-bound and the edit mode stays as it was.
    if (memoryAPI() == nullptr)
        return;
    int mode = -1;
    // The first checked edit button gives the mode; with none checked nothing changes.
    for (int i = 0; i < 3 && mode < 0; ++i) {
        if (formWidget<QAbstractButton>(QString::fromLatin1(kEditButtons[i]))->isChecked())
            mode = i;
    }
    if (mode < 0)
        return;
    m_editMode = mode;
    // The scope re-reads its shown values for the new mode.
    scope()->setEditMode(mode);
    // Mode 2, for example, binds offsetHEdit to parameter 24 and offsetVEdit to 25.
    for (const SEditTarget& target : kEditTargets)
        rebind(formWidget(QString::fromLatin1(target.widget)), effectAddress(target.numbers[mode]));
    auto* offset = formWidget<CCircleButton>(QStringLiteral("offsetButton"));
    // The refer list is two addresses joined by ';', the horizontal offset then the vertical one;
    // for key 1 these are parameters 20 and 21.
    offset->setReferNamedAddressList(effectAddress(kOffsetReferNumbers[mode][0]) + QLatin1Char(';')
                                     + effectAddress(kOffsetReferNumbers[mode][1]));
    // Whatever the mode, the offset button is bound to the same fixed address.
    rebind(offset, QStringLiteral("FEkEffect/"));
    rebindDegree(mode);
}

// In the key targets the degree reads 0 (key 1) or 360 (key 2) in black and cannot be edited.
void FieldRotation::rebindDegree(int mode)
{
    auto* degree = formWidget<CEditSlider>(QStringLiteral("degreeEdit"));
    auto* button = formWidget(QStringLiteral("degreeButton"));
    // The foreground follows the mode: the field colour for current values, black for the keys.
    form().applyProperty(degree, "foreground", QString::fromLatin1(mode == 0 ? kFieldText : kKeyFieldText));
    if (mode == 0) {
        // Only the current values bind the degree field, to parameter 1, with no range offset.
        degree->setRangeOffset(0);
        rebind(degree, effectAddress(1));
    } else {
        // In the key modes the field follows no parameter; the offset is set before the value 0 so
        // the value is shown with the key's offset.
        rebind(degree, QString());
        degree->setRangeOffset(mode == 1 ? 0 : kKeyTwoDegree);
        degree->setValue(0);
    }
    // The field and its step button are both disabled in the key modes, so neither can change the
    // degree there.
    degree->setEnabled(mode == 0);
    button->setEnabled(mode == 0);
}
