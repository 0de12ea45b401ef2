/*
 * Draws the small chrome pictures with QPainter on every call, from fixed colours and sizes:
 * gradient band tiles, the switch recess, the area-2 corners and the guard end cap.
 */
#include "widgets/chrome/chrome_pictures.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// A metal band: light at its outer edge, dark at its inner edge.
QPixmap band(int height, bool top)
{
    // Eight pixels wide, as a tile repeated across the panel's width.
    QPixmap picture(8, height);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 0, height);
    // top decides the gradient's direction: the light colour is at row 0 for a top band and at the
    // last row for a bottom band.
    shade.setColorAt(top ? 0.0 : 1.0, QColor(156, 162, 173));
    shade.setColorAt(top ? 1.0 : 0.0, QColor(58, 63, 74));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(QColor(33, 36, 33));
    // The dark seam lies on the inner edge: the last row of a top band, row 0 of a bottom band.
    painter.drawLine(0, top ? height - 1 : 0, 7, top ? height - 1 : 0);
    return picture;
}

QPixmap recess()
{
    QPixmap picture(53, 21);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(41, 40, 41));
    painter.setPen(QColor(16, 16, 16));
    // Dark top and left edges with light bottom and right edges make the recess look sunk in.
    painter.drawLine(0, 0, 52, 0);
    painter.drawLine(0, 0, 0, 20);
    painter.setPen(QColor(165, 162, 173));
    painter.drawLine(1, 20, 52, 20);
    painter.drawLine(52, 1, 52, 20);
    return picture;
}

QPixmap corner(int height, bool top)
{
    QPixmap picture(3, height);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(123, 121, 123));
    painter.setPen(QColor(33, 36, 33));
    painter.drawLine(0, 0, 0, height - 1);
    painter.setPen(QColor(198, 195, 206));
    // A single light pixel at the inner end of the right column.
    painter.drawLine(2, top ? height - 1 : 0, 2, top ? height - 1 : 0);
    return picture;
}

QPixmap endCap()
{
    QPixmap picture(3, 12);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(99, 97, 99));
    painter.setPen(QColor(198, 195, 206));
    painter.drawLine(0, 0, 0, 11);
    painter.setPen(QColor(33, 36, 33));
    painter.drawLine(2, 0, 2, 11);
    return picture;
}

} // namespace

QPixmap ChromePictures::topBandTile()
{
    return band(8, true);
}

QPixmap ChromePictures::bottomBandTile()
{
    return band(9, false);
}

QPixmap ChromePictures::switchRecess()
{
    return recess();
}

QPixmap ChromePictures::area2TopCorner()
{
    return corner(8, true);
}

QPixmap ChromePictures::area2BottomCorner()
{
    return corner(9, false);
}

QPixmap ChromePictures::guardEndCap()
{
    return endCap();
}
