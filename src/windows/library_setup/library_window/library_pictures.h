#pragma once

#include <QPixmap>

// The Library window's own pictures, made in the window's code rather than served by the image
// server: 1 and 2 the drop marks of the lists (an 11 x 11 triangle and a 12 x 11 cross in light
// blue-grey shades on a transparent ground), 3-29 the button pictures, three per button (off,
// tracking, on): Save, Save As, Open and Close 40 x 14, STORE, RECALL, CLEAR and UNDO 38 x 18,
// PROTECT 53 x 21. Each is made once and shared.
class LibraryPictures {
public:
    static constexpr int kCount = 29;
    static constexpr int kTriMark = 1;
    static constexpr int kCrossMark = 2;

    // Picture n (1-29); a null picture for any other number.
    static QPixmap picture(int n);
};
