/*
 * A row of channel strips belonging to one mixer layer window. addChannelStrip builds each strip,
 * remembers the first one, and wires it to the group's layerUpdate signal and the owner's
 * layerChanged signal. The section and surround queries read only that first strip. setSoundMode
 * reaches every direct child strip.
 */
#include "shell/windows/channel_group.h"

#include "windows/mixer/channel_strip.h"
#include "shell/windows/main_mixer_layer_window.h"

#include <QLayout>

ChannelGroup::ChannelGroup(MainMixerLayerWindow* owner, int stripType, QWidget* parent, const char* name,
                           Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_stripType(stripType)
    , m_owner(owner)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
}

// The name comes from the position, so position 3 gives ChannelStrip3. setPosition is called
// before any layerChanged from the owner can arrive, and the strip's queued rebind reads that
// position to find its channel.
void ChannelGroup::addChannelStrip(int position, TMemAPIBasic* api)
{
    const QByteArray name = QStringLiteral("ChannelStrip%1").arg(position).toLatin1();
    auto* strip = new ChannelStrip(this, name.constData());
    if (layout() != nullptr)
        layout()->addWidget(strip);
    if (m_firstStrip == nullptr)
        m_firstStrip = strip;
    strip->setStripType(m_stripType);
    connect(this, &ChannelGroup::layerUpdate, strip, &ChannelStrip::updateLayers);
    if (api != nullptr)
        strip->postInitialize(*api);
    strip->setPosition(position);
    if (m_owner != nullptr)
        connect(m_owner, &MainMixerLayerWindow::layerChanged, strip, &ChannelStrip::layerChanged);
}

void ChannelGroup::refreshLayers()
{
    emit layerUpdate();
}

void ChannelGroup::setSoundMode(ESoundSelector mode)
{
    for (ChannelStrip* strip : findChildren<ChannelStrip*>(Qt::FindDirectChildrenOnly))
        strip->setSurroundShown(mode == kSoundSurround);
}

// With no strip yet, these queries answer false, 0 and an empty name.
bool ChannelGroup::isSurroundShown() const
{
    return m_firstStrip != nullptr && m_firstStrip->isSurroundShown();
}

int ChannelGroup::sectionCount() const
{
    return m_firstStrip != nullptr ? m_firstStrip->sectionCount() : 0;
}

QString ChannelGroup::sectionName(int section) const
{
    return m_firstStrip != nullptr ? m_firstStrip->sectionName(section) : QString();
}

bool ChannelGroup::isSectionShown(int section) const
{
    return m_firstStrip != nullptr && !m_firstStrip->isSectionCollapsed(section);
}
