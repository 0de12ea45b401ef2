#pragma once

#include "effects/compressor/ss_comp_panel.h"
#include "effects/frame/effect_editor_frame.h"

#include <memory>
#include <vector>

// What the modelled vintage compressor's two editors share: one front panel per compressor and, per
// panel, the meter the user chose with its buttons (gain reduction, the VU meter on the Push 10 or
// Push 20 source, or off). The choice belongs to the window only: it is neither stored in the
// console nor saved. It survives covering: the refresh after uncovering shows the chosen meter again
// and rebinds a chosen VU meter.
class CSSCompEditor : public CEffectEditorFrame {
    Q_OBJECT

public:
    ~CSSCompEditor() override;

    int panelCount() const { return int(m_panels.size()); }
    const CSSCompPanel& panel(int index) const { return *m_panels[size_t(index)]; }
    CSSCompPanel::ESelection selection(int index) const { return m_selections[size_t(index)]; }

public Q_SLOTS:
    void languageChange() override;

protected:
    CSSCompEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int effectType, const char* caption,
                  std::initializer_list<CSSCompPanel::EVariant> panels);

    // Every group starts on gain reduction.
    void initEditor() override;
    // Binds the gain-reduction meters to the unit.
    void setUpForUnit() override;
    // Shows the meter of each group's choice again, the first panel first.
    void refreshWhileWorking() override;

    // What a meter button's slot does for its panel (the button's state is not looked at): gain
    // reduction and off act at once; a VU choice needs the memory API (without it nothing happens)
    // and rebinds the panel's VU meters to the choice's sources.
    void chooseMeter(int index, CSSCompPanel::ESelection selection);

private:
    void showMeters(const CSSCompPanel& panel, CSSCompPanel::ESelection selection);
    void rebindVuMeters(const CSSCompPanel& panel, CSSCompPanel::ESelection selection);

    const char* m_caption;
    std::vector<std::unique_ptr<CSSCompPanel>> m_panels;
    std::vector<CSSCompPanel::ESelection> m_selections;
};
