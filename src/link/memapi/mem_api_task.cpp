#include "link/memapi/mem_api_task.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/sync_selection.h"
#include "memory/elements/element.h"
#include "memory/tables/element_numbers.h"
#include "memory/elements/mixer_memory.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// The memory API lock through the public lock()/unlock(), for the scan's single lock.
class ApiLocker {
public:
    explicit ApiLocker(const TMemAPIBasic& api)
        : m_api(api)
    {
        m_api.lock();
    }
    ~ApiLocker() { m_api.unlock(); }
    ApiLocker(const ApiLocker&) = delete;
    ApiLocker& operator=(const ApiLocker&) = delete;

private:
    const TMemAPIBasic& m_api;
};

// One value whose marks a scan took: its address, the value stored when they were taken, and whether
// the transmit mark was among them.
struct MarkedValue {
    int parameter;
    int channel;
    int value;
    bool transmit;
};

// The kind of a one-kind mask; -1 for any other mask.
int kindOf(int mask)
{
    const auto bits = static_cast<unsigned>(mask);
    return std::has_single_bit(bits) && bits <= MarkMasks::kAll ? std::countr_zero(bits) : -1;
}

std::span<const uint8_t> bitmapOf(const CElement& element, int kind)
{
    return kind < 0 ? std::span<const uint8_t>() : element.markBitmap(kind);
}

uint8_t byteAt(std::span<const uint8_t> bitmap, size_t index)
{
    return index < bitmap.size() ? bitmap[index] : 0;
}

bool chunkIsClear(std::span<const uint8_t> bitmap, size_t first, size_t count)
{
    if (first + count > bitmap.size()) {
        return std::all_of(bitmap.begin() + static_cast<std::ptrdiff_t>(std::min(first, bitmap.size())), bitmap.end(),
                           [](uint8_t b) { return b == 0; });
    }
    uint64_t word = 0;
    std::memcpy(&word, bitmap.data() + first, count);
    return word == 0;
}

// The walk of a bitmap yields values in channel-then-parameter order. A stable counting pass by
// parameter puts them in parameter-then-channel order (channels stay ascending within a parameter);
// marks of a single parameter, or of a single channel, are in that order already.
std::vector<MarkedValue> inParameterOrder(std::vector<MarkedValue> walked, int parameters)
{
    const auto byParameter = [](const MarkedValue& a, const MarkedValue& b) { return a.parameter < b.parameter; };
    if (std::is_sorted(walked.begin(), walked.end(), byParameter)) {
        return walked;
    }
    std::vector<size_t> next(static_cast<size_t>(parameters) + 1, 0);
    for (const MarkedValue& marked : walked) {
        ++next[static_cast<size_t>(marked.parameter) + 1];
    }
    for (size_t parameter = 1; parameter < next.size(); ++parameter) {
        next[parameter] += next[parameter - 1];
    }
    std::vector<MarkedValue> ordered(walked.size());
    for (const MarkedValue& marked : walked) {
        ordered[next[static_cast<size_t>(marked.parameter)]++] = marked;
    }
    return ordered;
}

// Takes every transmit and notify mark of the element, under the memory API lock that the caller
// holds: the two bitmaps are walked eight bytes at a time (a value's bit is parameter + channel x
// parameter count), the value of each marked address is read, and both kinds are cleared at once.
// The result is in parameter-then-channel order, the order in which the values go out.
std::vector<MarkedValue> takeMarkedValues(CElement& element, int transmitKind, int notifyKind)
{
    std::vector<MarkedValue> taken;
    const int parameters = element.paramCount();
    const std::span<const uint8_t> transmit = bitmapOf(element, transmitKind);
    const std::span<const uint8_t> notify = bitmapOf(element, notifyKind);
    const size_t bytes = std::max(transmit.size(), notify.size());
    constexpr size_t kChunk = sizeof(uint64_t);
    for (size_t chunk = 0; chunk < bytes; chunk += kChunk) {
        const size_t count = std::min(kChunk, bytes - chunk);
        if (chunkIsClear(transmit, chunk, count) && chunkIsClear(notify, chunk, count)) {
            continue;
        }
        for (size_t index = chunk; index < chunk + count; ++index) {
            const unsigned sending = byteAt(transmit, index);
            for (unsigned marked = sending | byteAt(notify, index); marked != 0; marked &= marked - 1) {
                const int bitInByte = std::countr_zero(marked);
                const int bit = static_cast<int>(index * 8) + bitInByte;
                const int parameter = bit % parameters;
                const int channel = bit / parameters;
                taken.push_back({parameter, channel, element.value(channel, parameter), ((sending >> bitInByte) & 1u) != 0});
            }
        }
    }
    if (taken.empty()) {
        return taken;
    }
    uint32_t kinds = 0;
    for (const int kind : {transmitKind, notifyKind}) {
        if (kind >= 0) {
            kinds |= 1u << kind;
        }
    }
    element.clearMarks(kinds);
    return inParameterOrder(std::move(taken), parameters);
}

