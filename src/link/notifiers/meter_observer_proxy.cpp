/*
 * Maps each meter address (element, parameter, channel) to a fixed slot through two tables:
 * kMessageKinds gives every meter data kind its slot base and stride, and kMeterElements ties each
 * served element to a kind and a request block. subscribe makes the slot on first use and counts
 * its request code under the mutex; it registers with the memory API on the first subscriber and
 * sends requests. postMeterRequest resends every counted code and arms the single-shot request
 * timer again, so requests repeat while metering runs. notify decodes incoming meter data into
 * existing slots, and updateMeter has the slots emit on each update cycle. setActive and the
 * nested suspend calls decide whether requests run, and three setup notifiers relay peak hold and
 * metering-point changes to the slots.
 */
#include "link/notifiers/meter_observer_proxy.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api.h"
#include "link/notifiers/simple_notifier.h"
#include "link/observers/meter_observer_element.h"
#include "link/sysex/sysex_protocol.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace {

// The setup element read by setupValue on channel 0; the three constants below are its parameters
// for the input point, the output point and peak hold.
constexpr int kSetupMeterSetup = 139;
constexpr int kMeterSetupInpPoint = 0;
constexpr int kMeterSetupOutPoint = 1;
constexpr int kMeterSetupPeakHold = 6;

// Meter parameters that shape a slot: parameter 0 follows a metering point, and the others here
// mark reduction meters in isReductionMeter.
constexpr int kMeterChannel = 0;
constexpr int kMeterCompGR = 3;
constexpr int kMeterGateGR = 5;
constexpr int kMeterGR1 = 16;
constexpr int kMeterGR8 = 23;

// The meters of one meter data kind: the slots of parameter p, channel c are base + stride x p + c.
struct MessageKind {
    // Kinds 0 to 4 fill slots 0 to 695 back to back, and kinds 5 and 6 both cover 696 to 951.
    // Example: kind 1, parameter 2, channel 5 gives 576 + 8×2 + 5 = 597.
    int base;
    int stride;
    // Exclusive bounds checked by meterElementOf and notify.
    int parameters;
    int channels;
};
// clang-format off
constexpr std::array<MessageKind, TMeterObserverProxy::kKindCount> kMessageKinds = {{
    // base stride parameters channels     kind
    {   0,    96,    6,         96},  // 0 inputs
    { 576,     8,    4,          8},  // 1 buses
    { 608,    12,    4,         12},  // 2 AUX
    { 656,     8,    4,          8},  // 3 matrices
    { 688,     2,    4,          2},  // 4 stereo
    { 696,     0,    1,        256},  // 5 effect meters addressed by slot, without parameter stride
    { 696,     8,   32,          8},  // 6 effects: 8 units
}};
// clang-format on

// The meter elements and the message kind that carries each.
struct MeterElement {
    // Matched by meterElementOf; kind indexes kMessageKinds.
    int element;
    int kind;
    int requestBlock; // channels per request; every element but the inputs is requested whole
    bool inputPoint;  // kMeterChannel follows the input metering point, else the output point
};
// clang-format off
constexpr std::array<MeterElement, 6> kMeterElements = {{
    // element                              kind block  input point
    {TMeterObserverProxy::kMeterInputRaw,   0,   24,    true},
    {TMeterObserverProxy::kMeterBusRaw,     1,    8,    false},
    {TMeterObserverProxy::kMeterAUXRaw,     2,   12,    false},
    {TMeterObserverProxy::kMeterMatrixRaw,  3,    8,    false},
    {TMeterObserverProxy::kMeterStereoRaw,  4,    2,    false},
    {TMeterObserverProxy::kMeterEffectRaw,  6,    8,    false},
}};
// clang-format on

const MeterElement* meterElementOf(int element, int parameter, int channel)
{
    // The row for the element decides, and the meter is rejected when its parameter or channel
    // lies outside that kind, for example input parameter 6 or channel 96.
    for (const MeterElement& row : kMeterElements) {
        if (row.element == element) {
            const MessageKind& kind = kMessageKinds[size_t(row.kind)];
            const bool inRange = parameter >= 0 && parameter < kind.parameters && channel >= 0 && channel < kind.channels;
            return inRange ? &row : nullptr;
        }
    }
    return nullptr;
}

