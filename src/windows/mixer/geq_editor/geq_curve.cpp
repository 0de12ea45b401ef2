/*
 * Drives the graphic-EQ editor window: the form is built from tables, then the controls are wired,
 * and postInitialize attaches the memory API once. Choosing a unit in module_popup runs three
 * steps in connection order: rebinding the controls, recomputing which link keys are visible, and
 * disabling the shown unit's own key. Limit-type changes come from a watcher or from a rebind.
 * They switch the scale pictures and fader backgrounds and make the faders and curve reload their
 * values. Range keys and the flat key take a grouped undo snapshot first.
 */
#include "windows/mixer/geq_editor/geq_curve.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_undo.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/curves/geq_curve.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

constexpr FormWidgetRow kWidgets[] = {
#include "windows/mixer/geq_editor/geq_curve_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "windows/mixer/geq_editor/geq_curve_properties.inc"
};

constexpr FormPropertyRow kBindings[] = {
#include "windows/mixer/geq_editor/geq_curve_bindings.inc"
};

const char* const kFont = "Ostrel Dot Font 1";
// Link keys link_01 to link_06, one for each unit.
constexpr int kLinkKeys = 6;
constexpr int kLimitKeys = 4;

} // namespace

GEQCurve::GEQCurve(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(this)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("GEQCurve"));
    setFont(QFont(QString::fromLatin1(kFont), 8));
    m_form.build(kWidgets);
    languageChange();
    m_form.applyGeometry(kWidgets);
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connectControls();
    init();
}

GEQCurve::~GEQCurve() = default;

QString GEQCurve::faderName(int band) const
{
    // Two-digit zero-padded: band 5 gives "fader_05", band 31 gives "fader_31".
    return QStringLiteral("fader_%1").arg(band, 2, 10, QLatin1Char('0'));
}

// The labels are the QLabels of the table that are neither graph scale, in band order.
QString GEQCurve::valueLabelName(int band) const
{
    // Counts the matching rows in table order, so band 1 is the first such label; band 0, or a
    // band past the last label, gives an empty name.
    int seen = 0;
    for (const FormWidgetRow& row : kWidgets) {
        const QByteArray name(row.name);
        if (QByteArray(row.className) != "QLabel" || !name.startsWith("textLabel"))
            continue;
        if (++seen == band)
            return QString::fromLatin1(name);
    }
    return {};
}

QWidget* GEQCurve::linkKey(int key) const
{
    // Key 1 gives "link_01"; keys 1 to 6 map to units 0 to 5.
    return m_form.widget(QStringLiteral("link_%1").arg(key, 2, 10, QLatin1Char('0')));
}

void GEQCurve::connectControls()
{
    for (int band = 1; band <= kBands; ++band) {
        auto* fader = formWidget<CFader>(faderName(band));
        // Each fader's text goes straight to its own value label, matched by band number.
        connect(fader, &CFader::textualValueChange, formWidget<QLabel>(valueLabelName(band)), &QLabel::setText);
    }
    connect(formWidget<QAbstractButton>(QStringLiteral("geq_libraryButton")), &QAbstractButton::clicked, this,
            &GEQCurve::doLibrary);
    for (int band = 1; band <= kBands; ++band)
        connect(this, &GEQCurve::limitTypeChanged, formWidget<CFader>(faderName(band)), &CFader::reloadMemoryAPIValues);
    connect(this, &GEQCurve::limitTypeChanged, formWidget<CGEQCurve>(QStringLiteral("GEQCurveWidget")),
            &CGEQCurve::reloadMemoryAPIValues);
    // The limit type itself is the picture index for both scale switchers.
    for (const char* scale : {"leftFaderScales", "rightFaderScales"})
        connect(this, &GEQCurve::limitTypeChanged, formWidget<CPixmapSwitcher>(QString::fromLatin1(scale)),
                &CPixmapSwitcher::setCurrentImage);
    // These backgrounds are named without padding ("fader5BG"), unlike the faders.
    for (int band = 1; band <= kBands; ++band)
        connect(this, &GEQCurve::faderBGChanged, formWidget<CPixmapSwitcher>(QStringLiteral("fader%1BG").arg(band)),
                &CPixmapSwitcher::setCurrentImage);
    auto* unitChooser = formWidget<CPopup>(QStringLiteral("module_popup"));
    // Qt runs these three slots in the order connected, so the rebind and limit type are applied
    // before the link keys are shown, hidden and locked.
    connect(unitChooser, qOverload<int>(&CPopup::selectionChanged), this, &GEQCurve::changeModule);
    connect(unitChooser, qOverload<int>(&CPopup::selectionChanged), this, &GEQCurve::showHideGEQLinkButton);
    connect(unitChooser, qOverload<int>(&CPopup::selectionChanged), this, &GEQCurve::lockLinkMyself);
    for (int key = 1; key <= kLimitKeys; ++key)
        connect(formWidget<QAbstractButton>(QStringLiteral("limit_%1").arg(key, 2, 10, QLatin1Char('0'))),
                &QAbstractButton::pressed, this, &GEQCurve::pushUndo);
    auto* flat = formWidget<CToggleControl>(QStringLiteral("link_01_2"));
    // The snapshot is taken on pressed, and the reset happens on pushed.
    connect(flat, &CToggleControl::pressed, this, &GEQCurve::pushUndo);
    connect(flat, &CToggleControl::pushed, this, &GEQCurve::doFlat);
}

void GEQCurve::init()
{
    m_api = nullptr;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(size());
}

