#pragma once

#include "hostsdk/pictures/picture_entry.h"
#include "hostsdk/pictures/picture_frame.h"

#include <QPainter>

// One drawer per picture kind. Each paints one cell of the picture (frame.rect, logical pixels)
// from the manifest entry alone, so the same entry always gives the same picture.
namespace PictureDrawers {

using Drawer = void (*)(QPainter&, const SPictureEntry&, const SPictureFrame&);

Drawer drawerFor(EPictureKind kind);

void drawPanel(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawKey(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawKnob(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawFaderCap(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawScale(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawMeter(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawStripMeter(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawVu(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawDigits(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawFont(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawSpeaker(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawPuck(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawHandle(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawLamp(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawSwitch(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawAnimation(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawGrid(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawCaption(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawSurround(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);
void drawLogo(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);

// The track of a fader drawn on a panel picture (a panel variant "track...").
void drawPanelFaderTrack(QPainter& p, const SPictureEntry& e, const QRectF& r);

} // namespace PictureDrawers
