#include "effects/compressor/ss_comp_single.h"

SSCompSingle::SSCompSingle(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CSSCompEditor(parent, name, flags, 53, "Tezla48s", {CSSCompPanel::kStereo})
{
    finishConstruction(name);
}