bool isReductionMeter(const MeterElement& row, int parameter)
{
    if (row.element == TMeterObserverProxy::kMeterEffectRaw) {
        // For effects, parameters 16 to 23 are reduction meters.
        return parameter >= kMeterGR1 && parameter <= kMeterGR8;
    }
    // Elsewhere parameter 3 is a reduction meter, and parameter 5 only for inputs.
    return parameter == kMeterCompGR || (row.element == TMeterObserverProxy::kMeterInputRaw && parameter == kMeterGateGR);
}

bool followsMeterPoint(const MeterElement& row, int parameter)
{
    // Which point is followed is chosen by the row's inputPoint.
    return parameter == kMeterChannel && row.element != TMeterObserverProxy::kMeterEffectRaw;
}

} // namespace

TMeterObserverProxy::TMeterObserverProxy(TMemAPI* api)
    : TObserverProxy(kDeferredDelivery)
    , m_api(api)
{
    // A change of the online state resets every slot through meterReset.
    connect(api, &TMemAPIBasic::onlineStateChanged, this, &TMeterObserverProxy::handleResetMeter);
    m_peakHoldNotifier = makeSetupNotifier("00kSetupMeterSetup/kMeterSetupPeakHold");
    m_inputPointNotifier = makeSetupNotifier("00kSetupMeterSetup/kMeterSetupInpPoint");
    m_outputPointNotifier = makeSetupNotifier("00kSetupMeterSetup/kMeterSetupOutPoint");
    // Peak hold is relayed at once; a change to either point restarts the point timer, and
    // changeMeterPoint later emits both points.
    connect(m_peakHoldNotifier, &CSimpleNotifier::valueChanged, this, &TMeterObserverProxy::handlePeakHoldChanged);
    connect(m_inputPointNotifier, &CSimpleNotifier::valueChanged, this, &TMeterObserverProxy::handleMeterPointChanged);
    connect(m_outputPointNotifier, &CSimpleNotifier::valueChanged, this, &TMeterObserverProxy::handleMeterPointChanged);

    // Single-shot: updateMeter restarts it each cycle, so the cycles stop once updateMeter returns
    // early with no subscribers.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(kDefaultUpdateInterval);
    connect(m_updateTimer, &QTimer::timeout, this, &TMeterObserverProxy::updateMeter);
    // Each point change restarts this timer, so a burst of changes leads to one changeMeterPoint
    // after the last one.
    m_pointTimer = new QTimer(this);
    m_pointTimer->setSingleShot(true);
    m_pointTimer->setInterval(kDefaultPointChangeDelay);
    connect(m_pointTimer, &QTimer::timeout, this, &TMeterObserverProxy::changeMeterPoint);

    // Built on another thread, the hub moves to the user-interface thread and posts the binding
    // there instead of binding at once.
    if (isGuiThread()) {
        bindSetupNotifiers(this);
    } else {
        CAppServer& server = CAppServer::Instance();
        if (QThread* gui = server.guiThread()) {
            // Moving the hub also moves its QObject children, such as the timers, so their
            // timeouts run on that thread.
            moveToThread(gui);
        }
        server.release();
        TMarshallEvent::post(this, &TMeterObserverProxy::bindSetupNotifiers);
    }
}

TMeterObserverProxy::~TMeterObserverProxy() = default;

CSimpleNotifier* TMeterObserverProxy::makeSetupNotifier(const char* namedAddress)
{
    auto* notifier = new CSimpleNotifier(this);
    notifier->setNamedAddress(QString::fromLatin1(namedAddress));
    return notifier;
}

void TMeterObserverProxy::bindSetupNotifiers(TMeterObserverProxy* hub)
{
    for (CSimpleNotifier* notifier : {hub->m_peakHoldNotifier, hub->m_inputPointNotifier, hub->m_outputPointNotifier}) {
        bindNotifier(hub->m_api, notifier, 0);
    }
}

int TMeterObserverProxy::setupValue(int parameter) const
{
    return m_api->getValue(kSetupMeterSetup, parameter, 0);
}

int TMeterObserverProxy::peakHoldSetting() const
{
    return setupValue(kMeterSetupPeakHold);
}

int TMeterObserverProxy::inputPointSetting() const
{
    return setupValue(kMeterSetupInpPoint);
}

int TMeterObserverProxy::outputPointSetting() const
{
    return setupValue(kMeterSetupOutPoint);
}

// ---- Slots and codes -------------------------------------------------------------------------------

int TMeterObserverProxy::meterSlot(int element, int parameter, int channel)
{
    const MeterElement* row = meterElementOf(element, parameter, channel);
    if (row == nullptr) {
        return -1;
    }
    const MessageKind& kind = kMessageKinds[size_t(row->kind)];
    return kind.base + kind.stride * parameter + channel;
}

