#pragma once

#include <QString>

class QWidget;

// What the memory API asks of the editor's controller, which lives above it: the caption of message
// boxes, the parent of modal dialogs and the automix guard. The controller registers itself with its
// memory API (TMemAPIBasic::setEditorShell) and takes itself out again before it goes.
class IEditorShell {
public:
    virtual ~IEditorShell() = default;

    // The host window's caption; "Calvan" without a workspace or when it is empty.
    virtual QString mainCaption() const = 0;
    // The workspace's parent widget; null without a workspace.
    virtual QWidget* dialogParent() const = 0;
    // False, after telling the user, while the console plays automix and the user's online switch is
    // on; true otherwise.
    virtual bool checkAutomixIdle() = 0;
};
