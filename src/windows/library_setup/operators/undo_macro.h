#pragma once

#include "windows/library_setup/operators/undo_object.h"

#include <memory>
#include <vector>

class LibraryDiskData;

// The records of one multi-entry operation, undone as one step: executing opens a new group on the
// owner, executes every record in the order recorded (each records its opposite into the new
// group) and closes the group, which becomes the single redo step.
class UndoMacro : public undoObject {
public:
    explicit UndoMacro(LibraryDiskData* owner);
    ~UndoMacro() override;

    void execute() override;
    // Whether any record of the group restores data.
    bool restoresData() const override;

    void append(undoObject* record);
    bool isEmpty() const { return m_records.empty(); }
    int count() const { return static_cast<int>(m_records.size()); }

private:
    LibraryDiskData* m_owner;
    std::vector<std::unique_ptr<undoObject>> m_records;
};
