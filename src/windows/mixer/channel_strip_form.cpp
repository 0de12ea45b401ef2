/*
 * Builds the channel strip's fixed widget tree from the included widget table, using the strip's
 * own control classes alongside the form builder's. It then applies translated texts and pictures,
 * followed by address bindings, puts the controls back into their table geometry and wires the
 * controls' text output to the two readouts. The order of steps matters. The layout takes the
 * wholeStrip frame only after building. Geometry is applied after languageChange has set the
 * pictures. The display connections come last, once every named widget exists.
 */
#include "windows/mixer/channel_strip_form.h"

#include "widgets/chrome/name_editor.h"
#include "widgets/controls/routing/aux.h"
#include "widgets/controls/curves/comp_curve.h"
#include "widgets/controls/routing/composite_aux.h"
#include "widgets/controls/routing/composite_router.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/curves/eq_curve.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/panner/surround.h"
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/controls/displays/threshold_meter.h"

#include <QFrame>
#include <QGridLayout>

namespace {

// Each row names a widget and its class; the same table drives building and the later geometry
// pass.
constexpr FormWidgetRow kWidgets[] = {
#include "windows/mixer/channel_strip_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "windows/mixer/channel_strip_properties.inc"
};

// Applied as they stand, without translation, unlike kProperties.
constexpr FormPropertyRow kBindings[] = {
#include "windows/mixer/channel_strip_bindings.inc"
};

// The strip's classes beyond the form builder's own.
constexpr FormWidgetMaker kStripMakers[] = {
    {"CAux", makeFormWidget<CAux>},
    {"CCompCurve", makeFormWidget<CCompCurve>},
    {"CCompositeAux", makeFormWidget<CCompositeAux>},
    {"CCompositeRouter", makeFormWidget<CCompositeRouter>},
    {"CDial", makeFormWidget<CDial>},
    {"CEqCurve", makeFormWidget<CEqCurve>},
    {"CNameEditor", makeFormWidget<CNameEditor>},
    {"CSurround", makeFormWidget<CSurround>},
    {"CTextSlider", makeFormWidget<CTextSlider>},
    {"CThresholdMeter", makeFormWidget<CThresholdMeter>},
};

const char* const kFont = "Ostrel Dot Font 1";

} // namespace

ChannelStripForm::ChannelStripForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(this, kStripMakers)
{
    // A null name falls back to "ChannelStrip", so the object always has a name.
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("ChannelStrip"));
    // White window text is set on the strip's own palette, which child widgets without palettes of
    // their own inherit.
    setForegroundRole(QPalette::WindowText);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setFont(QFont(QString::fromLatin1(kFont), 8));
    buildWidgets();
    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("ChannelStripLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The layout holds only the wholeStrip frame, in cell 0,0 with no margins or spacing, so that
    // frame fills the strip.
    m_layout->addWidget(formWidget(QStringLiteral("wholeStrip")), 0, 0);
    languageChange();
    // Controls that size themselves from their pictures go back into the form's boxes, so nothing
    // grows out of its section.
    m_form.applyGeometry(kWidgets);
    // Starts at the designed 122 by 1128 but never below the minimum size hint; a hint 140 wide
    // gives a 140-wide strip.
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    // Needs every named widget to exist already, so it runs after building and the geometry pass.
    connectDisplays();
}

void ChannelStripForm::buildWidgets()
{
    m_form.build(kWidgets);
    auto* frame = formWidget<QFrame>(QStringLiteral("wholeStrip"));
    // Width is pinned to 37 px while height stays free, so the frame stretches only vertically.
    frame->setMinimumSize(37, 0);
    frame->setMaximumSize(37, QWIDGETSIZE_MAX);
    // Every panel of the strip is frameless, the readouts and the strip's own controls included.
    for (QWidget* widget : m_form.widgets()) {
        if (auto* panel = qobject_cast<QFrame*>(widget))
            panel->setFrameShape(QFrame::NoFrame);
    }
    formWidget<CNameEditor>(QStringLiteral("chName_display"))->setAlignment(Qt::AlignCenter);
    formWidget<CFader>(QStringLiteral("fader"))->setCursor(Qt::ArrowCursor);
}

void ChannelStripForm::languageChange()
{
    setWindowTitle(tr("Mixer"));
    // Each property text goes through tr, so calling this again after a language switch rewrites
    // every translated text; bindings follow with untranslated values.
    m_form.apply(kProperties, [](const char* text) { return tr(text); });
    m_form.apply(kBindings);
}

void ChannelStripForm::connectDisplays()
{
    auto* display = formWidget<CLabelDisplay>(QStringLiteral("display_common"));
    auto* faderText = formWidget<CLabelDisplay>(QStringLiteral("fader_display"));
    connect(formWidget<CFader>(QStringLiteral("fader")), &CFader::textualValueChange, faderText,
            &CLabelDisplay::setText);
    connect(formWidget<CDial>(QStringLiteral("pan")), &CDial::textualValueChange, display, &CLabelDisplay::setText);
    // The three composite AUX controls share the common readout with pan and surround, and also
    // hand it their alternative-display begin and end.
    for (const char* name : {"CompositeAux1", "CompositeAux2", "CompositeAux3"}) {
        auto* aux = formWidget<CCompositeAux>(QString::fromLatin1(name));
        connect(aux, &CCompositeAux::alternativeDisplayBegin, display, &CLabelDisplay::altDisplayBegin);
        connect(aux, &CCompositeAux::alternativeDisplayEnd, display, &CLabelDisplay::altDisplayEnd);
        connect(aux, &CCompositeAux::textualValueChange, display, &CLabelDisplay::setText);
    }
    connect(formWidget<CSurround>(QStringLiteral("surroundControl")), &CSurround::textualPositionChange, display,
            &CLabelDisplay::setText);
    // The LFE send feeds the same common readout in the same three ways as the composite AUX
    // controls.
    auto* lfe = formWidget<CAux>(QStringLiteral("layer_surroundLFE"));
    connect(lfe, &CAux::alternativeDisplayBegin, display, &CLabelDisplay::altDisplayBegin);
    connect(lfe, &CAux::alternativeDisplayEnd, display, &CLabelDisplay::altDisplayEnd);
    connect(lfe, &CAux::textualValueChange, display, &CLabelDisplay::setText);
}
