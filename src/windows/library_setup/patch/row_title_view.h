#pragma once

#include <QWidget>

// The clipping frame of the row titles of a patch grid: it shows the part of the title canvas
// that lies over the visible cells.
class CRowTitleView : public QWidget {
    Q_OBJECT

public:
    CRowTitleView(QWidget* parent, const char* name);
};
