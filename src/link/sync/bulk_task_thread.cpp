/*
 * Runs a bulk transfer of console memories in either direction on a worker thread. run() sorts the
 * items by transferOrder, counts the steps and runs the console prologue. It then makes two passes
 * over each item's rows and ends with the epilogue. transferNumber handles one number: when
 * receiving, or on pass 1, it requests a dump and waits; otherwise it reads the data through the
 * item's accessor and sends it in blocks. Each wait goes through a TParamChangeResponeHandler that
 * the memory API holds until an answer releases it. The first nonzero result sticks and stops
 * further numbers.
 */
#include "link/sync/bulk_task_thread.h"

#include "hostsdk/mp_client_progress_handler.h"
#include "link/bulk/bulk_accessors.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/sync_selection.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "platform/hresult.h"
#include "platform/thread_annotations.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

constexpr int kLibraryBlockElement = 19; // the answer of a library block request: 0x13 and the table code

QString translated(const char* text)
{
    return QCoreApplication::translate("TMemAPI", text);
}

bool hasLibraryBlock(const BulkItem& item)
{
    // Only items 'm' and 'a' have a library block, handled before their first number.
    return item.letter == 'm' || item.letter == 'a';
}

} // namespace

// ---- TParamChangeResponeHandler ---------------------------------------------------------------------

TParamChangeResponeHandler::TParamChangeResponeHandler(TMemAPI& api, int element, int parameter, int channel,
                                                       int kind, std::function<bool()> stopRequested)
    : m_api(api)
    , m_element(element)
    , m_parameter(parameter)
    , m_channel(channel)
    , m_kind(kind)
    , m_stopRequested(std::move(stopRequested))
{
}

// Installed before the message leaves, so an answer that comes at once finds its waiter; the wait has
// a predicate, so an answer that came before the wait began is not lost.
int TParamChangeResponeHandler::sendAndWait(const uint8_t* message, int length, int timeoutMilliseconds)
{
    m_api.installResponseHandler(shared_from_this());
    int result = kTimedOut;
    if (m_api.sendBulkMessage(message, length)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait returns the predicate's value, so a stop request that is seen counts as
        // released (0), not as a timeout; a negative timeout is clamped to 0, so the predicate is
        // checked once.
        const bool released = m_answered.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMilliseconds, 0)),
                                                  [this] { return m_released || (m_stopRequested && m_stopRequested()); });
        result = released ? 0 : kTimedOut;
    }
    // Removed on every path; when the send fails there is no wait and the result stays kTimedOut.
    m_api.removeResponseHandler(this);
    return result;
}

