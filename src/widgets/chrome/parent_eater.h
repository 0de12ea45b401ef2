#pragma once

#include <QObject>

class CDecorationPanel;

// Watches the parent of a CDecorationPanel and resizes the panel with it while alignClient is set.
// Never consumes an event.
class TParentEater : public QObject {
public:
    explicit TParentEater(CDecorationPanel* panel);
    ~TParentEater() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDecorationPanel* m_panel;
};
