#pragma once

#include "windows/selected_channel/selected_channel_form.h"
#include "windows/selected_channel/window/aux_send_object.h"

#include <QColor>
#include <QPointer>
#include <QVariant>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class CHardwareWidget;
class CPopup;
class CSimpleNotifier;
class InsertOutPatch;
class TMemAPIBasic;
class TNameObserver;

// The selected-channel window: the form of every processing section of one channel, following the
// console's selected channel or, as an additional view whose tracker is in local mode, a channel of
// its own (inputs, buses, AUX, matrices and stereo, 0-125).
//
// Following the channel. handleChannelChange is the one entry for a new channel and may be called
// from any thread: off the user-interface thread it only posts the channel there. The first channel
// is laid out at once; later ones after the debounce interval (10 ms), so a burst of changes lays
// out the last channel once. The window's channel is an atomic, the only state read off the
// user-interface thread.
//
// Layout. handleChannelAssignment covers, hides, moves and resizes the sections when the kind of
// channel changes (input 720 x 578, bus, AUX and stereo 614 x 578, matrix 914 x 578 with the matrix
// pane on the left, remote 193 x 561), then on every change rebinds every control and watcher to the
// channel and refreshes what depends on several parameters: the AUX send forms, the key-in and
// insert-out choosers, the order cover, the ON button under solo and the library buttons.
//
// Nothing needs the memory API until postInitialize; before it every slot returns without effect.
// The memory API's lock is taken only by the memory API's own operations, never across widget work.
// User-interface thread, except handleChannelChange.
class SelectedChannel : public SelectedChannelForm {
    Q_OBJECT
    Q_PROPERTY(QVariant channelId READ channelId)

public:
    enum EChannelKind : int {
        kNoChannel = -1,
        kInputChannel = 0,
        kBusChannel = 1,
        kAuxChannel = 2,
        kMatrixChannel = 3,
        kStereoChannel = 4,
        kRemoteChannel = 5,
    };
    static constexpr int kAuxSends = 12;
    static constexpr int kDefaultDebounceInterval = 10;

    // The sections the window covers, in the order of its cover table.
    enum ECover : int {
        kGateCover,
        kCompCover,
        kLinkCover,
        kPairCover,
        kInputPairCover,
        kDelayCover,
        kPhaseCover,
        kDelayButtonCover,
        kDelayTimeCover,
        kInputPatchCover,
        kInsertCover,
        kSoloCover,
        kSmallFaderAuxCover,
        kDirectCover,
        kAutoCover,
        kCoverCount,
    };

    // Shows a modal critical message (the follow-surround refusal of a pairing request). The default
    // is a QMessageBox with one OK button; tests install their own so that nothing waits for a user.
    using CriticalMessage = std::function<void(QWidget* parent, const QString& caption, const QString& text)>;
    static void setCriticalMessage(CriticalMessage message);

