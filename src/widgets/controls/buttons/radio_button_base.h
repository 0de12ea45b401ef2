#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/qt3_radio_button.h"

class QTimer;

// What the bound radio buttons share: every button of a group is bound to the same parameter and
// stands for one value of it, onValue. The button whose value the parameter holds is on (a value
// that no button stands for leaves them all off); switching a button on writes its value, going off
// writes nothing. A refresh shows the value without writing; set default and restore write through
// the button that goes on. The whole button, not only its indicator, takes clicks; after a release
// a pressed look may stay for clickDelay milliseconds.
//
// User-interface thread; process() called elsewhere posts one refresh.
class CRadioButtonBase : public Qt3RadioButton, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(int clickDelay READ clickDelay WRITE setClickDelay)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    explicit CRadioButtonBase(QWidget* parent = nullptr, const char* name = nullptr);
    ~CRadioButtonBase() override;

    int onValue() const { return m_onValue; }
    int clickDelay() const { return m_clickDelay; }
    bool isPressedLook() const { return m_pressed; }
    QTimer* clickDelayTimer() const { return m_clickTimer; }

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setOnValue(int value) { m_onValue = value; }
    void setClickDelay(int milliseconds) { m_clickDelay = milliseconds; }
    // A button that goes on writes its value.
    void handleStateChanged(int state);
    // Ends the pressed look.
    void clickDelayDone();

protected:
    bool hitButton(const QPoint& point) const override;
    void changeEvent(QEvent* event) override;
    void setPressedLook(bool on) { m_pressed = on; }
    void startClickDelay();

private:
    int m_onValue = 0;
    bool m_pressed = false;
    QTimer* m_clickTimer = nullptr;
    int m_clickDelay = 100;
};
