#pragma once

#include <QRectF>

// One cell of a stand-in picture as a drawer sees it: which band and column, and where.
struct SPictureFrame {
    int index = 0;   // band, counted from the top
    int count = 1;   // bands in the picture
    int column = 0;  // category or slice, counted from the left
    int columns = 1;
    QRectF rect;     // the cell in logical pixels

    // Position of the band in 0..1 (0 for a single band).
    double position() const { return count > 1 ? double(index) / (count - 1) : 0.0; }
};
