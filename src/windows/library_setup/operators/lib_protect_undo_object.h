#pragma once

#include "windows/library_setup/operators/undo_object.h"

class CLibOperatorBasic;

// An entry's protect flag before it was set; executing sets it back.
class LibProtectUndoObject : public undoObject {
public:
    LibProtectUndoObject(CLibOperatorBasic* libOperator, int entry);

    void execute() override;

private:
    CLibOperatorBasic* m_operator;
    int m_entry;
    bool m_protected;
};
