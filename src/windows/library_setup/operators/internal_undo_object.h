#pragma once

#include "windows/library_setup/operators/library_entry_data.h"
#include "windows/library_setup/operators/undo_object.h"

class CLibOperatorBasic;

// The bytes a console entry held before it was written, stored into or cleared. Executing writes
// them back ignoring protection, or clears the entry (unprotecting it) when it was empty.
class InternalUndoObject : public undoObject {
public:
    InternalUndoObject(CLibOperatorBasic* libOperator, int entry);

    void execute() override;

private:
    CLibOperatorBasic* m_operator;
    int m_entry;
    LibraryEntryData m_data;
};
