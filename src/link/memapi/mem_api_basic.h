#pragma once

#include "link/memapi/change_send_queue.h"
#include "link/memapi/editor_settings.h"
#include "link/memapi/midi_reader_ref_con_interface.h"
#include "link/memapi/recursive_lock.h"
#include "link/observers/observed_addresses.h"
#include "link/observers/observer_proxy.h"
#include "link/sync/sync_ui_service.h"
#include "platform/types.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CAppServer;
class CAutomixLibrary;
class CSimpleNotifier;
class IEditorShell;
class IMIDIPortAccessor;
class IMPClientProgressHandler;
class MemAPITask;
class QBuffer;
class QPixmap;
class QTimer;
class SyncSelection;
class TMIDIProxyInOut;
class QDataStream;
class QWidget;
class TMemProxyBasic;
class TUndoHistory;
class TEditorEventFilter;
class IUndoValueAccess;
struct MemAddress;

// The sound mode of the mixer view: surround or stereo.
enum ESoundSelector : int {
    kSoundStereo = 0,
    kSoundSurround = 1,
};

// The abstract part of the memory API: the single object through which everything reads and writes
// the mirror of the console's parameter memory. It owns the lock, the notification counters, the
// MIDI output, the undo lists and the online flags; TMemAPI owns the parameter memory and implements
// the value operations.
//
// The lock. One recursive mutex guards the parameter memory, its libraries and every member changed
// by more than one thread. Each operation takes it itself where it touches the memory; windows and
// library operators take it with lock()/unlock() around compound accesses. No lock is held across a
// modal dialog, and nothing is notified or sent while it is held. The MIDI port link and its accessor
// are given from outside and replaced on every connect.
//
// Marks. Every write carries a 12-bit set of consumers to be told (a mark kind per consumer, see
// CElement). The memory API owns two: notifyMark (the observers of the value) and transmitMark (the
// console). Callers never pass the transmit mark: setValue adds it only when transmission is asked for,
// and received values never carry it, so nothing received is echoed.
//
// Notification control. Two counters, changed only under the lock and readable from any thread: while
// the deferral counter is above zero a write's notification is carried to the user-interface thread
// instead of running at once; while the hold counter is above zero a write notifies nobody.
//
// Threads. The user-interface thread is the application server's (CAppServer::guiThread(), the same
// thread isGuiThread() tests): the application object's thread, or before one exists, the thread
// that first took the server. Constructing a memory API takes the server, so the first memory API
// constructed in a process without an application object names its constructing thread.
class TMemAPIBasic : public QObject, public TMIDIReaderRefConInterface {
    Q_OBJECT

public:
    static constexpr int kNotifyMark = 0x008;
    static constexpr int kTransmitMark = 0x020;
    static constexpr int kAllMarks = 0xFFF;
    static constexpr int kLocalMarks = 0xFDF;

    static constexpr int kDefaultSysexInterval = 200;
    static constexpr int kMaxSysexInterval = 300;

    TMemAPIBasic(const QString& name, IMIDIPortAccessor* portAccessor);
    ~TMemAPIBasic() override;

    TMemAPIBasic(const TMemAPIBasic&) = delete;
    TMemAPIBasic& operator=(const TMemAPIBasic&) = delete;

    // ---- The virtual operations, in their slot order ---------------------------------------------

