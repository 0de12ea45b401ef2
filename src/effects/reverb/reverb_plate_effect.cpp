/*
 * Builds the shared reverb editor form with editor kind 2.
 */
#include "effects/reverb/reverb_plate_effect.h"

reverbPlateEffect::reverbPlateEffect(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CReverbEditorForm(ReverbEditorKind::of(2), parent, name, flags)
{
}