// The addresses of the values from first on that share its element and were stored with the change
// rules off; answers where the next run begins.
template <typename Untold>
size_t elementRunWithoutRules(std::span<const Untold> values, size_t first,
                              std::vector<TMemAPIBasic::ValueAddress>& addresses)
{
    const int element = values[first].element;
    addresses.clear();
    size_t end = first;
    for (; end < values.size() && !values[end].rulesEnabled && values[end].element == element; ++end) {
        addresses.push_back(values[end].address);
    }
    return end;
}

} // namespace

// ---- MemAPITask ------------------------------------------------------------------------------------

MemAPITask::MemAPITask(TMemAPIBasic* api)
{
    setObjectName(QStringLiteral("MemAPITask"));
    TMemProxyBasic::setMemoryAPI(api, -1);
}

// Never destroyed while running: whoever lets go of the last reference stops and joins it first.
MemAPITask::~MemAPITask()
{
    requestStop();
    wait();
}

void MemAPITask::start()
{
    std::lock_guard<std::mutex> locker(m_joinMutex);
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { run(); });
    }
}

void MemAPITask::wait()
{
    std::lock_guard<std::mutex> locker(m_joinMutex);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void MemAPITask::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)operation;
    (void)extra;
}

void MemAPITask::wake()
{
    {
        std::lock_guard<std::mutex> locker(m_sleepMutex);
        m_wake = true;
    }
    m_wakeCondition.notify_all();
}

// A thread asked to stop counts as idle: it scans no more.
bool MemAPITask::isIdle()
{
    std::lock_guard<std::mutex> locker(m_sleepMutex);
    return (m_asleep && !m_wake) || isStopRequested();
}

void MemAPITask::requestStop()
{
    m_stop.store(true, std::memory_order_release);
    wake();
}

void MemAPITask::sleepUntilWoken()
{
    std::unique_lock<std::mutex> locker(m_sleepMutex);
    m_asleep = true;
    m_wakeCondition.wait(locker, [this] { return m_wake || isStopRequested(); });
    m_asleep = false;
    m_wake = false;
}

void MemAPITask::run()
{
    {
        std::lock_guard<std::mutex> locker(m_sleepMutex);
        m_wake = false;
    }
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || isStopRequested()) {
        return;
    }
    const int elements = api->elementCount();
    while (!isStopRequested()) {
        // The second pass picks up the marks set while the first ran: by change rules, by other
        // threads, or by the notifications of the first pass.
        for (int pass = 0; pass < 2; ++pass) {
            sendQueuedChanges();
            for (int element = 0; element < elements; ++element) {
                if (isStopRequested()) {
                    return;
                }
                scanElement(element);
            }
        }
        m_rounds.fetch_add(1, std::memory_order_acq_rel);
        if (isStopRequested()) {
            return;
        }
        sleepUntilWoken();
    }
}