    // Extension of the "Console File" document type.
    virtual QString consoleFileExtension() const = 0;
    // Channel copy and paste (channels 0-125) through the parameter memory's channel copy buffer.
    // copyChannel and pasteChannel answer E_FAIL without a buffer or without data to paste, else the
    // buffer's result code.
    virtual bool canPasteChannel() = 0;
    virtual int copyChannel(int channel) = 0;
    virtual int pasteChannel(int channel) = 0;
    // Channel and layer mapping (channel_mapping.h).
    virtual int validMixChannel(int channel) const = 0;
    virtual int kindIndexOfChannel(int channel) const = 0;
    virtual int channelOfLayerStrip(int layer, int position, int* kind, int* index) const = 0;
    virtual int layerStripOfChannel(int channel, int* kind, int* layer) const = 0;
    virtual int kindOfChannel(int channel, int* index) const = 0;
    // The meter hub's switch.
    virtual bool meteringEnabled() = 0;
    virtual void setMeteringEnabled(bool on) = 0;
    virtual int bindingChannelOf(int channel) const = 0;
    virtual int kindIndexOfChannel2(int channel) const = 0;
    virtual CAutomixLibrary* automixLibrary() = 0;
    // The factory state of the whole mirror. This part stops the transmit thread; TMemAPI resets the
    // memory and clears every mark.
    virtual void resetMemory();
    // The one object the memory API keeps for the controller: setOwnedObject keeps it (destroying a
    // different one kept before), deleteOwnedObject destroys it.
    virtual void deleteOwnedObject();
    virtual void setOwnedObject(QObject* object);
    // Parameter undo: snapshots of parameter values (runs of ParamValueRecord), newest last; the
    // lists own their buffers and hold at most 1024 each. pushUndoSnapshot takes the snapshot (also
    // when it answers false, which it does when the snapshot repeats the newest undo step and so
    // replaces it). applyUndoStep writes the newest step of a list back (allMarks, sent) and keeps
    // the values it replaced as the newest step of the other list; a step that is not a whole
    // number of records is dropped and writes nothing. User-interface thread.
    virtual bool pushUndoSnapshot(QBuffer* snapshot, bool toUndoList, bool flushRedo, bool arg);
    virtual void applyUndoStep(bool undo);
    virtual const QList<QBuffer*>& undoList() const;
    virtual const QList<QBuffer*>& redoList() const;
    // kHz of the console's current sampling rate.
    virtual double samplingFrequency() const = 0;
    // Value texts and display formats.
    virtual const quint16* scaleTable(int key, int& lastIndex) = 0;
    virtual const char* const* valueTextTable(int kind) = 0;
    virtual int valueTextCount(int kind) = 0;
    virtual bool formatValue(int channel, int kind, QString& text, QPixmap& image, int value, int flags) = 0;
    virtual bool formatEffectAddress(int element, int parameter, int unit, QString& text, QPixmap& image,
                                     int value) = 0;
    virtual bool formatEffectParameter(int unit, int index, QString& text, QPixmap& image, int value) = 0;
    // Addresses: global element index (0-414) from area (1-5) and area-local element, and back.
    virtual int elementIndex(int area, int areaElement) const = 0;
    virtual bool elementAddress(int element, int parameter, MemAddress* out) const = 0;
    virtual int notifyMark() const = 0;
    virtual int transmitMark() const = 0;
    virtual int allMarks() const = 0;
    virtual int localMarks() const = 0;
    // (0 - sum of the bytes) & 0x7F; 0 for no data.
    virtual UINT8 checksum(const UINT8* data, int length) const;
    // Keeps the MIDI output. A different output kept before (also when null is given) is destroyed.
    virtual void setMidiOutput(TMIDIProxyInOut* output);
    virtual void requestCurrentTime(bool on, TMemProxyBasic* receiver) = 0;
    virtual void subscribeMeter(bool on, TMemProxyBasic* widget, int element, int parameter, int channel) = 0;

public Q_SLOTS:
    // The user's online switch: stored when it changes, announced with onlineChanged (unless closing),
    // then the online state is re-evaluated.
    virtual void setOnline(bool on);
    // One heartbeat of the console; from any thread (carried to the user-interface thread).
    void setHardOnline();
    // The heartbeat was lost (the offline timer expired); from any thread.
    void setHardOffline();
    // Menu item "Re-Synchronize...": asks for the direction and whether all data moves, then
    // synchronises with the progress dialog and reports a failure. From any thread (carried to the
    // user-interface thread); nothing while its dialog is already running.
    void askUser2sync();
    // Opens (or raises) the mixer window; the controller's, which a console file's load schedules.
    virtual void editor_mixer();
    // The library window on the tab of one library, opened through the editor's controller: mode -1
    // opens it or brings it forward, any other value toggles it. Answers the window; null without a
    // controller or when no window is open afterwards. User-interface thread.
    QWidget* editor_ChannelLibrary(int mode = -1);
    QWidget* editor_GateLibrary(int mode = -1);
    QWidget* editor_CompLibrary(int mode = -1);
    QWidget* editor_EqLibrary(int mode = -1);
    QWidget* editor_InPatchLibrary(int mode = -1);
    QWidget* editor_OutPatchLibrary(int mode = -1);
    QWidget* editor_EffectLibrary(int mode = -1);
    QWidget* editor_GEQLibrary(int mode = -1);
    // Menu items "Undo" and "Redo": applyUndoStep(true) / applyUndoStep(false).
    void doUndo();
    void doRedo();
    // Ends the running undo step of key and wheel input: the next edit starts a new one.
    void newUndoAction();
    // The editor's stereo or surround view (setting 12): when the stored view differs from the
    // mode, the mode is stored and announced (forceSurroundModeChange). Answers whether the stored
    // view was surround before. User-interface thread.
    bool setSoundMode(ESoundSelector mode);
    // Announces the stored view: surroundModeChanged, then surroundModeActivated or
    // stereoModeActivated. User-interface thread.
    void forceSurroundModeChange();

public:
    // Re-evaluates the online state (user switch and console heartbeat) and announces it.
    virtual void updateOnlineState();
    // Channel selection (the console's kBackupKeySelect values).
    virtual int selectedChannel() const = 0;
    virtual void selectChannel(int channel) = 0;
    // Makes a channel (0-125) the console's selected channel and asks for the selected-channel
    // editor to open or come forward (selectedChannelRequested); other channels are refused.
    void openSelectedChannel(int channel);
    virtual void selectNextChannel() = 0;
    virtual void selectPreviousChannel() = 0;
    virtual int splitMixChannel(int channel, short* kind, short* index) const = 0;
    // Library numbering of the system-exclusive protocol, and the library messages.
    virtual int libraryTargetCode(int library, int channelKind, int index) const = 0;
    virtual int libraryNumberToConsole(int library, int entry) const = 0;
    virtual bool splitLibraryTargetCode(int library, int code, int* channelKind, int* index) const = 0;
    virtual int libraryNumberFromConsole(int library, int number) const = 0;
    virtual int sendLibraryBlock(int library) = 0;
    virtual int sendPairRequest(int pairElement, int channelA, int channelB, bool on) = 0;
    virtual int currentDataEntryNumber(int library, int channelKind, int index, bool flag) const = 0;
    virtual int libraryLetter(int library) const = 0;
    virtual int sendLibraryOperation(int library, int channelKind, int index, int entry, int functionCode) = 0;
    // Fader controls' 0-1023 positions and the console's fader values.
    virtual int faderPositionToValue(int element, int parameter, int position) const = 0;
    virtual int faderValueToPosition(int element, int parameter, int value) const = 0;
    // The effect unit (0-7) that effect editors address: the override while a window opener sets one,
    // else the console's selected unit (kBackupKeySelect kKeySelectEffUnit).
    virtual int currentEffectUnit() const;
    // Value limits and defaults in force for one value.
    virtual int minimumValue(int element, int parameter, int channel) const = 0;
    virtual int maximumValue(int element, int parameter, int channel) const = 0;
    virtual int defaultValue(int element, int parameter, int channel) const = 0;
    virtual bool nominalValue(int element, int parameter, int channel, int* out) const = 0;
    // Value access. Channels are made absolute (-c addresses c) except by storedValue and
    // storeReceivedValue.
    virtual int getValue(int element, int parameter, int channel, int ignored = 0) const = 0;
    virtual int storedValue(int element, int parameter, int channel, int ignored = 0) const = 0;
    virtual int setValue(int element, int parameter, int channel, int value, int marks, int send) = 0;
    virtual bool testMark(int element, int parameter, int channel, int marks, bool clear) = 0;
    virtual bool hasMarks(int element, int marks) const = 0;
    virtual int storeReceivedValue(int element, int parameter, int channel, int value, int marks) = 0;
    virtual int setPair(int pairElement, int channelA, int channelB, bool on) = 0;
    virtual int elementCount() const = 0;
    virtual int parameterCount(int element) const = 0;
    virtual int channelCount(int element) const = 0;
    // Bulk transfer and synchronisation. transmitToConsole and receiveFromConsole answer the bulk
    // transfer's result: 1223 when the run was cancelled (see TMemAPI::runBulkTask).
    virtual bool isSynchronizing() const = 0;
    virtual void queueSelection(SyncSelection* selection) = 0;
    virtual int synchronize(bool toConsole, SyncSelection* selection);
    virtual int synchronizeLibraryEntry(bool toConsole, int library, int channelKind, int index, bool flag);
    virtual int transmitToConsole(bool allItems, IMPClientProgressHandler* progress, SyncSelection* selection) = 0;
    virtual int receiveFromConsole(bool allItems, IMPClientProgressHandler* progress, SyncSelection* selection) = 0;
    // Library entries: libraries 0-10 of the parameter memory and 11 the automix store.
    virtual int readLibraryEntry(int library, int entry, void* buffer, int size) = 0;
    virtual int writeLibraryEntry(int library, int entry, const void* data, int length, int token,
                                  bool ignoreProtect, bool automixFlag) = 0;
    virtual int eraseLibraryEntry(int library, int entry, int marks) = 0;
    virtual bool libraryEntryUsed(int library, int entry) = 0;
    virtual void cancelSyncrohnization(int code) = 0;