    explicit SelectedChannel(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~SelectedChannel() override;

    // Channel number -> kind (EChannelKind): 0-95 input, 96-103 bus, 104-115 AUX, 116-123 matrix,
    // 124-125 stereo, 126-221 remote, anything else none.
    virtual int channelKind(int channel) const;
    static int kindOfChannel(int channel);

    // The tracker's channel in local channel mode; invalid otherwise, so that a window following the
    // console has no channel identity of its own in the saved window states.
    QVariant channelId() const;
    bool isLocalChannelMode() const;
    // An additional view keeps the channel it is opened on: its tracker is put into local channel
    // mode before the window is bound.
    void setLocalChannelMode(bool on);

    // The channel shown (-1 before the first), the kind of the last relayout (-1 before the first)
    // and how many layouts ran (each rebinding the whole window).
    int windowChannel() const { return m_channel.load(std::memory_order_acquire); }
    int laidOutKind() const { return m_laidOutKind; }
    int assignmentCount() const { return m_assignments; }
    TMemAPIBasic* memoryAPI() const { return m_api; }
    // The delay before a channel change after the first is laid out, in milliseconds.
    void setDebounceInterval(int milliseconds) { m_debounceInterval = milliseconds; }

    const SELCH_AUX_SEND_OBJ& auxSendObject(int index) const { return m_auxSends.at(size_t(index)); }
    // The overlay shown over a section now; null while the section shows.
    QWidget* cover(ECover which) const { return m_covers.at(size_t(which)); }

    // Covers a section (on) with a plain widget of a colour, hiding the section, or removes the cover
    // and shows the section again; answers the cover to keep (null when off).
    virtual QWidget* coverWithBlank(bool on, QWidget& section, QWidget* cover, const QColor& colour);
    virtual void buildAuxSendObjects();

public Q_SLOTS:
    // Type labels.
    virtual void handle_compTypeChange(int type);
    virtual void handle_gateTypeChange(int type);
    // Gate key-in chooser.
    virtual void handle_gateKeyInChange(int unused);
    virtual void handle_gateKeyInSelect(int entry, CPopup* chooser);
    // Insert-out chooser.
    virtual int getInsertOutPatch();
    virtual bool clearInsertOutPatch();
    virtual void handle_InsertOutChange(int unused);
    virtual void handle_InsertOutSelect(int entry, CPopup* chooser);
    // Creates one watcher per channel of a patch address, each connected to the insert-out refresh.
    virtual void helpAssign(QObject* target, const char* address, const char* slot);

    // Second-stage set-up, once the opener has bound the controls: wires the window to the memory
    // API and shows the tracker's channel. A repeated call forgets the channel and returns.
    virtual void postInitialize(TMemAPIBasic& api);

    // Channel name editing.
    virtual void chName_bridge(bool shortName, const QString& name);
    virtual void handle_fixNameEdit();
    virtual void handle_abortNameEdit();

    // Section setters.
    virtual void setFaderPanelEnabled(bool enabled);
    virtual void setFaderScale(bool inputScale);
    virtual QWidget* disable(bool on, QWidget& section, QWidget* shield);
    virtual void blank(bool on, QWidget& section, const QColor& colour);
    void handleChannelChange(int channel) override;
    virtual void setFaderPanelSize(bool full);
    virtual void setSmallFaderPanel(int kind);
    virtual void setLink(bool on);
    virtual void setPair(bool on);
    virtual void setSolo(bool on);
    virtual void setSmallFaderAux(bool on);
    virtual void setGatePanelEnabled(bool enabled);
    virtual void setDelayControlsEnabled(bool on);
    virtual void setPhaseControlsEnabled(bool on);
    void doPairing(int channel) override;
    void doLibrary() override;
    void doGateLibrary() override;
    void doCompLibrary() override;
    void doEQLibrary() override;
    void adjustKeyInPopup(int) override {}
    void updateOrderPopup() override;
    virtual void setRemote(bool on);
    virtual void matrixSetVisible(bool visible);
    virtual void updateTitle();
    virtual void moveWidgetX(QWidget* widget, int dx);
    virtual void handle_sampleFreqChanged(int unused);
    virtual void setInputPatchEnabled(bool on);
    virtual void handle_soloStatusChanged();
    virtual void handle_pairModeChanged();
    // AUX send forms.
    virtual void handle_auxTypeChanged(int type, CSimpleNotifier* watcher);
    virtual void handle_auxPairChanged(int paired, CSimpleNotifier* watcher);
    virtual void changeAUXeven(SELCH_AUX_SEND_OBJ* record, int index, int paired, int type);
    virtual void handle_auxSendObjChanged(int unused);
    // Group undo.
    void pushUndo_InFaderGrp() override;
    void pushUndo_InMuteGrp() override;
    void pushUndo_OutFaderGrp() override;
    void pushUndo_OutMuteGrp() override;
    // Lays the window out for its channel and rebinds everything.
    virtual void handleChannelAssignment();
    virtual void setCompPanelEnabled(bool enabled);
    virtual void setDelayBtnControlEnabled(bool on);
    virtual void setDelayRoundControlEnabled(bool on);
    virtual void setDirect(bool on);
    virtual void setPairA_P(bool on);
    virtual void setInsertControlsEnabled(bool on);
    virtual void setAuto(bool on);
    virtual void updateLibraryButtons();
    // Shows the output group panel (on) or the input group panel.
    void setFaderMuteQXEnabled(bool on);

private:
    void init();
    static void postedChannelChange(SelectedChannel* window, int channel);
    // The cover setters: the section of a cover covered or shown, by the cover table's rule.
    void setCover(ECover which, bool argument);
    void relayout(int kind);
    void fixWindowWidth(int width);
    void closeChooserGrids();
    void refreshAfterLayout(int kind);
    void bindWatcher(CSimpleNotifier* watcher, int channel);
    // Wiring of postInitialize.
    void createAuxWatchers();
    void createReactionWatchers();
    void createNameObserver(int channel);
    void createInsertOutWatchers();
    void connectChannelSource(CHardwareWidget* tracker);
    void pushGroupUndo(const char* const* names, int count);
    int auxType(int index) const;
    int auxPaired(int index) const;
    bool auxFollowsSurround(int index) const;
    void showKeyInEntry(int entry);
    void setChannelChooserTable();

    TMemAPIBasic* m_api = nullptr;
    std::atomic<int> m_channel{-1};
    int m_laidOutKind = kNoChannel;
    int m_assignments = 0;
    int m_debounceInterval = kDefaultDebounceInterval;
    std::array<QPointer<QWidget>, kCoverCount> m_covers;
    QPointer<QWidget> m_faderPanelShield;
    std::array<SELCH_AUX_SEND_OBJ, kAuxSends> m_auxSends{};
    std::array<CSimpleNotifier*, kAuxSends> m_auxTypeWatchers{};
    std::array<CSimpleNotifier*, kAuxSends / 2> m_auxPairWatchers{};
    CSimpleNotifier* m_gateTypeWatcher = nullptr;
    CSimpleNotifier* m_compTypeWatcher = nullptr;
    std::array<CSimpleNotifier*, 3> m_keyInWatchers{}; // source, channel, AUX
    std::array<CSimpleNotifier*, 5> m_soloWatchers{};  // soloed, safe, on state, status, mode
    std::array<CSimpleNotifier*, 2> m_pairModeWatchers{};
    TNameObserver* m_nameObserver = nullptr;
    std::unique_ptr<InsertOutPatch> m_insertOut;
};
