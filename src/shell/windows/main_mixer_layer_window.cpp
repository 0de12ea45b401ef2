/*
 * Builds the layer view and keeps it in step with the console and its workspace frame.
 * postInitialize creates the content widget and the group of 24 strips, applies the surround mode
 * and, for the main view only, couples the window's layer to the console's layer notifier in both
 * directions. setLayer checks and stores a layer and announces it. The private state packs the
 * first strip's collapsed-section mask and the layer into one unsigned value. Resizes of the
 * window make the enclosing QMdiSubWindow follow, sized from sizeHint plus the frame's decorations
 * and kept inside the workspace.
 */
#include "shell/windows/main_mixer_layer_window.h"

#include "hostsdk/app_server.h"
#include "link/memapi/editor_settings.h"
#include "link/notifiers/simple_notifier.h"
#include "shell/windows/channel_group.h"
#include "windows/mixer/channel_strip.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kStripCount = 24;
// The low 24 bits hold the collapsed-section mask.
constexpr unsigned int kMaskBits = 0xFFFFFF;
constexpr int kLayerShift = 24;
// A 4-bit field at bit 24 holds the layer, so bits 24-27 take the layers 0-8.
constexpr unsigned int kLayerBits = 15;
const QString kMainGroupName = QStringLiteral("Main Group");
const QString kGroupName = QStringLiteral("ChGroup Unique Name");
const QColor kConsoleFrame(0x1e, 0x21, 0x24);
// The strips size the window with a frame of two pixels on every side.
constexpr int kFrameWidth = 2;

} // namespace

MainMixerLayerWindow::MainMixerLayerWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QScrollArea(parent)
{
    if (flags != Qt::WindowFlags())
        setWindowFlags(flags);
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kFrameWidth);
}

void MainMixerLayerWindow::postInitialize(TMemAPIBasic& api)
{
    // A second call returns here, so strips are never added twice and the connections are never
    // made twice.
    if (m_api != nullptr)
        return;
    m_api = &api;
    setWindowTitle(tr("Layer"));
    buildGroup();
    ChannelGroup* group = channelGroup();
    for (int position = 0; position < kStripCount; ++position)
        group->addChannelStrip(position, m_api);
    connect(m_api, &TMemAPIBasic::surroundModeChanged, this, &MainMixerLayerWindow::setSoundMode);
    // The starting mode comes from the editor settings; setSoundMode passes it to the group only
    // when it differs from what the group shows.
    setSoundMode(m_api->settings().flag(TEditorSettings::kFlagSurroundMode) ? kSoundSurround : kSoundStereo);
    group->refreshLayers();
    // Coupling runs last, so the first setLayer announcement comes after the group and its strips
    // exist.
    coupleLayerNotifier();
}

void MainMixerLayerWindow::buildGroup()
{
    auto* content = new QWidget;
    content->setObjectName(kMainGroupName);
    content->setAttribute(Qt::WA_StaticContents);
    content->setAutoFillBackground(true);
    QPalette colours = content->palette();
    colours.setColor(QPalette::Window, kConsoleFrame);
    content->setPalette(colours);
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // channelGroup() finds the group again by this name, so the two must match.
    auto* group = new ChannelGroup(this, 0, content, kGroupName.toLatin1().constData());
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    // AlignTop and the stretch behind the group keep the strips at the top left; spare width goes
    // to the stretch.
    contentLayout->addWidget(group, 0, Qt::AlignTop);
    contentLayout->addStretch(1);
    setWidget(content);
    setWidgetResizable(true);
}

void MainMixerLayerWindow::coupleLayerNotifier()
{
    CSimpleNotifier* notifier = m_api->layerNotifier();
    if (notifier == nullptr)
        return;
    // A slave window makes no connections here: it neither follows nor sets the console layer, and
    // keeps -1 until setLayer or a load gives it a layer.
    if (!isSlaveWindow()) {
        connect(notifier, &CSimpleNotifier::valueChanged, this, &MainMixerLayerWindow::setLayer);
        // The window's layer changes are written back to the notifier. If the notifier echoes the
        // value, setLayer sees the same layer and returns early.
        connect(this, &MainMixerLayerWindow::layerChanged, notifier, &CSimpleNotifier::setValue);
        setLayer(notifier->value());
    }
}

ChannelGroup* MainMixerLayerWindow::channelGroup() const
{
    return findChild<ChannelGroup*>(kGroupName);
}

QVariant MainMixerLayerWindow::layerId() const
{
    // The main view answers an invalid variant.
    return isSlaveWindow() ? QVariant(m_layer) : QVariant();
}

