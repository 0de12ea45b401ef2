#pragma once

#include <QObject>

class CLibraryPanel;

// Watches the parent of a library panel: when the parent is resized and the panel is anchored, the
// panel follows (CLibraryPanel::followAnchor). It never consumes an event.
class TLibPnlEater : public QObject {
    Q_OBJECT

public:
    explicit TLibPnlEater(CLibraryPanel* panel);
    ~TLibPnlEater() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CLibraryPanel* m_panel;
};
