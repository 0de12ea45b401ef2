/*
 * Implements the memory API over a CMixerMemory: value reads and writes with their marks and
 * change notifications, limits and defaults with per-element exceptions, channel selection and
 * layer tracking, and access to the library entry stores. Most accessors take the recursive memory
 * lock, look the element up and answer 0, false or kMemErrRange when the memory or element is
 * missing. setValue changes the value and its marks under the lock and notifies only after
 * releasing it, at once or deferred, and not at all while a hold is active. The constructor builds
 * the memory, entry stores and automix store under the lock with notification deferred; the
 * destructor removes the owned controller object first, then the request stack, the stores and the
 * memory. Channel mapping and library numbering are delegated to ChannelMapping and the Sysex
 * protocol.
 */
#include "link/memapi/mem_api.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/effects_model/effect_param_info.h"
#include "link/memapi/channel_mapping.h"
#include "link/memapi/library_entry_store.h"
#include "link/memapi/library_entry_store_adapter.h"
#include "link/memapi/sync_selection.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/notifiers/simple_notifier.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"
#include "platform/hresult.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <climits>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// Elements and parameters the memory API treats specially, by global element number.
constexpr int kInputChannelPan = 26;
constexpr int kInputGate = 29;
constexpr int kGateType = 5;
constexpr int kCompType = 3;
constexpr int kCompKnee = 8;
constexpr int kEffectFirstParam = 16; // kEffectParam1 .. kEffectParam32
constexpr int kEffectLastParam = 47;
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectLayer = 23;
constexpr int kKeySelectSelCh = 24;
constexpr int kKeySelectSelRmt4 = 28;
constexpr int kKeySelectSelMtrx1 = 29;
constexpr int kKeySelectSelStereo = 33;
constexpr int kBackupCurrentFs = 291;
constexpr int kCurrentFs = 0;
constexpr int kBackupEffect = 300;
constexpr int kEffectPlayFlag = 2;
constexpr int kEffectRecFlag = 3;
constexpr int kEffectVUAdjust = 46;
constexpr int kOstrlWindow = 414;

// Library numbers that libraryDefault reads its pan, gate and compressor defaults from.
constexpr int kLibraryScene = 0;
constexpr int kLibraryGate = 2;
constexpr int kLibraryComp = 3;

// Interval of the single-shot request timer in milliseconds, after which externStoreProcess runs.
constexpr int kRequestInterval = 3000;
constexpr int kEffectVUAdjustMaximum = 20;
constexpr int kNominalLevel = 823;
// A selectedChannel() answer that the next and previous selection treat as no selection,
// restarting at channel 0.
constexpr int kSelectedChannelUnknown = -3;

// The five compressor elements: kInputComp, kBusComp, kAUXComp, kMatrixComp, kStereoComp.
constexpr std::array<int, 5> kCompressorElements = {30, 44, 58, 70, 80};

bool isCompressor(int element)
{
    return std::find(kCompressorElements.begin(), kCompressorElements.end(), element) != kCompressorElements.end();
}

// The kGEQ band-gain range by kGEQLimitType; an unknown type has the range of type 0.
struct GainRange {
    int minimum;
    int maximum;
};
// clang-format off
constexpr std::array<GainRange, 4> kGEQGainRanges = {{
    // minimum maximum      kGEQLimitType
    {-150,     150},     // 0
    {-120,     120},     // 1
    { -60,      60},     // 2
    {-240,       0},     // 3
}};
// clang-format on

const GainRange& gainRangeOfLimitType(int limitType)
{
    // Out-of-range limit types fall back to row 0: type 3 gives -240..0, while type 7 or -1 gives
    // -150..150.
    return kGEQGainRanges[limitType >= 0 && limitType < static_cast<int>(kGEQGainRanges.size())
                              ? static_cast<size_t>(limitType)
                              : 0];
}

bool isGEQGain(int element, int parameter)
{
    return element == Elements::kGEQ && parameter >= Elements::kGEQFirstGain && parameter <= Elements::kGEQLastGain;
}

