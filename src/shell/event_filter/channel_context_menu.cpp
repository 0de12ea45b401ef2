/*
 * Builds and runs the channel context menu. handle finds the channel and the channel group around
 * the watched object. It builds Copy, Paste and Open for a channel and Layer and View for a group,
 * runs the menu through m_runMenu, and dispatches the chosen item. Each Services hook is optional
 * and skipped when empty. Warnings go through the injected dialogs or the standard ones, and names
 * and the pair-mode flag come from the memory API.
 */
#include "shell/event_filter/channel_context_menu.h"

#include "link/memapi/mem_api_basic.h"
#include "ui_support/shell_dialogs.h"
#include "ui_support/standard_shell_dialogs.h"
#include "ui_support/utilities_pair_mode.h"
#include "shell/windows/channel_group.h"
#include "shell/windows/main_mixer_layer_window.h"
#include "shell/windows/window_forms.h"
#include "windows/mixer/channel_strip.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPixmap>

#include <iterator>

namespace {

constexpr int kScenePairModeElement = 4;
constexpr int kBlock = 48;
constexpr int kLastInput = 95;
constexpr int kFirstMatrix = 116;
constexpr int kLastMatrix = 123;
constexpr int kMatrixNameKind = 39;
constexpr int kOutputNameKind = 37;

// There is one entry per layer, and the index is the layer number that addLayerMenu checks and
// passes to setLayer.
const char* const kLayerNames[] = {
    QT_TRANSLATE_NOOP("TChannelContextMenu", " 1-24 Layer"),    QT_TRANSLATE_NOOP("TChannelContextMenu", "25-48 Layer"),
    QT_TRANSLATE_NOOP("TChannelContextMenu", "49-72 Layer"),    QT_TRANSLATE_NOOP("TChannelContextMenu", "73-96 Layer"),
    QT_TRANSLATE_NOOP("TChannelContextMenu", "Master Layer"),   QT_TRANSLATE_NOOP("TChannelContextMenu", "Remote Layer 1"),
    QT_TRANSLATE_NOOP("TChannelContextMenu", "Remote Layer 2"), QT_TRANSLATE_NOOP("TChannelContextMenu", "Remote Layer 3"),
    QT_TRANSLATE_NOOP("TChannelContextMenu", "Remote Layer 4"),
};

// Translates in the same context that the QT_TRANSLATE_NOOP entries are marked with, so the layer
// names are found at run time.
QString tr(const char* text)
{
    return QCoreApplication::translate("TChannelContextMenu", text);
}

QAction* execMenu(QMenu& menu, const QPoint& position)
{
    return menu.exec(position);
}

// Returns the console's display text of a value; the image the API fills is dropped.
QString valueText(TMemAPIBasic& api, int channel, int kind, int value)
{
    QString text;
    QPixmap image;
    api.formatValue(channel, kind, text, image, value, 0);
    return text;
}

MainMixerLayerWindow* layerWindowOf(QObject* object)
{
    // Includes the object itself and follows QObject parents, not only widgets.
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* window = qobject_cast<MainMixerLayerWindow*>(o))
            return window;
    }
    return nullptr;
}

} // namespace

TChannelContextMenu::TChannelContextMenu(TMemAPIBasic& api, Services services, NS_Utilities::IShellDialogs* dialogs)
    : m_api(api)
    , m_services(std::move(services))
    , m_dialogs(dialogs)
    , m_runMenu(execMenu)
{
}

NS_Utilities::IShellDialogs& TChannelContextMenu::dialogs() const
{
    // A null pointer is allowed, because without injected dialogs the standard shell dialogs are
    // used.
    return m_dialogs != nullptr ? *m_dialogs : NS_Utilities::standardShellDialogs();
}

int TChannelContextMenu::channelAt(QObject* object)
{
    // The nearest match wins, and at each level a ChannelStrip is tested before the StereoPanel.
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* strip = qobject_cast<ChannelStrip*>(o))
            return strip->channel();
        if (dynamic_cast<StereoPanel*>(o) != nullptr)
            return kMasterChannel;
    }
    return -1;
}

ChannelGroup* TChannelContextMenu::findChannelGroup(QObject* object)
{
    if (object == nullptr)
        return nullptr;
    // findChild searches all descendants first, so a named group inside the object wins over the
    // object or an ancestor being a group.
    if (auto* named = object->findChild<ChannelGroup*>(QStringLiteral("ChGroup Unique Name")))
        return named;
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* group = qobject_cast<ChannelGroup*>(o))
            return group;
    }
    return nullptr;
}

bool TChannelContextMenu::isPairMode(TMemAPIBasic& api, int channel)
{
    // Pair mode is read per block of 48: channel 50 reads block 1, and channel 47 reads block 0.
    return api.getValue(kScenePairModeElement, 0, channel / kBlock) == 1;
}

