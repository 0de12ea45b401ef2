/*
 * Builds the shared reverb form from kind row 0, the hall.
 */
#include "effects/reverb/reverb_effect.h"

reverbEffect::reverbEffect(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CReverbEditorForm(ReverbEditorKind::of(0), parent, name, flags)
{
}