// The level parameters with a nominal value: parameters first, first + step, ... last of an element.
struct NominalRow {
    int element;
    int firstParameter;
    int lastParameter;
    int step;
};
// clang-format off
constexpr std::array<NominalRow, 5> kNominalLevels = {{
    // element first last step
    {27,      0,     0,   1},  // kInputFader: kFader
    {34,      2,    35,   3},  // kInputAUX: kAUX1Level .. kAUX12Level
    {47,      1,    15,   2},  // kBusToMatrix: the send levels to matrix 1-8
    {61,      1,    15,   2},  // kAUXToMatrix: the same
    {83,      1,    15,   2},  // kStereoToMatrix: the same
}};
// clang-format on

// The gate and compressor presets that give a channel's defaults, by its type.
int gatePresetEntry(int gateType)
{
    // Gate type 1 uses preset entry 2; every other type, negatives included, uses entry 1.
    return gateType == 1 ? 2 : 1;
}

int compressorPresetEntry(int compType)
{
    // Compressor types 1 to 3 use entries 2 to 4; any other type uses entry 1.
    switch (compType) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
    }
}

// A negative channel -c addresses channel c; the most negative int stays out of every range.
int absoluteChannel(int channel)
{
    if (channel >= 0) {
        return channel;
    }
    // Negating INT_MIN would overflow an int, hence the separate case; otherwise -5 simply becomes
    // 5.
    return channel == INT_MIN ? INT_MAX : -channel;
}

uint32_t writeMarksOf(int marks)
{
    // Keeps only known mark bits and strips the transmit mark, so a caller cannot ask for
    // transmission directly; setValue adds it itself when the value changed and mayTransmit
    // allows.
    return static_cast<uint32_t>(marks) & MarkMasks::kAll & ~MarkMasks::kTransmit;
}

} // namespace

// ---- Construction and lifecycle ------------------------------------------------------------------------

TMemAPI::TMemAPI(IMIDIPortAccessor* portAccessor)
    : TMemAPIBasic(QStringLiteral("Calvan"), portAccessor)
{
    // The timer is parented to this object, so Qt deletes it with the API; being single-shot, each
    // start gives at most one externStoreProcess call.
    m_requestTimer = new QTimer(this);
    m_requestTimer->setSingleShot(true);
    m_requestTimer->setInterval(kRequestInterval);
    connect(m_requestTimer, &QTimer::timeout, this, &TMemAPI::externStoreProcess);

    // Built under the lock. The document types, the value-text tables and the automix store join
    // these steps as they come into being.
    Locker locker(&mutex());
    // Only a positive answer counts as open, and the destructor closes the registry only then.
    m_registryOpen = openNamedAddressRegistry() > 0;
    m_memory = std::make_unique<CMixerMemory>();
    // With deferral on, changes made while the memory fills are posted rather than told at once.
    beginDeferredNotification();
    m_memory->initialize();
    // The stores must exist before resetMemory, which clears the automix store through m_automix.
    createLibraryEntryStores();
    resetMemory();
    endDeferredNotification();
    m_meterHub = std::make_unique<TMeterObserverProxy>(this);
    // connectLayerNotifier runs on the GUI thread; from any other thread the call is marshalled
    // there.
    if (isGuiThread()) {
        connectLayerNotifier(this);
    } else {
        TMarshallEvent::post(this, &TMemAPI::connectLayerNotifier);
    }
}

// Connected before the layer is read, so that a selection arriving in between is not lost.
void TMemAPI::connectLayerNotifier(TMemAPI* api)
{
    // Without a notifier the layer stays at the 0 that resetMemory stored.
    CSimpleNotifier* notifier = api->layerNotifier();
    if (notifier == nullptr) {
        return;
    }
    // UniqueConnection keeps a repeated call from connecting the slot twice.
    connect(notifier, &CSimpleNotifier::valueChanged, api, &TMemAPI::setInternalLayer, Qt::UniqueConnection);
    api->setInternalLayer(notifier->value());
}

TMemAPI::~TMemAPI()
{
    // The controller's object (and the windows it keeps, bound to this memory API) goes while
    // everything it may ask for still exists.
    deleteOwnedObject();
    {
        // Pending requests are discarded under their own mutex before shutDown runs.
        Locker requests(&m_requestMutex);
        m_requestStack.clear();
    }
    shutDown();
    {
        // The stores go before the memory because the adapters hold references to CMixerMemory and
        // to m_automix.
        Locker locker(&mutex());
        deleteLibraryEntryStores();
        m_memory.reset();
    }
    if (m_registryOpen) {
        closeNamedAddressRegistry();
    }
}