    // ---- Synchronisation with the editor's progress dialog (mem_api_sync.cpp) ----------------------

    // The code that cancels a synchronisation (cancelSyncrohnization), and the results a
    // synchronisation answers besides 0 and the COM codes: a cancelled synchronisation answers 1223.
    static constexpr int kSyncCancelled = 1223;
    static constexpr int kSyncTimedOut = 1460;
    static constexpr int kSyncNoAutomixSpace = -15;

    // Runs a synchronisation on a worker thread while the user-interface thread runs the progress
    // dialog, which shows itself once the run has lasted 666 ms; answers the transfer's result.
    // While a synchronisation runs, the selection is queued (queueSelection) and E_FAIL answered.
    // Without a widget application, or off the user-interface thread, the transfer runs on the
    // calling thread without a dialog. No lock is held while the dialog runs; a caller that holds the
    // lock is refused with E_FAIL (the bulk thread needs it).
    virtual int synchronizeWithProgress(bool toConsole, bool all, SyncSelection* selection);
    // Whether a synchronisation started by synchronizeWithProgress is running.
    bool isProgressSyncRunning() const { return m_progressSyncRunning.load(std::memory_order_acquire); }
    // How many "Synchronize" dialogs (askUser2sync) are running: 0 or 1.
    int syncDialogCount() const { return m_syncDialogCount.load(std::memory_order_acquire); }

