#include "windows/mixer/channel_strip_form.h"

#include "shell/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/aux.h"
#include "widgets/controls/comp_curve.h"
#include "widgets/controls/composite_aux.h"
#include "widgets/controls/composite_router.h"
#include "widgets/controls/dial.h"
#include "widgets/controls/eq_curve.h"
#include "widgets/controls/fader.h"
#include "widgets/controls/label_display.h"
#include "widgets/controls/meter.h"
#include "widgets/controls/on_off_button.h"
#include "widgets/controls/popup.h"
#include "widgets/controls/state_display_widget.h"
#include "widgets/controls/surround.h"
#include "widgets/controls/text_slider.h"
#include "widgets/controls/threshold_meter.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaProperty>

Q_LOGGING_CATEGORY(lcStripForm, "calvan.windows.mixer.form")

namespace {

struct WidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
    bool fixed;
};

struct PropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

constexpr WidgetRow kWidgets[] = {
#include "windows/mixer/channel_strip_widgets.inc"
};

constexpr PropertyRow kProperties[] = {
#include "windows/mixer/channel_strip_properties.inc"
};

constexpr PropertyRow kBindings[] = {
#include "windows/mixer/channel_strip_bindings.inc"
};

const char* const kFont = "Ostrel Dot Font 1";

QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "StateDisplayWidget")
        return new StateDisplayWidget(parent, name);
    if (className == "CPopup")
        return new CPopup(parent, name);
    if (className == "CCompositeAux")
        return new CCompositeAux(parent, name);
    if (className == "CLabelDisplay")
        return new CLabelDisplay(parent, name);
    if (className == "COnOffButton")
        return new COnOffButton(parent, name);
    if (className == "CEqCurve")
        return new CEqCurve(parent, name);
    if (className == "CTextSlider")
        return new CTextSlider(parent, name);
    if (className == "CCompositeRouter")
        return new CCompositeRouter(parent, name);
    if (className == "CCompCurve")
        return new CCompCurve(parent, name);
    if (className == "CThresholdMeter")
        return new CThresholdMeter(parent, name);
    if (className == "CDial")
        return new CDial(parent, name);
    if (className == "CSurround")
        return new CSurround(parent, name);
    if (className == "CAux")
        return new CAux(parent, name);
    if (className == "CMeter")
        return new CMeter(parent, name);
    if (className == "CNameEditor")
        return new CNameEditor(parent, name);
    if (className == "CFader")
        return new CFader(parent, name);
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    if (role == QPalette::WindowText) {
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::ButtonText, colour);
    } else {
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Button, colour);
        // The labels are erased with their background colour, as the form's readouts were; the
        // controls paint their whole face themselves.
        if (qobject_cast<QLabel*>(widget) != nullptr)
            widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

// "44x15" as a size; an invalid size for any other text.
QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

} // namespace

ChannelStripForm::ChannelStripForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("ChannelStrip"));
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
    m_layout->addWidget(m_widgets.value(QStringLiteral("wholeStrip")), 0, 0);
    languageChange();
    applyGeometry();
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connectDisplays();
}

void ChannelStripForm::buildWidgets()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        QWidget* widget = createWidget(QByteArray(row.className), parent, row.name);
        m_widgets.insert(QString::fromLatin1(row.name), widget);
    }
    applyGeometry();
    auto* frame = qobject_cast<QFrame*>(m_widgets.value(QStringLiteral("wholeStrip")));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setMinimumSize(37, 0);
    frame->setMaximumSize(37, QWIDGETSIZE_MAX);
    for (QWidget* widget : std::as_const(m_widgets)) {
        if (auto* panel = qobject_cast<QFrame*>(widget))
            panel->setFrameShape(QFrame::NoFrame);
    }
    auto* name = formWidget<CNameEditor>(QStringLiteral("chName_display"));
    name->setAlignment(Qt::AlignCenter);
    formWidget<CFader>(QStringLiteral("fader"))->setCursor(Qt::ArrowCursor);
}

