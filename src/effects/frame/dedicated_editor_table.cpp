/*
 * Looks up the rows of dedicated effect editors by effect type or by window kind, and runs the
 * steps that follow opening an editor.
 */
#include "effects/frame/dedicated_editor_table.h"

#include "effects/frame/effect_editor_frame.h"

#include <QMetaObject>

namespace {

const SDedicatedEditor kRows[] = {
#include "effects/frame/dedicated_editors.inc"
};

} // namespace

namespace DedicatedEditors {

std::span<const SDedicatedEditor> all()
{
    return kRows;
}

const SDedicatedEditor* forEffectType(int effectType)
{
    for (const SDedicatedEditor& row : kRows) {
        // Only the low byte of the type is compared, so 0x105 finds the row of type 5; the first
        // matching row wins.
        if (row.effectType == (effectType & 0xFF))
            return &row;
    }
    return nullptr;
}

const SDedicatedEditor* forKind(int kind)
{
    for (const SDedicatedEditor& row : kRows) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

void afterOpening(int kind, QWidget* window)
{
    auto* editor = qobject_cast<CEffectEditorFrame*>(window);
    if (editor == nullptr)
        return;
    // The guard detects the editor being destroyed during effectChanged, before the slot is looked
    // up on it.
    QPointer<CEffectEditorFrame> guard(editor);
    editor->effectChanged();
    const SDedicatedEditor* row = forKind(kind);
    if (guard.isNull() || row == nullptr || row->openingSlot == nullptr)
        return;
    // The slot is called only when the editor declares a no-argument method of that name;
    // otherwise nothing happens.
    const QByteArray signature = QByteArray(row->openingSlot) + "()";
    if (editor->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(editor, row->openingSlot, Qt::DirectConnection);
}

} // namespace DedicatedEditors
