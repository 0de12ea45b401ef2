/*
 * Names the frame when a name is given and fills its background.
 */
#include "windows/library_setup/patch/col_title_view.h"

CColTitleView::CColTitleView(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setAutoFillBackground(true);
}
