/*
 * Builds the selected-channel form from generated tables, in three stages. It creates the widgets
 * in construction order. languageChange() then writes the five section property tables and the
 * binding table. Finally the controls are put back into their designed boxes. After building, each
 * dial or fader named in the display table is wired to its value display, and the keys, choosers
 * and the invisible channel tracker are wired to the form's virtual action slots. bindToChannel()
 * sets the bound channel only after everything else is built; it can be called at any later time.
 */
#include "windows/selected_channel/selected_channel_form.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/buttons/button_group.h"
#include "widgets/controls/curves/comp_curve.h"
#include "widgets/controls/routing/composite_router.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/curves/eq_curve.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/curves/gate_curve.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/displays/state_display_widget.h"

#include <QTimer>

namespace {

// Pairs a control's object name with the object name of the display that shows the control's value
// as text.
struct DisplayRow {
    const char* control;
    const char* display;
};

constexpr FormWidgetRow kWidgets[] = {
#include "windows/selected_channel/selected_channel_widgets.inc"
};

constexpr FormPropertyRow kCentreProperties[] = {
#include "windows/selected_channel/selected_channel_centre_properties.inc"
};
constexpr FormPropertyRow kBottomProperties[] = {
#include "windows/selected_channel/selected_channel_bottom_properties.inc"
};
constexpr FormPropertyRow kMatrixProperties[] = {
#include "windows/selected_channel/selected_channel_matrix_properties.inc"
};
constexpr FormPropertyRow kTopProperties[] = {
#include "windows/selected_channel/selected_channel_top_properties.inc"
};
constexpr FormPropertyRow kFaderProperties[] = {
#include "windows/selected_channel/selected_channel_fader_properties.inc"
};
// In construction order of the sections: centre, bottom strip, matrix sends, top strip, fader panel.
constexpr std::span<const FormPropertyRow> kSectionProperties[] = {
    kCentreProperties, kBottomProperties, kMatrixProperties, kTopProperties, kFaderProperties,
};

// Applied after every section's property rows, so the bindings reach widgets whose other
// properties are already set.
constexpr FormPropertyRow kBindings[] = {
#include "windows/selected_channel/selected_channel_bindings.inc"
};

constexpr DisplayRow kDisplays[] = {
#include "windows/selected_channel/selected_channel_displays.inc"
};

// The window's classes beyond the form builder's own.
constexpr FormWidgetMaker kSelectedChannelMakers[] = {
    {"CCompCurve", makeFormWidget<CCompCurve>},
    {"CCompositeRouter", makeFormWidget<CCompositeRouter>},
    {"CDial", makeFormWidget<CDial>},
    {"CEqCurve", makeFormWidget<CEqCurve>},
    {"CGateCurve", makeFormWidget<CGateCurve>},
    {"CNameEditor", makeFormWidget<CNameEditor>},
};

const char* const kWindowFont = "Ostrel Dot Font 1";

} // namespace

SelectedChannelForm::SelectedChannelForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(this, kSelectedChannelMakers)
    , m_timer(std::make_unique<QTimer>())
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("SelectedChannel"));
    QFont windowFont = font();
    windowFont.setFamily(QString::fromLatin1(kWindowFont));
    windowFont.setPointSize(8);
    setFont(windowFont);
    buildWidgets();
    languageChange();
    // Controls that size themselves from their pictures go back into the form's boxes, so nothing
    // grows out of its place or over its neighbours.
    m_form.applyGeometry(kWidgets);
    // expandedTo() keeps the window at least as large as its layout's minimum size hint, even when
    // that hint is larger than the designed size.
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    // The displays and actions are wired only after every widget exists. formWidget() returns null
    // for a name the build did not create.
    connectDisplays();
    connectActions();
}

SelectedChannelForm::~SelectedChannelForm() = default;

void SelectedChannelForm::buildWidgets()
{
    m_form.build(kWidgets);
    // The mute group keys are independent switches that share a frame, not alternatives.
    formWidget<CButtonGroup>(QStringLiteral("groupI2P"))->setExclusive(false);
    formWidget<CFader>(QStringLiteral("Fader"))->setCursor(Qt::ArrowCursor);
}

void SelectedChannelForm::languageChange()
{
    setWindowTitle(tr("Selected Channel"));
    // The sections are applied in the order given by kSectionProperties, one table at a time.
    for (std::span<const FormPropertyRow> rows : kSectionProperties)
        m_form.apply(rows, [](const char* text) { return tr(text); });
    m_form.apply(kBindings);
}

