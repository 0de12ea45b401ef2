/*
 * Stores the record's label; the virtual destructor lets owners delete subclass records.
 */
#include "windows/library_setup/operators/undo_object.h"

#include <utility>

undoObject::undoObject(QString label)
    : m_label(std::move(label))
{
}

undoObject::~undoObject() = default;