void TParamChangeResponeHandler::respond(int code)
{
    (void)code;
    {
        // Setting the flag under the mutex keeps a waiter between its predicate check and its
        // sleep from missing it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_answered.notify_all();
}

bool TParamChangeResponeHandler::matches(int kind, int first, int second, int third) const
{
    if (kind != m_kind) {
        return false;
    }
    switch (kind) {
    // A parameter answer must match element, parameter and channel; dumps and library blocks match
    // on element and parameter only, so the channel 0 of waitForAnswer never matters for them.
    case kParameterAnswer: return first == m_element && second == m_parameter && third == m_channel;
    case kBulkDump:
    case kLibraryBlock: return first == m_element && second == m_parameter;
    default: return false;
    }
}

// ---- TBulkTaskThread ----------------------------------------------------------------------------------

TBulkTaskThread::TBulkTaskThread(TMemAPI& api, BulkItems& items, IMPClientProgressHandler* progress, int flags,
                                 const SyncSelection* selection)
    : m_api(api)
    , m_items(items)
    , m_progress(progress)
    , m_selection(selection)
    , m_flags(flags & (kReceiving | kAll))
{
}

TBulkTaskThread::~TBulkTaskThread()
{
    // Blocks until run() has returned, so the api and items it refers to are no longer in use once
    // the object is gone.
    wait();
}

void TBulkTaskThread::setFlag(int flag)
{
    m_flags.fetch_or(flag, std::memory_order_acq_rel);
}

void TBulkTaskThread::clearFlag(int flag)
{
    m_flags.fetch_and(~flag, std::memory_order_acq_rel);
}

void TBulkTaskThread::setResult(int code)
{
    int expected = 0;
    // Only the first nonzero code is kept: setResult(5) then setResult(7) leaves 5.
    m_result.compare_exchange_strong(expected, code, std::memory_order_acq_rel);
}

void TBulkTaskThread::finish(int code)
{
    // A cancel is a flag, not an error, so the result stays as it was.
    if (code == kCancelCode) {
        setFlag(kCancelled);
    } else if (code != 0) {
        setResult(code);
    }
    setFlag(kDone);
    {
        // Taking and dropping the pause mutex before notifying keeps a pause() between its
        // predicate check and its sleep from missing this wake.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
    }
    m_pauseWake.notify_all();
}

void TBulkTaskThread::advance(int n)
{
    {
        Locker locker(&m_mutex);
        m_current += n;
    }
    reportProgress();
}

void TBulkTaskThread::addTotal(int n)
{
    Locker locker(&m_mutex);
    m_total += n;
}

int TBulkTaskThread::currentStep() const
{
    Locker locker(&m_mutex);
    return m_current;
}

int TBulkTaskThread::totalSteps() const
{
    Locker locker(&m_mutex);
    return m_total;
}

QString TBulkTaskThread::statusText() const
{
    Locker locker(&m_mutex);
    return m_status;
}

void TBulkTaskThread::setStatusText(const QString& text)
{
    Locker locker(&m_mutex);
    m_status = text;
}

// The values are taken under the mutex; the handler is called after it is released, so that a
// handler that cancels from inside (or a dialog that holds its own lock while it cancels) cannot
// deadlock with this thread.
void TBulkTaskThread::reportProgress()
{
    if (m_progress == nullptr || isDone() || isCancelled()) {
        return;
    }
    int current = 0;
    int total = 0;
    std::u16string text;
    {
        Locker locker(&m_mutex);
        current = m_current;
        total = m_total;
        // The text is cut to kStatusTextLimit and copied while locked, so the host is handed this
        // thread's own buffer.
        text = m_status.left(kStatusTextLimit).toStdU16String();
    }
    m_progress->MPProgress(0, current, total, text.c_str());
}

void TBulkTaskThread::pause(int milliseconds)
{
    if (milliseconds <= 0) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return shouldStop(); });
}

int TBulkTaskThread::countSteps(const std::vector<BulkItem*>& order) const
{
    int total = 0;
    for (const BulkItem* item : order) {
        for (const BulkRange& row : item->rows()) {
            // A row with a negative bound has no numbers and adds no steps.
            if (row.first < 0 || row.last < 0) {
                continue;
            }
            if (m_selection != nullptr) {
                const auto type = m_selection->constFind(item->letter);
                if (type == m_selection->constEnd()) {
                    continue;
                }
                for (auto it = type->constBegin(); it != type->constEnd(); ++it) {
                    // With a selection only selected numbers inside the row count: row 0..9 with
                    // 2, 5 and 12 selected adds 2; without one, row 3..7 adds 5.
                    total += it.value() && it.key() >= row.first && it.key() <= row.last ? 1 : 0;
                }
            } else {
                total += row.last - row.first + 1;
            }
        }
    }
    return total;
}

