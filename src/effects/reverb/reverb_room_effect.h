/*
 * Exposes the shared reverb form's room-size and auto-zoom handlers under the room form's slot
 * names, forwarding each call unchanged.
 */
#pragma once

#include "effects/reverb/reverb_editor_form.h"

// The room reverb's editor form ("ZEPHA Room").
class reverbRoomEffect : public CReverbEditorForm {
    Q_OBJECT

public:
    explicit reverbRoomEffect(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void RoomRSizeChanged(int value) { roomSizeChanged(value); }
    void RoomOpeningAutoZoom() { openingAutoZoom(); }
};
