/*
 * Builds the stereo compressor editor: one stereo section whose dials feed their readout labels.
 */
#include "effects/compressor/dbx160s.h"

DBX160s::DBX160s(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CTezla31Editor(parent, name, flags, 55, "Tezla31s", {CTezla31Panel::kStereo})
{
    languageChange();
    panel(0).connectLabels();
    finishConstruction(name);
}
