/*
 * Draws one mixer channel strip: four fixed-height section placeholders, a stretching fader area
 * and a painted name field, stacked in a vertical layout. Collapsed sections are kept as bits in
 * m_collapsed. setState, collapseLayer and Hide change those bits, and updateLayers applies them
 * to the sections' visibility, the size hint and the painting. layerChanged stores the layer and
 * queues rebind, which asks the memory API for the channel at this strip's layer and position,
 * relabels the strip and binds its proxies. paintEvent draws the face, each visible section, the
 * fader and the coloured name tag.
 */
#include "shell/windows/channel_strip.h"

#include "link/memapi/channel_mapping.h"
#include "link/memapi/mem_api_basic.h"

#include <QMetaObject>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStateMask = 0xFFFFFF;
constexpr int kStripWidth = 36;
constexpr int kFaderHeight = 230;
constexpr int kNameHeight = 22;

// One row per section widget: its object name (which sectionName also answers), the title painted
// at its top, and its fixed height in pixels.
struct SectionRow {
    const char* objectName;
    const char* title;
    int height;
};

constexpr SectionRow kSections[ChannelStrip::kSectionCount] = {
    // object name, title painted, height
    {"dynamicsSection", "DYN", 56},
    {"equalizerSection", "EQ", 92},
    {"auxSection", "AUX", 92},
    {"panSection", "PAN", 48},
};

const QColor kStripFace(0x4a, 0x50, 0x56);
const QColor kSectionFace(0x33, 0x38, 0x3d);
const QColor kKnob(0xb8, 0xbc, 0xc0);
const QColor kLabel(0xe6, 0xe6, 0xdc);
const QColor kTrack(0x15, 0x17, 0x19);
const QColor kFaderCap(0xd8, 0xd8, 0xd0);
const QColor kNameInput(0x2f, 0x6d, 0xa8);
const QColor kNameOutput(0xa8, 0x6a, 0x2f);
const QColor kNameRemote(0x5a, 0x8a, 0x3a);

// Displayed numbers start at one, so input index 0 reads CH1. Remote numbers wrap at
// kStripsPerLayer, so index kStripsPerLayer also reads RM1. Stereo carries no number, and an
// unknown kind gets an empty label.
QString channelLabel(int kind, int index)
{
    switch (kind) {
    case ChannelMapping::kKindInput:
        return QStringLiteral("CH%1").arg(index + 1);
    case ChannelMapping::kKindBus:
        return QStringLiteral("BUS%1").arg(index + 1);
    case ChannelMapping::kKindAUX:
        return QStringLiteral("AUX%1").arg(index + 1);
    case ChannelMapping::kKindMatrix:
        return QStringLiteral("MTX%1").arg(index + 1);
    case ChannelMapping::kKindStereo:
        return QStringLiteral("ST");
    case ChannelMapping::kKindRemote:
        return QStringLiteral("RM%1").arg(index % ChannelMapping::kStripsPerLayer + 1);
    default:
        return QString();
    }
}

// Inputs and remote strips have colours of their own; every other kind, unknown ones included,
// gets the output colour.
QColor nameColour(int kind)
{
    if (kind == ChannelMapping::kKindInput)
        return kNameInput;
    if (kind == ChannelMapping::kKindRemote)
        return kNameRemote;
    return kNameOutput;
}

} // namespace

// The section widgets are empty placeholders that only reserve room in the layout; paintSection
// draws into their geometry. The fader area takes the layout's stretch. The spacing at the bottom
// reserves the strip's lowest part, where paintEvent draws the name field.
ChannelStrip::ChannelStrip(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int i = 0; i < kSectionCount; ++i) {
        auto* section = new QWidget(this);
        section->setObjectName(QString::fromLatin1(kSections[i].objectName));
        section->setFixedHeight(kSections[i].height);
        layout->addWidget(section);
        m_sections[static_cast<size_t>(i)] = section;
    }
    m_faderArea = new QWidget(this);
    m_faderArea->setObjectName(QStringLiteral("faderSection"));
    m_faderArea->setMinimumHeight(kFaderHeight);
    layout->addWidget(m_faderArea, 1);
    layout->addSpacing(kNameHeight);
    setFixedWidth(kStripWidth);
}

// Only the first memory API is kept; a later call with another one changes nothing.
void ChannelStrip::postInitialize(TMemAPIBasic& api)
{
    if (m_api == nullptr)
        m_api = &api;
}

void ChannelStrip::setStripType(int type)
{
    m_stripType = type;
}

int ChannelStrip::sectionCount() const
{
    return kSectionCount;
}

QString ChannelStrip::sectionName(int section) const
{
    if (section < 0 || section >= kSectionCount)
        return QString();
    return m_sections[static_cast<size_t>(section)]->objectName();
}

// A section out of range counts as not collapsed, so ChannelGroup::isSectionShown reports it as
// shown.
bool ChannelStrip::isSectionCollapsed(int section) const
{
    return section >= 0 && section < kSectionCount && (m_collapsed & (1u << section)) != 0;
}

void ChannelStrip::setSurroundShown(bool shown)
{
    if (m_surroundShown == shown)
        return;
    m_surroundShown = shown;
    update();
}

