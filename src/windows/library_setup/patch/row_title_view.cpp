/*
 * A plain widget that takes an optional object name and fills its own background.
 */
#include "windows/library_setup/patch/row_title_view.h"

CRowTitleView::CRowTitleView(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setAutoFillBackground(true);
}
