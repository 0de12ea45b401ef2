#pragma once

#include <QObject>

class CSwGuard;

// Watches the parent of a CSwGuard and re-anchors the guard on each of its resizes while the guard is
// anchored. Never consumes an event.
class TSwGuardEater : public QObject {
public:
    explicit TSwGuardEater(CSwGuard* guard);
    ~TSwGuardEater() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSwGuard* m_guard;
};
