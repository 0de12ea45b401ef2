/*
 * Holds an empty text and a guarded pointer to the list where a drag started.
 */
#include "windows/library_setup/library_list/library_drag_data.h"

#include "windows/library_setup/library_list/library_list.h"

CLibraryDragData::CLibraryDragData(CLibraryList* source)
    : m_source(source)
{
    setText(QString());
}

CLibraryDragData::~CLibraryDragData() = default;
