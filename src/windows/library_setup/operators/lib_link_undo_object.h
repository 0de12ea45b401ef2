#pragma once

#include "windows/library_setup/operators/undo_object.h"

class CLibOperatorBasic;

// One of a scene's patch links (0 input, 1 output) before it was set; executing sets it back.
class LibLinkUndoObject : public undoObject {
public:
    enum ELink : int {
        kInputLink = 0,
        kOutputLink = 1,
    };

    LibLinkUndoObject(CLibOperatorBasic* libOperator, int entry, ELink which);

    void execute() override;

private:
    CLibOperatorBasic* m_operator;
    int m_entry;
    ELink m_which;
    int m_link;
};
