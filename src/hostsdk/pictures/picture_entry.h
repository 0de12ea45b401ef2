#pragma once

#include "hostsdk/pictures/picture_kind.h"

#include <QSize>
#include <QString>

// One line of the picture manifest: what a stand-in picture is and how it is cut.
struct SPictureEntry {
    QString name;
    QSize size;              // the whole picture, all frames and columns
    EPictureKind kind = EPictureKind::Panel;
    int frames = 1;          // bands stacked from the top
    int columns = 1;         // cells side by side (image categories, row slices)
    QString variant;         // per kind: key state, meter scale, knob sweep ...; empty for "-"
    QString label;           // caption text; ";" separates the texts of successive frames
    QString colour;          // lit or accent colour name
    bool sizeChosen = false; // the size is not fixed by a form and was chosen to fit

    QSize cellSize() const { return QSize(size.width() / columns, size.height() / frames); }
};
