/*
 * Builds the two-channel vintage compressor editor, one panel per channel, channel 1 on top.
 */
#include "effects/compressor/ss_comp.h"

SSComp::SSComp(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CSSCompEditor(parent, name, flags, 52, "Tezla48", {CSSCompPanel::kChannel1, CSSCompPanel::kChannel2})
{
    finishConstruction(name);
}
