#pragma once

#include <QPixmap>

// The small pictures of the window chrome, drawn by the program: the band tiles and area-2 corners of
// the decoration panel, the switch recess (shared with the big switch guard) and the small guard's
// end cap. Each call draws a new picture; the widgets keep theirs. User-interface thread.
class ChromePictures {
public:
    ChromePictures() = delete;

    static QPixmap topBandTile(); // 8 x 8
    static QPixmap bottomBandTile(); // 8 x 9
    static QPixmap switchRecess(); // 53 x 21
    static QPixmap area2TopCorner(); // 3 x 8
    static QPixmap area2BottomCorner(); // 3 x 9
    static QPixmap guardEndCap(); // 3 x 12
};
