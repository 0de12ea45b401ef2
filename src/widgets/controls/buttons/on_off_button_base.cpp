/*
 * Binds a toggle button to one memory parameter and keeps the two in step in both directions.
 * process() reads the value an operation asks for and turns it into an on state through
 * stateOfValue. The toggle's stateChanged signal then sends every change into handleStateChanged,
 * which writes the value or selects a channel. The reentrancy guard set during a refresh and
 * during attach keeps that second half from writing or selecting. Select-mode keys also follow a
 * pair notifier and the memory API's channelChanged signal to decide whether to blink. The press,
 * release and click-delay handlers decide when a click toggles the button and how long the pressed
 * look stays.
 */
#include "widgets/controls/buttons/on_off_button_base.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "widgets/confirmation_service.h"
#include "widgets/controls/bound_control.h"
#include "widgets/opaque_face.h"

#include <QDataStream>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The channels of the matrix pairs and the stereo pair, whose keys select either side.
constexpr int kFirstMatrixChannel = 116;
constexpr int kFirstStereoChannel = 124;
constexpr int kLastStereoChannel = 125;
// A remote layer whose target is this selects no strips.
constexpr int kRemoteTargetWithoutStrips = 5;
constexpr int kFirstRemoteLayer = 5;
constexpr int kStripsPerLayer = 24;

// The next channel for the first channel of a matrix or stereo pair, else -1.
int pairPartner(int channel)
{
    // Only an even channel from 116 to 124 leads a pair: 118 gives 119, 124 gives 125, while 117
    // and 126 give -1.
    const bool leader = channel >= kFirstMatrixChannel && channel <= kFirstStereoChannel && (channel & 1) == 0;
    return leader ? channel + 1 : -1;
}

} // namespace

const QString COnOffButtonBase::kPairAddress = QStringLiteral(
    "FEkInputPair/kPair;08FEkBusPair/kPair;0CFEkAUXPair/kPair;08FEkMatrixPair/kPair;02FEkStereoPair/kPair");

COnOffButtonBase::COnOffButtonBase(QWidget* parent, const char* name)
    : Qt3ToolButton(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setToggleButton(true);
    // Every state change, whether from a click or from setOn, goes through handleStateChanged;
    // this connection is the write path.
    setNumDefaultKind(0);
    connect(this, &Qt3ToolButton::stateChanged, this, &COnOffButtonBase::handleStateChanged);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
COnOffButtonBase::~COnOffButtonBase()
{
    detach();
}

int COnOffButtonBase::layerSelectedChannel(const TMemAPIBasic& api)
{
    const int layer = api.getValue(kKeySelectElement, kKeySelectLayer, 0);
    if (layer >= kFirstRemoteLayer
        && api.getValue(kSetupRemoteTarget, 0, layer - kFirstRemoteLayer) != kRemoteTargetWithoutStrips) {
        // Example: layer 5 whose remote target selects strips, with strip value 3 read at
        // parameter 25, gives 24 * 5 + 6 + 3 = 129.
        return kStripsPerLayer * layer + 6 + api.getValue(kKeySelectElement, layer + 20, 0);
    }
    return api.getValue(kKeySelectElement, kKeySelectSelCh, 0);
}

// ---- Value and state -------------------------------------------------------------------------------

bool COnOffButtonBase::valueForOperation(const UINT8* data, int operation, int* value)
{
    TMemAPIBasic* api = memoryAPI();
    *value = m_selectMode ? layerSelectedChannel(*api) : api->getValue(elementIndex(), parameter(), channel(), 0);
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    switch (operation) {
    case procRefresh:
        return true;
    case procSetDefault:
        *value = api->defaultValue(elementIndex(), parameter(), channel());
        return true;
    case procRestore:
        if (stream != nullptr) {
            ParamValueRecord record;
            // The record must match element and parameter only; the channel is not compared.
            if (record.read(stream) && record.matches(element(), parameter())) {
                *value = record.value;
            }
        }
        // A restore with no stream or no matching record still returns true and shows the current
        // value.
        return true;
    case procStore:
        if (stream != nullptr) {
            ParamValueRecord record;
            record.fromProxy(ParamAddress{element(), parameter(), channel(), area()}, *value, stream, -1);
        }
        // Store only saves the record, so false leaves the button's state as it is.
        return false;
    default:
        return false;
    }
}

bool COnOffButtonBase::stateOfValue(int value) const
{
    int tested = value;
    if (m_bitMask != 0) {
        // A mask that is exactly the bit of the channel's number modulo 32 always tests as set,
        // since writeState always sets that bit.
        const bool ownBit = m_bitMask == int(1u << (channel() & 31));
        tested = ((value & m_bitMask) != 0 || ownBit) ? 1 : 0;
    }
    // A bit-mask value is reduced to 0 or 1 before this comparison. Example: mask 0x6 on channel
    // 0, value 0x4 gives 1, which is on with the clip value 1.
    const bool on = m_selectMode ? tested == m_ownChannel : tested == clipValue();
    return m_invertedLogic ? !on : on;
}

void COnOffButtonBase::showValue(int value, int operation)
{
    const bool on = stateOfValue(value);
    if (operation == procRefresh) {
        // Under the guard the stateChanged that setOn may raise reaches writeEdit and selectState
        // with reentrancy above zero, so a refresh neither writes nor selects. Default and restore
        // go unguarded and write a changed state back.
        ReentrancyGuard guard(*this);
        setOn(on);
    } else {
        setOn(on);
    }
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
void COnOffButtonBase::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // The thread test runs before isBound, so a call off the user-interface thread only posts a
    // refresh.
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    int value = 0;
    if (valueForOperation(data, operation, &value)) {
        showValue(value, operation);
    }
}

void COnOffButtonBase::handleStateChanged(int state)
{
    const bool on = state == kToggleOn;
    if (m_selectMode) {
        selectState(on);
    } else {
        writeState(on);
    }
    update();
}

void COnOffButtonBase::handleStateChangedSilent(int state)
{
    ReentrancyGuard guard(*this);
    handleStateChanged(state);
}

void COnOffButtonBase::writeState(bool on)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !writesState()) {
        return;
    }
    int value = on ? clipValue() : 0;
    if (m_invertedLogic) {
        // Inversion swaps the two values: on writes 0 and off writes the clip value.
        value = on ? 0 : clipValue();
    }
    if (!BoundControl::isBound(*this)) {
        return;
    }
    if (m_bitMask != 0) {
        const int current = api->getValue(elementIndex(), parameter(), channel(), 0);
        // Example: current 0x5, mask 0x2, channel 3; on writes 0x5 | 0x2 | 0x8 = 0xF, off writes
        // (0x5 & ~0x2) | 0x8 = 0xD.
        value = (value != 0 ? (current | m_bitMask) : (current & ~m_bitMask)) | int(1u << (channel() & 31));
    }
    BoundControl::writeEdit(*this, value);
}