    // The caption of the editor's message boxes and dialogs: the host window's caption, "Calvan" until
    // the controller has a workspace.
    virtual QString mainCaption() const;
    // The parent of the editor's modal dialogs: the workspace's parent widget; null without one.
    virtual QWidget* dialogParent() const;
    // The automix guard in front of session, library, synchronisation and channel copy and paste
    // operations: false (after telling the user) while the console plays automix.
    virtual bool checkAutomixIdle();
    // The editor's controller answers the three above once it has registered; null takes it out.
    // Caption and dialog parent are asked under the lock, so a controller that takes itself out
    // under the lock is never asked again.
    void setEditorShell(IEditorShell* shell);
    IEditorShell* editorShell() const;

    // The clock, modal dialog runner and warning box of the synchronisation dialogs. Set on the
    // user-interface thread while no synchronisation runs; null restores the default.
    std::shared_ptr<TSyncUiService> syncUiService() const { return m_syncUi; }
    void setSyncUiService(std::shared_ptr<TSyncUiService> service);

    // ---- The editor document (mem_api_documents.cpp) ---------------------------------------------

    // What writeDocument and readDocument exchange: the session document of the host (-1) and of an
    // editor file (0), the body alone as a console file (1), and the tagged body inside a session (2).
    enum EDocumentMode : int {
        kDocumentHost = -1,
        kDocumentEditorFile = 0,
        kDocumentConsoleFile = 1,
        kDocumentBody = 2,
    };
    // "Calvan": the document type and the application named in a session's header.
    QString documentType() const;
    QString applicationName() const;
    // Write and read a document of a mode in the stream: 0 on success, E_FAIL for a mode this memory
    // API does not write, a stream that fails, and for reading a document that is not accepted (then
    // nothing of it has been applied). The memory API overrides both; here every mode fails.
    virtual int writeDocument(QDataStream& stream, int mode);
    virtual int readDocument(QDataStream& stream, int mode);
    // Saves a document of a mode into a file, replacing the file only once it is complete (a failed
    // save leaves the old file as it was); loads one. 0, E_FAIL, or the document operation's result.
    int saveDocumentFile(const QString& fileName, int mode);
    int loadDocumentFile(const QString& fileName, int mode);
    // The saved window states of the session: the records in data-stream form, ended by four null
    // variants; only the end marker until a session with windows was read or windows were captured.
    QByteArray windowStates() const;
    void setWindowStates(const QByteArray& records);
    // Copies a session's window-state records up to and including the end marker from a document
    // into the window states (0), or refuses them (non-zero) and with them the session. The shell
    // installs the copier that knows its window kinds and ids; without one the records are copied
    // as they stand.
    using WindowRecordCopier = int (*)(QDataStream& from, QDataStream& to);
    void setWindowRecordCopier(WindowRecordCopier copier);
    WindowRecordCopier windowRecordCopier() const;
    // The two variants kept at the head of the session part: null until a session brings others.
    QVariant reservedSessionVariant(int index) const;
    void setReservedSessionVariant(int index, const QVariant& value);

Q_SIGNALS:
    // A session document (host or editor file) is about to be written: the window states are taken
    // after this returns, so a receiver on the user-interface thread captures the open windows here.
    // Emitted on the writer's thread, without the lock held.
    void sessionAboutToBeWritten();
    // A session document was read and accepted; emitted on the reader's thread once the lock is
    // released, so that the windows of its window states can be reopened.
    void sessionRead();

public:

