#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace NS_Utilities {

// The picture of a file name: the host's image server first; when it has none, the file directory +
// name on disk, "./images/" when no directory is given. Null when neither exists.
// User-interface thread.
QPixmap loadPixmap(const QString& name, const QString* directory = nullptr);

// The source picture at the size of a reference picture. When both have the same size, out is the
// source; otherwise the application's picture cache under key when it holds one, else the source
// scaled by (reference width / source width, reference height / source height), stored under key.
// A null reference leaves the size as it is.
void scaledPixmap(QPixmap& out, const QPixmap& reference, const QPixmap& source, const QString& key);

// Washes out a picture: every pixel keeps its hue, loses the fraction saturationCut of its saturation
// and moves the fraction valueLift of the way to full value (integer parts, 0-255), fully opaque.
void washOutPixmap(const QPixmap& source, QPixmap* out, float saturationCut, float valueLift);

// The standard wash-out of a widget's whole picture (0.85, 0.65): colours keep 15% of their
// saturation and move 65% of the way to white. Nothing when either argument is null.
void grabWashedOut(QWidget* widget, QPixmap* out);

constexpr float kWashOutSaturationCut = 0.85f;
constexpr float kWashOutValueLift = 0.65f;

} // namespace NS_Utilities