void TBulkTaskThread::run()
{
    // The thread that started this one takes the object back after QThread::wait(), whose join lies
    // inside the Qt library; everything done here is handed back with it.
    struct HandBack {
        const TBulkTaskThread* thread;
        ~HandBack() { announceHandOver(thread); }
    } handBack{this};
    TMeterObserverProxy* meters = m_api.meterHub();
    if (meters != nullptr) {
        // Metering stays suspended for the whole transfer; run() has no early return, so the
        // resume at its end is always reached.
        meters->suspendMetering();
    }
    const bool sending = !isReceiving();

    std::vector<BulkItem*> order;
    for (auto& [letter, item] : m_items) {
        (void)letter;
        order.push_back(&item);
    }
    // stable_sort keeps the items' map order among equal transferOrder values.
    std::stable_sort(order.begin(), order.end(),
                     [](const BulkItem* a, const BulkItem* b) { return a->transferOrder < b->transferOrder; });
    {
        Locker locker(&m_mutex);
        m_current = 0;
        m_total = countSteps(order);
    }
    // Cleared here, so only a cancel that comes during this run stops it.
    clearFlag(kCancelled);
    setStatusText(translated("Configuring console: Prologue"));
    if (m_selection != nullptr) {
        setStatusText(translated("Library Synchronization..."));
    } else {
        // The two calls with a third argument true are added to the total as steps; the prologue's
        // own code becomes the result.
        addTotal(m_api.configureConsole(sending, true, true) + m_api.configureConsole(sending, false, true));
        setResult(m_api.configureConsole(sending, true));
    }
    // Nothing is sent that the console could not hold.
    if (m_selection == nullptr && sending && result() == 0) {
        // The capacity check runs under the API lock; an error is stored as the result, and the
        // first transferNumber then cancels.
        m_api.lock();
        CAutomixLibrary* automix = m_api.automixLibrary();
        const int capacity = automix != nullptr ? automix->checkCapacity() : kMemOk;
        m_api.unlock();
        setResult(capacity);
    }
    std::vector<uint8_t> buffer;
    buffer.reserve(sending ? 3639 : 32);
    addTotal(1);
    // Pass 1 transfers only each item's undo row and pass 2 the rest; with a selection, pass 1
    // skips every item.
    for (int pass = 1; pass <= 2 && !shouldStop(); ++pass) {
        runPass(pass, order, buffer);
    }
    setStatusText(translated("Configuring console: Epilogue"));
    // The epilogue runs only after a transfer without a selection, error or cancel.
    if (m_selection == nullptr && result() == 0 && !isCancelled()) {
        setResult(m_api.configureConsole(sending, false));
    }
    setStatusText(QString());
    if (result() == 0) {
        {
            Locker locker(&m_mutex);
            m_current = m_total;
        }
        reportProgress();
    }
    if (meters != nullptr) {
        meters->resumeMetering();
    }
}

void TBulkTaskThread::runPass(int pass, const std::vector<BulkItem*>& order, std::vector<uint8_t>& buffer)
{
    for (BulkItem* item : order) {
        if (isDone() || isCancelled()) {
            return;
        }
        if (pass == 1 && m_selection != nullptr) {
            continue;
        }
        const std::span<const BulkRange> rows = item->rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (isDone() || isCancelled()) {
                return;
            }
            const BulkRange& row = rows[i];
            if (pass == 1) {
                // Pass 1 transfers only the first number of a row that starts at
                // Bulk::kUndoNumber.
                if (row.first == Bulk::kUndoNumber && !transferNumber(pass, *item, row, int(i), row.first, buffer)) {
                    return;
                }
                continue;
            }
            // Without a selection, pass 2 stops at an item's undo row, which pass 1 handled, and
            // skips any rows after it.
            if (m_selection == nullptr && row.first == Bulk::kUndoNumber) {
                break;
            }
            for (int k = row.first; k <= row.last; ++k) {
                if (isDone() || isCancelled()) {
                    return;
                }
                if (!transferNumber(pass, *item, row, int(i), k, buffer)) {
                    return;
                }
            }
        }
    }
}

int TBulkTaskThread::waitForAnswer(const std::vector<uint8_t>& message, int element, int parameter, int kind,
                                   int timeout, bool reportCancel)
{
    // The stop predicate reads this thread's flags, so a wait that wakes after a cancel or finish
    // returns 0 instead of timing out.
    auto handler = std::make_shared<TParamChangeResponeHandler>(m_api, element, parameter, 0, kind,
                                                                [this] { return isDone() || isCancelled(); });
    const int code = handler->sendAndWait(message.data(), int(message.size()), m_api.answerTimeout(timeout));
    if (code != 0) {
        setResult(code);
        if (reportCancel && m_progress != nullptr) {
            m_progress->MPCancel(0, code);
        }
    }
    return code;
}