void TMemAPI::resetMemory()
{
    // The base reset runs first, outside this lock; the memory, effect model and automix store
    // then return to factory state under the lock with notification deferred.
    TMemAPIBasic::resetMemory();
    {
        Locker locker(&mutex());
        beginDeferredNotification();
        m_memory->factoryReset();
        resetEffectModel();
        // Guarded because m_automix is null once deleteLibraryEntryStores has run.
        if (m_automix) {
            m_automix->clearAll();
        }
        // Marks are cleared only on elements that have channels, so those elements carry no marks
        // after a factory reset.
        for (int number = m_memory->elementCount() - 1; number >= 0; --number) {
            if (CElement* element = m_memory->element(number); element != nullptr && element->channelCount() > 0) {
                element->clearMarks(MarkMasks::kAll);
            }
        }
        // The layer returns to 0, and the timer is stopped and the request stack emptied under the
        // request mutex.
        m_currentLayer.store(0, std::memory_order_release);
        {
            Locker requests(&m_requestMutex);
            stopRequestTimer();
            m_requestStack.clear();
        }
        endDeferredNotification();
    }
    // The task is woken only after the memory lock is released.
    wakeMemAPITask(-1, false);
}

// The timer belongs to the user-interface thread; a reset on another thread stops it from there,
// by a call queued by name, whose event Qt makes and frees inside the library.
void TMemAPI::stopRequestTimer()
{
    // QTimer::stop must be called in the timer's thread; from another thread the stop is queued to
    // it.
    if (QThread::currentThread() == m_requestTimer->thread()) {
        m_requestTimer->stop();
    } else {
        QMetaObject::invokeMethod(m_requestTimer, "stop", Qt::QueuedConnection);
    }
}

CElement* TMemAPI::elementAt(int element) const
{
    // Null once the destructor has reset m_memory.
    return m_memory ? m_memory->element(element) : nullptr;
}

// ---- Channel and layer mapping -----------------------------------------------------------------------

int TMemAPI::validMixChannel(int channel) const
{
    // The channel-mapping methods below pass their arguments through to ChannelMapping unchanged.
    return ChannelMapping::validMixChannel(channel);
}

int TMemAPI::kindIndexOfChannel(int channel) const
{
    return ChannelMapping::kindIndexOfChannel(channel);
}

int TMemAPI::channelOfLayerStrip(int layer, int position, int* kind, int* index) const
{
    return ChannelMapping::channelOfLayerStrip(layer, position, kind, index);
}

int TMemAPI::layerStripOfChannel(int channel, int* kind, int* layer) const
{
    return ChannelMapping::layerStripOfChannel(channel, kind, layer);
}

int TMemAPI::kindOfChannel(int channel, int* index) const
{
    return ChannelMapping::kindOfChannel(channel, index);
}

int TMemAPI::bindingChannelOf(int channel) const
{
    return ChannelMapping::bindingChannelOf(channel);
}

int TMemAPI::kindIndexOfChannel2(int channel) const
{
    return ChannelMapping::kindIndexOfChannel(channel);
}

int TMemAPI::splitMixChannel(int channel, short* kind, short* index) const
{
    return ChannelMapping::splitMixChannel(channel, kind, index);
}

int TMemAPI::faderPositionToValue(int element, int parameter, int position) const
{
    return ChannelMapping::faderPositionToValue(element, parameter, position);
}

int TMemAPI::faderValueToPosition(int element, int parameter, int value) const
{
    return ChannelMapping::faderValueToPosition(element, parameter, value);
}

double TMemAPI::samplingFrequency() const
{
    // The current sampling-frequency code is read from the backup element and turned into a
    // frequency by ChannelMapping.
    return ChannelMapping::samplingFrequencyOfCode(getValue(kBackupCurrentFs, kCurrentFs, 0));
}

void TMemAPI::setInternalLayer(int layer)
{
    // Layers outside 0..kLayerCount - 1 are ignored, so a bad notifier value leaves the current
    // layer as it was.
    if (layer >= 0 && layer < ChannelMapping::kLayerCount) {
        m_currentLayer.store(layer, std::memory_order_release);
    }
}

// ---- Selection ---------------------------------------------------------------------------------------

