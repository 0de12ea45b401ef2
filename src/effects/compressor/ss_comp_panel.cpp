/*
 * Builds one front panel of the vintage compressor editors straight into the window from fixed
 * tables, then fills in its pictures and memory addresses. The constructor creates the widgets in
 * three passes (controls, the meter-button group, the meters) at the panel's vertical offset.
 * applyTexts then walks the lists filled there to set pictures, path prefixes and addresses. Names
 * get a suffix per variant, so the two channels' widgets are told apart. The editor reaches
 * buttons, meters and VU sources through the accessors, and connectLabels ties knob readouts to
 * labels.
 */
#include "effects/compressor/ss_comp_panel.h"

#include "effects/compressor/compressor_readout.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/button_group.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QLabel>

namespace {

enum EKind { Knob, Label, Switch };

// One row per control. tableIds holds the scale table for the first and for the second channel.
// parameter is the index within channel 1's effect parameters.
struct ControlRow {
    EKind kind;
    const char* name;
    int x, y, w, h;
    const char* pictures;
    int subImages;
    int tableIds[2];
    int parameter;
};

// The rows come from the included list. Their order is the order of m_controls, which applyTexts
// relies on when it indexes this table by widget position.
constexpr ControlRow kControls[] = {
#define SS_COMP_CONTROL(kind, name, x, y, w, h, pictures, subImages, table1, table2, parameter) \
    {kind, name, x, y, w, h, pictures, subImages, {table1, table2}, parameter},
#include "effects/compressor/ss_comp_controls.inc"
#undef SS_COMP_CONTROL
};

// The meter buttons: object name, pictures off, tracking and on.
struct ButtonRow {
    const char* name;
    const char* off;
    const char* down;
    const char* on;
};

// The row order matches ESelection and the group's button ids, so row i is the button for choice
// i.
constexpr ButtonRow kButtons[] = {
    {"sscmp_GRRadio", "SSCompGROff.png", "SSCompGRDown.png", "SSCompGROn.png"},
    {"sscmp_Push_10Radio", "SSCompPush-6Off.png", "SSCompPush-6Down.png", "SSCompPush-6On.png"},
    {"sscmp_Push_20Radio", "SSCompPush-16Off.png", "SSCompPush-16Down.png", "SSCompPush-16On.png"},
    {"sscmp_OffRadio", "SSCompOFFOff.png", "SSCompOFFDown.png", "SSCompOFFOn.png"},
};

// The meters of a side: object name, picture, sub-images, scale table.
struct MeterRow {
    const char* name;
    const char* picture;
    int subImages;
    int tableId;
};

// The row order is gain reduction, VU, off, which is what the index 0, 1 and 2 in grMeter, vuMeter
// and offMeter assume.
constexpr MeterRow kMeters[] = {
    {"sscmp_GRMeter", "sscmp_VU_gr.png", 41, 1100},
    {"sscmp_VUMeter", "sscmp_VU_on.png", 52, 1101},
    {"sscmp_OffMeter", "sscmp_VU_off.png", 1, 0},
};

const QString kImages = QStringLiteral("images/");
// Channel 2's parameters lie this many places after channel 1's.
constexpr int kChannel2Parameters = 7;
// The buttons are 29 pixels square and stacked 29 apart, so four of them fill the group's
// 116-pixel height.
constexpr int kButtonStep = 29;
const QRect kGroupPlace(478, 52, 29, 116);
const QSize kMeterSize(127, 43);

// Loads a picture by name from the images/ folder.
QPixmap picture(const char* name)
{
    return NS_Utilities::loadPixmap(QString::fromLatin1(name), &kImages);
}

} // namespace

CSSCompPanel::CSSCompPanel(QWidget* window, EVariant variant)
    : m_variant(variant)
{
    // Channel 2's panel is offset one panel height (200) down; channel 1 and stereo start at the
    // top.
    const int top = variant == kChannel2 ? kPanelHeight : 0;
    m_background = new QLabel(window);
    m_background->setObjectName(variant == kChannel2 ? QStringLiteral("background_2") : QStringLiteral("background"));
    m_background->setGeometry(0, top, 530, kPanelHeight);
    m_background->setScaledContents(true);
    // The background is created first, and Qt stacks later siblings above earlier ones, so the
    // controls, buttons and meters lie over it.
    buildControls(window, top);
    buildGroup(window, top);
    buildMeters(window, top);
}

