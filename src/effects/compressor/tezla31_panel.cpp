/*
 * Builds one section of the modelled compressor editor from a table of widget rows and later gives
 * it pictures and memory addresses. build creates each row's widget at the section's offset, sets
 * its kind-specific options and keeps typed lists of dials, labels and meters. It also keeps
 * pointers to the knee button, the knee display, the link button and the link lamp. A row with an
 * empty name for the panel's variant has no widget, but it still holds a null slot so applyTexts
 * can match widgets to rows by position. connectLabels pairs dials and labels in order.
 */
#include "effects/compressor/tezla31_panel.h"

#include "effects/compressor/compressor_readout.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QLabel>

namespace {

enum EKind { Background, Dial, Label, KneeButton, KneeDisplay, LinkButton, LinkLed, Meter };

// names, addresses and tableIds are indexed by EVariant (channel 1, channel 2, stereo). The stereo
// form uses stereoPictures instead of pictures.
struct WidgetRow {
    EKind kind;
    const char* names[3];
    int x, y, w, h;
    const char* addresses[3];
    const char* pictures;
    const char* stereoPictures;
    int tableIds[3];
};

// The rows come from the included list, and their order fixes the order of m_widgets, m_dials,
// m_labels and m_meters.
constexpr WidgetRow kRows[] = {
#define TEZLA31_WIDGET(kind, name1, name2, nameStereo, x, y, w, h, address1, address2, addressStereo, pictures, stereo, \
                       table1, table2, tableStereo) \
    {kind, {name1, name2, nameStereo}, x, y, w, h, {address1, address2, addressStereo}, pictures, stereo, \
     {table1, table2, tableStereo}},
#include "effects/compressor/tezla31_widgets.inc"
#undef TEZLA31_WIDGET
};

const QString kImages = QStringLiteral("images/");
constexpr int kDialFrames = 51;
constexpr int kMeterFrames = 20;
constexpr int kMeterTable = 1110;
const QColor kLabelText(255, 255, 255);
const QColor kLabelGround(44, 43, 40);

QPixmap picture(const char* name)
{
    return NS_Utilities::loadPixmap(QString::fromLatin1(name), &kImages);
}

// Makes the widget for a row's kind; the knee display and the link lamp are both state displays.
QWidget* create(EKind kind, QWidget* window, const char* name)
{
    switch (kind) {
    case Background: {
        auto* label = new QLabel(window);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    }
    case Dial: return new CDial(window, name);
    case Label: return new CLabelDisplay(window, name);
    case KneeButton: return new CToggleControl(window, name);
    case KneeDisplay:
    case LinkLed: return new StateDisplayWidget(window, name);
    case LinkButton: return new COnOffButton(window, name);
    case Meter: return new CPixmapMeter(window, name);
    }
    // Reached only for a value outside EKind.
    return nullptr;
}

} // namespace

CTezla31Panel::CTezla31Panel(QWidget* window, EVariant variant)
    : m_variant(variant)
{
    build(window);
}