int TMemAPI::selectedChannel() const
{
    return getValue(kBackupKeySelect, kKeySelectSelCh, 0);
}

void TMemAPI::selectChannel(int channel)
{
    using namespace ChannelMapping;
    // Channels outside the selectable range are ignored.
    if (channel < 0 || channel >= kSelectableChannelCount) {
        return;
    }
    const int kind = kindOfChannel(channel, nullptr);
    // The matrix and stereo select keys are written before the early return below, so they are set
    // even when the channel is already the selected one.
    if (kind == kKindMatrix) {
        setValue(kBackupKeySelect, kKeySelectSelMtrx1 + (channel - 116) / 2, 0, channel & 1, kAllMarks, 1);
    } else if (kind == kKindStereo) {
        setValue(kBackupKeySelect, kKeySelectSelStereo, 0, channel & 1, kAllMarks, 1);
    }
    // An unchanged selection stops here, with no layer change and no channelChanged.
    if (channel == selectedChannel()) {
        return;
    }
    // A remote channel sets its remote layer and its position within that layer; kKeySelectSelCh
    // stays unchanged and no channelChanged is emitted.
    if (kind == kKindRemote) {
        const int layer = (channel - kFirstRemoteChannel) / kStripsPerLayer + kFirstRemoteLayer;
        m_currentLayer.store(layer, std::memory_order_release);
        setValue(kBackupKeySelect, layer + 20, 0, (channel - kFirstRemoteChannel) % kStripsPerLayer, kAllMarks, 1);
        return;
    }
    // Other channels take layer channel / kStripsPerLayer, capped at kMasterLayer.
    m_currentLayer.store(std::min(channel / kStripsPerLayer, kMasterLayer), std::memory_order_release);
    setValue(kBackupKeySelect, kKeySelectSelCh, 0, channel, kAllMarks, 1);
    // The selection is read back rather than passing channel on, so listeners get what the memory
    // holds.
    emit channelChanged(selectedChannel());
}

void TMemAPI::selectNextChannel()
{
    const int selected = selectedChannel();
    // After the last selectable channel the selection wraps to 0.
    selectChannel(selected == kSelectedChannelUnknown ? 0
                                                      : (selected + 1) % ChannelMapping::kSelectableChannelCount);
}

void TMemAPI::selectPreviousChannel()
{
    const int selected = selectedChannel();
    // An unknown selection restarts at 0; channel 0 or a lower value wraps to the last selectable
    // channel.
    if (selected == kSelectedChannelUnknown) {
        selectChannel(0);
    } else if (selected <= 0) {
        selectChannel(ChannelMapping::kSelectableChannelCount - 1);
    } else {
        selectChannel(selected - 1);
    }
}

// ---- Addresses and marks ---------------------------------------------------------------------------

int TMemAPI::elementIndex(int area, int areaElement) const
{
    // In the window-request area only element 0 exists, mapped to kOstrlWindow; any other element
    // gives -1.
    if (area == MemoryAreas::kAreaWindowRequest) {
        return areaElement == 0 ? kOstrlWindow : -1;
    }
    return MemoryAreas::globalElement(area, areaElement);
}

bool TMemAPI::elementAddress(int element, int parameter, MemAddress* out) const
{
    // Elements from kOstrlWindow upward have no area address and answer false.
    if (element < 0 || element >= kOstrlWindow || out == nullptr) {
        return false;
    }
    // The element is stored relative to its area's base and the parameter truncated to 8 bits.
    const int area = MemoryAreas::areaOfElement(element);
    out->element = static_cast<uint16_t>(element - MemoryAreas::areaBase(area));
    out->param = static_cast<uint8_t>(parameter);
    out->area = static_cast<uint8_t>(area);
    return true;
}

bool TMemAPI::testMark(int element, int parameter, int channel, int marks, bool clear)
{
    Locker locker(&mutex());
    // A negative channel is folded to positive; clear is handed on to the element's testMark.
    CElement* target = elementAt(element);
    return target != nullptr
        && target->testMark(absoluteChannel(channel), parameter, static_cast<uint32_t>(marks), clear);
}