    // ---- The lock and the notification counters ---------------------------------------------------

    void lock() const { m_lock.lock(); }
    void unlock() const { m_lock.unlock(); }

    // Raise and lower a counter under the lock; lowering a counter at zero leaves it at zero.
    void beginDeferredNotification();
    void endDeferredNotification();
    void beginHoldNotifications();
    void endHoldNotifications();
    int deferralCount() const { return m_deferralCount.load(std::memory_order_acquire); }
    int holdCount() const { return m_holdCount.load(std::memory_order_acquire); }
    // True while either counter is above zero.
    bool notificationsHeld() const { return deferralCount() > 0 || holdCount() > 0; }
    // Writes values (parameter, value) of one element and channel as one change: under the lock with
    // notifications held, so that no observer, scan or reader sees some of them written and others
    // not; then, with the lock released, the first address is notified (its element scanned: the
    // console gets the values together) and the observers of the others are told, in the order given.
    // While a caller defers notifications they are carried to the user-interface thread instead; while
    // a caller holds them nobody is told. Answers the first non-zero result of the writes, else 0.
    int setValuesTogether(int element, int channel, std::initializer_list<std::pair<int, int>> values, int marks,
                          int send);

    // ---- Transmission and notification of written values -----------------------------------------

    // The notification of one write: the written element is scanned (its transmit-marked values are
    // sent, the observers of its marked values told), then the observers of the written address are
    // told. Runs on the writer's thread, or on the user-interface thread when the write was made while
    // notification was deferred; there the scan only queues the messages, which the transmit thread
    // sends (MemAPITask). Nothing while the memory API is closing.
    virtual void notifyChange(int element, int parameter, int channel);
    // Wakes the transmit thread, creating it on first need, and has an element (0 or more) scanned on
    // the calling thread; direct creates the thread at once instead of on the user-interface thread.
    void wakeMemAPITask(int element, bool direct);
    // Wakes the transmit thread only when it exists.
    void wakeExistingMemAPITask();
    // Stops the transmit thread and waits for it; the next wake-up creates a new one. A caller that
    // holds the lock does not wait (the thread may be waiting for the lock): the stopped thread is
    // joined by the next stop without the lock, at the latest by shut-down.
    void stopMemAPITask();
    // Whether the transmit thread exists.
    bool hasMemAPITask() const;
    // The parameter changes the scans took and not yet sent, in order (dropped by stopMemAPITask).
    TChangeSendQueue& changeSendQueue() { return m_changeSendQueue; }
    // How many full scans the transmit thread has finished (0 without the thread): once it has
    // finished one and is not woken, marks set later stay until the next wake-up.
    int completedMemAPITaskRounds() const;
    // Whether the transmit thread (if any) sleeps with no wake-up pending.
    bool isMemAPITaskIdle() const;
    // Tells the observer hub of an address, unless notifications are held; true when the address
    // has a hub. Off the user-interface thread the hub is told under the lock (it only posts its
    // delivery there), so that no hub goes away while it is told.
    bool notifyObservers(int element, int parameter, int channel);
    // One value of an element.
    struct ValueAddress {
        int parameter;
        int channel;
    };
    // Tells the hubs of several values of one element, in their order, as notifyObservers does each:
    // the hubs are looked up under one hold of the lock and those off the user-interface thread post
    // their deliveries together.
    void notifyObservers(int element, std::span<const ValueAddress> addresses);

    // ---- Observer hubs --------------------------------------------------------------------------