// The channel a key switched on selects: its own, or for a matrix or stereo pair the side the
// console remembers for the pair, the other side when that one is selected already.
int COnOffButtonBase::selectionTarget() const
{
    const TMemAPIBasic& api = *memoryAPI();
    int target = m_ownChannel;
    if (m_ownChannel >= kFirstMatrixChannel && m_ownChannel < kFirstStereoChannel) {
        // For channels 116 to 123, base is the pair's offset 0, 2, 4 or 6, and the remembered side
        // is read from parameter 29 plus the pair number. Example: channel 119 gives base 2 and
        // parameter 30; side value 1 gives target 119.
        const int base = (m_ownChannel - kFirstMatrixChannel) & ~1;
        target = kFirstMatrixChannel + base + api.getValue(kKeySelectElement, kKeySelectSelMtrx1 + base / 2, 0);
    } else if (m_ownChannel == kFirstStereoChannel || m_ownChannel == kLastStereoChannel) {
        target = kFirstStereoChannel + api.getValue(kKeySelectElement, kKeySelectSelStereo, 0);
    } else {
        return target;
    }
    if (target == api.selectedChannel()) {
        // The other side is chosen by parity: an odd target steps down by one and an even target
        // steps up by one.
        target = (target & 1) != 0 ? target - 1 : target + 1;
    }
    return target;
}

void COnOffButtonBase::selectState(bool on)
{
    // m_pressed is cleared while the selection runs, including the nested pass a setOn(true) below
    // causes, and then put back so the pressed look survives.
    const bool pressed = m_pressed;
    m_pressed = false;
    TMemAPIBasic* api = memoryAPI();
    if (api != nullptr && BoundControl::isBound(*this)) {
        if (on) {
            // A state shown by a refresh or during attach has reentrancy above zero and selects
            // nothing.
            if (reentrancy() == 0) {
                api->selectChannel(selectionTarget());
            }
        } else {
            const bool stereo = m_ownChannel == kFirstStereoChannel || m_ownChannel == kLastStereoChannel;
            // Stereo keys compare with the plain selected channel; every other key compares with
            // the channel its layer selects.
            const int selected = stereo ? api->getValue(kKeySelectElement, kKeySelectSelCh, 0)
                                        : layerSelectedChannel(*api);
            const int partner = pairPartner(m_ownChannel);
            // A selection key cannot be switched off by a click: it comes back on and selects.
            if (selected == m_ownChannel || (partner >= 0 && selected == partner)) {
                setOn(true);
            }
        }
    }
    updateBlinking();
    m_pressed = pressed;
}