// CElement::hasMarks decides on the lowest kind of a set; asking kind by kind answers for the whole
// set, so a value that carries only the transmit mark is not passed over.
bool TMemAPI::hasMarks(int element, int marks) const
{
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    if (target == nullptr) {
        return false;
    }
    // kinds & (~kinds + 1) isolates the lowest set bit and kinds &= kinds - 1 removes it; marks
    // 0b1010 asks for 0b0010 first, then 0b1000.
    for (uint32_t kinds = static_cast<uint32_t>(marks) & MarkMasks::kAll; kinds != 0; kinds &= kinds - 1) {
        if (target->hasMarks(kinds & (~kinds + 1))) {
            return true;
        }
    }
    return false;
}

int TMemAPI::elementCount() const
{
    Locker locker(&mutex());
    return m_memory ? m_memory->elementCount() : 0;
}

int TMemAPI::parameterCount(int element) const
{
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    return target != nullptr ? target->paramCount() : 0;
}

int TMemAPI::channelCount(int element) const
{
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    return target != nullptr ? target->channelCount() : 0;
}

// ---- Value access --------------------------------------------------------------------------------------

int TMemAPI::getValue(int element, int parameter, int channel, int ignored) const
{
    (void)ignored;
    // Negative channels are folded before the lock is taken.
    channel = absoluteChannel(channel);
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    if (target == nullptr) {
        return 0;
    }
    // Effect parameters are answered by the effect model when it knows them; otherwise the
    // element's stored value is returned.
    if (element == Elements::kEffect) {
        EffectParamInfo info;
        if (effectParameterInfo(&info, element, parameter, channel, EffectParamInfo::kValue)) {
            return info.value;
        }
    }
    return target->value(channel, parameter);
}

int TMemAPI::storedValue(int element, int parameter, int channel, int ignored) const
{
    (void)ignored;
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    // Unlike getValue, the element's raw value is returned, with no effect model and no folding of
    // a negative channel.
    return target != nullptr ? target->value(channel, parameter) : 0;
}

bool TMemAPI::mayTransmit(int element, int parameter) const
{
    // Channel, remote and layer selection reach the console only when the matching editor setting
    // allows; the backup effect's play and record flags never do.
    if (element == kBackupKeySelect) {
        if (parameter >= kKeySelectSelCh && parameter <= kKeySelectSelRmt4) {
            return settings().flag(TEditorSettings::kFlagChannelSelectPcToConsole);
        }
        if (parameter == kKeySelectLayer) {
            return settings().flag(TEditorSettings::kFlagLayerSelectPcToConsole);
        }
    }
    return !(element == kBackupEffect && (parameter == kEffectPlayFlag || parameter == kEffectRecFlag));
}

// The transmit mark goes on while the lock is still held, so that a scanner on another thread sees the
// value's marks complete.
int TMemAPI::setValue(int element, int parameter, int channel, int value, int marks, int send)
{
    channel = absoluteChannel(channel);
    const uint32_t writeMarks = writeMarksOf(marks);
    int result = kMemOk;
    {
        Locker locker(&mutex());
        CElement* target = elementAt(element);
        if (target == nullptr) {
            return kMemErrRange;
        }
        // getValue locks the same recursive mutex again; an unchanged value returns kMemOk without
        // marking the document or notifying.
        const int old = getValue(element, parameter, channel);
        if (old == value) {
            return kMemOk;
        }
        // The key-select and window-request elements leave the document unmodified.
        if (element != kBackupKeySelect && element != kOstrlWindow) {
            markDocumentModified();
        }
        // setEffectParameter gets the transmit mark with its marks and answers whether it handled
        // the parameter; if not, the effect element falls through to the plain element write.
        if (element == Elements::kEffect
            && setEffectParameter(element, parameter, channel, value, static_cast<int>(writeMarks | kTransmitMark))) {
            result = kMemOk;
        } else if (element == kBackupEffect && (parameter == kEffectPlayFlag || parameter == kEffectRecFlag)) {
            result = kMemOk; // only the console changes them
        } else {
            result = target->setValueMarked(channel, parameter, value, writeMarks);
        }
        // The value is read back after the write, so a write that left it equal to old gets no
        // transmit mark.
        if (send == 1 && getValue(element, parameter, channel) != old && mayTransmit(element, parameter)) {
            target->markValue(channel, parameter, writeMarks | MarkMasks::kTransmit);
        }
    }
    // While a hold is active nothing is notified; with deferral active the change is posted,
    // otherwise told at once.
    if (holdCount() > 0) {
        return result;
    }
    if (deferralCount() > 0) {
        postNotifyChange(element, parameter, channel);
    } else {
        notifyChange(element, parameter, channel);
    }
    return result;
}