quint32 TMeterObserverProxy::meterRequestCode(int element, int parameter, int channel)
{
    const MeterElement* row = meterElementOf(element, parameter, channel);
    if (row == nullptr) {
        return 0;
    }
    // The channel is rounded down to its block. Example: input parameter 2, channel 30, block 24
    // gives first 24 and code 0x00021818.
    const int first = channel / row->requestBlock * row->requestBlock;
    return quint32(row->kind) << 24 | quint32(parameter) << 16 | quint32(first) << 8 | quint32(row->requestBlock);
}

CMeterObserverElement* TMeterObserverProxy::existingMeterElement(int slot) const
{
    // The acquire load pairs with the release store in meterElement, so a slot that notify sees on
    // the reader thread is fully built.
    return slot >= 0 && slot < kSlotCount ? m_slots[size_t(slot)].load(std::memory_order_acquire) : nullptr;
}

CMeterObserverElement* TMeterObserverProxy::meterElement(int element, int parameter, int channel)
{
    const int index = meterSlot(element, parameter, channel);
    if (index < 0) {
        return nullptr;
    }
    // An existing slot is returned without connecting its signals again.
    if (CMeterObserverElement* existing = existingMeterElement(index)) {
        existing->markChanged();
        return existing;
    }
    const MeterElement& row = *meterElementOf(element, parameter, channel);
    auto* slot = new CMeterObserverElement(
        isReductionMeter(row, parameter) ? CMeterObserverElement::kReductionMeter : CMeterObserverElement::kLevelMeter,
        this);
    connect(this, &TMeterObserverProxy::meterUpdate, slot, &CMeterObserverElement::updateMeter);
    connect(this, &TMeterObserverProxy::meterReset, slot, &CMeterObserverElement::resetMeter);
    connect(this, &TMeterObserverProxy::peakHoldChanged, slot, &CMeterObserverElement::peakHoldChange);
    // A new slot starts from the current setup values instead of waiting for the next change.
    slot->peakHoldChange(peakHoldSetting());
    if (followsMeterPoint(row, parameter)) {
        if (row.inputPoint) {
            connect(this, &TMeterObserverProxy::inpPointChanged, slot, &CMeterObserverElement::positionChange);
            slot->positionChange(inputPointSetting());
        } else {
            connect(this, &TMeterObserverProxy::outPointChanged, slot, &CMeterObserverElement::positionChange);
            slot->positionChange(outputPointSetting());
        }
    }
    // Published last, after construction and connections, so notify never sees a slot that is only
    // half made.
    m_slots[size_t(index)].store(slot, std::memory_order_release);
    return slot;
}

QMap<quint32, int> TMeterObserverProxy::subscriptions() const
{
    QMutexLocker locker(&m_mutex);
    return m_subscriptions;
}

// ---- Subscriptions -------------------------------------------------------------------------------

void TMeterObserverProxy::subscribe(bool on, TMemProxyBasic* widget, int element, int parameter, int channel)
{
    CMeterObserverElement* slot = meterElement(element, parameter, channel);
    if (slot == nullptr) {
        return;
    }
    QObject* receiver = dynamic_cast<QObject*>(widget);
    if (receiver != nullptr) {
        // Any earlier trigger connection to this widget is dropped first, so a repeated subscribe
        // leaves one connection and an unsubscribe leaves none.
        disconnect(slot, &TObserverProxy::trigger, receiver, nullptr);
    }
    const quint32 code = meterRequestCode(element, parameter, channel);
    bool first = false;
    bool last = false;
    bool newCode = false;
    {
        QMutexLocker locker(&m_mutex);
        const int count = m_subscriptions.value(code, 0);
        if (on) {
            m_subscriptions.insert(code, count + 1);
            // newCode means the code had no subscriber before; first means the hub had none at
            // all.
            newCode = count == 0;
            first = m_subscribers.fetch_add(1, std::memory_order_acq_rel) == 0;
        } else {
            // An unsubscription without a subscription changes nothing.
            if (count == 0) {
                return;
            }
            if (count == 1) {
                m_subscriptions.remove(code);
            } else {
                m_subscriptions.insert(code, count - 1);
            }
            last = m_subscribers.fetch_sub(1, std::memory_order_acq_rel) == 1;
        }
    }
    if (!on) {
        // The API observer goes only with the last subscription over all codes.
        if (last) {
            m_api->unregisterObserver(nullptr, TMemAPIBasic::kMeterObserverKey);
        }
        return;
    }
    // The first subscriber registers, requests every counted code and starts the update cycle. A
    // later new code is requested alone, and a code that is already counted is left to the request
    // timer.
    if (first) {
        m_api->registerObserver(nullptr, TMemAPIBasic::kMeterObserverKey, this);
        postMeterRequest();
        updateMeter();
    } else if (newCode) {
        requestCode(code);
    }
    if (receiver != nullptr) {
        connect(
            slot, &TObserverProxy::trigger, receiver,
            [widget](const UINT8* data, int operation, UInt32 extra) { widget->process(data, operation, extra); },
            Qt::DirectConnection);
    }
    slot->peakHoldChange(peakHoldSetting());
}

