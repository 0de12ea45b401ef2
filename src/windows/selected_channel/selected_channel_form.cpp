#include "windows/selected_channel/selected_channel_form.h"

#include "link/memapi/mem_api_basic.h"
#include "shell/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/button_group.h"
#include "widgets/controls/comp_curve.h"
#include "widgets/controls/composite_router.h"
#include "widgets/controls/dial.h"
#include "widgets/controls/eq_curve.h"
#include "widgets/controls/fader.h"
#include "widgets/controls/gate_curve.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/label_display.h"
#include "widgets/controls/meter.h"
#include "widgets/controls/on_off_button.h"
#include "widgets/controls/popup.h"
#include "widgets/controls/radio_button.h"
#include "widgets/controls/state_display_widget.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QPainter>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSelectedChannelForm, "calvan.windows.selected_channel.form")

namespace {

enum SizeRule : int { kFree = 0, kFixed = 1, kMinimum = 2 };

struct WidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
    int sizeRule;
};

struct PropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

struct DisplayRow {
    const char* control;
    const char* display;
};

constexpr WidgetRow kWidgets[] = {
#include "windows/selected_channel/selected_channel_widgets.inc"
};

// In construction order of the sections: centre, bottom strip, matrix sends, top strip, fader panel.
constexpr PropertyRow kCentreProperties[] = {
#include "windows/selected_channel/selected_channel_centre_properties.inc"
};
constexpr PropertyRow kBottomProperties[] = {
#include "windows/selected_channel/selected_channel_bottom_properties.inc"
};
constexpr PropertyRow kMatrixProperties[] = {
#include "windows/selected_channel/selected_channel_matrix_properties.inc"
};
constexpr PropertyRow kTopProperties[] = {
#include "windows/selected_channel/selected_channel_top_properties.inc"
};
constexpr PropertyRow kFaderProperties[] = {
#include "windows/selected_channel/selected_channel_fader_properties.inc"
};

constexpr PropertyRow kBindings[] = {
#include "windows/selected_channel/selected_channel_bindings.inc"
};

constexpr DisplayRow kDisplays[] = {
#include "windows/selected_channel/selected_channel_displays.inc"
};

const char* const kWindowFont = "Ostrel Dot Font 1";

QWidget* createControl(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "CDial")
        return new CDial(parent, name);
    if (className == "CLabelDisplay")
        return new CLabelDisplay(parent, name);
    if (className == "COnOffButton")
        return new COnOffButton(parent, name);
    if (className == "StateDisplayWidget")
        return new StateDisplayWidget(parent, name);
    if (className == "CPopup")
        return new CPopup(parent, name);
    if (className == "CMeter")
        return new CMeter(parent, name);
    if (className == "CFader")
        return new CFader(parent, name);
    if (className == "CRadioButton")
        return new CRadioButton(parent, name);
    if (className == "CCompositeRouter")
        return new CCompositeRouter(parent, name);
    if (className == "CEqCurve")
        return new CEqCurve(parent, name);
    if (className == "CCompCurve")
        return new CCompCurve(parent, name);
    if (className == "CGateCurve")
        return new CGateCurve(parent, name);
    if (className == "CHardwareWidget")
        return new CHardwareWidget(parent, name);
    if (className == "CButtonGroup")
        return new CButtonGroup(parent, name);
    if (className == "CNameEditor")
        return new CNameEditor(parent, name);
    if (className == "QLabel")
        return new QLabel(parent);
    return new QFrame(parent);
}

// Every widget carries its object name, whether or not its class takes one when built.
QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    QWidget* widget = createControl(className, parent, name);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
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

template <std::size_t N>
void forEachRow(const PropertyRow (&rows)[N], const auto& apply)
{
    for (const PropertyRow& row : rows)
        apply(row);
}

} // namespace

SelectedChannelForm::SelectedChannelForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_timer(std::make_unique<QTimer>())
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("SelectedChannel"));
    QFont windowFont = font();
    windowFont.setFamily(QString::fromLatin1(kWindowFont));
    windowFont.setPointSize(8);
    setFont(windowFont);
    buildWidgets();
    languageChange();
    applyGeometry();
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connectDisplays();
    connectActions();
}