    // The keys of the hubs that carry message data instead of value changes.
    static constexpr quint32 kMeterObserverKey = 0xBEAFDEAD;
    static constexpr quint32 kTimeObserverKey = 0xDEADBEEF;
    // ((element << 8) | channel) << 12 | parameter: element << 20 | channel << 12 | parameter for the
    // memory's addresses.
    static quint32 makeObserverKey(int element, int parameter, int channel);
    // Under the lock, unless closing: when the key has no hub, hub (or, when null, a new hub of the
    // delivery given) goes under the key; then the key's hub is connected to the receiver's process()
    // when the receiver is a QObject. Connecting again replaces the earlier connection. The hubs made
    // here, and hubs given for other keys than the meter key, belong to the memory API until shut-down.
    void registerObserver(TMemProxyBasic* receiver, quint32 key, TObserverProxy* hub,
                          TObserverProxy::EDelivery delivery = TObserverProxy::kDeferredDelivery);
    // Under the lock: disconnects the receiver (when given) from the key's hub. The hub stays, except
    // under the meter key, whose hub is taken out (not deleted).
    void unregisterObserver(TMemProxyBasic* receiver, quint32 key);
    // The hub under a key, null when none; valid until shut-down.
    TObserverProxy* findObserver(quint32 key) const;
    // Hands message data (F0 first) to the hub under a key, under the lock; false when there is none.
    bool notifyObserverHub(quint32 key, const UINT8* data);
    // Carries a refresh of the proxy to the user-interface thread: nothing while closing, for a null
    // proxy or one that is not a QObject, or while a refresh of the proxy is on its way.
    void postObserverEvent(TMemProxyBasic* proxy);
    bool event(QEvent* event) override;
    // The filter on every bound widget (TEditorEventFilter): undo steps of edits and the Ctrl-click
    // resets to the default or nominal value. User-interface thread.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- Bound objects (mem_api_binding.cpp) -------------------------------------------------------

    // What applyToMemoryProxies does to each bound object of a tree.
    enum EProxyAction : int {
        kProxyBlockSignals = 0,   // block the object's signals
        kProxyUnblockSignals = 1, // unblock them
        kProxyBind = 2,           // setMemoryAPI(this, index); the first time for a widget, this memory
                                  // API filters its events
        kProxyRefresh = 3,        // process(null, procRefresh, 0)
    };
    // Applies an action to every TMemProxy of the tree under root, depth first (every child before
    // its parent, root last), with the object's re-entrancy counter raised around the action.
    // Nothing for a null root or while closing. User-interface thread.
    void applyToMemoryProxies(int action, QObject* root, int index);
    // Binds every bound object of the tree for a channel, strip or unit index: under the lock, with
    // the signals of this memory API and of every bound object blocked, each object is bound; then,
    // with the lock released, each is refreshed. Nothing while closing. User-interface thread.
    void bindMemoryProxies(QObject* root, int index);

    // ---- Online state ---------------------------------------------------------------------------

    static constexpr int kDefaultOfflineInterval = 10000;
    // The single-shot timer that declares the console absent when no heartbeat restarts it; made on
    // first use, on the user-interface thread.
    QTimer* offlineTimer();
    // How long after the last heartbeat the console counts as absent, in milliseconds (above 0).
    int offlineInterval() const { return m_offlineInterval.load(std::memory_order_relaxed); }
    void setOfflineInterval(int milliseconds);

    // ---- Controller services for the controls (mem_api_controller_services.cpp) -----------------

    static constexpr int kDefaultBlinkInterval = 512;
    // The blink timer shared by every blinking control: made on first request (null while closing,
    // when none exists), repeating every blink interval; each timeout inverts the blink phase.
    // Controls connect its timeout() to their doBlink() while the memory API is not closing.
    // User-interface thread.
    QTimer* blinkTimer();
    // The blink phase: set while blinking controls show their "on" picture; false until the first tick.
    bool blinkOnOffState() const { return m_blinkOn; }
    void toggleBlinkOnOffState();
    int blinkInterval() const { return m_blinkInterval; }
    // Milliseconds, above 0; a running timer takes the new interval.
    void setBlinkInterval(int milliseconds);
    // The texts of a value-text kind, values 0 to count - 1 in order: true with the list replaced, or
    // false (list untouched) for a kind without a table.
    bool valueTextList(int kind, QStringList& list);
    // Connects onlineChanged(bool) to a receiver's slot (a SLOT() text).
    QMetaObject::Connection connectOnlineChanged(const QObject* receiver, const char* slot);
    // Counts the modal dialogs open: false before one is shown, true after it closed.
    void trackModalDialog(bool after);
    int modalDialogCount() const { return m_modalDialogCount.load(std::memory_order_acquire); }
    // The console's window requests stored so far at a parameter of the window-request element: every
    // value received there is one request, also a value equal to the last. The editor's own writes
    // there (the windows' states) are not counted, so that a notifier of the address tells the console's
    // requests from the notices of those writes, however late and however often it is told.
    int windowRequestCount(int parameter) const;

