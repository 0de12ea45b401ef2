#pragma once

#include "windows/library_setup/operators/undo_object.h"

class CLibOperatorBasic;

// Opens a multi-entry operation on its operator when a group of records is executed; records itself
// again first, so that the group's redo opens the operation too.
class InternalUndoPreProcObject : public undoObject {
public:
    explicit InternalUndoPreProcObject(CLibOperatorBasic* libOperator);

    void execute() override;
    bool restoresData() const override { return false; }

private:
    CLibOperatorBasic* m_operator;
};
