#pragma once

#include <QString>

#include <functional>

class ChannelGroup;
class QContextMenuEvent;
class QMenu;
class QAction;
class QObject;
class QPoint;
class QWidget;
class TMemAPIBasic;

namespace NS_Utilities {
class IShellDialogs;
}

// The context menu of the mixer's channels: over a channel strip or the master section it offers
// Copy, Paste (enabled while the copy buffer holds data) and "Open <channel>" (the Selected Channel
// window); over a channel group it offers the Layer submenu (the nine layers, the window's current
// one checked) and the View submenu. Copy and Paste are refused while the console plays automix and
// report the memory API's failure codes in a warning box; a successful paste empties the undo
// history.
//
// The controller owns one and hands it the context-menu events of the editor's windows and bound
// controls. The menu's modal run and the warning boxes are injectable, so that tests choose items.
// User-interface thread only.
class TChannelContextMenu {
public:
    // Hooks into the controller.
    struct Services {
        std::function<bool()> checkAutomixIdle;
        std::function<void(int)> openSelectedChannel;
        std::function<void(ChannelGroup*, QMenu&)> populateViewMenu;
        std::function<QString()> mainCaption;
    };
    // Runs the menu modally at a global position; answers the chosen action or null.
    using MenuRunner = std::function<QAction*(QMenu&, const QPoint&)>;

    static constexpr int kMasterChannel = 124;
    static constexpr int kChannelCount = 126;
    static constexpr int kMemErrProtected = -11;
    static constexpr int kMemErrKind = -7;

    TChannelContextMenu(TMemAPIBasic& api, Services services, NS_Utilities::IShellDialogs* dialogs = nullptr);

    void setMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }
    void setDialogs(NS_Utilities::IShellDialogs* dialogs) { m_dialogs = dialogs; }

    // Shows the menu for a context-menu event of a watched object; true when the event is consumed
    // (a channel strip or the master section was found).
    bool handle(QObject* watched, QContextMenuEvent* event);

    // The channel of the first channel strip at or above the object; the master section's channel
    // for the master section; -1 otherwise.
    static int channelAt(QObject* object);
    // The channel group named "ChGroup Unique Name" inside the object, else the object or its
    // nearest ancestor that is a channel group; null when there is none.
    static ChannelGroup* findChannelGroup(QObject* object);
    // Whether the console pairs the input channels of the channel's block of 48.
    static bool isPairMode(TMemAPIBasic& api, int channel);
    // The menu's name of a channel: "CH<n>" for inputs (numbered by pair mode), "STEREO" for the
    // stereo channels, the console's name for buses, AUX and matrix channels.
    static QString channelTitle(TMemAPIBasic& api, int channel);

private:
    void addLayerMenu(QMenu& menu, ChannelGroup& group);
    void copy(QWidget* parent, int channel);
    void paste(QWidget* parent, int channel);
    NS_Utilities::IShellDialogs& dialogs() const;

    TMemAPIBasic& m_api;
    Services m_services;
    NS_Utilities::IShellDialogs* m_dialogs;
    MenuRunner m_runMenu;
};
