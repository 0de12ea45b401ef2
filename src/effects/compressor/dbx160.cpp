/*
 * Builds the two-channel compressor editor on the shared Tezla31 editor base, with one section per
 * channel, and adds handling for the stereo link lamp that every channel's section shows.
 */
#include "effects/compressor/dbx160.h"

#include "widgets/controls/displays/state_display_widget.h"

DBX160::DBX160(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CTezla31Editor(parent, name, flags, 54, "Tezla31", {CTezla31Panel::kChannel1, CTezla31Panel::kChannel2})
{
    languageChange();
    for (int channel = 0; channel < channelCount(); ++channel)
        panel(channel).connectLabels();
    finishConstruction(name);
}

void DBX160::initEditor()
{
    CTezla31Editor::initEditor();
    // After the base resets the knee controls, each channel's link lamp is set to 0.
    for (int channel = 0; channel < channelCount(); ++channel)
        panel(channel).linkLed()->setValue(0);
}

void DBX160::linkButtonPushed()
{
    for (int channel = 0; channel < channelCount(); ++channel)
        panel(channel).linkLed()->reloadMemoryAPIValues();
}