// ---- Blinking --------------------------------------------------------------------------------------

void COnOffButtonBase::pairModeChanged(int value)
{
    const bool paired = value != 0;
    // The blink state is re-evaluated only when the pairing actually changes.
    if (paired == m_paired) {
        return;
    }
    m_paired = paired;
    updateBlinking();
}

void COnOffButtonBase::channelChanged(int channel)
{
    (void)channel;
    updateBlinking();
}

void COnOffButtonBase::updateBlinking()
{
    TMemAPIBasic* api = memoryAPI();
    const bool blink = m_selectMode && m_paired && api != nullptr && m_ownChannel >= 0
        && m_ownChannel < kFirstMatrixChannel && (api->selectedChannel() ^ m_ownChannel) == 1;
    if (blink) {
        startBlinking();
    } else {
        stopBlinking();
    }
}

void COnOffButtonBase::startBlinking()
{
    TMemAPIBasic* api = memoryAPI();
    if (m_blinking || api == nullptr || api->isClosing()) {
        return;
    }
    QTimer* timer = api->blinkTimer();
    if (timer == nullptr) {
        return;
    }
    m_blinkTimer = timer;
    // UniqueConnection keeps repeated starts from connecting doBlink twice to the shared timer.
    connect(timer, &QTimer::timeout, this, &COnOffButtonBase::doBlink, Qt::UniqueConnection);
    m_blinking = true;
}

void COnOffButtonBase::stopBlinking()
{
    if (!m_blinking) {
        return;
    }
    m_blinking = false;
    TMemAPIBasic* api = memoryAPI();
    // m_blinkTimer is a QPointer, so a destroyed timer reads as null; no disconnect is made while
    // the memory API is closing.
    if (m_blinkTimer != nullptr && (api == nullptr || !api->isClosing())) {
        disconnect(m_blinkTimer, &QTimer::timeout, this, &COnOffButtonBase::doBlink);
    }
    // Repaints so the button drops the blink phase and shows its state's face.
    update();
}

// ---- Binding ---------------------------------------------------------------------------------------

quint32 COnOffButtonBase::observedChannel125Key() const
{
    return TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), kLastStereoChannel);
}

void COnOffButtonBase::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!BoundControl::isBound(*this)) {
        return;
    }
    // The guard covers the closing handleStateChanged(state()), which therefore only refreshes
    // blinking and the look instead of writing or selecting.
    ReentrancyGuard guard(*this);
    if (isActive() && m_selectMode) {
        // The key's own channel is taken before setAddress moves the binding to channel 0, where
        // the selected-channel value is read.
        m_ownChannel = segmentOffset() + channel();
        // The key follows the one selected-channel value; setAddress leaves the binding inactive.
        setAddress(area(), element(), parameter(), 0);
        setActive(true);
        // The key of channel 124 also observes channel 125 of the same parameter, so a change
        // there reaches it too.
        m_observesChannel125 = m_ownChannel == kFirstStereoChannel;
        // Any earlier notifier is deleted so that a second attach leaves one pair notifier.
        delete m_pairNotifier;
        m_pairNotifier = createNotifier(api, this, kPairAddress, m_ownChannel, nullptr);
        connect(m_pairNotifier, &CSimpleNotifier::valueChanged, this, &COnOffButtonBase::pairModeChanged);
        // An unknown value from the notifier counts as not paired.
        m_paired = m_pairNotifier->value() != 0 && m_pairNotifier->value() != CSimpleNotifier::kUnknownValue;
        connect(api, &TMemAPIBasic::channelChanged, this, &COnOffButtonBase::channelChanged, Qt::UniqueConnection);
    }
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
    if (m_observesChannel125) {
        api->registerObserver(this, observedChannel125Key(), nullptr, TObserverProxy::kDeferredDelivery);
    }
    handleStateChanged(state());
}

void COnOffButtonBase::detach()
{
    TMemAPIBasic* api = memoryAPI();
    // The second observer is removed only while the binding is active and valid; the flag is
    // cleared in every case.
    if (isActive() && isValidAddress() && api != nullptr && m_observesChannel125) {
        api->unregisterObserver(this, observedChannel125Key());
    }
    m_observesChannel125 = false;
    TMemProxy::detach();
}

