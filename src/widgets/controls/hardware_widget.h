#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QString>
#include <QWidget>

class TNameObserver;

// The channel tracker of a window that shows one channel at a time. It draws nothing: it holds the
// channel the window shows, follows the console's selected channel (through the memory API's
// channelChanged and its heartbeat signal mixerOnline), makes a channel picked in the window the
// console's selection, and reports the fixed and user names of its channel.
//
// Local mode: the tracker keeps the channel its window was opened for and neither follows nor writes
// the console's selection. onlyInputs limits it to the input channels 0-95; otherwise channels
// 0-125 are accepted (remote-layer strips are ignored).
//
// A change made while the re-entrancy counter is raised (a refresh or a binding) is shown but never
// written to the console and re-binds nothing. Outside it, an enclosing surround editor window is
// re-bound to the new channel through a posted call, never inside changeChannel.
//
// changeChannel and setMixerOnline may be called from any thread and carry themselves to the
// user-interface thread; everything else runs there.
class CHardwareWidget : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(int currentChannel READ currentChannel)
    Q_PROPERTY(bool onlyInputs READ onlyInputs WRITE setOnlyInputs)

public:
    static constexpr int kInputChannels = 96;
    static constexpr int kMixChannels = 126;
    static constexpr int kChannelNameTable = 37;
    static constexpr int kPairModeElement = 4;

    explicit CHardwareWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~CHardwareWidget() override;

    // The first binding only: takes the memory API; in local mode the index becomes the channel,
    // otherwise the tracker starts following. No address is resolved.
    void setMemoryAPI(TMemAPIBasic* api, int index) override;
    // Registers for the console's selected-channel parameter (not in local mode).
    void attach() override;

    void setLocalMode(bool on) { m_localMode = on; }
    bool isLocalMode() const { return m_localMode; }
    bool isFollowing() const { return m_following; }
    bool isOnline() const { return m_online; }
    bool onlyInputs() const { return m_onlyInputs; }
    // In local mode with a channel: the tracker's own channel; otherwise the console's selection.
    int currentChannel() const;
    // The channel the tracker holds itself (-1 before the first).
    int ownChannel() const { return m_channel; }
    // Stores a channel without any test, signal, console write or re-binding.
    void setChannelSilently(int channel) { m_channel = channel; }
    TNameObserver* nameObserver() const { return m_nameObserver; }

    // The channel after / before c in the console's order, given the pair mode of c's 48-channel
    // block (vertical pairs number channel k + 1 at 2k and k + 25 at 2k + 1): -1 when none.
    static int nextInOrder(int c, bool paired);
    static int previousInOrder(int c, bool paired);

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void nextChannel();
    void prevChannel();
    void setMixerOnline();
    void changeChannel(int channel);
    void setConnectionState(bool on);
    void handle_nameChange(bool shortName, const QString& name);
    void setOnlyInputs(bool on) { m_onlyInputs = on; }
    // Remote-layer strips of layers 1-4: outside the accepted channels, so they change nothing.
    void bridge_rmt1(int strip) { changeChannel(126 + strip); }
    void bridge_rmt2(int strip) { changeChannel(150 + strip); }
    void bridge_rmt3(int strip) { changeChannel(174 + strip); }
    void bridge_rmt4(int strip) { changeChannel(198 + strip); }

Q_SIGNALS:
    void channelChanged(int channel);
    void connectionChanged(int online);
    void channelCustomName(const QString& name);
    void channelCustomNameShort(const QString& name);
    void channelRomName(const QString& name);
    void layerChanged(int layer);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool accepts(int channel) const;
    // The pair mode of a 48-channel input block.
    bool pairMode(int block) const;
    // The channel that stepping starts from.
    int steppingChannel() const;
    void finishStep(int channel);
    void rebindSurroundEditor(int channel);

    bool m_online = false;
    bool m_following = false;
    bool m_localMode = false;
    bool m_onlyInputs = false;
    int m_channel = -1;
    int m_heartbeatTimer = 0;
    TNameObserver* m_nameObserver = nullptr;
};
