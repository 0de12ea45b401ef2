#pragma once

#include "windows/library_setup/operators/library_entry_data.h"
#include "windows/library_setup/operators/undo_object.h"

class CLibOperatorBasic;

// A console library's index table (the scene directory, the automix slot order) before it was
// written, swapped or moved in; executing writes it back, unless the table's size has changed since.
class InternalLibTableUndoObject : public undoObject {
public:
    explicit InternalLibTableUndoObject(CLibOperatorBasic* libOperator);

    void execute() override;

private:
    CLibOperatorBasic* m_operator;
    LibraryEntryData m_table;
};