// ---- Mouse -----------------------------------------------------------------------------------------

bool COnOffButtonBase::acceptsPressAt(const QPoint& point) const
{
    (void)point;
    return true;
}

void COnOffButtonBase::pressAndReleaseNow(QMouseEvent* event)
{
    // The press just set m_pressed; clearing it first means a push-triggered toggle shows no
    // pressed look.
    clickDelayDone();
    Qt3ToolButton::mousePressEvent(event);
    // The synthesized release reports the left button with no buttons held, at the press position,
    // so the base class completes the click at once.
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                        event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
    Qt3ToolButton::mouseReleaseEvent(&release);
}

void COnOffButtonBase::mousePressEvent(QMouseEvent* event)
{
    // A press while the pressed look still lasts is ignored, so a second click within the click
    // delay does nothing.
    if (disabledUI() || m_pressed || event->button() != Qt::LeftButton
        || !acceptsPressAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // The trigger of the change the click would make is used: an on button follows
    // offStateTrigger.
    const TOnOffStateTrigger trigger = isOn() ? offStateTrigger() : onStateTrigger();
    if (trigger == buttonPush) {
        pressAndReleaseNow(event);
        return;
    }
    Qt3ToolButton::mousePressEvent(event);
    update();
}

bool COnOffButtonBase::confirmLinkChange()
{
    TMemAPIBasic* api = memoryAPI();
    const QString caption = api != nullptr ? api->mainCaption() : window()->windowTitle();
    const QString question = isOn() ? tr("Unlink GEQ?") : tr("Link GEQ?");
    if (api != nullptr) {
        // The dialog is bracketed by trackModalDialog(false) and trackModalDialog(true).
        api->trackModalDialog(false);
    }
    const bool yes = ConfirmationService::current().confirm(this, caption, question);
    if (api != nullptr) {
        api->trackModalDialog(true);
    }
    return yes;
}

void COnOffButtonBase::startClickDelay()
{
    if (m_clickTimer == nullptr) {
        m_clickTimer = new QTimer(this);
        m_clickTimer->setSingleShot(true);
        connect(m_clickTimer, &QTimer::timeout, this, &COnOffButtonBase::clickDelayDone);
    }
    // The single-shot timer is created once and restarted by each release, so the pressed look
    // lasts clickDelay milliseconds after the last release.
    m_clickTimer->start(m_clickDelay);
}

void COnOffButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const TOnOffStateTrigger trigger = isOn() ? offStateTrigger() : onStateTrigger();
    // The branches are tested in order, so a button that skips the click delay, or whose trigger
    // is buttonPush, never reaches the confirmation.
    if (disabledUI() || skipsClickDelay()) {
        m_pressed = false;
        update();
    } else if (trigger == buttonPush) {
        clickDelayDone();
    } else if (m_bitMask != 0 && rect().contains(point) && isDown() && event->button() == Qt::LeftButton) {
        // Only a release that would toggle asks; No leaves the button and the parameter as they are.
        const bool yes = confirmLinkChange();
        clickDelayDone();
        if (yes) {
            Qt3ToolButton::mouseReleaseEvent(event);
        } else {
            setDown(false);
        }
        // Returning skips the final release step, which would otherwise hand the release to the
        // base class a second time.
        return;
    } else {
        startClickDelay();
    }
    // A release at a point the derived class rejects, while the button is down, only raises the
    // button and does not toggle it.
    if (acceptsPressAt(point) || !isDown()) {
        Qt3ToolButton::mouseReleaseEvent(event);
    } else {
        setDown(false);
    }
}

void COnOffButtonBase::clickDelayDone()
{
    m_pressed = false;
    update();
}

// ---- Look ------------------------------------------------------------------------------------------

COnOffButtonBase::Face COnOffButtonBase::currentFace() const
{
    // The pressed look wins over blinking, and blinking wins over the plain state.
    if (m_pressed) {
        return isOn() ? kFacePressedWhileOn : kFacePressedWhileOff;
    }
    if (m_blinking) {
        const TMemAPIBasic* api = memoryAPI();
        return api != nullptr && api->blinkOnOffState() ? kFaceOn : kFaceOff;
    }
    return isOn() ? kFaceOn : kFaceOff;
}

void COnOffButtonBase::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    OpaqueFace::paintParentBackground(*this, *this, painter);
    paintFace(painter, currentFace());
}

// Activation and hover change nothing of the look: the pictures are the whole face.
void COnOffButtonBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Activation changes are swallowed here; every other change event goes to the base class.
        return;
    }
    Qt3ToolButton::changeEvent(event);
}
