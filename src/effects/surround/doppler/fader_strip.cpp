/*
 * Builds a vertical strip of count frames, each as tall as the fader. Each frame gets a groove
 * along the handle's travel and the knob shifted in proportion to its frame number. composeOnto
 * replaces the fader's knob picture with that strip and repaints the fader.
 */
#include "effects/surround/doppler/fader_strip.h"

#include "widgets/controls/sliders/fader_images.h"

#include <QPainter>

#include <algorithm>

namespace FaderStrip {

namespace {

const QColor kGrooveDark(12, 16, 24);
const QColor kGrooveLight(120, 136, 160);

void drawGroove(QPainter& painter, QSize size, int from, int to)
{
    // Draws a dark line over rows middle − 1 to middle and a light row at middle + 1.
    const int middle = size.height() / 2;
    painter.fillRect(QRect(QPoint(from, middle - 1), QPoint(to, middle)), kGrooveDark);
    painter.fillRect(QRect(QPoint(from, middle + 1), QPoint(to, middle + 1)), kGrooveLight);
}

} // namespace

QPixmap compose(const QPixmap& knob, QSize size, QRect handle, QRect range, int count)
{
    // Returns the knob unchanged when it is null, the size is empty, there are fewer than two
    // frames (the division below uses count − 1), or the knob is at least as wide as the fader.
    if (knob.isNull() || size.isEmpty() || count < 2 || knob.width() >= size.width()) {
        return knob;
    }
    QPixmap strip(size.width(), size.height() * count);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    // Range 0..99 with a 20-pixel handle gives a travel of 99 − 20 + 1 = 80.
    const int travel = std::max(0, range.right() - range.left() - handle.width() + 1);
    // The knob is centred on the handle horizontally and on the fader vertically.
    const int knobLeft = range.left() + handle.left() + (handle.width() - knob.width()) / 2;
    const int knobTop = (size.height() - knob.height()) / 2;
    for (int frame = 0; frame < count; ++frame) {
        painter.save();
        painter.translate(0, frame * size.height());
        drawGroove(painter, size, range.left() + handle.width() / 2, range.left() + travel + handle.width() / 2);
        // Rounds frame × travel / (count − 1) to the nearest pixel. With travel 80 and count 7,
        // frame 1 gives (80 + 3) / 6 = 13, and the last frame gives exactly 80.
        const int along = (frame * travel + (count - 1) / 2) / (count - 1);
        painter.drawPixmap(knobLeft + along, knobTop, knob);
        painter.restore();
    }
    return strip;
}

void composeOnto(CFaderImages& fader, int count)
{
    fader.setThumbImage(compose(fader.thumbImage(), fader.size(), fader.slider(), fader.sliderRange(), count));
    fader.update();
}

} // namespace FaderStrip
