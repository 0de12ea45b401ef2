#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>

class CSimpleNotifier;

// The small graph of the room editor that shows and edits the walls' frequency characteristic: the
// reflection level (kEffectParam11) held up to the high-cut point (kEffectParam12, the length of the
// held part), then a fixed slope to the floor (WallCharacterGeometry). Dragging the corner sets the
// length horizontally and the level vertically, one unit per pixel; every drag step writes both
// values (all marks, sent) and repaints once. The graph holds no value of its own: it follows the
// two parameters of its unit through two watchers and draws what the memory holds.
//
// The whole face is rendered into the back buffer (the control's erase picture: the parent's picture
// under it, then the figure and handle) outside painting; paintEvent only copies it.
class CWallCharacterGraph : public QFrame, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    explicit CWallCharacterGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~CWallCharacterGraph() override;

    // Replaces the watchers of an earlier attach (deleting them), so that a re-bound graph follows
    // only its current unit.
    void attach() override;

    using TMemProxy::namedAddress;

    bool hover() const { return m_hover; }
    bool dragging() const { return m_dragging; }
    const QList<CSimpleNotifier*>& watchers() const { return m_watchers; }

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void valueChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hasValues() const;
    int readLevel() const;
    int readLength() const;
    void render();
    // Adds the pointer's displacement since the last step and writes level and length.
    void applyDrag(QPoint pointer);
    void loadHandles();

    QPixmap m_handle;
    QPixmap m_hoverHandle;
    QList<CSimpleNotifier*> m_watchers;
    QPoint m_pressPoint;
    int m_level = 0;
    int m_length = 0;
    bool m_hover = false;
    bool m_dragging = false;
    bool m_redrawEnabled = true;
    bool m_redrawAtOnce = false;
};