// Worked example: with nothing collapsed, 4 + 230 + 22 + 2 = 258, plus 58 + 94 + 94 + 50 = 296,
// gives a height of 554 and a width of 36. Collapsing EQ takes off 94, leaving 460.
QSize ChannelStrip::sizeHint() const
{
    int height = 4 + kFaderHeight + kNameHeight + 2;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!isSectionCollapsed(i))
            height += kSections[i].height + 2;
    }
    return {kStripWidth, height};
}

// Bits outside kStateMask are dropped before the comparison, so they never count as a change. An
// unchanged mask returns without relayout or repaint.
void ChannelStrip::setState(unsigned int mask)
{
    mask &= kStateMask;
    if (mask == m_collapsed)
        return;
    m_collapsed = mask;
    updateLayers();
}

void ChannelStrip::collapseLayer(int section, bool collapse)
{
    Hide(section, collapse);
    updateLayers();
}

// Changes the bit only. collapseLayer adds the relayout, so a caller changing several sections can
// call Hide for each and then updateLayers once.
void ChannelStrip::Hide(int section, bool collapse)
{
    if (section < 0 || section >= kSectionCount)
        return;
    if (collapse)
        m_collapsed |= 1u << section;
    else
        m_collapsed &= ~(1u << section);
}

// updateGeometry makes the parent layout ask for sizeHint again, which now leaves out the heights
// of collapsed sections.
void ChannelStrip::updateLayers()
{
    for (int i = 0; i < kSectionCount; ++i)
        m_sections[static_cast<size_t>(i)]->setVisible(!isSectionCollapsed(i));
    updateGeometry();
    update();
}

// The rebind is queued, so it runs once the current signal handling is over. Several changes in
// quick succession each queue a rebind, and every one of them reads the latest m_layer.
void ChannelStrip::layerChanged(int layer)
{
    m_layer = layer;
    QMetaObject::invokeMethod(this, &ChannelStrip::rebind, Qt::QueuedConnection);
}

// Does nothing before postInitialize or while m_layer is negative. The kind and index only shape
// the label and its colour; the proxies are bound to the channel the memory API returned.
void ChannelStrip::rebind()
{
    if (m_api == nullptr || m_layer < 0)
        return;
    int kind = 0;
    int index = 0;
    m_channel = m_api->channelOfLayerStrip(m_layer, m_position, &kind, &index);
    m_kind = kind;
    m_channelName = channelLabel(kind, index);
    m_api->bindMemoryProxies(this, m_channel);
    update();
}

// The name rectangle ends 2 pixels above the bottom edge, over the spacing reserved in the
// constructor, and is filled with the colour of the strip's kind.
void ChannelStrip::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kStripFace);
    painter.setPen(QColor(0x22, 0x25, 0x28));
    painter.drawLine(width() - 1, 0, width() - 1, height());
    for (int i = 0; i < kSectionCount; ++i) {
        if (!isSectionCollapsed(i))
            paintSection(painter, i);
    }
    paintFader(painter);
    const QRect name(2, height() - kNameHeight - 2, width() - 4, kNameHeight);
    painter.fillRect(name, nameColour(m_kind));
    painter.setPen(kLabel);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(name, Qt::AlignCenter, m_channelName);
}

// The last section, pan, is titled SURR while the surround panner is shown. The knob count comes
// from the height: (56-14)/20 = 2 for dynamics, (92-14)/20 = 3 for EQ and AUX, and (48-14)/20 = 1
// for pan. Knobs sit 20 pixels apart, starting 24 below the section's top.
void ChannelStrip::paintSection(QPainter& painter, int section) const
{
    const QRect area = m_sections[static_cast<size_t>(section)]->geometry();
    painter.fillRect(area, kSectionFace);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(kLabel);
    const bool surroundPan = section == kSectionCount - 1 && m_surroundShown;
    painter.drawText(area.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     surroundPan ? QStringLiteral("SURR") : QString::fromLatin1(kSections[section].title));
    const int knobs = (area.height() - 14) / 20;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kKnob);
    for (int k = 0; k < knobs; ++k)
        painter.drawEllipse(QPoint(area.center().x(), area.top() + 24 + 20 * k), 7, 7);
}

// The track is 4 pixels wide and inset 10 at top and bottom. Eleven tick marks split it into
// tenths (mark times height / 10). The cap always sits a quarter of the way down, with a
// track-coloured line across its middle.
void ChannelStrip::paintFader(QPainter& painter) const
{
    const QRect area = m_faderArea->geometry();
    const QRect track(area.center().x() - 2, area.top() + 10, 4, area.height() - 20);
    painter.fillRect(track, kTrack);
    painter.setPen(QColor(0x8a, 0x8e, 0x92));
    for (int mark = 0; mark <= 10; ++mark) {
        const int y = track.top() + track.height() * mark / 10;
        painter.drawLine(track.left() - 8, y, track.left() - 4, y);
    }
    const int capY = track.top() + track.height() / 4;
    painter.fillRect(QRect(area.center().x() - 11, capY - 7, 22, 14), kFaderCap);
    painter.fillRect(QRect(area.center().x() - 11, capY - 1, 22, 2), kTrack);
}