// Controls that size themselves from their pictures are put back into the form's boxes, so nothing
// grows out of its section.
void ChannelStripForm::applyGeometry()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* widget = m_widgets.value(QString::fromLatin1(row.name));
        const QRect area(row.x, row.y, row.width, row.height);
        widget->setGeometry(area);
        if (row.fixed)
            widget->setFixedSize(area.size());
    }
}

void ChannelStripForm::languageChange()
{
    setWindowTitle(tr("Mixer"));
    for (const PropertyRow& row : kProperties)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, tr(row.value).toUtf8().constData());
    for (const PropertyRow& row : kBindings)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
}

// Writes one table value, converted to the property's type; pictures are loaded by file name.
// Refused writes are kept so a test can show that every row of the tables reaches its widget.
void ChannelStripForm::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    const QByteArray key(property);
    if (key == "foreground" || key == "background") {
        setPaletteColour(widget, key == "foreground" ? QPalette::WindowText : QPalette::Window, QColor(text));
        return;
    }
    if (key == "backgroundPicture") {
        CachedBackground::setWindowPicture(widget, NS_Utilities::loadPixmap(text));
        return;
    }
    if (key == "maxValue") {
        if (auto* dial = qobject_cast<CDial*>(widget))
            dial->RangeControl::setMaxValue(text.toInt());
        else if (auto* fader = qobject_cast<CFader*>(widget))
            fader->setMaxValue(text.toInt());
        return;
    }
    const QMetaObject* meta = widget->metaObject();
    const int index = meta->indexOfProperty(property);
    bool written = false;
    if (index >= 0) {
        const QMetaProperty metaProperty = meta->property(index);
        QVariant converted;
        if (metaProperty.metaType() == QMetaType::fromType<QPixmap>())
            converted = NS_Utilities::loadPixmap(text);
        else if (metaProperty.metaType() == QMetaType::fromType<QSize>())
            converted = parseSize(text);
        else
            converted = text;
        written = metaProperty.write(widget, converted);
    }
    if (!written) {
        m_refused.append(widget->objectName() + QLatin1Char('.') + QString::fromLatin1(property));
        qCWarning(lcStripForm) << "property not set:" << widget->objectName() << property << text;
    }
}

void ChannelStripForm::connectDisplays()
{
    auto* display = formWidget<CLabelDisplay>(QStringLiteral("display_common"));
    auto* faderText = formWidget<CLabelDisplay>(QStringLiteral("fader_display"));
    connect(formWidget<CFader>(QStringLiteral("fader")), &CFader::textualValueChange, faderText,
            &CLabelDisplay::setText);
    connect(formWidget<CDial>(QStringLiteral("pan")), &CDial::textualValueChange, display, &CLabelDisplay::setText);
    for (const char* name : {"CompositeAux1", "CompositeAux2", "CompositeAux3"}) {
        auto* aux = formWidget<CCompositeAux>(QString::fromLatin1(name));
        connect(aux, &CCompositeAux::alternativeDisplayBegin, display, &CLabelDisplay::altDisplayBegin);
        connect(aux, &CCompositeAux::alternativeDisplayEnd, display, &CLabelDisplay::altDisplayEnd);
        connect(aux, &CCompositeAux::textualValueChange, display, &CLabelDisplay::setText);
    }
    connect(formWidget<CSurround>(QStringLiteral("surroundControl")), &CSurround::textualPositionChange, display,
            &CLabelDisplay::setText);
    auto* lfe = formWidget<CAux>(QStringLiteral("layer_surroundLFE"));
    connect(lfe, &CAux::alternativeDisplayBegin, display, &CLabelDisplay::altDisplayBegin);
    connect(lfe, &CAux::alternativeDisplayEnd, display, &CLabelDisplay::altDisplayEnd);
    connect(lfe, &CAux::textualValueChange, display, &CLabelDisplay::setText);
}
