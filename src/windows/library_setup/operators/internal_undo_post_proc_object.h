#pragma once

#include "windows/library_setup/operators/undo_object.h"

class CLibOperatorBasic;

// Commits the multi-entry operation that a group of records re-opened (so the restored entries
// reach the console together), then records itself again for the group's redo.
class InternalUndoPostProcObject : public undoObject {
public:
    explicit InternalUndoPostProcObject(CLibOperatorBasic* libOperator);

    void execute() override;
    bool restoresData() const override { return false; }

private:
    CLibOperatorBasic* m_operator;
};
