#pragma once

#include "windows/library_setup/operators/undo_object.h"

#include <QString>

class CLibOperatorBasic;

// An entry's title before it was changed; executing sets it back.
class LibTitleUndoObject : public undoObject {
public:
    LibTitleUndoObject(CLibOperatorBasic* libOperator, int entry);

    void execute() override;

private:
    CLibOperatorBasic* m_operator;
    int m_entry;
    QString m_title;
};