SelectedChannelForm::~SelectedChannelForm() = default;

void SelectedChannelForm::buildWidgets()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        QWidget* widget = createWidget(QByteArray(row.className), parent, row.name);
        m_widgets.insert(QString::fromLatin1(row.name), widget);
        if (auto* frame = qobject_cast<QFrame*>(widget); frame != nullptr && qobject_cast<QLabel*>(widget) == nullptr)
            frame->setFrameShape(QFrame::NoFrame);
    }
    applyGeometry();
    // The mute group keys are independent switches that share a frame, not alternatives.
    formWidget<CButtonGroup>(QStringLiteral("groupI2P"))->setExclusive(false);
    formWidget<CFader>(QStringLiteral("Fader"))->setCursor(Qt::ArrowCursor);
}

// Controls that size themselves from their pictures are put back into the form's boxes, so nothing
// grows out of its place or over its neighbours.
void SelectedChannelForm::applyGeometry()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* widget = m_widgets.value(QString::fromLatin1(row.name));
        const QRect area(row.x, row.y, row.width, row.height);
        widget->setGeometry(area);
        if (row.sizeRule == kFixed)
            widget->setFixedSize(area.size());
        else if (row.sizeRule == kMinimum)
            widget->setMinimumSize(area.size());
    }
}

void SelectedChannelForm::languageChange()
{
    setWindowTitle(tr("Selected Channel"));
    applyProperties();
    for (const PropertyRow& row : kBindings)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
}

void SelectedChannelForm::applyProperties()
{
    const auto apply = [this](const PropertyRow& row) {
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, tr(row.value).toUtf8().constData());
    };
    forEachRow(kCentreProperties, apply);
    forEachRow(kBottomProperties, apply);
    forEachRow(kMatrixProperties, apply);
    forEachRow(kTopProperties, apply);
    forEachRow(kFaderProperties, apply);
}

// Writes one table value, converted to the property's type; pictures are loaded by file name.
// Refused writes are kept so a test can show that every row of the tables reaches its widget.
void SelectedChannelForm::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    const QByteArray key(property);
    if (applyFormProperty(widget, key, text))
        return;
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
        qCWarning(lcSelectedChannelForm) << "property not set:" << widget->objectName() << property << text;
    }
}

// The form's own vocabulary beyond the widgets' properties: palette colours, pictures under
// children, fonts derived from the inherited one, alignment and the dial range. True when the key
// was one of these.
bool SelectedChannelForm::applyFormProperty(QWidget* widget, const QByteArray& key, const QString& text)
{
    if (key == "foreground" || key == "background") {
        setPaletteColour(widget, key == "foreground" ? QPalette::WindowText : QPalette::Window, QColor(text));
    } else if (key == "backgroundPicture") {
        // An empty name clears the picture.
        CachedBackground::setWindowPicture(widget, text.isEmpty() ? QPixmap() : NS_Utilities::loadPixmap(text));
    } else if (key == "backgroundOrigin") {
        continueAncestorPicture(widget);
    } else if (key == "fontFamily" || key == "fontBold") {
        QFont changed = widget->font();
        if (key == "fontFamily")
            changed.setFamily(text);
        else
            changed.setBold(text == QLatin1String("true"));
        widget->setFont(changed);
    } else if (key == "alignment") {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setAlignment(Qt::AlignCenter);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setAlignment(Qt::AlignCenter);
    } else if (key == "maxValue") {
        if (auto* fader = qobject_cast<CFader*>(widget))
            fader->setMaxValue(text.toInt());
    } else {
        return false;
    }
    return true;
}

// A holder frame shows the region of the nearest pictured ancestor's picture that lies under it, so
// the section's picture runs on unbroken behind the holder's controls.
void SelectedChannelForm::continueAncestorPicture(QWidget* holder)
{
    QPoint offset = holder->pos();
    for (QWidget* ancestor = holder->parentWidget(); ancestor != nullptr && ancestor != this;
         ancestor = ancestor->parentWidget()) {
        const QPixmap picture = CachedBackground::backgroundPictureOf(ancestor);
        if (!picture.isNull()) {
            QPixmap slice(holder->size());
            slice.fill(Qt::transparent);
            QPainter painter(&slice);
            painter.drawPixmap(-offset, picture);
            painter.end();
            CachedBackground::setWindowPicture(holder, slice);
            return;
        }
        offset += ancestor->pos();
    }
}

