/*
 * Builds the vintage compressor editors' window from one panel per variant and keeps, per panel,
 * which meter the buttons chose. The constructor creates the panels, applies their texts, ties
 * knob readouts to labels and wires each meter button to chooseMeter. chooseMeter records the
 * choice, shows exactly one meter kind per side and, for a VU choice, points the VU meters at the
 * chosen source and binds them. initEditor resets every choice to gain reduction, setUpForUnit
 * binds the gain-reduction meters, and refreshWhileWorking repeats the recorded choices.
 */
#include "effects/compressor/ss_comp_editor.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/button_group.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/buttons/radio_button.h"

CSSCompEditor::CSSCompEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int effectType,
                             const char* caption, std::initializer_list<CSSCompPanel::EVariant> panels)
    : CEffectEditorFrame(parent, name, flags, effectType,
                         QSize(530, CSSCompPanel::kPanelHeight * int(panels.size())), kToolFlags)
    , m_caption(caption)
{
    setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    for (CSSCompPanel::EVariant variant : panels) {
        // m_selections grows in step with m_panels, so a panel's index is also the index of its
        // choice.
        m_panels.push_back(std::make_unique<CSSCompPanel>(this, variant));
        m_selections.push_back(CSSCompPanel::kGainReduction);
    }
    // Texts and addresses are applied before the readouts and buttons are wired, once every panel
    // exists.
    languageChange();
    for (int index = 0; index < panelCount(); ++index) {
        const CSSCompPanel& current = panel(index);
        current.connectLabels();
        for (int s = 0; s < CSSCompPanel::kSelections; ++s) {
            const auto choice = CSSCompPanel::ESelection(s);
            // The lambda captures the panel index and a fixed choice, so the button's own state is
            // never passed on.
            connect(current.button(choice), &Qt3RadioButton::stateChanged, this,
                    [this, index, choice] { chooseMeter(index, choice); });
        }
    }
}

CSSCompEditor::~CSSCompEditor() = default;

void CSSCompEditor::languageChange()
{
    setWindowTitle(QString::fromLatin1(m_caption));
    for (const auto& current : m_panels)
        current->applyTexts();
}

void CSSCompEditor::initEditor()
{
    // Every choice and every group button is reset before any meter is shown, so no panel is shown
    // with an old choice.
    for (int index = 0; index < panelCount(); ++index) {
        m_selections[size_t(index)] = CSSCompPanel::kGainReduction;
        panel(index).group()->setButton(CSSCompPanel::kGainReduction);
    }
    for (int index = 0; index < panelCount(); ++index)
        chooseMeter(index, CSSCompPanel::kGainReduction);
}

void CSSCompEditor::setUpForUnit()
{
    for (const auto& current : m_panels) {
        // Only the gain-reduction meters are bound here; a VU meter is bound when it is chosen,
        // because its source depends on the choice.
        for (int side = 0; side < current->sides(); ++side)
            memoryAPI()->bindMemoryProxies(current->grMeter(side), effectUnitId());
    }
}

void CSSCompEditor::refreshWhileWorking()
{
    for (int index = 0; index < panelCount(); ++index)
        chooseMeter(index, m_selections[size_t(index)]);
}

void CSSCompEditor::chooseMeter(int index, CSSCompPanel::ESelection selection)
{
    const bool vu = selection == CSSCompPanel::kPush10 || selection == CSSCompPanel::kPush20;
    // The early return comes before the choice is recorded, so a refused VU choice leaves both the
    // stored choice and the visible meters as they were.
    if (vu && memoryAPI() == nullptr)
        return;
    const CSSCompPanel& current = panel(index);
    // The stored choice is what refreshWhileWorking shows again later.
    m_selections[size_t(index)] = selection;
    showMeters(current, selection);
    if (vu)
        rebindVuMeters(current, selection);
}

void CSSCompEditor::showMeters(const CSSCompPanel& current, CSSCompPanel::ESelection selection)
{
    const bool vu = selection == CSSCompPanel::kPush10 || selection == CSSCompPanel::kPush20;
    for (int side = 0; side < current.sides(); ++side) {
        // The three meters of a side share one place, and these tests make exactly one visible;
        // for example, kPush20 shows only the VU meter.
        current.grMeter(side)->setVisible(selection == CSSCompPanel::kGainReduction);
        current.vuMeter(side)->setVisible(vu);
        current.offMeter(side)->setVisible(selection == CSSCompPanel::kOff);
    }
}

void CSSCompEditor::rebindVuMeters(const CSSCompPanel& current, CSSCompPanel::ESelection selection)
{
    for (int side = 0; side < current.sides(); ++side) {
        CPixmapMeter* meter = current.vuMeter(side);
        // The source address is set before binding, so the binding uses the newly chosen source.
        meter->setNamedAddress(current.vuSource(selection, side));
        memoryAPI()->bindMemoryProxies(meter, effectUnitId());
    }
}
