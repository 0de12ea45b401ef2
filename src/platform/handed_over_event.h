#pragma once

#include "platform/thread_annotations.h"

#include <QEvent>

// An event that carries nothing but its type to an object of another thread. Qt's event queue orders
// the post before the delivery inside the Qt library, which ThreadSanitizer cannot see: the event is
// announced once made, and accepted when it goes and by whoever reads it first where it arrives (the
// receiver's event(), or a filter before it).
class THandedOverEvent : public QEvent {
public:
    explicit THandedOverEvent(Type type)
        : QEvent(type)
    {
        announceHandOver(this);
    }
    ~THandedOverEvent() override { acceptHandOver(this); }
    THandedOverEvent(const THandedOverEvent&) = delete;
    THandedOverEvent& operator=(const THandedOverEvent&) = delete;
};
