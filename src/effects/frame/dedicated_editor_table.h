#pragma once

#include <QSize>

#include <span>

class QWidget;

// The dedicated effect editors by effect type: the window kind the shell opens for a unit holding
// that type, the editor class, the Qt 3 window flags its init() adds, its designed size, and the
// slot (if any) the opener calls after the first refresh.
struct SDedicatedEditor {
    int effectType;
    int kind;
    const char* className;
    unsigned flags;
    int width;
    int height;
    const char* openingSlot;

    QSize designedSize() const { return {width, height}; }
};

namespace DedicatedEditors {

std::span<const SDedicatedEditor> all();
// The row of an effect type (its low byte) or of a window kind; null when there is none (a type
// the generic editor serves, a kind that is no dedicated editor).
const SDedicatedEditor* forEffectType(int effectType);
const SDedicatedEditor* forKind(int kind);
// What the opener does after opening the editor of a kind: the refresh (effectChanged()) of an
// editor built on the frame, then the kind's opening slot when the window has it.
void afterOpening(int kind, QWidget* window);

} // namespace DedicatedEditors