// ---- Requests --------------------------------------------------------------------------------------

bool TMeterObserverProxy::isSuspended() const
{
    return m_suspended.load(std::memory_order_acquire);
}

bool TMeterObserverProxy::isRunning() const
{
    return isActive() && !isSuspended() && subscriberCount() > 0;
}

void TMeterObserverProxy::postMeterRequest()
{
    std::vector<quint32> codes;
    {
        QMutexLocker locker(&m_mutex);
        // The running state is checked and the codes are copied under the mutex, so the requests
        // go out after it is released.
        if (!isRunning()) {
            return;
        }
        for (auto it = m_subscriptions.cbegin(); it != m_subscriptions.cend(); ++it) {
            if (it.value() > 0) {
                codes.push_back(it.key());
            }
        }
    }
    for (const quint32 code : codes) {
        sendRequest(code);
    }
    armRequestTimer();
}

void TMeterObserverProxy::requestCode(quint32 code)
{
    if (isRunning()) {
        sendRequest(code);
    }
}

void TMeterObserverProxy::sendRequest(quint32 code)
{
    // The code is unpacked into its four bytes; for example, 0x00021818 gives kind 0, parameter 2,
    // first channel 24 and count 24.
    m_api->sendMeterMessage(Sysex::meterRequest(m_api->settings().deviceNumber(), int(code >> 24),
                                                int(code >> 16 & 0xFF), int(code >> 8 & 0xFF), int(code & 0xFF)));
}

// Started once and not restarted while it runs: its expiry requests again and arms it anew, while
// anything is subscribed.
void TMeterObserverProxy::armRequestTimer()
{
    if (!isGuiThread()) {
        // By name: Qt then makes and frees the call's event inside the library, where the hand-over
        // to the user-interface thread is synchronised. A call object of ours, made here and freed
        // there, reads as a race to ThreadSanitizer.
        QMetaObject::invokeMethod(this, "armRequestTimer", Qt::QueuedConnection);
        return;
    }
    // Made on first use with the current interval; its expiry calls postMeterRequest, which arms
    // it again.
    if (m_requestTimer == nullptr) {
        m_requestTimer = new QTimer(this);
        m_requestTimer->setSingleShot(true);
        m_requestTimer->setInterval(m_requestInterval);
        connect(m_requestTimer, &QTimer::timeout, this, &TMeterObserverProxy::postMeterRequest);
    }
    // A running timer is not restarted, so frequent subscriptions do not push the next repeat
    // request back.
    if (!m_requestTimer->isActive()) {
        m_requestTimer->start();
    }
}

void TMeterObserverProxy::postMeterStopRequest()
{
    m_api->sendMeterMessage(Sysex::meterStopRequest(m_api->settings().deviceNumber()));
}

void TMeterObserverProxy::setRequestInterval(int milliseconds)
{
    // Intervals of zero or less are ignored; a request timer not made yet takes m_requestInterval
    // when it is made.
    if (milliseconds > 0) {
        m_requestInterval = milliseconds;
        if (m_requestTimer != nullptr) {
            m_requestTimer->setInterval(milliseconds);
        }
    }
}

void TMeterObserverProxy::setUpdateInterval(int milliseconds)
{
    if (milliseconds > 0) {
        m_updateTimer->setInterval(milliseconds);
    }
}

void TMeterObserverProxy::setPointChangeDelay(int milliseconds)
{
    if (milliseconds > 0) {
        m_pointTimer->setInterval(milliseconds);
    }
}

// ---- Meter data ----------------------------------------------------------------------------------------