// The marks are taken under one lock and acted on after it is released, so writers wait for one walk
// over the element's bitmaps, not for its observers or the wire. The observer is told before the
// message goes out. The value sent is the one stored when the marks were taken: several writes
// coalesced into one mark go out once, with the latest value, and a write after the taking leaves a
// new mark, so the newer value follows. Once the stop flag is set, the values not yet handled are
// dropped (a stop comes before a reset or the shut-down, which clear the marks anyway).
//
// The messages join the memory API's queue of changes while the element is claimed, so the queue
// holds one parameter's values in the order they were taken. The user-interface thread leaves them to
// the transmit thread (its caller wakes it), so that a port whose send blocks never holds the window;
// any other thread sends them before it returns, after letting go of the element, so that a port that
// blocks never keeps another scanner from the element. A newer change of a value still queued replaces
// it (TChangeSendQueue), so a drag faster than the cable sends its newest position, not a backlog.
void MemAPITask::scanElement(int element)
{
    if (element < 0) {
        return;
    }
    std::atomic<uint8_t>& claim = m_scanClaims[static_cast<size_t>(element) % kScanClaims];
    // Claiming, or leaving a note for the claimer, is one step: a note is never left after the
    // claimer has let go.
    uint8_t seen = claim.load(std::memory_order_acquire);
    uint8_t next = 0;
    do {
        next = (seen & kClaimed) != 0 ? static_cast<uint8_t>(seen | kPassedBy) : kClaimed;
    } while (!claim.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire));
    if ((seen & kClaimed) != 0) {
        return;
    }
    const bool queued = scanClaimedElement(element);
    if ((claim.exchange(0, std::memory_order_acq_rel) & kPassedBy) != 0) {
        wake();
    }
    if (queued && !isGuiThread()) {
        sendQueuedChanges();
    }
}

bool MemAPITask::scanClaimedElement(int element)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || isStopRequested()) {
        return false;
    }
    auto* memoryApi = qobject_cast<TMemAPI*>(api);
    if (memoryApi == nullptr) {
        return false;
    }
    const int notify = api->notifyMark();
    const int transmit = api->transmitMark();
    std::vector<MarkedValue> taken;
    {
        ApiLocker locker(*api);
        CMixerMemory* memory = memoryApi->mixerMemory();
        CElement* target = memory != nullptr ? memory->element(element) : nullptr;
        if (target == nullptr
            || !(target->hasMarks(static_cast<uint32_t>(transmit)) || target->hasMarks(static_cast<uint32_t>(notify)))) {
            return false;
        }
        taken = takeMarkedValues(*target, kindOf(transmit), kindOf(notify));
    }
    bool queued = false;
    for (const MarkedValue& marked : taken) {
        if (isStopRequested()) {
            return queued;
        }
        notifyObservers(element, marked.parameter, marked.channel);
        if (marked.transmit) {
            memoryApi->queueParameterChange(element, marked.parameter, marked.channel, marked.value);
            queued = true;
        }
    }
    return queued;
}

void MemAPITask::sendQueuedChanges()
{
    if (auto* memoryApi = qobject_cast<TMemAPI*>(memoryAPI())) {
        memoryApi->sendQueuedChanges();
    }
}

bool MemAPITask::notifyObservers(int element, int parameter, int channel)
{
    TMemAPIBasic* api = memoryAPI();
    return api != nullptr && api->notifyObservers(element, parameter, channel);
}

// ---- The memory API's transmit thread ------------------------------------------------------------------

bool TMemAPIBasic::hasMemAPITask() const
{
    Locker locker(&m_lock);
    return m_task != nullptr;
}

int TMemAPIBasic::completedMemAPITaskRounds() const
{
    Locker locker(&m_lock);
    return m_task != nullptr ? m_task->completedRounds() : 0;
}

bool TMemAPIBasic::isMemAPITaskIdle() const
{
    Locker locker(&m_lock);
    return m_task == nullptr || m_task->isIdle();
}

// The thread is created and started under the lock, so at most one exists; the element is scanned
// after the lock is released, so nothing is sent or notified under it by this step.
void TMemAPIBasic::startMemAPITask(TMemAPIBasic* api, int element)
{
    std::shared_ptr<MemAPITask> task;
    {
        Locker locker(&api->m_lock);
        api->m_taskStartPosted = false;
        if (api->isClosing()) {
            return;
        }
        if (!api->m_task) {
            api->m_task = std::make_shared<MemAPITask>(api);
            api->m_task->start();
        }
        task = api->m_task;
    }
    if (element >= 0) {
        task->scanElement(element);
    }
    task->wake();
}

// Without a thread, a writer that may not create one (direct clear) has the user-interface thread
// create it: one posted start is enough, because a new thread scans every element. The marks wait
// until then.
void TMemAPIBasic::wakeMemAPITask(int element, bool direct)
{
    std::shared_ptr<MemAPITask> task;
    {
        Locker locker(&m_lock);
        if (isClosing()) {
            return;
        }
        if (!m_task && !direct) {
            if (!m_taskStartPosted) {
                m_taskStartPosted = TMarshallEvent::post(this, &TMemAPIBasic::startMemAPITask, element);
            }
            return;
        }
        task = m_task;
    }
    if (!task) {
        startMemAPITask(this, element);
        return;
    }
    if (element >= 0) {
        task->scanElement(element);
    }
    task->wake();
}