void MainMixerLayerWindow::setLayer(int layer)
{
    // Only 0-8 pass, so -1, 9 and an unchanged layer are dropped here.
    if (layer == m_layer || layer < 0 || layer >= kLayerCount)
        return;
    m_layer = layer;
    CAppServer::PrepareForBusyAction(nullptr);
    emit layerChanged(layer);
}

void MainMixerLayerWindow::setSlaveWindow(bool slave)
{
    m_flags = slave ? static_cast<unsigned char>(m_flags | kSlaveFlag)
                    : static_cast<unsigned char>(m_flags & ~kSlaveFlag);
}

void MainMixerLayerWindow::setSoundMode(ESoundSelector mode)
{
    ChannelGroup* group = channelGroup();
    if (group == nullptr)
        return;
    const ESoundSelector shown = group->isSurroundShown() ? kSoundSurround : kSoundStereo;
    if (mode != shown)
        group->setSoundMode(mode);
}

int MainMixerLayerWindow::savePrivateData(QVariant& data)
{
    ChannelGroup* group = channelGroup();
    // findChild searches all descendants; only the first strip found supplies the mask. Without a
    // strip, data is left unchanged.
    ChannelStrip* strip = group != nullptr ? group->findChild<ChannelStrip*>() : nullptr;
    if (strip == nullptr)
        return 0;
    // Mask 0x5 on layer 3 gives 0x03000005. A layer of -1 masks to 15, which setLayer rejects on
    // load.
    const unsigned int layerBits = (static_cast<unsigned int>(m_layer) & kLayerBits) << kLayerShift;
    data = QVariant(static_cast<uint>((strip->getState() & kMaskBits) | layerBits));
    return 0;
}

int MainMixerLayerWindow::loadPrivateData(const QVariant& data)
{
    ChannelGroup* group = channelGroup();
    if (group == nullptr)
        return 0;
    const unsigned int value = data.toUInt();
    // 0x03000005 splits into layer 3 and mask 0x5. The same mask goes to every strip.
    const int layer = static_cast<int>((value >> kLayerShift) & kLayerBits);
    for (ChannelStrip* strip : group->findChildren<ChannelStrip*>()) {
        strip->setState(value & kMaskBits);
        // Only the first pass can change the layer; later passes hand setLayer the layer it
        // already has.
        setLayer(layer);
    }
    return 0;
}

QSize MainMixerLayerWindow::sizeHint() const
{
    const ChannelGroup* group = channelGroup();
    // Before the strips are laid out, the group's height is 0, and the scroll area's own hint is
    // used instead.
    if (group == nullptr || group->height() <= 0)
        return QScrollArea::sizeHint();
    // frameWidth() counts one side, so a 600x400 group with a two-pixel frame gives 604x404.
    const int frame = 2 * frameWidth();
    return group->size() + QSize(frame, frame);
}

QMdiSubWindow* MainMixerLayerWindow::workspaceFrame() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void MainMixerLayerWindow::fitToWorkspace()
{
    if (QMdiSubWindow* frame = workspaceFrame())
        fitFrame(*frame, EFrameWidth::Strips);
}

void MainMixerLayerWindow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    QMdiSubWindow* frame = workspaceFrame();
    // A minimized, maximized or hidden frame keeps its size.
    if (frame == nullptr || frame->isMinimized() || frame->isMaximized() || frame->isHidden())
        return;
    // When the window already fills the frame's contents, the resize came from the frame itself;
    // skipping it here keeps the two from resizing each other in a loop.
    if (size() != frame->contentsRect().size())
        fitFrame(*frame, EFrameWidth::Keep);
}

void MainMixerLayerWindow::fitFrame(QMdiSubWindow& frame, EFrameWidth width)
{
    const QMargins margins = frame.contentsMargins();
    const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window's maximum is first cut by the decorations, so adding them back cannot go past
    // QWIDGETSIZE_MAX.
    frame.setMaximumSize((maximumSize().boundedTo(largest - decorations) + decorations));
    QSize wanted = (sizeHint() + decorations).boundedTo(frame.maximumSize());
    // With Keep, the user's frame width stays and only the height follows the strips.
    if (width == EFrameWidth::Keep)
        wanted.setWidth(frame.width());
    QPoint place = frame.pos();
    if (QMdiArea* workspace = frame.mdiArea()) {
        const QSize room = workspace->viewport()->size();
        wanted = wanted.boundedTo(room);
        // The position is clamped into [0, room - size]: with room 800, width 600 and x 300, the
        // frame moves to x 200.
        place.setX(std::max(0, std::min(place.x(), room.width() - wanted.width())));
        place.setY(std::max(0, std::min(place.y(), room.height() - wanted.height())));
    }
    frame.setGeometry(QRect(place, wanted));
    // A frame that kept its size lays the window out again only when asked.
    setGeometry(frame.contentsRect());
}
