#pragma once

#include "widgets/controls/routing/composite_control.h"

#include <QPixmap>

#include <array>

class CAuxChild;

// A column of send-level bars in one widget. One named-address template with "%1" gives every bar
// (a CAuxChild) its level address, numbered from childIndexStart, and a second template
// (altNamedAddress) the address of its on switch. Each bar shows the state picture of its send (off
// or on, before or after the fader) up to its level; dragging on a bar sets the level, and a click in
// the zone just left of a bar (kLeftOffset wide) switches the send on or off.
//
// The column binds only through its bars (see CCompositeControl).
class CCompositeAux : public CCompositeControl {
    Q_OBJECT
    Q_PROPERTY(QPixmap thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(QPixmap offPreFader READ offPreFader WRITE setOffPreFader)
    Q_PROPERTY(QPixmap onPreFader READ onPreFader WRITE setOnPreFader)
    Q_PROPERTY(QPixmap offPostFader READ offPostFader WRITE setOffPostFader)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(int numChildren READ numChildren WRITE setNumChildren)
    Q_PROPERTY(int headerSpace READ headerSpace WRITE setHeaderSpace)
    Q_PROPERTY(int separation READ separation WRITE setSeparation)
    Q_PROPERTY(int childIndexStart READ childIndexStart WRITE setChildIndexStart)
    Q_PROPERTY(QString altNamedAddress READ altNamedAddress WRITE setAltNamedAddress)

public:
    // The x of every bar, and the width of the switch zone left of it.
    static constexpr int kLeftOffset = 10;
    static constexpr int kDefaultTableId = 5;

    // The state pictures by on/pre state (2 x on + pre).
    enum EStatePicture : int { kOffPostFader = 0, kOffPreFader = 1, kOnPostFader = 2, kOnPreFader = 3 };

    explicit CCompositeAux(QWidget* parent = nullptr, const char* name = nullptr);
    ~CCompositeAux() override;

    const QPixmap& thumbImage() const { return m_pictures[kOnPostFader]; }
    const QPixmap& offPreFader() const { return m_pictures[kOffPreFader]; }
    const QPixmap& onPreFader() const { return m_pictures[kOnPreFader]; }
    const QPixmap& offPostFader() const { return m_pictures[kOffPostFader]; }
    const QPixmap& statePicture(int state) const { return m_pictures[size_t(state & 3)]; }
    int tableId() const { return m_tableId; }
    int numChildren() const { return m_numChildren; }
    int headerSpace() const { return m_headerSpace; }
    int separation() const { return m_separation; }
    int childIndexStart() const { return m_childIndexStart; }
    QString altNamedAddress() const { return m_altNamedAddress; }

    // The bars in the order of the composite's children.
    QList<CAuxChild*> bars() const;
    // The bar under a point: zone 0 on the bar itself (enlarged by 1 pixel up and 2 down), otherwise
    // the switch zone left of it, numbered by the bar's position among the children plus 1. Null
    // (zone 0) when nothing is hit.
    CAuxChild* hitTest(const QPoint& point, int* zone) const;
    // The width of the drawn part of a bar.
    int barWidth(const CAuxChild& bar) const;
    // The level at a pointer x for a bar: its limits interpolated over the bar picture's width,
    // truncated toward zero and clamped.
    int valueFromX(const CAuxChild& bar, int x) const;
    CAuxChild* pressedChild() const { return m_pressed; }
    int zone() const { return m_zone; }

    void applyConnection(int index) override;
    TMemProxy* proxyAt(QMouseEvent* event) override;

public Q_SLOTS:
    // Derives every bar's level and switch address from the template; see the class comment.
    void setNamedAddress(const QString& address) override;
    // Takes effect at the next setNamedAddress.
    void setAltNamedAddress(const QString& address) { m_altNamedAddress = address; }
    void setThumbImage(const QPixmap& picture);
    void setOffPreFader(const QPixmap& picture);
    void setOnPreFader(const QPixmap& picture);
    void setOffPostFader(const QPixmap& picture);
    void setTableId(int kind) { m_tableId = kind; }
    // Replaces the bars by n new ones without addresses.
    void setNumChildren(int count);
    void setHeaderSpace(int space);
    // Negative separations are ignored.
    void setSeparation(int separation);
    // Values below 1 are ignored; takes effect at the next setNamedAddress.
    void setChildIndexStart(int start);
    // Places the bars: x kLeftOffset, from y headerSpace down by separation, 3 more pixels after
    // every fourth bar.
    void layout();
    // A bar's level or state changed: while a bar is dragged its value text is announced; the
    // column is redrawn.
    void valueChange(int value) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPicture(EStatePicture which, const QPixmap& picture);
    QRect switchZone(const CAuxChild& bar) const;

    std::array<QPixmap, 4> m_pictures;
    int m_tableId = kDefaultTableId;
    int m_headerSpace = 0;
    int m_separation = 8;
    int m_zone = 0;
    CAuxChild* m_pressed = nullptr;
    int m_numChildren = 0;
    int m_childIndexStart = 1;
    QString m_altNamedAddress;
};