void TMemAPIBasic::wakeExistingMemAPITask()
{
    std::shared_ptr<MemAPITask> task;
    {
        Locker locker(&m_lock);
        task = m_task;
    }
    if (task) {
        task->wake();
    }
}

// The thread may be waiting for the lock: a caller that holds it only asks the thread to stop and
// leaves the join to the next stop or to shut-down, which run without it.
void TMemAPIBasic::stopMemAPITask()
{
    const bool callerHoldsLock = m_lock.isHeldByCurrentThread();
    std::shared_ptr<MemAPITask> task;
    {
        Locker locker(&m_lock);
        task = std::exchange(m_task, nullptr);
        m_taskStartPosted = false;
        m_changeSendQueue.clear();
        if (task) {
            task->requestStop();
            if (callerHoldsLock) {
                m_retiredTasks.push_back(std::move(task));
            }
        }
    }
    if (callerHoldsLock) {
        return;
    }
    if (task) {
        task->wait();
        task.reset();
    }
    joinRetiredTasks();
}

void TMemAPIBasic::joinRetiredTasks()
{
    std::vector<std::shared_ptr<MemAPITask>> retired;
    {
        Locker locker(&m_lock);
        retired.swap(m_retiredTasks);
    }
    for (const std::shared_ptr<MemAPITask>& task : retired) {
        task->wait();
    }
}

void TMemAPIBasic::notifyChange(int element, int parameter, int channel)
{
    if (isClosing()) {
        return;
    }
    wakeMemAPITask(element, false);
    if (hasMemAPITask()) {
        notifyObservers(element, parameter, channel);
    }
}

void TMemAPI::receivedValueStored(int element, int parameter, int channel)
{
    if (mutex().isHeldByCurrentThread() && m_toldRun != nullptr) {
        m_toldRun->push_back({parameter, channel});
        return;
    }
    const bool rulesEnabled = m_memory && m_memory->rulesEnabled();
    const std::lock_guard untold(m_untoldMutex);
    m_untoldValues.push_back({std::this_thread::get_id(), element, {parameter, channel}, rulesEnabled});
}

bool TMemAPI::hasUntoldValues()
{
    const std::thread::id thread = std::this_thread::get_id();
    const std::lock_guard untold(m_untoldMutex);
    return std::any_of(m_untoldValues.begin(), m_untoldValues.end(),
                       [thread](const UntoldValue& value) { return value.thread == thread; });
}

// Received values carry no transmit mark; with the change rules on, the scan sends what the rules
// marked for transmission. With them off (the reader's case), only the scene edit flag, which the
// memory raises on its own, is looked at besides the received addresses, whose notify marks are taken
// with their notification. Consecutive values of an element are told together.
void TMemAPI::tellReceivedValues()
{
    if (mutex().isHeldByCurrentThread()) {
        return; // the holder tells once it lets go (the reader, after a run)
    }
    const std::vector<UntoldValue> values = takeUntoldValues(false);
    if (values.empty() || !hasMemAPITask()) {
        return;
    }
    std::vector<ValueAddress> addresses;
    for (size_t first = 0; first < values.size();) {
        const UntoldValue& value = values[first];
        if (value.rulesEnabled) {
            wakeMemAPITask(value.element, true);
            notifyObservers(value.element, value.address.parameter, value.address.channel);
            ++first;
            continue;
        }
        const size_t end = elementRunWithoutRules(std::span<const UntoldValue>(values), first, addresses);
        tellReceivedWithoutRules(value.element, addresses);
        first = end;
    }
}

void TMemAPI::tellReceivedInHold()
{
    if (isGuiThread() || !hasMemAPITask()) {
        return;
    }
    const std::vector<UntoldValue> values = takeUntoldValues(true);
    std::vector<ValueAddress> addresses;
    for (size_t first = 0; first < values.size();) {
        const size_t end = elementRunWithoutRules(std::span<const UntoldValue>(values), first, addresses);
        tellReceivedWithoutRules(values[first].element, addresses);
        first = end;
    }
}

