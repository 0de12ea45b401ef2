#include "windows/mixer/surround_editor/surround_editor_form.h"

#include "shell/utilities_pictures.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dial.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/label_display.h"
#include "widgets/controls/on_off_button.h"
#include "widgets/controls/popup.h"
#include "widgets/controls/surround.h"
#include "widgets/controls/surround_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaProperty>

Q_LOGGING_CATEGORY(lcSurroundForm, "calvan.windows.surround.form")

namespace {

struct WidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
};

struct PropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

constexpr WidgetRow kWidgets[] = {
#include "windows/mixer/surround_editor/surround_editor_widgets.inc"
};

constexpr PropertyRow kProperties[] = {
#include "windows/mixer/surround_editor/surround_editor_properties.inc"
};

constexpr PropertyRow kBindings[] = {
#include "windows/mixer/surround_editor/surround_editor_bindings.inc"
};

const char* const kWindowFont = "Ostrel Dot Font 1";
const char* const kNameFont = "Ostrel Dot Font 3";

QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "CSurroundPanel")
        return new CSurroundPanel(parent, name);
    if (className == "COnOffButton")
        return new COnOffButton(parent, name);
    if (className == "CHardwareWidget")
        return new CHardwareWidget(parent, name);
    if (className == "CDial")
        return new CDial(parent, name);
    if (className == "CSurround")
        return new CSurround(parent, name);
    if (className == "CLabelDisplay")
        return new CLabelDisplay(parent, name);
    if (className == "CPopup")
        return new CPopup(parent, name);
    if (className == "CNameEditor")
        return new CNameEditor(parent, name);
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Labels and the name editor are erased with their background colour; the controls paint their
// whole face themselves.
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
        if (qobject_cast<QLabel*>(widget) != nullptr)
            widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

// "48x16" as a size; an invalid size for any other text.
QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

bool setAlignment(QWidget* widget, const QString& text)
{
    if (text != QLatin1String("center"))
        return false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setAlignment(Qt::AlignCenter);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return true;
    }
    return false;
}

} // namespace

SurroundEditorForm::SurroundEditorForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("SurroundEditor"));
    setMinimumSize(kDesignedWidth, kDesignedHeight);
    setMaximumSize(kDesignedWidth, kDesignedHeight);
    setFont(QFont(QString::fromLatin1(kWindowFont), 8));
    buildWidgets();
    languageChange();
    resize(kDesignedWidth, kDesignedHeight);
}

void SurroundEditorForm::buildWidgets()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        QWidget* widget = createWidget(QByteArray(row.className), parent, row.name);
        widget->setGeometry(row.x, row.y, row.width, row.height);
        m_widgets.insert(QString::fromLatin1(row.name), widget);
    }
    auto* name = formWidget<CNameEditor>("chName_display");
    QFont nameFont(QString::fromLatin1(kNameFont));
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setFocusPolicy(Qt::ClickFocus);
    formWidget<CSurroundPanel>("se_surroundPanel")->setSorroundMode(CSurroundPanel::T6_1Channel);
}

void SurroundEditorForm::languageChange()
{
    setWindowTitle(tr("Surround Editor"));
    for (const PropertyRow& row : kProperties)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
    for (const PropertyRow& row : kBindings)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
}

// Writes one table value, converted to the property's type; pictures are loaded by file name.
// Refused writes are kept so a test can show that every row of the tables reaches its widget.
void SurroundEditorForm::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    const QByteArray key(property);
    bool written = false;
    if (key == "foreground" || key == "background") {
        setPaletteColour(widget, key == "foreground" ? QPalette::WindowText : QPalette::Window, QColor(text));
        written = true;
    } else if (key == "alignment") {
        written = setAlignment(widget, text);
    } else if (key == "maxValue") {
        if (auto* dial = qobject_cast<CDial*>(widget)) {
            dial->RangeControl::setMaxValue(text.toInt());
            written = true;
        }
    } else if (key == "text" && qobject_cast<QLabel*>(widget) != nullptr) {
        // A label's initial text is translatable; the others are pictures' captions.
        written = widget->setProperty(property, tr(value));
    } else {
        const QMetaObject* meta = widget->metaObject();
        const int index = meta->indexOfProperty(property);
        if (index >= 0) {
            const QMetaProperty metaProperty = meta->property(index);
            QVariant converted = text;
            if (metaProperty.metaType() == QMetaType::fromType<QPixmap>())
                converted = NS_Utilities::loadPixmap(text);
            else if (metaProperty.metaType() == QMetaType::fromType<QSize>())
                converted = parseSize(text);
            else if (metaProperty.metaType() == QMetaType::fromType<bool>())
                converted = text == QLatin1String("true");
            written = metaProperty.write(widget, converted);
        }
    }
    if (!written) {
        m_refused.append(widget->objectName() + QLatin1Char('.') + QString::fromLatin1(property));
        qCWarning(lcSurroundForm) << "property not set:" << widget->objectName() << property << text;
    }
}