    // ---- State ------------------------------------------------------------------------------------

    // Set at the start of shut-down: no transmit thread is started, no observer registered and no
    // notification posted from then on.
    bool isClosing() const { return m_closing.load(std::memory_order_acquire); }

    // The pause after each bulk block, 0-300 ms; other values are ignored.
    int sysexInterval() const { return m_sysexInterval.load(std::memory_order_relaxed); }
    void setSysexInterval(int milliseconds);

    // The effect unit a window opener sets while it prepares a window for one unit; -1 for none.
    int effectUnitOverride() const { return m_effectUnitOverride.load(std::memory_order_relaxed); }
    void setEffectUnitOverride(int unit) { m_effectUnitOverride.store(unit, std::memory_order_relaxed); }

    // The editor document's modified flag, set by every write of the mirror.
    void markDocumentModified() { m_documentModified.store(true, std::memory_order_release); }
    void clearDocumentModified() { m_documentModified.store(false, std::memory_order_release); }
    bool isDocumentModified() const { return m_documentModified.load(std::memory_order_acquire); }

    // The online flags; read without lock by the senders and the reader.
    bool isUserOnline() const { return m_userOnline.load(std::memory_order_acquire); }
    bool hasHeartbeat() const { return m_heartbeat.load(std::memory_order_acquire); }
    // The user's switch is on and the console's heartbeat is present.
    bool isConsoleOnline() const { return isUserOnline() && hasHeartbeat(); }

    TEditorSettings& settings() { return m_settings; }
    const TEditorSettings& settings() const { return m_settings; }

    // The MIDI port link: its output (owned) and its port accessor (not owned).
    TMIDIProxyInOut* midiOutput() const;
    IMIDIPortAccessor* portAccessor() const;
    void setPortAccessor(IMIDIPortAccessor* accessor);

    QObject* ownedObject() const { return m_ownedObject; }

    // The controller's notifier on the console's selected layer ("00kBackupKeySelect/kKeySelectLayer",
    // bound at index 0), made on first use; null while closing. The memory API's current layer and the
    // mixer windows follow its valueChanged(int); a window writes the layer with its setValue(int).
    // It belongs to the memory API until shut-down. User-interface thread.
    CSimpleNotifier* layerNotifier();

    // The controller's notifier on the console's sampling rate ("00kBackupCurrentFs/kCurrentFs"),
    // made on first use (null while closing); windows whose texts depend on the rate follow its
    // valueChanged(int). Made with it, once: the watchers of the modes that change what an undo
    // snapshot means (sampling rate, surround, pair, pan and delay modes), each emptying the undo
    // history when its mode changes. They belong to the memory API until shut-down.
    // User-interface thread.
    CSimpleNotifier* sampleRateNotifier();

    // Deletes the undo and redo lists and announces undoStackRebuild() (not while closing).
    // User-interface thread.
    void killUndo();

Q_SIGNALS:
    void surroundModeChanged(ESoundSelector mode);
    void surroundModeActivated();
    void stereoModeActivated();
    void mixerOnline();
    void onlineChanged(bool online);
    void onlineStateChanged(bool online);
    void channelChanged(int channel);
    void selectedChannelRequested(int channel);
    void effectLoaded(int unit);
    void effectLoaded();
    void undoStackChange(bool added, bool arg);
    void undoStackRebuild();
    void undoStackFlushRedo();

protected:
    // Takes the memory API down: closing flag, transmit thread, MIDI output, owned object, undo lists.
    // The destructors run it (TMemAPI's first); running it again does nothing more. A class deriving
    // from TMemAPI runs it in its own destructor: the transmit thread calls the memory API's virtual
    // operations and must have stopped before an override goes away.
    void shutDown();

    // Carries a deferred notification to the user-interface thread.
    void postNotifyChange(int element, int parameter, int channel);

    // Counts a window request the console sent at the parameter (windowRequestCount).
    void countWindowRequest(int parameter);

    // The heartbeat flag; changed on the user-interface thread only.
    void setHeartbeat(bool present) { m_heartbeat.store(present, std::memory_order_release); }

