/*
 * Builds the shared reverb editor form with editor kind 1.
 */
#include "effects/reverb/reverb_room_effect.h"

reverbRoomEffect::reverbRoomEffect(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CReverbEditorForm(ReverbEditorKind::of(1), parent, name, flags)
{
}
