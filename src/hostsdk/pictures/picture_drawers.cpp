/*
 * Maps each picture kind to its drawer function through a fixed table searched in order.
 */
#include "hostsdk/pictures/picture_drawers.h"

#include <array>
#include <utility>

namespace PictureDrawers {

namespace {

// The table is constexpr, so the lookup needs no initialisation at run time and costs at most one
// pass over the table.
constexpr std::array<std::pair<EPictureKind, Drawer>, 20> kDrawers{{
    {EPictureKind::Panel, drawPanel},
    {EPictureKind::Key, drawKey},
    {EPictureKind::Knob, drawKnob},
    {EPictureKind::FaderCap, drawFaderCap},
    {EPictureKind::Scale, drawScale},
    {EPictureKind::Meter, drawMeter},
    {EPictureKind::StripMeter, drawStripMeter},
    {EPictureKind::Vu, drawVu},
    {EPictureKind::Digits, drawDigits},
    {EPictureKind::Font, drawFont},
    {EPictureKind::Speaker, drawSpeaker},
    {EPictureKind::Puck, drawPuck},
    {EPictureKind::Handle, drawHandle},
    {EPictureKind::Lamp, drawLamp},
    {EPictureKind::Switch, drawSwitch},
    {EPictureKind::Animation, drawAnimation},
    {EPictureKind::Grid, drawGrid},
    {EPictureKind::Caption, drawCaption},
    {EPictureKind::Surround, drawSurround},
    {EPictureKind::Logo, drawLogo},
}};

} // namespace

Drawer drawerFor(EPictureKind kind)
{
    for (const auto& [k, drawer] : kDrawers) {
        if (k == kind)
            return drawer;
    }
    // A kind with no table entry is drawn as a panel rather than yielding a null function pointer,
    // so callers can call the result without checking it.
    return drawPanel;
}

} // namespace PictureDrawers