void SelectedChannelForm::connectDisplays()
{
    // A row whose control is neither a CDial nor a CFader gets no connection; its display keeps
    // whatever text the tables gave it.
    for (const DisplayRow& row : kDisplays) {
        auto* display = formWidget<CLabelDisplay>(QString::fromLatin1(row.display));
        QWidget* control = formWidget(QString::fromLatin1(row.control));
        if (auto* dial = qobject_cast<CDial*>(control))
            connect(dial, &CDial::textualValueChange, display, &CLabelDisplay::setText);
        else if (auto* fader = qobject_cast<CFader*>(control))
            connect(fader, &CFader::textualValueChange, display, &CLabelDisplay::setText);
    }
}

void SelectedChannelForm::connectActions()
{
    auto* hardware = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    auto* channels = formWidget<CPopup>(QStringLiteral("cPopup7"));
    const auto button = [this](const char* name) { return formWidget<COnOffButton>(QString::fromLatin1(name)); };
    const auto popup = [this](const char* name) { return formWidget<CPopup>(QString::fromLatin1(name)); };
    const auto dial = [this](const char* name) { return formWidget<CDial>(QString::fromLatin1(name)); };
    // selectionChanged is overloaded, so qOverload picks the int form for all three chooser
    // connections below.
    const auto selection = qOverload<int>(&CPopup::selectionChanged);

    // The channel keys act on pressed, not clicked, so the tracker steps as soon as a key goes
    // down.
    connect(button("ChannelNext"), &QAbstractButton::pressed, hardware, &CHardwareWidget::nextChannel);
    connect(button("ChannelPrev"), &QAbstractButton::pressed, hardware, &CHardwareWidget::prevChannel);
    connect(button("comp_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doCompLibrary);
    // Both slots are direct connections and Qt calls them in connection order, so
    // handleChannelChange runs before the tracker's changeChannel for the same selection.
    connect(channels, selection, this, &SelectedChannelForm::handleChannelChange);
    connect(channels, selection, hardware, &CHardwareWidget::changeChannel);
    connect(button("cs_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doLibrary);
    connect(button("eq_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doEQLibrary);
    connect(button("gate_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doGateLibrary);
    connect(hardware, &CHardwareWidget::channelCustomName, formWidget<CNameEditor>(QStringLiteral("customname_display")),
            &CNameEditor::setText);
    // When the tracker's channel changes, the selection is pushed back to the chooser, so the
    // chooser follows the keys and the console.
    connect(hardware, &CHardwareWidget::channelChanged, channels, &CPopup::setSelection);
    connect(popup("popupMenu_2"), &CPopup::updateTableId, this, &SelectedChannelForm::adjustKeyInPopup);
    connect(popup("popupMenu_2_2"), selection, this, &SelectedChannelForm::updateOrderPopup);
    connect(popup("popupMenu_2_5"), selection, this, &SelectedChannelForm::updateOrderPopup);
    // Each Q dial passes its alternate-address mode on to the gain dial of the same band.
    connect(dial("q_low"), &CDial::altAddressMode, dial("g_low"), &CDial::changeAltAddressMode);
    connect(dial("q_high"), &CDial::altAddressMode, dial("g_high"), &CDial::changeAltAddressMode);
    for (const char* name : {"sc_pair_item", "sc_pair_item01"})
        connect(formWidget<StateDisplayWidget>(QString::fromLatin1(name)), &StateDisplayWidget::clicked, this,
                &SelectedChannelForm::doPairing);
    // Each letter names one key as "radio" plus that letter. For example, "IJKLMNOP" wires radioI
    // to radioP to pushUndo_InMuteGrp.
    const struct {
        const char* keys;
        void (SelectedChannelForm::*undo)();
    } groups[] = {{"ABCDEFGH", &SelectedChannelForm::pushUndo_InFaderGrp},
                  {"IJKLMNOP", &SelectedChannelForm::pushUndo_InMuteGrp},
                  {"QRST", &SelectedChannelForm::pushUndo_OutFaderGrp},
                  {"UVWX", &SelectedChannelForm::pushUndo_OutMuteGrp}};
    for (const auto& group : groups) {
        for (const char* key = group.keys; *key != '\0'; ++key)
            connect(formWidget<COnOffButton>(QStringLiteral("radio") + QLatin1Char(*key)), &QAbstractButton::pressed,
                    this, group.undo);
    }
}

void SelectedChannelForm::bindToChannel(TMemAPIBasic& api, int channel)
{
    // The channel is recorded before the bindings are made, so boundChannel() already reports the
    // new channel while the controls refresh. bindingChannelOf() turns the global channel number
    // into the binding channel that the memory API binds the form to.
    m_channel = channel;
    api.bindMemoryProxies(this, api.bindingChannelOf(channel));
}