std::vector<TMemAPI::UntoldValue> TMemAPI::takeUntoldValues(bool onlyIfAllWithoutRules)
{
    const std::lock_guard untold(m_untoldMutex);
    const std::thread::id thread = std::this_thread::get_id();
    const auto ofOtherThreads = [thread](const UntoldValue& value) { return value.thread != thread; };
    if (onlyIfAllWithoutRules
        && std::any_of(m_untoldValues.begin(), m_untoldValues.end(), [&](const UntoldValue& value) {
               return !ofOtherThreads(value) && value.rulesEnabled;
           })) {
        return {};
    }
    const auto own = std::stable_partition(m_untoldValues.begin(), m_untoldValues.end(), ofOtherThreads);
    std::vector<UntoldValue> values(own, m_untoldValues.end());
    m_untoldValues.erase(own, m_untoldValues.end());
    return values;
}

// Told here, the values' observers need no second notice from the thread's next scan.
void TMemAPI::tellReceivedWithoutRules(int element, std::span<const ValueAddress> addresses)
{
    bool sceneEdited = false;
    {
        Locker locker(&mutex());
        sceneEdited = testMark(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0, notifyMark(), true);
        if (CElement* target = elementAt(element)) {
            const auto marks = static_cast<uint32_t>(notifyMark());
            for (const ValueAddress& address : addresses) {
                target->testMark(address.channel, address.parameter, marks, true);
            }
        }
    }
    if (sceneEdited) {
        notifyObservers(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0);
    }
    notifyObservers(element, addresses);
}

// ---- The request queue -----------------------------------------------------------------------------

void TMemAPI::queueSelection(SyncSelection* selection)
{
    if (selection == nullptr) {
        return;
    }
    {
        Locker requests(&m_requestMutex);
        m_requestStack.emplace_back(selection);
    }
    TMarshallEvent::post(this, &TMemAPI::restartRequestTimer);
}

// The interval counts from the first report to the millisecond, not within a coarse timer's 5 %.
void TMemAPI::restartRequestTimer(TMemAPI* api)
{
    Locker requests(&api->m_requestMutex);
    api->m_requestTimer->setTimerType(Qt::PreciseTimer);
    api->m_requestTimer->start();
}

void TMemAPI::setRequestInterval(int milliseconds)
{
    if (milliseconds > 0) {
        Locker requests(&m_requestMutex);
        m_requestTimer->setInterval(milliseconds);
    }
}

int TMemAPI::queuedSelectionCount() const
{
    Locker requests(&m_requestMutex);
    return static_cast<int>(m_requestStack.size());
}

// A batch of stores joins the newest waiting selection, so it is fetched in one synchronisation one
// interval after its first report; the timer is not restarted by the later ones.
void TMemAPI::noteRemoteStore(int library, int entry)
{
    if (isClosing()) {
        return;
    }
    SyncSelection* created = nullptr;
    {
        Locker requests(&m_requestMutex);
        SyncSelection* target = nullptr;
        if (m_requestStack.empty()) {
            created = new SyncSelection;
            target = created;
        } else {
            target = m_requestStack.back().get();
        }
        (*target)[libraryLetter(library)].insert(entry, true);
    }
    if (created != nullptr) {
        queueSelection(created);
    }
}

// One selection per expiry, newest first. While a synchronisation runs the queue waits another
// interval.
void TMemAPI::externStoreProcess()
{
    std::unique_ptr<SyncSelection> selection;
    {
        Locker locker(&mutex());
        Locker requests(&m_requestMutex);
        if (isSynchronizing()) {
            restartRequestTimer(this);
            return;
        }
        if (m_requestStack.empty()) {
            return;
        }
        selection = std::move(m_requestStack.back());
        m_requestStack.pop_back();
    }
    if (isClosing()) {
        return;
    }
    synchronize(false, selection.release());
}

void TMemAPI::postFetchRemoteStore(int library, int entry, bool toConsole)
{
    TMarshallEvent::post(this, &TMemAPI::fetchRemoteStore, library, entry, toConsole ? 1 : 0);
}

void TMemAPI::fetchRemoteStore(TMemAPI* api, int library, int entry, int toConsole)
{
    auto* selection = new SyncSelection;
    (*selection)[api->libraryLetter(library)].insert(entry, true);
    api->synchronize(toConsole != 0, selection);
}