void GEQCurve::languageChange()
{
    setWindowTitle(tr("GEQ Editor"));
    for (const FormPropertyRow& row : kProperties)
        m_form.applyProperty(m_form.widget(QString::fromLatin1(row.name)), row.property, tr(row.value));
    m_form.apply(kBindings);
    // The six link keys show no text, whatever the tables set.
    for (int key = 1; key <= kLinkKeys; ++key)
        static_cast<QAbstractButton*>(linkKey(key))->setText(QString());
}

void GEQCurve::postInitialize(TMemAPIBasic& api)
{
    // Only the first call stores the API and creates the watchers; later calls skip to the insert
    // chooser.
    if (m_api == nullptr) {
        m_api = &api;
        m_limitWatcher = createNotifier(&api, this, QStringLiteral("FEkGEQ/kGEQLimitType"), -1,
                                        SLOT(changeLimitType(int)));
        for (int unit = 0; unit < api.channelCount(kGEQElement); ++unit) {
            // The unit is two hex digits: unit 3 gives "03kGEQ/kGEQLinkType". Each watcher reports
            // with its unit as index.
            const QString address = QStringLiteral("%1kGEQ/kGEQLinkType").arg(unit, 2, 16, QLatin1Char('0'));
            createNotifier(&api, this, address, unit, SLOT(reloadGEQLinkState()));
        }
        // Starts on the unit the console currently has selected, with the same three steps a
        // chooser selection runs.
        const int unit = api.getValue(kKeySelectElement, kKeySelectGEQUnit, 0);
        changeModule(unit);
        // Binding shows every active control again: the link keys' state is applied after it.
        showHideGEQLinkButton(unit);
        lockLinkMyself(unit);
        for (int key = 1; key <= kLinkKeys; ++key)
            connect(static_cast<QAbstractButton*>(linkKey(key)), &QAbstractButton::clicked, &api,
                    &TMemAPIBasic::killUndo);
    }
    // Runs on every call, including repeated ones.
    formWidget<CPopup>(QStringLiteral("cPopup1_2"))->setConfirmKind(kInsertConfirmKind);
}

void GEQCurve::changeModule(int unit)
{
    if (m_api == nullptr)
        return;
    // Binding must come before the read so the controls follow the new unit; the limit type is
    // then applied at once instead of waiting for a watcher.
    m_api->bindMemoryProxies(this, unit);
    changeLimitType(m_api->getValue(kGEQElement, kLimitTypeParameter, unit));
}

void GEQCurve::changeLimitType(int type)
{
    // Only type 3 shows the graph scales; fader backgrounds use picture 0 for type 0 and picture 1
    // for any other type.
    const bool scales = type == 3;
    formWidget(QStringLiteral("leftGraphScale"))->setVisible(scales);
    formWidget(QStringLiteral("rightGraphScale"))->setVisible(scales);
    emit faderBGChanged(type == 0 ? 0 : 1);
    emit limitTypeChanged(type);
}

int GEQCurve::hiddenLinkKeys(int ownBits, int allBits)
{
    // Keeps only bits set in exactly one of the two values, within units 0 to 5. Own 0b000011 and
    // all 0b001111 give 0b001100, which hides keys 3 and 4.
    return ((allBits & 0xFF) ^ (ownBits & 0xFF)) & 0x3F;
}

// A unit set in some unit's link bits but not in the shown unit's has no key; the units the shown
// unit is linked with keep theirs.
void GEQCurve::showHideGEQLinkButton(int unit)
{
    if (m_api == nullptr)
        return;
    const int own = m_api->getValue(kGEQElement, kLinkTypeParameter, unit) & 0xFF;
    int all = 0;
    // The union covers every unit, including the shown one, so the shown unit's own bits are
    // always in all.
    for (int other = 0; other < kUnits; ++other)
        all |= m_api->getValue(kGEQElement, kLinkTypeParameter, other) & 0xFF;
    const int hide = hiddenLinkKeys(own, all);
    for (int key = 0; key < kLinkKeys; ++key)
        linkKey(key + 1)->setVisible((hide & (1 << key)) == 0);
}

void GEQCurve::reloadGEQLinkState()
{
    // Any unit's link change re-evaluates the keys for the unit the chooser shows now; without a
    // chooser nothing changes.
    if (auto* chooser = formWidget<CPopup>(QStringLiteral("module_popup")))
        showHideGEQLinkButton(chooser->selection());
}

// The shown unit's own key cannot be pressed; a unit outside 0-5 leaves all six enabled.
void GEQCurve::lockLinkMyself(int unit)
{
    for (int key = 1; key <= kLinkKeys; ++key)
        static_cast<COnOffButton*>(linkKey(key))->setDisabledUI(false);
    if (unit >= 0 && unit < kLinkKeys)
        static_cast<COnOffButton*>(linkKey(unit + 1))->setDisabledUI(true);
}

// One undo step of the limit type and the 31 gains, taken before a range key or the flat key
// changes them.
void GEQCurve::pushUndo()
{
    if (m_api == nullptr)
        return;
    // limit_01 stands for the limit-type group, and the curve widget for the gains.
    TMemProxy* const proxies[] = {formWidget<CRadioButton>(QStringLiteral("limit_01")),
                                  formWidget<CGEQCurve>(QStringLiteral("GEQCurveWidget"))};
    QBuffer* snapshot = NS_Utilities::makeGroupUndoSnapshot(proxies, 2, 0);
    // A null snapshot pushes nothing.
    if (snapshot != nullptr)
        m_api->pushUndoSnapshot(snapshot, true, true, false);
}

void GEQCurve::doFlat()
{
    // Resets the curve's values, which stand for all the gains.
    formWidget<CGEQCurve>(QStringLiteral("GEQCurveWidget"))->resetToDefault(0);
}

void GEQCurve::doLibrary()
{
    if (m_api != nullptr)
        m_api->editor_GEQLibrary(-1);
}