void TMeterObserverProxy::notify(const UINT8* message)
{
    constexpr int kKindOffset = 6;
    constexpr int kFirstSample = 9;
    if (message == nullptr || !isActive() || isSuspended()) {
        return;
    }
    // An end marker among the kind, parameter and channel bytes means the message ends before any
    // sample.
    for (int offset = kKindOffset; offset < kFirstSample; ++offset) {
        if (message[offset] == Sysex::kEnd) {
            return;
        }
    }
    const int kindNumber = message[kKindOffset];
    if (kindNumber >= kKindCount) {
        return;
    }
    const MessageKind& kind = kMessageKinds[size_t(kindNumber)];
    const int parameter = message[kKindOffset + 1];
    int channel = message[kKindOffset + 2];
    if (parameter >= kind.parameters || channel >= kind.channels) {
        return;
    }
    // Samples are byte pairs, and the loop stops when either byte of the next pair is the end
    // marker.
    for (int offset = kFirstSample; message[offset] != Sysex::kEnd && message[offset + 1] != Sysex::kEnd;
         offset += 2, ++channel) {
        // Example: inputs, parameter 1, first channel 94 fill slots 190 and 191, and channel 96
        // then ends the loop.
        const int slot = kind.base + kind.stride * parameter + channel;
        if (channel >= kind.channels || slot >= kSlotCount) {
            break;
        }
        // Only slots that were made receive samples.
        if (CMeterObserverElement* element = existingMeterElement(slot)) {
            element->accumulate(message[offset], message[offset + 1]);
        }
    }
}

// ---- Switches ------------------------------------------------------------------------------------------

void TMeterObserverProxy::setActive(bool on)
{
    bool wasRunning = false;
    bool running = false;
    {
        QMutexLocker locker(&m_mutex);
        // Running here ignores subscriptions and means only active and not suspended.
        wasRunning = isActive() && m_suspendCount == 0;
        m_active.store(on, std::memory_order_release);
        running = on && m_suspendCount == 0;
    }
    // Only a real transition sends anything: stopping sends the stop request and resets the slots,
    // and starting requests the counted codes.
    if (wasRunning && !running) {
        postMeterStopRequest();
        emit meterReset();
    } else if (!wasRunning && running) {
        postMeterRequest();
    }
}

void TMeterObserverProxy::suspendMetering()
{
    bool first = false;
    {
        QMutexLocker locker(&m_mutex);
        // Only the first nested suspend while active sends the stop request; the suspended flag is
        // set either way.
        first = isActive() && m_suspendCount == 0;
        ++m_suspendCount;
        m_suspended.store(true, std::memory_order_release);
    }
    if (first) {
        postMeterStopRequest();
    }
}

void TMeterObserverProxy::resumeMetering()
{
    bool resume = false;
    {
        QMutexLocker locker(&m_mutex);
        // Resumes at zero are ignored; only the resume that reaches zero clears the flag and, when
        // active, requests again.
        if (m_suspendCount > 0 && --m_suspendCount == 0) {
            m_suspended.store(false, std::memory_order_release);
            resume = isActive();
        }
    }
    if (resume) {
        postMeterRequest();
    }
}

// ---- Updates and settings ------------------------------------------------------------------------

void TMeterObserverProxy::updateMeter()
{
    // Without subscribers the cycle ends, and the timer is not restarted.
    if (subscriberCount() == 0) {
        return;
    }
    if (!isGuiThread()) {
        // Only one queued call at a time: the flag stays set until the queued call runs on the
        // user-interface thread.
        if (!m_updatePosted.exchange(true, std::memory_order_acq_rel)) {
            QMetaObject::invokeMethod(this, "updateMeter", Qt::QueuedConnection); // by name, see armRequestTimer()
        }
        return;
    }
    // Cleared before emitting, so another thread can queue the next call.
    m_updatePosted.store(false, std::memory_order_release);
    emit meterUpdate();
    m_updateTimer->start();
}

void TMeterObserverProxy::handlePeakHoldChanged(int value)
{
    (void)value;
    // The signalled value is ignored; the setup value is read again.
    emit peakHoldChanged(peakHoldSetting());
}

void TMeterObserverProxy::handleMeterPointChanged(int value)
{
    (void)value;
    m_pointTimer->start();
}

void TMeterObserverProxy::handleResetMeter()
{
    emit meterReset();
}

void TMeterObserverProxy::changeMeterPoint()
{
    // Both points are emitted together, and each slot is connected to only one of them.
    emit inpPointChanged(inputPointSetting());
    emit outPointChanged(outputPointSetting());
}