bool TBulkTaskThread::transferNumber(int pass, BulkItem& item, const BulkRange& row, int rowIndex, int k,
                                     std::vector<uint8_t>& buffer)
{
    // An earlier error becomes a cancel here, which makes runPass return.
    if (result() != 0) {
        setFlag(kCancelled);
        return false;
    }
    const bool receiving = isReceiving();
    const int device = m_api.settings().deviceNumber();
    const int u = item.consoleNumber(k);
    const int l = m_api.libraryNumberToConsole(item.memoryIndex, k);
    if (m_selection != nullptr) {
        // An unselected number takes no step; a selected one takes one, as countSteps counted.
        if (!m_selection->isSelected(item.letter, k)) {
            return true;
        }
        advance(1);
    } else {
        advance(1);
        if (row.kind == kBulkChannelCurrent) {
            return true;
        }
    }
    if (isCancelled()) {
        return false;
    }
    // Without kAll only block and current rows are transferred; other rows still took their step
    // above.
    if (!isAll() && row.kind != kBulkBlocks && row.kind != kBulkCurrent) {
        return true;
    }
    setStatusText(translated(item.name));

    // The library block is handled once per item, at the first number of its first row: requested
    // and awaited when receiving, sent on pass 2 when sending.
    if (m_selection == nullptr && rowIndex == 0 && k == row.first && hasLibraryBlock(item)) {
        if (receiving) {
            const Sysex::Bytes request = Sysex::libraryBlockRequest(device, item.libraryCode);
            if (waitForAnswer(request, kLibraryBlockElement, item.libraryCode,
                              TParamChangeResponeHandler::kLibraryBlock, item.answerTimeout, true)
                != 0) {
                return false;
            }
        } else if (pass == 2) {
            m_api.sendLibraryBlock(item.memoryIndex);
            pause(m_api.operationSpacing());
        }
    }

    // A request answered by a dump: reassembly is reset under the API lock so the answer starts
    // empty; success means the answer arrived.
    if (receiving || pass == 1) {
        {
            m_api.lock();
            item.resetReassembly();
            m_api.unlock();
        }
        std::vector<uint8_t> request(Bulk::kRequestLength);
        m_api.buildBulkRequest(request.data(), item.letter, u);
        return waitForAnswer(request, item.letter, u, TParamChangeResponeHandler::kBulkDump, item.answerTimeout, true)
            == 0;
    }

    // Sending, pass 2.
    TGetSetDataInterface* accessor = item.accessor.get();
    if (accessor == nullptr) {
        return true;
    }
    const bool current = !item.isEntryNumber(k);
    const int accessorNumber = item.accessorNumber(k);
    int size = accessor->dataSize(current, accessorNumber, row.first);
    if (size > 0) {
        // Compressed current data may come out larger than their size before compression.
        const int capacity = current ? std::max(size, accessor->maxDataSize(current, accessorNumber, row.first)) : size;
        buffer.resize(size_t(capacity));
        int length = capacity;
        const int code = accessor->getData(current, accessorNumber, item.indexInRange(k), buffer.data(), &length,
                                           row.first, true);
        if (code != kMemOk) {
            setResult(code);
            return false;
        }
        // The length is clamped to 0..capacity, so the span sent never reaches past the buffer.
        size = std::clamp(length, 0, capacity);
    }
    // Library entries below Bulk::kCurrentNumber get a protect message with two zero bytes before
    // their data, then the operation spacing.
    if (hasLibraryBlock(item) && u < Bulk::kCurrentNumber) {
        const uint8_t off[2] = {0, 0};
        const Sysex::Bytes protect =
            Sysex::libraryOperation(device, Sysex::kFunctionProtect, (Sysex::kFunctionProtect & 0xFF) + item.libraryCode,
                                    l, off);
        if (!m_api.sendBulkMessage(protect.data(), int(protect.size()))) {
            setResult(E_FAIL);
            return false;
        }
        pause(m_api.operationSpacing());
    }
    if (size > 0) {
        if (!sendBlocks(item, u, std::span<const uint8_t>(buffer.data(), size_t(size)))) {
            setResult(E_FAIL);
            return false;
        }
    } else if (item.libraryCode <= 127) {
        const Sysex::Bytes clear = Sysex::libraryOperation(
            device, Sysex::kFunctionClear, (Sysex::kFunctionClear & 0xFF) + item.libraryCode, l, {});
        if (!m_api.sendBulkMessage(clear.data(), int(clear.size()))) {
            setResult(E_FAIL);
            return false;
        }
        pause(m_api.operationSpacing());
    }
    return true;
}

bool TBulkTaskThread::sendBlocks(BulkItem& item, int consoleNumber, std::span<const uint8_t> data)
{
    // Each block adds a step to the total before sending and advances one after, so the total
    // grows with the data.
    const int blocks = Bulk::blockCount(int(data.size()));
    addTotal(blocks);
    const int device = m_api.settings().deviceNumber();
    // A cancel stops between blocks yet returns true; runPass's next isCancelled check ends the
    // pass.
    for (int block = 0; block < blocks && !isCancelled(); ++block) {
        const std::vector<uint8_t> message = Bulk::dumpMessage(device, item.letter, consoleNumber, data, block);
        if (!m_api.sendBulkMessage(message.data(), int(message.size()))) {
            return false;
        }
        advance(1);
        pause(m_api.sysexInterval());
    }
    return true;
}
