#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/qt3_tool_button.h"

#include <QPointer>
#include <QString>

class CSimpleNotifier;
class QTimer;

// What the picture on/off buttons share: a toggle button bound to one parameter, whose on state
// is one of
//
// - plain: the value equals the clip value (boolClipValue, 0 counting as 1);
// - bit mask: the bits bitMask of a bit-field value are set (the button writes only its bits and
//   always sets the bit of its own channel);
// - select mode: the button is the selection key of its strip's channel, on while that channel (or,
//   for the first channel of a matrix or stereo pair, either side) is the console's selected
//   channel; it selects its channel when switched on and cannot be switched off by a click. A key
//   whose channel is paired blinks, from the memory API's shared blink timer, while its pair
//   partner is the selected channel.
//
// invertedLogic negates the state. A refresh shows the value without writing it; set default and
// restore write a changed state back. A click toggles the button at the release (buttonRelease) or
// at once at the press (buttonPush, separately for the change to on and to off); after a release
// the pressed look stays for clickDelay milliseconds. A bit-mask button asks "Link GEQ?" (or
// "Unlink GEQ?") through the confirmation service before a click toggles it.
//
// Derived classes draw the look (currentFace) and may restrict where a click counts.
// User-interface thread; process() called elsewhere posts one refresh.
class COnOffButtonBase : public Qt3ToolButton, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(bool selectMode READ selectMode WRITE setSelectMode)
    Q_PROPERTY(bool invertedLogic READ invertedLogic WRITE setInvertedLogic)
    Q_PROPERTY(int boolClipValue READ boolClipValue WRITE setBoolClipValue)
    Q_PROPERTY(int bitMask READ bitMask WRITE setBitMask)
    Q_PROPERTY(int clickDelay READ clickDelay WRITE setClickDelay)
    Q_PROPERTY(bool disabledUI READ disabledUI WRITE setDisabledUI)
    Q_PROPERTY(bool disableAutoHide READ disableAutoHide WRITE setDisableAutoHide)
    Q_PROPERTY(TOnOffStateTrigger offStateTrigger READ offStateTrigger WRITE setOffStateTrigger)
    Q_PROPERTY(TOnOffStateTrigger onStateTrigger READ onStateTrigger WRITE setOnStateTrigger)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // When a click changes the state: at the release inside the button, or at once at the press.
    enum TOnOffStateTrigger : int { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(TOnOffStateTrigger)

    // The selection keys' address and the pairing of their channels.
    static constexpr int kKeySelectElement = 264;
    static constexpr int kKeySelectLayer = 23;
    static constexpr int kKeySelectSelCh = 24;
    static constexpr int kKeySelectSelMtrx1 = 29;
    static constexpr int kKeySelectSelStereo = 33;
    static constexpr int kSetupRemoteTarget = 150;
    static const QString kPairAddress;

    explicit COnOffButtonBase(QWidget* parent = nullptr, const char* name = nullptr);
    ~COnOffButtonBase() override;

    bool selectMode() const { return m_selectMode; }
    bool invertedLogic() const { return m_invertedLogic; }
    int boolClipValue() const { return m_boolClipValue; }
    int bitMask() const { return m_bitMask; }
    int clickDelay() const { return m_clickDelay; }
    bool disableAutoHide() const override { return m_disableAutoHide; }
    virtual TOnOffStateTrigger onStateTrigger() const { return m_onStateTrigger; }
    virtual TOnOffStateTrigger offStateTrigger() const { return m_offStateTrigger; }
    bool disabledUI() const { return TMemProxy::disabledUI(); }

    // The pressed look is on (the mouse button is down or the click delay runs).
    bool isPressedLook() const { return m_pressed; }
    bool isBlinking() const { return m_blinking; }
    bool isPaired() const { return m_paired; }
    // Select mode: the global channel (0-233) whose key this is; -1 before the first binding.
    int ownChannel() const { return m_ownChannel; }
    QTimer* clickDelayTimer() const { return m_clickTimer; }

    // Select mode: the channel the console's current layer selects (a remote layer's strip numbered
    // 126-221 when that layer selects strips, else the selected channel).
    static int layerSelectedChannel(const TMemAPIBasic& api);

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
    // Writes the state (0 off, 2 on) to the memory, or in select mode selects the channel.
    void handleStateChanged(int state);
    // Shows a state without writing or selecting anything.
    void handleStateChangedSilent(int state);
    void setSelectMode(bool on) { m_selectMode = on; }
    void setInvertedLogic(bool on) { m_invertedLogic = on; }
    void setBoolClipValue(int value) { m_boolClipValue = value; }
    void setBitMask(int mask) { m_bitMask = mask; }
    void setClickDelay(int milliseconds) { m_clickDelay = milliseconds; }
    void setDisabledUI(bool on) { TMemProxy::setDisabledUI(on); }
    void setDisableAutoHide(bool on) { m_disableAutoHide = on; }
    void setOnStateTrigger(const TOnOffStateTrigger trigger) { m_onStateTrigger = trigger; }
    void setOffStateTrigger(const TOnOffStateTrigger trigger) { m_offStateTrigger = trigger; }
    // Shows the current look again.
    void updateErasePixmapSlot() { update(); }
    void process_bridge() {}
    void pairModeChanged(int value);
    void doBlink() { update(); }
    void channelChanged(int channel);
    // Ends the pressed look.
    void clickDelayDone();

protected:
    // The look to show: pressed, blinking (by the memory API's blink phase) or the state's.
    enum Face : int { kFaceOff, kFaceOn, kFacePressedWhileOff, kFacePressedWhileOn };
    Face currentFace() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Draws the face over the background.
    virtual void paintFace(QPainter& painter, Face face) = 0;
    // Whether a press at this point is taken (the whole button by default).
    virtual bool acceptsPressAt(const QPoint& point) const;
    // Whether the release ends the pressed look at once (no click delay).
    virtual bool skipsClickDelay() const { return false; }
    // Whether switching the state writes the value (a button saving a group of addresses does not).
    virtual bool writesState() const { return true; }
    // The state a value shows (bit mask, clip value or own channel, inversion).
    bool stateOfValue(int value) const;
    // Sets the toggle state from a value; for a refresh nothing travels back.
    void showValue(int value, int operation);
    // The value an operation shows; false when the operation ends without changing the state.
    bool valueForOperation(const UINT8* data, int operation, int* value);

private:
    int clipValue() const { return m_boolClipValue == 0 ? 1 : m_boolClipValue; }
    void writeState(bool on);
    void selectState(bool on);
    int selectionTarget() const;
    void updateBlinking();
    void startBlinking();
    void stopBlinking();
    void pressAndReleaseNow(QMouseEvent* event);
    bool confirmLinkChange();
    void startClickDelay();
    // The key of the second observer of the stereo pair's first key.
    quint32 observedChannel125Key() const;

    bool m_selectMode = false;
    bool m_invertedLogic = false;
    bool m_pressed = false;
    bool m_disableAutoHide = false;
    TOnOffStateTrigger m_onStateTrigger = buttonRelease;
    TOnOffStateTrigger m_offStateTrigger = buttonRelease;
    int m_ownChannel = -1;
    int m_boolClipValue = 0;
    int m_bitMask = 0;
    QTimer* m_clickTimer = nullptr;
    int m_clickDelay = 100;
    bool m_blinking = false;
    bool m_paired = false;
    bool m_observesChannel125 = false;
    CSimpleNotifier* m_pairNotifier = nullptr;
    QPointer<QTimer> m_blinkTimer;
};
