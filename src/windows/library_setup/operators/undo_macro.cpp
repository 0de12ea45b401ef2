/*
 * Implements the grouped undo record: the group owns the records appended to it and executes them
 * in order inside a fresh group on the library document.
 */
#include "windows/library_setup/operators/undo_macro.h"

#include "windows/library_setup/operators/library_disk_data.h"

#include <algorithm>

UndoMacro::UndoMacro(LibraryDiskData* owner)
    : undoObject(QStringLiteral("MacroUndo"))
    , m_owner(owner)
{
}

UndoMacro::~UndoMacro() = default;

void UndoMacro::execute()
{
    // The fresh group gathers the opposite records the children push, so they become one step.
    m_owner->beginUndoMacro();
    for (const std::unique_ptr<undoObject>& record : m_records) {
        record->execute();
    }
    m_owner->endUndoMacro();
}

bool UndoMacro::restoresData() const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const std::unique_ptr<undoObject>& record) { return record->restoresData(); });
}

void UndoMacro::append(undoObject* record)
{
    m_records.emplace_back(record);
}