void CTezla31Panel::build(QWidget* window)
{
    // Channel 2's section starts one section height (60) down.
    const int top = m_variant == kChannel2 ? kSectionHeight : 0;
    for (const WidgetRow& row : kRows) {
        const char* name = row.names[m_variant];
        // A row with an empty name has no widget in this variant. The null entry keeps
        // m_widgets[i] matching kRows[i].
        if (*name == '\0') {
            m_widgets.append(nullptr);
            continue;
        }
        QWidget* widget = create(row.kind, window, name);
        widget->setGeometry(row.x, row.y + top, row.w, row.h);
        m_widgets.append(widget);
        switch (row.kind) {
        case Background: break;
        case Dial: {
            auto* dial = static_cast<CDial*>(widget);
            dial->setImageLookup(true);
            dial->setnSubImages(kDialFrames);
            // Each variant has its own scale table for the dial.
            dial->setTableId(row.tableIds[m_variant]);
            m_dials.append(dial);
            break;
        }
        case Label: {
            auto* label = static_cast<CLabelDisplay*>(widget);
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, kLabelText);
            colours.setColor(QPalette::Window, kLabelGround);
            label->setPalette(colours);
            label->setAutoFillBackground(true);
            label->setAlignment(Qt::AlignCenter);
            m_labels.append(label);
            break;
        }
        case KneeButton:
            m_kneeButton = static_cast<CToggleControl*>(widget);
            // Equal minimum and maximum sizes fix the button at the row's size.
            m_kneeButton->setMinimumSize(row.w, row.h);
            m_kneeButton->setMaximumSize(row.w, row.h);
            // One step of the knee per click; the pressed state itself writes nothing.
            m_kneeButton->setOperation(CToggleControlBase::Push);
            m_kneeButton->setMemLinkMode(CToggleControlBase::OutState);
            m_kneeButton->setOutStateNum(kKneeStates);
            m_kneeButton->setAutoFillBackground(false);
            break;
        case KneeDisplay:
            m_kneeDisplay = static_cast<StateDisplayWidget*>(widget);
            m_kneeDisplay->setLineWidth(0);
            break;
        case LinkButton:
            m_linkButton = static_cast<COnOffButton*>(widget);
            break;
        case LinkLed:
            m_linkLed = static_cast<StateDisplayWidget*>(widget);
            m_linkLed->setLineWidth(0);
            break;
        case Meter: {
            auto* meter = static_cast<CPixmapMeter*>(widget);
            meter->setnSubImages(kMeterFrames);
            meter->setMeterTableId(kMeterTable);
            // Meters are kept in row order, which is the order setUpForUnit binds them in.
            m_meters.append(meter);
            break;
        }
        }
    }
}

void CTezla31Panel::applyTexts()
{
    for (qsizetype i = 0; i < m_widgets.size(); ++i) {
        QWidget* widget = m_widgets[i];
        if (widget == nullptr)
            continue;
        const WidgetRow& row = kRows[i];
        // The stereo form takes its own picture list; the channel forms share the ordinary one.
        const char* pictures = m_variant == kStereo ? row.stereoPictures : row.pictures;
        const QString list = QString::fromLatin1(pictures);
        // The address is chosen per variant; an empty address string is passed through as it is.
        const QString address = QString::fromLatin1(row.addresses[m_variant]);
        switch (row.kind) {
        case Background:
            CachedBackground::setWindowPicture(widget, picture(pictures));
            break;
        case Dial: {
            auto* dial = static_cast<CDial*>(widget);
            dial->setPathPrefix(kImages);
            dial->setImageList(list);
            dial->setNamedAddress(address);
            break;
        }
        case Label: break;
        case KneeButton:
            m_kneeButton->setPathPrefix(kImages);
            m_kneeButton->setImageList(list);
            m_kneeButton->setNamedAddress(address);
            break;
        case KneeDisplay:
        case LinkLed: {
            auto* display = static_cast<StateDisplayWidget*>(widget);
            display->setPathPrefix(kImages);
            display->setImageList(list);
            display->setNamedAddress(address);
            break;
        }
        case LinkButton: {
            // The link button's list holds two names separated by ';'. The first is used for both
            // the off and the on state, and the second for tracking; for example, "a.png;b.png"
            // gives a, a, b.
            const QStringList names = list.split(QLatin1Char(';'));
            m_linkButton->setOffState(picture(qPrintable(names[0])));
            m_linkButton->setOnState(picture(qPrintable(names[0])));
            m_linkButton->setTrackingState(picture(qPrintable(names[1])));
            m_linkButton->setText(QString());
            m_linkButton->setNamedAddress(address);
            break;
        }
        case Meter: {
            auto* meter = static_cast<CPixmapMeter*>(widget);
            meter->setPathPrefix(kImages);
            meter->setImageList(list);
            // The meter gets an empty bound list.
            meter->setBoundList(QString());
            meter->setNamedAddress(address);
            break;
        }
        }
    }
}

void CTezla31Panel::connectLabels() const
{
    // Pairing stops at the shorter list, so extra dials or labels stay unconnected. The readouts
    // use the fitted type.
    for (qsizetype i = 0; i < m_dials.size() && i < m_labels.size(); ++i)
        CCompressorReadout::connect(m_dials[i], m_labels[i], CCompressorReadout::kFitted);
}
