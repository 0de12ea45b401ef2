/*
 * Shared base of the two-channel and stereo compressor editors. It sizes the frame to one 60-pixel
 * section per channel, builds a panel for each, and gives each panel its pictures and addresses
 * when the language changes. initEditor resets the knee controls, and setUpForUnit binds every
 * panel's meters to the unit. The knee slots of the derived editors come through advanceKnee and
 * writeKnee, which read and write a channel's knee display.
 */
#include "effects/compressor/tezla31_editor.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/buttons/toggle_control.h"

CTezla31Editor::CTezla31Editor(QWidget* parent, const char* name, Qt::WindowFlags flags, int effectType,
                               const char* caption, std::initializer_list<CTezla31Panel::EVariant> channels)
    : CEffectEditorFrame(parent, name, flags, effectType,
                         QSize(530, CTezla31Panel::kSectionHeight * int(channels.size())), kToolFlags)
    , m_caption(caption)
{
    setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    // Panels keep the order of the list, so channel index 0 is the first variant given.
    for (CTezla31Panel::EVariant variant : channels)
        m_panels.push_back(std::make_unique<CTezla31Panel>(this, variant));
}

CTezla31Editor::~CTezla31Editor() = default;

void CTezla31Editor::languageChange()
{
    setWindowTitle(QString::fromLatin1(m_caption));
    for (const auto& panel : m_panels)
        panel->applyTexts();
}

void CTezla31Editor::initEditor()
{
    for (const auto& panel : m_panels) {
        panel->kneeDisplay()->setValue(0);
        panel->kneeButton()->setState(false);
    }
}

void CTezla31Editor::setUpForUnit()
{
    TMemAPIBasic* api = memoryAPI();
    std::vector<CPixmapMeter*> order;
    // Meters are bound row by row across panels: every panel's first meter, then every panel's
    // second, then third. A panel with fewer meters is skipped in the later rows.
    for (int row = 0; row < 3; ++row) {
        for (const auto& panel : m_panels) {
            if (row < panel->meters().size())
                order.push_back(panel->meters()[row]);
        }
    }
    for (CPixmapMeter* meter : order)
        api->bindMemoryProxies(meter, effectUnitId());
}

void CTezla31Editor::advanceKnee(int channel)
{
    const int shown = panel(channel).kneeDisplay()->value();
    // The next knee is taken from the displayed value. For example, shown 0 gives 1, and the last
    // state wraps to 0. A negative or too-large shown value also restarts at 0.
    const int next = shown >= 0 && shown < CTezla31Panel::kKneeStates ? (shown + 1) % CTezla31Panel::kKneeStates : 0;
    writeKnee(channel, next);
}

void CTezla31Editor::writeKnee(int channel, int value)
{
    // The value goes through the display's data path rather than setValue, which only sets what is
    // shown.
    panel(channel).kneeDisplay()->setValueFromData(value);
}
