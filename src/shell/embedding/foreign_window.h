#pragma once

#include <QString>

class QKeyEvent;
class QWidget;

// A host window that the editor does not own: the host's frame around the property page. The editor
// reads and writes its title, hands it the keys it does not use, and finds out whether it is a
// widget of this process (a host built with the same toolkit), in which case the editor simply
// becomes its child.
class IForeignWindow {
public:
    virtual ~IForeignWindow() = default;

    // The window as a widget of this process; null for a window of another toolkit.
    virtual QWidget* widget() const = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    // A key press the editor passes on to the host window.
    virtual void postKey(const QKeyEvent& event) = 0;
};