void SelectedChannelForm::connectDisplays()
{
    for (const DisplayRow& row : kDisplays) {
        auto* display = formWidget<CLabelDisplay>(QString::fromLatin1(row.display));
        QWidget* control = formWidget(QString::fromLatin1(row.control));
        if (auto* dial = qobject_cast<CDial*>(control))
            connect(dial, &CDial::textualValueChange, display, &CLabelDisplay::setText);
        else if (auto* fader = qobject_cast<CFader*>(control))
            connect(fader, &CFader::textualValueChange, display, &CLabelDisplay::setText);
    }
}

void SelectedChannelForm::connectActions()
{
    auto* hardware = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    auto* channels = formWidget<CPopup>(QStringLiteral("cPopup7"));
    const auto button = [this](const char* name) { return formWidget<COnOffButton>(QString::fromLatin1(name)); };
    const auto popup = [this](const char* name) { return formWidget<CPopup>(QString::fromLatin1(name)); };
    const auto dial = [this](const char* name) { return formWidget<CDial>(QString::fromLatin1(name)); };
    const auto selection = qOverload<int>(&CPopup::selectionChanged);

    connect(button("ChannelNext"), &QAbstractButton::pressed, hardware, &CHardwareWidget::nextChannel);
    connect(button("ChannelPrev"), &QAbstractButton::pressed, hardware, &CHardwareWidget::prevChannel);
    connect(button("comp_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doCompLibrary);
    connect(channels, selection, this, &SelectedChannelForm::handleChannelChange);
    connect(channels, selection, hardware, &CHardwareWidget::changeChannel);
    connect(button("cs_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doLibrary);
    connect(button("eq_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doEQLibrary);
    connect(button("gate_libraryButton"), &QAbstractButton::clicked, this, &SelectedChannelForm::doGateLibrary);
    connect(hardware, &CHardwareWidget::channelCustomName, formWidget<CNameEditor>(QStringLiteral("customname_display")),
            &CNameEditor::setText);
    connect(hardware, &CHardwareWidget::channelChanged, channels, &CPopup::setSelection);
    connect(popup("popupMenu_2"), &CPopup::updateTableId, this, &SelectedChannelForm::adjustKeyInPopup);
    connect(popup("popupMenu_2_2"), selection, this, &SelectedChannelForm::updateOrderPopup);
    connect(popup("popupMenu_2_5"), selection, this, &SelectedChannelForm::updateOrderPopup);
    connect(dial("q_low"), &CDial::altAddressMode, dial("g_low"), &CDial::changeAltAddressMode);
    connect(dial("q_high"), &CDial::altAddressMode, dial("g_high"), &CDial::changeAltAddressMode);
    for (const char* name : {"sc_pair_item", "sc_pair_item01"})
        connect(formWidget<StateDisplayWidget>(QString::fromLatin1(name)), &StateDisplayWidget::clicked, this,
                &SelectedChannelForm::doPairing);
    const struct {
        const char* keys;
        void (SelectedChannelForm::*undo)();
    } groups[] = {{"ABCDEFGH", &SelectedChannelForm::pushUndo_InFaderGrp},
                  {"IJKLMNOP", &SelectedChannelForm::pushUndo_InMuteGrp},
                  {"QRST", &SelectedChannelForm::pushUndo_OutFaderGrp},
                  {"UVWX", &SelectedChannelForm::pushUndo_OutMuteGrp}};
    for (const auto& group : groups) {
        for (const char* key = group.keys; *key != '\0'; ++key)
            connect(formWidget<COnOffButton>(QStringLiteral("radio") + QLatin1Char(*key)), &QAbstractButton::pressed,
                    this, group.undo);
    }
}

void SelectedChannelForm::bindToChannel(TMemAPIBasic& api, int channel)
{
    m_channel = channel;
    api.bindMemoryProxies(this, api.bindingChannelOf(channel));
}
