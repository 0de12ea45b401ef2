#pragma once

#include "link/notifiers/simple_notifier.h"

class QEvent;
class QWidget;
class TWindowController;

// The window-request notifier of an editor window ("Ostrl Notifier Object", the window's child, at
// most one per window): bound to the console's request address of the window's kind on channel 0, it
// holds the window's state there, 2 focused, 1 shown or unfocused, 0 hidden.
//
// It forwards nothing to the request slot: the console's requests on the same address reach the
// controller's slots through the menu bar's notifiers, once each. Its writes are never sent (the
// request addresses have no wire address) and carry no transmit mark, because the transmit thread
// announces every value it takes to the address's observers, the menu bar's notifiers included, and
// might do so after window requests are unblocked again, where the announcement would toggle the
// window.
class TWindowStateNotifier : public CSimpleNotifier {
    Q_OBJECT

public:
    explicit TWindowStateNotifier(QObject* parent = nullptr);

    // Gives the window its notifier on address unless a descendant of it carries the name already.
    // It is bound with window requests blocked, so that its first reload opens nothing.
    static void install(QWidget* window, TWindowController& controller, const QString& address);
    // For a focus-in (2), focus-out (1), show (1) or hide (0) event of an object with such a notifier
    // as a direct child: writes the state through it with window requests blocked and under the memory
    // API's lock, so that the menu bar's notifiers that hear it open and close nothing. Any other event
    // or object: nothing.
    static void report(TWindowController& controller, QObject* watched, QEvent* event);

public Q_SLOTS:
    // Caches the value and writes it to the memory (not while refreshing); announces nothing.
    void setValue(int value) override;
};
