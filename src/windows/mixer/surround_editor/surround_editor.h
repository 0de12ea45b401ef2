#pragma once

#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "windows/mixer/surround_editor/surround_editor_form.h"

#include <QPointer>

class QLabel;
class TMemAPIBasic;

// The "Surround Editor" window: the surround position of one input channel (0-95) on the square
// panner, six speaker keys that jump to fixed positions, front and rear divergence with the link
// key, LFE level, the channel's long name (editable) and a channel chooser. The window follows the
// console's surround mode (which keys, bus labels and rear controls show) and its bus assignments
// (which bus each label names). The channel is the one of the window's invisible channel tracker
// (HARDWARE), which follows the console's selected channel and re-binds the window when it changes.
//
// Protocol with the opener: construct, bind every bound child for index 0, then postInitialize()
// once; until then the memory API is null and every slot that needs it does nothing.
// User-interface thread only.
class SurroundEditor : public SurroundEditorForm {
    Q_OBJECT

public:
    static constexpr int kInputChannels = 96;
    static constexpr int kSurroundElement = 36;
    static constexpr int kSurroundX = 5;
    static constexpr int kSurroundY = 6;
    static constexpr int kSurroundModeElement = 19;
    static constexpr int kBusAssignElement = 219;
    static constexpr int kChannelNameTable = 130;

    explicit SurroundEditor(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~SurroundEditor() override;

    // The editor-window protocol's second stage; a second call does nothing.
    virtual void postInitialize(TMemAPIBasic& api);

    TMemAPIBasic* memoryAPI() const { return m_api; }
    TNameObserver* nameObserver() const { return m_nameObserver; }
    // The window keeps no view state in the saved window states.
    int viewState() const { return 0; }
    void setViewState(int state) { (void)state; }

    // Labels one bus label: format with "%1" replaced by the number (1-8) of the first bus of the
    // mode's buses that carries the output. Nothing without a memory API, outside the surround modes
    // or for an output the mode does not have; the label keeps its text when no bus carries it.
    void setLabels(const char* format, QLabel& label, int output);

public Q_SLOTS:
    // Moves the shown input channel's surround position, as one undo step and one paired change.
    void setCoordinate(int x, int y);
    void handle_surroundModeChange(int unused);
    void chName_bridge(bool shortName, const QString& name);
    void handle_fixNameEdit();
    void handle_abortNameEdit();
    void handle_pairModeChanged();
    void setTOPLEFT();
    void setTOPCENTER();
    void setTOPRIGHT();
    void setBOTTOMRIGHT();
    void setBOTTOMCENTER();
    void setBOTTOMLEFT();
    // Shows the keys, labels and rear-divergence controls of a surround mode (0 stereo, 1 3-1,
    // 2 5.1, 3 6.1; any other value shows none of them).
    void stereoModeChange(int mode);

private:
    void init();
    void connectForm();
    void connectPostInitialize();
    void createBusAssignmentNotifiers();
    // The input channel the window shows: the tracker's, else the chooser's; -1 when neither holds
    // an input channel.
    int shownChannel() const;
    int trackedChannel() const;
    void giveUpNameFocus();

    TMemAPIBasic* m_api = nullptr;
    QPointer<TNameObserver> m_nameObserver;
    QPointer<CSimpleNotifier> m_pairModeA;
    QPointer<CSimpleNotifier> m_pairModeB;
};
