#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

class CFaderImages;

// The frame strip of a horizontal picture fader made from the picture of its knob alone: frame k of
// count shows a groove along the travel and the knob k / (count - 1) of the way along it, so that
// the fader that picks frames in proportion to its value (and a centre-detent fader, whose halves
// split the strip and the travel alike) shows its knob under the grab area. A picture that already
// holds whole frames (as wide as the fader) is returned as it is.
namespace FaderStrip {

// handle: the grab rectangle at the start of the travel; range: the rectangle the handle travels in.
QPixmap compose(const QPixmap& knob, QSize size, QRect handle, QRect range, int count);
// Gives the fader the strip of count frames made from its knob picture, its size and its travel.
void composeOnto(CFaderImages& fader, int count);

} // namespace FaderStrip
