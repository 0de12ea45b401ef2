#pragma once

#include "effects/compressor/tezla31_panel.h"
#include "effects/frame/effect_editor_frame.h"

#include <memory>
#include <vector>

// What the modelled compressor's two editor forms share: one section per channel (two for the
// two-channel form, one for the stereo form), each 530 x 60, on the effect editor frame. The knee
// buttons step their channel's knee; the meters are bound to the unit once the editor has it.
class CTezla31Editor : public CEffectEditorFrame {
    Q_OBJECT

public:
    ~CTezla31Editor() override;

    int channelCount() const { return int(m_panels.size()); }
    const CTezla31Panel& panel(int channel) const { return *m_panels[size_t(channel)]; }

public Q_SLOTS:
    void languageChange() override;

protected:
    CTezla31Editor(QWidget* parent, const char* name, Qt::WindowFlags flags, int effectType, const char* caption,
                   std::initializer_list<CTezla31Panel::EVariant> channels);

    // The knee display shows 0 and the knee button is released; nothing is bound yet, so nothing
    // is written.
    void initEditor() override;
    // Binds the meters to the unit, gain reduction first, then the level meters.
    void setUpForUnit() override;
    // Advances a channel's knee by one (modulo 3) from the value its display shows.
    void advanceKnee(int channel);
    // Writes a knee value to a channel's knee parameter; nothing while unbound.
    void writeKnee(int channel, int value);

private:
    const char* m_caption;
    std::vector<std::unique_ptr<CTezla31Panel>> m_panels;
};
