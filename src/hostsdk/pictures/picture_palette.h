#pragma once

#include <QColor>
#include <QString>

// The console's colours for the stand-in pictures: panel greys, lamp colours by name.
namespace PicturePalette {

QColor lit(const QString& name);       // the lit colour of a lamp or key ("green", "orange" ...)
QColor dimmed(const QColor& litColour); // the same lamp switched off
QColor panel();                         // console panel face
QColor panelEdge();
QColor title();                         // section title text
QColor keyFace();                       // unlit key face
QColor keyText();
QColor screen();                        // read-out and graph background

} // namespace PicturePalette
