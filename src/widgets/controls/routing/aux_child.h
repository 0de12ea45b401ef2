#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QObject>
#include <QRect>

#include <array>

class CCompositeAux;
class CSimpleNotifier;

// One send of a CCompositeAux: not a widget but the bound object of the send's level. It caches the
// level and its limits, follows the level and the send's on and pre switches (the two parameters
// before the level, kAUXnOn and kAUXnPre), and owns the notifier through which the composite
// switches the send on and off. Every change of the level or the on/pre state redraws the composite.
class CAuxChild : public QObject, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // The on/pre state of an unbound send: on, after the fader.
    static constexpr int kUnboundState = 2;
    // The element whose switches give the on/pre state: the input sends.
    static constexpr int kInputAUXElement = 34;

    explicit CAuxChild(CCompositeAux* parent);
    ~CAuxChild() override;

    // Where the bar lies in the composite.
    QRect barRect() const { return m_rect; }
    void setBarRect(const QRect& rect) { m_rect = rect; }
    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // 2 x on + pre as last read; -1 before the first read.
    int state() const { return m_state; }
    // The state picture to draw: the last state read, or kUnboundState without a binding.
    int shownState() const;
    bool isDragging() const { return m_dragging; }
    void setDragging(bool on) { m_dragging = on; }
    CSimpleNotifier* switchNotifier() const { return m_switch; }

    // Takes a level: when it differs, stores it, writes it (unless refreshing or unbound) and
    // redraws the composite.
    void setValue(int value);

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
    int minValue() const { return m_minimum; }
    int maxValue() const { return m_maximum; }

private:
    // The keys of the level, the on switch and the pre switch.
    std::array<quint32, 3> observerKeys() const;
    int readState() const;
    void redrawComposite(int value);

    CCompositeAux* m_composite;
    QRect m_rect{QPoint(0, 0), QPoint(-1, -1)};
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 1;
    int m_state = -1;
    bool m_dragging = false;
    CSimpleNotifier* m_switch;
};