    TRecursiveLock& mutex() const { return m_lock; }

    // After the user's synchronisation: the meter hub passes the peak-hold setting on again.
    virtual void refreshPeakHold();

private:
    CSimpleNotifier* makeUndoResetWatcher(const QString& address);
    void deleteUndoResetWatchers();
    static void deferredNotifyChange(TMemAPIBasic* api, int element, int parameter, int channel);
    // Creates the transmit thread when none exists, scans the element (0 or more) and wakes it.
    static void startMemAPITask(TMemAPIBasic* api, int element);
    static void postedHardOnline(TMemAPIBasic* api);
    static void postedHardOffline(TMemAPIBasic* api);
    // Joins every stopped transmit thread; the caller must not hold the lock.
    void joinRetiredTasks();
    // Empties the observer dictionary, deleting the hubs it owns.
    void clearObservers();
    // The hub of an address, null when none; under the lock.
    TObserverProxy* hubOfAddress(int element, int parameter, int channel) const;

    // Held from construction to destruction: the application server names the user-interface thread
    // for the whole process, and when no application object exists yet, the thread that first took it.
    CAppServer& m_appServer;
    mutable TRecursiveLock m_lock;
    TMIDIProxyInOut* m_midiOutput = nullptr; // guarded by m_lock
    IMIDIPortAccessor* m_portAccessor = nullptr; // guarded by m_lock
    QPointer<QObject> m_ownedObject;
    QPointer<CSimpleNotifier> m_layerNotifier; // user-interface thread
    QPointer<CSimpleNotifier> m_sampleRateNotifier; // user-interface thread
    std::vector<QPointer<CSimpleNotifier>> m_undoResetWatchers; // user-interface thread
    // Parameter undo: the lists, and the value access through which they read and write.
    void createUndoHistory();
    std::unique_ptr<IUndoValueAccess> m_undoAccess;
    std::unique_ptr<TUndoHistory> m_undoHistory;
    TEditorEventFilter* m_editorEventFilter = nullptr; // made on first use, a child of this object
    TEditorSettings m_settings;
    std::atomic<int> m_sysexInterval{kDefaultSysexInterval};
    std::atomic<int> m_deferralCount{0};
    std::atomic<int> m_holdCount{0};
    std::atomic<int> m_effectUnitOverride{-1};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_shutDownDone{false};
    std::atomic<bool> m_userOnline{true};
    std::atomic<bool> m_heartbeat{false};
    std::atomic<bool> m_documentModified{false};

    // Synchronisation with the progress dialog (mem_api_sync.cpp).
    static void postedAskUser2sync(TMemAPIBasic* api);
    std::shared_ptr<TSyncUiService> m_syncUi = std::make_shared<TSyncUiService>(); // user-interface thread
    std::atomic<int> m_syncDialogCount{0};
    std::atomic<bool> m_progressSyncRunning{false};

    // The editor document (mem_api_documents.cpp): two variants kept at the head of the session
    // part, and the saved window states. Guarded by m_lock.
    QVariant m_reservedSessionVariants[2];
    QByteArray m_windowStates;
    WindowRecordCopier m_windowRecordCopier = nullptr;
    IEditorShell* m_editorShell = nullptr; // guarded by m_lock

    // The transmit thread, guarded by m_lock; held shared so that a writer scanning on its own
    // thread keeps it alive while a stop runs. Stopped threads not yet joined wait in m_retiredTasks.
    std::shared_ptr<MemAPITask> m_task;
    std::vector<std::shared_ptr<MemAPITask>> m_retiredTasks;
    bool m_taskStartPosted = false; // guarded by m_lock
    TChangeSendQueue m_changeSendQueue;
    QHash<quint32, TObserverProxy*> m_observers; // guarded by m_lock
    TObservedAddresses m_observedAddresses; // guarded by m_lock: the keys of m_observers, for look-ups
    QTimer* m_offlineTimer = nullptr; // user-interface thread

    // Controller services (mem_api_controller_services.cpp); user-interface thread unless atomic.
    QTimer* m_blinkTimer = nullptr;
    bool m_blinkOn = false;
    int m_blinkInterval = kDefaultBlinkInterval;
    std::atomic<int> m_modalDialogCount{0};
    static constexpr int kWindowRequestParameters = 16;
    std::array<std::atomic<int>, kWindowRequestParameters> m_windowRequests{}; // see windowRequestCount
    std::atomic<int> m_offlineInterval{kDefaultOfflineInterval};
};
