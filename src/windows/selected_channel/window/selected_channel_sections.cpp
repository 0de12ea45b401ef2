/*
 * Hides panel sections behind plain coloured covers, resizes the window as the fader panel and
 * matrix pane change, and offers washed-out shields and blanking for sections. Each named cover
 * setter goes through setCover. setCover looks up a row in kCovers and keeps the resulting widget
 * in m_covers, so turning a cover off deletes the widget that was made when it was turned on.
 * Width changes all end in fixWindowWidth, which also resizes the workspace frame around the
 * window.
 */
#include "windows/selected_channel/window/selected_channel.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/displays/state_display_widget.h"

#include <QMdiSubWindow>

namespace {

struct CoverRow {
    // One row per cover: the form section it hides, its RGB colour, and the argument value that
    // turns it on.
    SelectedChannel::ECover cover;
    const char* section;
    int red;
    int green;
    int blue;
    bool coversWhen;
};

using enum SelectedChannel::ECover;
// setCover indexes this table by ECover, so the included rows must follow the enum's order; the
// assertion checks only their count.
constexpr CoverRow kCovers[] = {
#include "windows/selected_channel/window/selected_channel_covers.inc"
};
static_assert(std::size(kCovers) == SelectedChannel::kCoverCount);

// Sections whose cover leaves their frame's edge showing.
constexpr const char* kInsetSections[] = {"gateBlankGroup", "compBlankGroup", "insBlankGroup"};
constexpr int kCoverInset = 5;
// What the narrow fader panel cuts off: the column of the AUX sends.
constexpr int kAuxColumnWidth = 106;

bool isInsetSection(const QWidget& section)
{
    for (const char* name : kInsetSections) {
        if (section.objectName() == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

QWidget* SelectedChannel::coverWithBlank(bool on, QWidget& section, QWidget* cover, const QColor& colour)
{
    // Turning a cover off deletes it and shows the section again.
    if (!on) {
        delete cover;
        section.show();
        return nullptr;
    }
    // An existing cover is reused as it is, so its geometry and colour stay those of its creation.
    if (cover == nullptr) {
        cover = new QWidget(section.parentWidget());
        cover->setObjectName(QStringLiteral("blankWidget"));
        cover->setAutoFillBackground(true);
        QPalette colours = cover->palette();
        colours.setColor(QPalette::Window, colour);
        cover->setPalette(colours);
        cover->setFocusPolicy(Qt::ClickFocus);
        QRect area = section.geometry();
        if (isInsetSection(section))
            area.adjust(kCoverInset, kCoverInset, -kCoverInset, -kCoverInset);
        cover->setGeometry(area);
        cover->show();
    }
    section.hide();
    return cover;
}

void SelectedChannel::setCover(ECover which, bool argument)
{
    const CoverRow& row = kCovers[which];
    QWidget* section = formWidget(QString::fromLatin1(row.section));
    QPointer<QWidget>& cover = m_covers.at(size_t(which));
    // The cover is on when the argument equals the row's coversWhen. The returned widget, or null,
    // replaces the stored pointer.
    cover = coverWithBlank(argument == row.coversWhen, *section, cover.data(), QColor(row.red, row.green, row.blue));
}

void SelectedChannel::setGatePanelEnabled(bool enabled)
{
    setCover(kGateCover, enabled);
}

void SelectedChannel::setCompPanelEnabled(bool enabled)
{
    setCover(kCompCover, enabled);
}

void SelectedChannel::setLink(bool on)
{
    setCover(kLinkCover, on);
}

void SelectedChannel::setPair(bool on)
{
    setCover(kPairCover, on);
}

void SelectedChannel::setPairA_P(bool on)
{
    setCover(kInputPairCover, on);
}

void SelectedChannel::setDelayControlsEnabled(bool on)
{
    setCover(kDelayCover, on);
}

void SelectedChannel::setPhaseControlsEnabled(bool on)
{
    setCover(kPhaseCover, on);
}

void SelectedChannel::setDelayBtnControlEnabled(bool on)
{
    setCover(kDelayButtonCover, on);
}

void SelectedChannel::setDelayRoundControlEnabled(bool on)
{
    setCover(kDelayTimeCover, on);
}

void SelectedChannel::setInputPatchEnabled(bool on)
{
    setCover(kInputPatchCover, on);
}

void SelectedChannel::setInsertControlsEnabled(bool on)
{
    setCover(kInsertCover, on);
}

void SelectedChannel::setSolo(bool on)
{
    setCover(kSoloCover, on);
}

void SelectedChannel::setSmallFaderAux(bool on)
{
    setCover(kSmallFaderAuxCover, on);
}

void SelectedChannel::setDirect(bool on)
{
    setCover(kDirectCover, on);
}

void SelectedChannel::setAuto(bool on)
{
    setCover(kAutoCover, on);
}

// ---- Fader panel, panes and the window's size ------------------------------------------------------

void SelectedChannel::fixWindowWidth(int width)
{
    setFixedWidth(width);
    // The workspace frame around the window follows its fixed size.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->adjustSize();
}

void SelectedChannel::setFaderPanelSize(bool full)
{
    // For example, panels of 300 and 400 give 700, or 594 narrow, plus 200 when a 200-wide matrix
    // pane is showing.
    int width = formWidget(QStringLiteral("frame18"))->width() + formWidget(QStringLiteral("faderPanel"))->width();
    if (!full)
        width -= kAuxColumnWidth;
    QWidget* pane = formWidget(QStringLiteral("channelMatrix"));
    if (!pane->isHidden())
        width += pane->width();
    fixWindowWidth(width);
    updateTitle();
}

void SelectedChannel::setSmallFaderPanel(int kind)
{
    QWidget* busPanel = formWidget(QStringLiteral("faderPanelSmall"));
    QWidget* matrixPanel = formWidget(QStringLiteral("faderPanelSmallMatrix"));
    switch (kind) {
    // Only the input kind uses the full panel. Bus, AUX, matrix and stereo use the narrow panel
    // with their own small overlay, and an unknown kind changes nothing.
    case kInputChannel:
        setFaderPanelSize(true);
        setSmallFaderAux(false);
        busPanel->hide();
        matrixPanel->hide();
        break;
    case kBusChannel:
        setFaderPanelSize(false);
        setSmallFaderAux(false);
        busPanel->show();
        matrixPanel->hide();
        break;
    case kAuxChannel:
        setFaderPanelSize(false);
        setSmallFaderAux(true);
        busPanel->hide();
        matrixPanel->hide();
        break;
    case kMatrixChannel:
    case kStereoChannel:
        setFaderPanelSize(false);
        setSmallFaderAux(false);
        busPanel->hide();
        matrixPanel->show();
        break;
    default:
        break;
    }
}

void SelectedChannel::matrixSetVisible(bool visible)
{
    QWidget* pane = formWidget(QStringLiteral("channelMatrix"));
    const bool shown = !pane->isHidden();
    if (shown == visible)
        return;
    updateTitle();
    // Showing the pane widens the window by its width and shifts the fader widgets, shield and
    // remote panel right by the same amount; hiding reverses both.
    const int dx = visible ? pane->width() : -pane->width();
    fixWindowWidth(width() + dx);
    for (const char* name : {"faderPanel", "frame18", "frame20", "frame21"})
        moveWidgetX(formWidget(QString::fromLatin1(name)), dx);
    moveWidgetX(m_faderPanelShield.data(), dx);
    moveWidgetX(formWidget(QStringLiteral("remoteChannel")), dx);
    pane->setVisible(visible);
}

void SelectedChannel::setRemote(bool on)
{
    QWidget* remote = formWidget(QStringLiteral("remoteChannel"));
    if (on) {
        remote->show();
        // The window takes the remote panel's width; hiding the panel leaves the width as it is.
        fixWindowWidth(remote->width());
    } else {
        remote->hide();
    }
}

void SelectedChannel::moveWidgetX(QWidget* widget, int dx)
{
    if (widget != nullptr)
        widget->move(widget->x() + dx, widget->y());
}

void SelectedChannel::updateTitle()
{
    // Setting an empty title first means the second call is a change, so the title is applied
    // again.
    const QString caption = windowTitle();
    setWindowTitle(QString());
    setWindowTitle(caption);
}

void SelectedChannel::setFaderMuteQXEnabled(bool on)
{
    formWidget(QStringLiteral("faderMuteGroupQX"))->setVisible(on);
    formWidget(QStringLiteral("inputGroupA_P"))->setVisible(!on);
}

void SelectedChannel::setFaderScale(bool inputScale)
{
    formWidget<StateDisplayWidget>(QStringLiteral("faderScaleState"))->setValue(inputScale ? 1 : 0);
}

// ---- Offered, not called by the editor -------------------------------------------------------------

void SelectedChannel::setFaderPanelEnabled(bool enabled)
{
    m_faderPanelShield = disable(!enabled, *formWidget(QStringLiteral("faderPanel")), m_faderPanelShield.data());
}

QWidget* SelectedChannel::disable(bool on, QWidget& section, QWidget* shield)
{
    if (!on) {
        delete shield;
        section.show();
        return nullptr;
    }
    if (shield == nullptr) {
        QPixmap picture;
        NS_Utilities::grabWashedOut(&section, &picture);
        // When the section is the window itself, the shield is its child and covers its whole
        // rect. Otherwise it takes the section's place in the parent.
        QWidget* owner = &section == this ? this : section.parentWidget();
        shield = new QWidget(owner);
        shield->setObjectName(QStringLiteral("disableShield"));
        shield->setGeometry(&section == this ? rect() : section.geometry());
        CachedBackground::setWindowPicture(shield, picture);
        shield->show();
    }
    section.hide();
    return shield;
}

void SelectedChannel::blank(bool on, QWidget& section, const QColor& colour)
{
    // Every descendant, not only direct children, is disabled and hidden while blanked.
    for (QWidget* child : section.findChildren<QWidget*>()) {
        child->setEnabled(!on);
        child->setVisible(!on);
    }
    if (on) {
        section.setAutoFillBackground(true);
        QPalette colours = section.palette();
        colours.setColor(QPalette::Window, colour);
        section.setPalette(colours);
    } else if (QWidget* parent = section.parentWidget()) {
        CachedBackground::setWindowPicture(&section, CachedBackground::backgroundPictureOf(parent));
    }
    section.update();
}