// The name gets the variant's suffix. For example, "sscmp_GRRadio" on channel 2 becomes
// "sscmp_GRRadio_2"; the stereo form keeps the base name.
QString CSSCompPanel::nameOf(const char* base) const
{
    const QString name = QString::fromLatin1(base);
    switch (m_variant) {
    case kChannel1: return name + QStringLiteral("_1");
    case kChannel2: return name + QStringLiteral("_2");
    case kStereo: break;
    }
    return name;
}

// Only the stereo form names meters per side. For example, "sscmp_VUMeter" becomes
// "sscmp_VUMeter_L" for side 0 and "_R" for side 1.
QString CSSCompPanel::meterNameOf(const char* base, int side) const
{
    if (m_variant != kStereo)
        return nameOf(base);
    return QString::fromLatin1(base) + (side == 0 ? QStringLiteral("_L") : QStringLiteral("_R"));
}

void CSSCompPanel::buildControls(QWidget* window, int top)
{
    for (const ControlRow& row : kControls) {
        const QByteArray name = nameOf(row.name).toLatin1();
        QWidget* widget = nullptr;
        switch (row.kind) {
        case Knob: {
            auto* knob = new CDial(window, name.constData());
            knob->setImageLookup(true);
            knob->setnSubImages(row.subImages);
            // Channel 1 and the stereo form use the first table, and channel 2 uses the second.
            knob->setTableId(row.tableIds[m_variant == kChannel2 ? 1 : 0]);
            // Knobs and labels are collected in table order, and connectLabels pairs them in that
            // order.
            m_knobs.append(knob);
            widget = knob;
            break;
        }
        case Label: {
            auto* label = new CLabelDisplay(window, name.constData());
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, QColor(255, 255, 255));
            colours.setColor(QPalette::Window, QColor(0, 0, 0));
            label->setPalette(colours);
            label->setAutoFillBackground(true);
            label->setAlignment(Qt::AlignCenter);
            m_labels.append(label);
            widget = label;
            break;
        }
        case Switch: {
            auto* toggle = new CToggleControl(window, name.constData());
            toggle->setOperation(CToggleControlBase::VerticalSwitch);
            toggle->setAutoFillBackground(false);
            widget = toggle;
            break;
        }
        }
        widget->setGeometry(row.x, row.y + top, row.w, row.h);
        // m_controls receives one widget per table row, so index i here is row i of kControls.
        m_controls.append(widget);
    }
}

void CSSCompPanel::buildGroup(QWidget* window, int top)
{
    m_group = new ButtonGroup(window);
    m_group->setObjectName(m_variant == kChannel2 ? QStringLiteral("buttonGroup_2") : QStringLiteral("buttonGroup"));
    m_group->setGeometry(kGroupPlace.translated(0, top));
    m_group->setFrameShape(QFrame::NoFrame);
    m_group->setWindowTitle(QStringLiteral("buttonGroup3"));
    for (int i = 0; i < kSelections; ++i) {
        auto* button = new CRadioButton(m_group, qPrintable(nameOf(kButtons[i].name)));
        // Button i sits i steps down; for example, Push 20 (index 2) sits at y = 58 within the
        // group.
        button->move(0, i * kButtonStep);
        button->resize(kButtonStep, kButtonStep);
        // Inserting with id i lets group()->setButton(ESelection) select the matching button.
        m_group->insert(button, i);
        m_buttons[size_t(i)] = button;
    }
}