int TMemAPI::storeReceivedValue(int element, int parameter, int channel, int value, int marks)
{
    // Stores without telling, then tells every received value gathered so far.
    const int result = storeReceivedValueUntold(element, parameter, channel, value, marks);
    tellReceivedValues();
    return result;
}

int TMemAPI::storeReceivedValueUntold(int element, int parameter, int channel, int value, int marks)
{
    // A negative channel marks a raw write that skips the effect-parameter handling: -1 addresses
    // channel 0, -2 channel 1, and INT_MIN cannot overflow here.
    const bool raw = channel < 0;
    if (raw) {
        channel = -(channel + 1);
    }
    const uint32_t writeMarks = writeMarksOf(marks);
    int result = kMemOk;
    int secondWord = -1; // the other word of a two-word effect parameter
    Locker locker(&mutex());
    CElement* target = elementAt(element);
    if (target == nullptr) {
        return kMemErrRange;
    }
    if (element != kBackupKeySelect && element != kOstrlWindow) {
        markDocumentModified();
    }
    // For a two-word effect parameter the partner word is also reported as received once the store
    // succeeds.
    if (!raw && element == Elements::kEffect && parameter >= kEffectFirstParam && parameter <= kEffectLastParam) {
        result = storeReceivedEffectParameter(parameter, channel, value, static_cast<int>(writeMarks));
        secondWord = effectPartnerParameter(parameter, channel);
    } else {
        result = target->setValueMarked(channel, parameter, value, writeMarks);
    }
    // A window request is counted even when kMemNoChange is answered, so a repeat with the same
    // value still counts.
    if (result == kMemOk || (result == kMemNoChange && element == kOstrlWindow)) {
        if (element == kOstrlWindow) {
            countWindowRequest(parameter);
        }
        receivedValueStored(element, parameter, channel);
        if (secondWord >= 0) {
            receivedValueStored(element, secondWord, channel);
        }
    }
    return result;
}

int TMemAPI::setPair(int pairElement, int channelA, int channelB, bool on)
{
    int result = kMemErrRange;
    {
        Locker locker(&mutex());
        if (CElement* target = elementAt(pairElement)) {
            // The pair is set locally with the local marks; the request to the console goes out
            // after the lock, whatever the local result.
            result = target->pairChannels(pairElement, channelA, channelB, on, MarkMasks::kLocal);
        }
    }
    sendPairRequest(pairElement, channelA, channelB, on);
    wakeExistingMemAPITask();
    return result;
}

// ---- Limits and defaults -------------------------------------------------------------------------------

int TMemAPI::minimumValue(int element, int parameter, int channel) const
{
    channel = absoluteChannel(channel);
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    if (target == nullptr) {
        return 0;
    }
    // GEQ band gains take their range from the channel's limit type rather than from the element
    // table.
    if (isGEQGain(element, parameter)) {
        return gainRangeOfLimitType(target->value(channel, Elements::kGEQLimitType)).minimum;
    }
    if (element == Elements::kEffect) {
        EffectParamInfo info;
        // An effect parameter unknown to the model has minimum 0, while maximumValue falls back to
        // the element's maximum.
        return effectParameterInfo(&info, element, parameter, channel, EffectParamInfo::kMinimum) ? info.minimum : 0;
    }
    return target->minValue(parameter, channel);
}

int TMemAPI::maximumValue(int element, int parameter, int channel) const
{
    channel = absoluteChannel(channel);
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    if (target == nullptr) {
        return 0;
    }
    const int elementMaximum = target->maxValue(parameter, channel);
    // The compressor knee is capped at 5 for compressor types below 2; other types use the
    // element's maximum.
    if (isCompressor(element) && parameter == kCompKnee) {
        return target->value(channel, kCompType) < 2 ? 5 : elementMaximum;
    }
    if (isGEQGain(element, parameter)) {
        return gainRangeOfLimitType(target->value(channel, Elements::kGEQLimitType)).maximum;
    }
    if (element == Elements::kEffect) {
        EffectParamInfo info;
        return effectParameterInfo(&info, element, parameter, channel, EffectParamInfo::kMaximum) ? info.maximum
                                                                                                   : elementMaximum;
    }
    // The backup effect's VU adjust is capped at kEffectVUAdjustMaximum, whatever the element
    // table says.
    if (element == kBackupEffect && parameter == kEffectVUAdjust) {
        return kEffectVUAdjustMaximum;
    }
    return elementMaximum;
}

