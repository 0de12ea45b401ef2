#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QObject>
#include <QRect>

class CCompositeRouter;
class QTimer;

// One switch of a CCompositeRouter: not a widget but the bound object of one on/off parameter
// (for example one bus-routing switch). Its value maps to the on state by the grid's rules (clip
// value, bit mask, inverted logic, select mode); a click toggles the state at the press and writes
// it back, and the cell shows its pressed (tracking) picture until the grid's click delay after the
// release. A refresh never writes; set default and restore write through the state.
class CRouterChild : public QObject, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    CRouterChild(CCompositeRouter* parent, int index);
    ~CRouterChild() override;

    int index() const { return m_index; }
    QRect cellRect() const { return m_rect; }
    void setCellRect(const QRect& rect) { m_rect = rect; }
    bool isOn() const { return m_on; }
    bool isPressed() const { return m_pressed; }
    // The click-delay timer; null until the first release that needs it.
    QTimer* clickTimer() const { return m_clickTimer; }

    // The pointer went down on the cell: the state flips and is written.
    void pressCell();
    // The pointer went up: the tracking picture stays for the click delay when there is one.
    void releaseCell();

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
    // Writes the present state (the argument is not used).
    void handleStateChanged(int value = 0);
    void clickDelayDone();

private:
    // The grid's clip value; 0 counts as 1.
    int clipValue() const;
    bool stateOfValue(int value) const;
    int valueOfState(int current) const;
    quint32 observerKey() const;

    CCompositeRouter* m_grid;
    QRect m_rect{QPoint(0, 0), QPoint(-1, -1)};
    bool m_pressed = false;
    int m_index;
    bool m_on = false;
    QTimer* m_clickTimer = nullptr;
};
