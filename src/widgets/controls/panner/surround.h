#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

// The surround panner: a puck picture over a background picture. The puck's position shows a pair of
// parameters, left-right (x) and front-rear (y), each -63 to 63 with 0 in the middle; dragging the
// puck writes both as one change, so that neither the console nor an observer ever sees the new x
// with the old y.
//
// Kinds: an input channel's surround element (kSurroundX is parameter 5, kSurroundY parameter 6,
// front is a positive kSurroundY and is shown above the middle), or an effect's pair of parameters
// (the bound one and the next, 0-126 with 63 in the middle).
//
// The widget takes the size of its background picture (16 x 16 without one). A refresh moves the
// puck without writing back; values from the memory are drawn as they are, values from the pointer
// are limited to -63 to 63. Every position change while shown announces its text ("L20 F10", "C C"
// for the centre) and the position. User-interface thread; a refresh from another thread is posted.
class CSurround : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap m_imageBgnd READ pixmapBgnd WRITE setPixmapBgnd)
    Q_PROPERTY(QPixmap m_imageMain READ pixmapMain WRITE setPixmapMain)
    Q_PROPERTY(QPixmap m_imageGhst READ pixmapGhst WRITE setPixmapGhst)
    Q_PROPERTY(int m_maxGhosts READ ghosts WRITE setGhosts)
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(surrKind surroundKind READ surroundKind WRITE setSurroundKind)

public:
    enum surrKind : int { InChSurr = 0, FxSurr = 1 };
    Q_ENUM(surrKind)

    static constexpr int kLimit = 63;
    static constexpr int kSurroundX = 5;
    static constexpr int kSurroundY = 6;
    static constexpr int kMaxGhosts = 31;

    explicit CSurround(QWidget* parent = nullptr, const char* name = nullptr);
    ~CSurround() override;

    const QPixmap& pixmapBgnd() const { return m_imageBgnd; }
    const QPixmap& pixmapMain() const { return m_imageMain; }
    const QPixmap& pixmapGhst() const { return m_imageGhst; }
    int ghosts() const { return m_maxGhosts; }
    int interval() const { return m_interval; }
    surrKind surroundKind() const { return m_kind; }
    // The current position in value units.
    QPoint position() const { return m_positions.front(); }
    int trailCount() const { return m_trailCount; }
    QSize travel() const { return m_travel; }
    bool isDragging() const { return m_dragging; }

    // The puck's top-left pixel for a position, and the position under a pointer.
    QPoint pixelOfValue(const QPoint& value) const;
    QPoint valueOfPointer(const QPoint& pointer) const;
    // "L20 F10": L/C/R and |x|, then F/C/R and |y|; a 0 prints no digits.
    static QString positionText(const QPoint& value);
    // The x and y parameters of the kind for the bound parameter.
    int xParameter() const;
    int yParameter() const;

    void attach() override;
    void detach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setPixmapBgnd(const QPixmap& picture);
    void setPixmapMain(const QPixmap& picture);
    void setPixmapGhst(const QPixmap& picture);
    // 1 to 31 trail positions; other values are ignored.
    void setGhosts(int count);
    void setInterval(int milliseconds);
    void setSurroundKind(const surrKind kind) { m_kind = kind; }

Q_SIGNALS:
    void positionChange(const QPoint& position);
    void textualPositionChange(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void adjustGeometry();
    // Writes the position (unless loading a value) and announces it while shown.
    void updatePosition();
    void dragTo(const QPoint& pointer);
    // The position the memory's values give, by the kind.
    QPoint memoryPosition() const;
    void writeDefault(int parameter);
    void restoreFrom(QDataStream* stream, int parameter);

    QPixmap m_imageBgnd;
    QPixmap m_imageMain;
    QPixmap m_imageGhst;
    int m_maxGhosts = 0;
    int m_interval = 50;
    QSize m_halfPuck{0, 0};
    QSize m_travel{-1, -1};
    std::vector<QPoint> m_positions{QPoint(0, 0)};
    int m_trailCount = 0;
    int m_trailDelay = 0;
    int m_trailTimer = 0;
    QPointF m_scale{1.0, 1.0};
    bool m_dragging = false;
    surrKind m_kind = InChSurr;
};