int TMemAPI::defaultValue(int element, int parameter, int channel) const
{
    channel = absoluteChannel(channel);
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    if (target == nullptr) {
        return 0;
    }
    if (element == Elements::kEffect) {
        EffectParamInfo info;
        if (effectParameterInfo(&info, element, parameter, channel, EffectParamInfo::kDefault)) {
            return info.defaultValue;
        }
    } else if (int fromLibrary = 0; libraryDefault(element, parameter, channel, &fromLibrary)) {
        return fromLibrary;
    }
    return target->defaultValue(parameter);
}

bool TMemAPI::nominalValue(int element, int parameter, int channel, int* out) const
{
    (void)channel;
    for (const NominalRow& row : kNominalLevels) {
        // A parameter is nominal when it lies in a row's range at a multiple of step from the
        // first; for the input AUX row (2..35, step 3) parameter 5 matches and 6 does not.
        if (row.element == element && parameter >= row.firstParameter && parameter <= row.lastParameter
            && (parameter - row.firstParameter) % row.step == 0) {
            if (out != nullptr) {
                *out = kNominalLevel;
            }
            return true;
        }
    }
    // out is zeroed on no match, so callers may read it either way.
    if (out != nullptr) {
        *out = 0;
    }
    return false;
}

bool TMemAPI::libraryDefault(int element, int parameter, int channel, int* out) const
{
    channel = absoluteChannel(channel);
    Locker locker(&mutex());
    const CElement* target = elementAt(element);
    if (target == nullptr || out == nullptr) {
        return false;
    }
    // Unless the element chooses otherwise, entry 1 at channel 0 of the chosen library is read.
    int library = -1;
    int entry = 1;
    int entryChannel = 0;
    // Pan reads entry 1 of the scene library at the same channel; gate and compressor read the
    // preset picked by the channel's current type, so a compressor of type 2 reads entry 3 of
    // library 3.
    if (element == kInputChannelPan || element == Elements::kStereoToMatrixPan) {
        library = kLibraryScene;
        entryChannel = channel;
    } else if (element == kInputGate) {
        library = kLibraryGate;
        entry = gatePresetEntry(target->value(channel, kGateType));
    } else if (isCompressor(element)) {
        library = kLibraryComp;
        entry = compressorPresetEntry(target->value(channel, kCompType));
    }
    // Elements without a preset library answer false with *out untouched, as does a failed entry
    // read.
    TLibraryEntryStore* store = library >= 0 ? libraryEntryStore(library) : nullptr;
    if (store == nullptr) {
        return false;
    }
    int value = 0;
    if (store->entryValue(entry, element, parameter, entryChannel, value) != kMemOk) {
        return false;
    }
    *out = value;
    return true;
}

// ---- Library entries -------------------------------------------------------------------------------

// The automix store is attached to the memory's elements (for the console's automix figures); the
// entry stores look their libraries up in the memory at each call.
void TMemAPI::createLibraryEntryStores()
{
    // The automix store is created before its adapter, which keeps a reference to it.
    m_automix = std::make_unique<CAutomixLibrary>();
    m_automix->attach(m_memory->elements());
    m_entryStores[kLibraryScene] = std::make_unique<TSceneEntryStoreAdapter>(*m_memory);
    // Every library number between the scene and automix numbers gets the plain adapter.
    for (int library = kLibraryScene + 1; library < kAutomixLibrary; ++library) {
        m_entryStores[size_t(library)] = std::make_unique<TLibraryEntryStoreAdapter>(*m_memory, library);
    }
    m_entryStores[kAutomixLibrary] = std::make_unique<TAutomixEntryStoreAdapter>(*m_automix);
}

void TMemAPI::deleteLibraryEntryStores()
{
    for (std::unique_ptr<TLibraryEntryStore>& store : m_entryStores) {
        store.reset();
    }
    m_automix.reset();
}

