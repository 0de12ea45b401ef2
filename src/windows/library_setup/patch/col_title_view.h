#pragma once

#include <QWidget>

// The clipping frame of the column titles of a patch grid: it shows the part of the title canvas
// that lies over the visible cells.
class CColTitleView : public QWidget {
    Q_OBJECT

public:
    CColTitleView(QWidget* parent, const char* name);
};
