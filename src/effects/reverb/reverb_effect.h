/*
 * Hall reverb editor: the shared reverb form on kind row 0, plus hall-named slots forwarding to
 * the shared room-size and auto-zoom slots.
 */
#pragma once

#include "effects/reverb/reverb_editor_form.h"

// The hall reverb's editor form ("ZEPHA Hall").
class reverbEffect : public CReverbEditorForm {
    Q_OBJECT

public:
    explicit reverbEffect(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void HallRSizeChanged(int value) { roomSizeChanged(value); }
    void HallOpeningAutoZoom() { openingAutoZoom(); }
};