void CSSCompPanel::buildMeters(QWidget* window, int top)
{
    for (int side = 0; side < sides(); ++side) {
        // Two-channel panels put their single meter place at y 75 below the panel's top, which is
        // 275 for channel 2. The stereo form places left at 44 and right at 118.
        int y = 75 + top;
        if (m_variant == kStereo)
            y = side == 0 ? 44 : 118;
        for (size_t m = 0; m < std::size(kMeters); ++m) {
            auto* meter = new CPixmapMeter(window, qPrintable(meterNameOf(kMeters[m].name, side)));
            // All three meters of a side get the same rectangle; only one is made visible at a
            // time.
            meter->setGeometry(QRect(QPoint(329, y), kMeterSize));
            meter->setnSubImages(kMeters[m].subImages);
            meter->setSubDirection(CPixmapMeter::ColImages);
            meter->setMeterTableId(kMeters[m].tableId);
            meter->setFocusPolicy(Qt::NoFocus);
            m_meters[size_t(side)][m] = meter;
        }
    }
}

QString CSSCompPanel::vuSource(ESelection selection, int side) const
{
    // The stereo form takes its channel from the side, and the others take it from the variant.
    // Push 20 starts at source 3 and Push 10 at source 1. For example, Push 20 on channel 2 gives
    // kMeterVU4, and Push 10 on the stereo right side gives kMeterVU2.
    const int channel = m_variant == kStereo ? side : int(m_variant);
    const int first = selection == kPush20 ? 3 : 1;
    return QStringLiteral("FEkMeterEffectRaw/kMeterVU%1").arg(first + channel);
}

void CSSCompPanel::applyTexts()
{
    CachedBackground::setWindowPicture(
        m_background, picture(m_variant == kStereo ? "SSCompback_stereo.png" : "SSCompback_mono.png"));
    // Channel 2's parameter numbers are shifted; for example, a row with parameter 2 addresses
    // kEffectParam9 on channel 2.
    const int parameterShift = m_variant == kChannel2 ? kChannel2Parameters : 0;
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        // Indexing kControls by widget position is valid because buildControls appended one widget
        // per row, in order.
        const ControlRow& row = kControls[i];
        const QString address = QStringLiteral("FEkEffect/kEffectParam%1").arg(row.parameter + parameterShift);
        switch (row.kind) {
        case Knob: {
            auto* knob = static_cast<CDial*>(m_controls[i]);
            knob->setPathPrefix(kImages);
            knob->setImageList(QString::fromLatin1(row.pictures));
            knob->setNamedAddress(address);
            break;
        }
        // Labels get no address; their text comes from the knob they are connected to.
        case Label: break;
        case Switch: {
            auto* toggle = static_cast<CToggleControl*>(m_controls[i]);
            toggle->setPathPrefix(kImages);
            toggle->setImageList(QString::fromLatin1(row.pictures));
            toggle->setNamedAddress(address);
            break;
        }
        }
    }
    for (int i = 0; i < kSelections; ++i) {
        CRadioButton* button = m_buttons[size_t(i)];
        button->setOffState(picture(kButtons[i].off));
        button->setTrackingState(picture(kButtons[i].down));
        button->setOnState(picture(kButtons[i].on));
        // The text is emptied so only the state pictures show.
        button->setText(QString());
    }
    for (int side = 0; side < sides(); ++side) {
        for (size_t m = 0; m < std::size(kMeters); ++m) {
            CPixmapMeter* meter = m_meters[size_t(side)][m];
            meter->setPathPrefix(kImages);
            meter->setImageList(QString::fromLatin1(kMeters[m].picture));
            meter->setBoundList(QString());
            // The three meters of a side share one place, whatever size their pictures have.
            meter->setFixedSize(kMeterSize);
        }
        // Each side's gain-reduction meter gets kMeterGR1 or kMeterGR2, by channel or by stereo
        // side. VU meters get their address only when chosen.
        grMeter(side)->setNamedAddress(QStringLiteral("FEkMeterEffectRaw/kMeterGR%1").arg(
            (m_variant == kStereo ? side : int(m_variant)) + 1));
    }
}

void CSSCompPanel::connectLabels() const
{
    qsizetype label = 0;
    for (CDial* knob : m_knobs) {
        // Knobs whose name starts with "sscmp_ratio" get no label, so the next label goes to the
        // next knob. Once the labels run out, the remaining knobs are skipped.
        if (knob->objectName().startsWith(QLatin1String("sscmp_ratio")) || label >= m_labels.size())
            continue;
        CCompressorReadout::connect(knob, m_labels[label++], CCompressorReadout::kWindowType);
    }
}