TLibraryEntryStore* TMemAPI::libraryEntryStore(int library) const
{
    // Numbers outside 0..kAutomixLibrary answer null.
    return library >= 0 && library <= kAutomixLibrary ? m_entryStores[size_t(library)].get() : nullptr;
}

int TMemAPI::libraryOperationCheck(int library, int entry) const
{
    // Negative entries are refused for any library here; upper bounds are left to the stores.
    if (library < 0 || library > kAutomixLibrary || entry < 0) {
        return kMemErrRange;
    }
    return libraryEntryStore(library) != nullptr ? kMemOk : kMemErrNotReady;
}

int TMemAPI::readLibraryEntry(int library, int entry, void* buffer, int size)
{
    Locker locker(&mutex());
    // The pointer and size are checked before the library, so a bad buffer answers kMemErrRange
    // even for an unknown library.
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    const int check = libraryOperationCheck(library, entry);
    return check != kMemOk ? check : libraryEntryStore(library)->readEntry(entry, buffer, size);
}

int TMemAPI::writeLibraryEntry(int library, int entry, const void* data, int length, int token, bool ignoreProtect,
                               bool automixFlag)
{
    Locker locker(&mutex());
    if (data == nullptr || length < 0) {
        return kMemErrRange;
    }
    const int check = libraryOperationCheck(library, entry);
    if (check != kMemOk) {
        return check;
    }
    // The document is marked modified before the write, even if the store then refuses it.
    markDocumentModified();
    // The entry's status values (and, for the scene recalled last, its edit flag) carry notify marks:
    // the thread, woken under the lock, takes them as soon as it is free.
    const int result = libraryEntryStore(library)->writeEntry(entry, data, length, token, ignoreProtect, automixFlag);
    wakeExistingMemAPITask();
    return result;
}

int TMemAPI::eraseLibraryEntry(int library, int entry, int marks)
{
    Locker locker(&mutex());
    const int check = libraryOperationCheck(library, entry);
    if (check != kMemOk) {
        return check;
    }
    TLibraryEntryStore* store = libraryEntryStore(library);
    // Protection is lifted first so the clear can go ahead; if unprotecting fails, its result is
    // returned and the entry is not cleared.
    const int unprotected = store->setEntryProtected(entry, false, marks);
    const int result = unprotected == kMemOk ? store->clearEntry(entry, marks) : unprotected;
    wakeExistingMemAPITask();
    return result;
}

bool TMemAPI::libraryEntryUsed(int library, int entry)
{
    Locker locker(&mutex());
    return libraryOperationCheck(library, entry) == kMemOk && libraryEntryStore(library)->entryUsed(entry);
}

CAutomixLibrary* TMemAPI::automixLibrary()
{
    // A non-owning pointer, null after deleteLibraryEntryStores.
    return m_automix.get();
}

// ---- Library numbering -----------------------------------------------------------------------------

int TMemAPI::libraryTargetCode(int library, int channelKind, int index) const
{
    // Library target codes and entry numbering are translated by the Sysex protocol functions.
    return Sysex::libraryTargetCode(library, channelKind, index);
}

int TMemAPI::libraryNumberToConsole(int library, int entry) const
{
    return Sysex::libraryNumberToConsole(library, entry);
}

bool TMemAPI::splitLibraryTargetCode(int library, int code, int* channelKind, int* index) const
{
    int kind = 0;
    int within = 0;
    if (!Sysex::splitLibraryTargetCode(library, code, kind, within)) {
        return false;
    }
    // The outputs are filled only when the split succeeds and the pointer is not null.
    if (channelKind != nullptr) {
        *channelKind = kind;
    }
    if (index != nullptr) {
        *index = within;
    }
    return true;
}

int TMemAPI::libraryNumberFromConsole(int library, int number) const
{
    return Sysex::libraryNumberFromConsole(library, number);
}

int TMemAPI::currentDataEntryNumber(int library, int channelKind, int index, bool flag) const
{
    return Sysex::currentDataEntryNumber(library, channelKind, index, flag);
}

int TMemAPI::libraryLetter(int library) const
{
    return Sysex::libraryLetter(library);
}

// ---- Value texts ---------------------------------------------------------------------------------------

// The value-text tables, formatValue and the patch resets are in mem_api_texts.cpp, the effect
// texts (formatEffectParameter, formatEffectAddress) in mem_api_effects.cpp.

