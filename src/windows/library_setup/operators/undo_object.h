#pragma once

#include <QString>

// One step of the library undo stack. Executing a record makes its change through the same
// operations the user's change went through, so it records the opposite change in turn: executing
// the newest record again takes the first execution back (undo and redo alternate).
//
// A record owns the data it captured and refers to its operator or document without owning it; the
// stack is cleared whenever the operators are replaced, so a record never outlives them.
class undoObject {
public:
    explicit undoObject(QString label);
    virtual ~undoObject();

    undoObject(const undoObject&) = delete;
    undoObject& operator=(const undoObject&) = delete;

    virtual void execute() = 0;
    // Whether executing the record restores data (false for the records that only open and close a
    // multi-entry operation): a group of records none of which restores anything is not worth a step.
    virtual bool restoresData() const { return true; }

    // Names the record's kind; nothing depends on it.
    QString label() const { return m_label; }

private:
    QString m_label;
};
