/*
 * Exposes the shared reverb form's room-size and auto-zoom handlers under the plate form's slot
 * names, forwarding each call unchanged.
 */
#pragma once

#include "effects/reverb/reverb_editor_form.h"

// The plate reverb's editor form ("ZEPHA Plate").
class reverbPlateEffect : public CReverbEditorForm {
    Q_OBJECT

public:
    explicit reverbPlateEffect(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void PlateRSizeChanged(int value) { roomSizeChanged(value); }
    void PlateOpeningAutoZoom() { openingAutoZoom(); }
};
