#pragma once

#include "windows/library_setup/operators/undo_object.h"

#include <cstdint>

class CLibOperatorBasic;

// A recall into a console target. A recall keeps the data it replaced in entry 0 of the library
// (its undo buffer), so executing recalls entry 0 into the same target, which in turn keeps the
// recalled data there for the redo.
class InternalRecallUndoObject : public undoObject {
public:
    InternalRecallUndoObject(CLibOperatorBasic* libOperator, uint32_t target);

    void execute() override;

private:
    CLibOperatorBasic* m_operator;
    uint32_t m_target;
};