QString TChannelContextMenu::channelTitle(TMemAPIBasic& api, int channel)
{
    // Worked cases: 10 gives CH with its pair-mode number, and 118 asks the name of index 2 (118 -
    // 116) as both channel and value. 124 and 125 give STEREO, while 96 to 115 fall through to the
    // output name kind.
    if (channel >= 0 && channel <= kLastInput)
        return QStringLiteral("CH%1").arg(NS_Utilities::pairModeChannelNumber(isPairMode(api, channel), channel));
    if (channel >= kFirstMatrix && channel <= kLastMatrix)
        return valueText(api, channel - kFirstMatrix, kMatrixNameKind, channel - kFirstMatrix);
    if (channel > kLastMatrix)
        return QStringLiteral("STEREO");
    return valueText(api, channel, kOutputNameKind, channel);
}

bool TChannelContextMenu::handle(QObject* watched, QContextMenuEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || event == nullptr)
        return false;
    ChannelGroup* group = findChannelGroup(watched);
    const int channel = channelAt(watched);
    // The master channel 124 lies below kChannelCount, so the master section also gets the channel
    // items.
    const bool hasChannel = channel >= 0 && channel < kChannelCount;
    if (!hasChannel && group == nullptr)
        return false;

    QMenu menu(widget);
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* openAction = nullptr;
    if (hasChannel) {
        copyAction = menu.addAction(tr("Copy"));
        pasteAction = menu.addAction(tr("Paste"));
        pasteAction->setEnabled(m_api.canPasteChannel());
        menu.addSeparator();
        openAction = menu.addAction(tr("Open ") + channelTitle(m_api, channel));
    }
    if (group != nullptr) {
        // The separator is added only when channel items come before it.
        if (openAction != nullptr)
            menu.addSeparator();
        addLayerMenu(menu, *group);
        menu.addSeparator();
        QMenu* view = menu.addMenu(tr("View"));
        if (m_services.populateViewMenu)
            m_services.populateViewMenu(group, *view);
    }
    menu.setMouseTracking(true);
    // Layer items act through their own triggered connections while the menu runs. chosen is
    // compared only with the three channel items, so any other action does nothing here.
    QAction* chosen = m_runMenu(menu, event->globalPos());
    if (chosen != nullptr && chosen == copyAction)
        copy(widget, channel);
    else if (chosen != nullptr && chosen == pasteAction)
        paste(widget, channel);
    else if (chosen != nullptr && chosen == openAction && m_services.openSelectedChannel)
        m_services.openSelectedChannel(channel);
    // The event is accepted in every case. However, the answer is true only when there is a
    // channel, so a menu for a group alone is reported as not consumed.
    event->accept();
    return hasChannel;
}

void TChannelContextMenu::addLayerMenu(QMenu& menu, ChannelGroup& group)
{
    QMenu* layers = menu.addMenu(tr("Layer"));
    MainMixerLayerWindow* window = layerWindowOf(&group);
    // The actions belong to the menu on the stack and go with it when handle returns, taking their
    // connections with them.
    for (int layer = 0; layer < static_cast<int>(std::size(kLayerNames)); ++layer) {
        QAction* item = layers->addAction(tr(kLayerNames[layer]));
        item->setData(layer);
        item->setCheckable(true);
        // Without a layer window above the group, the items show unchecked and do nothing.
        item->setChecked(window != nullptr && window->layer() == layer);
        if (window != nullptr)
            QObject::connect(item, &QAction::triggered, window, [window, layer] { window->setLayer(layer); });
    }
}

void TChannelContextMenu::copy(QWidget* parent, int channel)
{
    // Without an automix hook the copy goes ahead; a false answer cancels it silently.
    if (m_services.checkAutomixIdle && !m_services.checkAutomixIdle())
        return;
    // Any non-zero code counts as a failure and is shown as is. The caption is empty when there is
    // no mainCaption hook.
    const int code = m_api.copyChannel(channel);
    if (code != 0)
        dialogs().warning(parent, m_services.mainCaption ? m_services.mainCaption() : QString(),
                          tr("Copy operation failure code: %1.").arg(code));
}

void TChannelContextMenu::paste(QWidget* parent, int channel)
{
    if (m_services.checkAutomixIdle && !m_services.checkAutomixIdle())
        return;
    const int code = m_api.pasteChannel(channel);
    // Only a successful paste empties the undo history.
    if (code == 0) {
        m_api.killUndo();
        return;
    }
    QString reason;
    // For example, -7 shows the failure code followed by the incompatible-types line. Codes other
    // than -11 and -7 get the generic code-error text.
    if (code == kMemErrProtected)
        reason = tr("Specified data is protected.");
    else if (code == kMemErrKind)
        reason = tr("Incompatible data types (e.g. Channel --> BUS).");
    else
        reason = tr("<code error>");
    dialogs().warning(parent, m_services.mainCaption ? m_services.mainCaption() : QString(),
                      tr("Paste operation failure code: %1.\n\n  %2").arg(code).arg(reason));
}
