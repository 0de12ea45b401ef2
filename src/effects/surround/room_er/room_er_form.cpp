#include "effects/surround/room_er/room_er_form.h"

#include "effects/surround/position_mark_button.h"
#include "effects/surround/room_er_position_view.h"
#include "effects/surround/wall_character_graph.h"
#include "shell/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/button_group.h"
#include "widgets/controls/dial_high_precision.h"
#include "widgets/controls/edit_digit.h"
#include "widgets/controls/edit_pan.h"
#include "widgets/controls/edit_slider.h"
#include "widgets/controls/fader_images.h"
#include "widgets/controls/on_off_button_images.h"
#include "widgets/controls/radio_button_images.h"
#include "widgets/controls/show_digit.h"
#include "widgets/controls/surround_panel2.h"

#include <QFrame>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMetaProperty>

Q_LOGGING_CATEGORY(lcRoomERForm, "calvan.effects.roomer.form")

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
#include "effects/surround/room_er/room_er_widgets.inc"
};

constexpr PropertyRow kProperties[] = {
#include "effects/surround/room_er/room_er_properties.inc"
};

constexpr PropertyRow kBindings[] = {
#include "effects/surround/room_er/room_er_bindings.inc"
};

const char* const kFont = "Ostrel Dot Font 1";

QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "CButtonGroup")
        return new CButtonGroup(parent, name);
    if (className == "CRadioButtonImages")
        return new CRadioButtonImages(parent, name);
    if (className == "COnOffButtonImages")
        return new COnOffButtonImages(parent, name);
    if (className == "CSurroundPanel2")
        return new CSurroundPanel2(parent, name);
    if (className == "CDialHighPrecision")
        return new CDialHighPrecision(parent, name);
    if (className == "CEditSlider")
        return new CEditSlider(parent, name);
    if (className == "CEditPan")
        return new CEditPan(parent, name);
    if (className == "CEditDigit")
        return new CEditDigit(parent, name);
    if (className == "CShowDigit")
        return new CShowDigit(parent, name);
    if (className == "CFaderImages")
        return new CFaderImages(parent, name);
    if (className == "CWallCharacterGraph")
        return new CWallCharacterGraph(parent, name);
    if (className == "CRoomERPositionView")
        return new CRoomERPositionView(parent, name);
    if (className == "CPositionMarkButton")
        return new CPositionMarkButton(parent, name);
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// "2,2,26,9" as a rectangle (x, y, width, height); an invalid one for any other text.
QRect parseRect(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

} // namespace

CRoomERForm::CRoomERForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kEffectType, QSize(kWidth, kHeight), kAddedFlags)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    buildWidgets();
    languageChange();
}

void CRoomERForm::buildWidgets()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        QWidget* widget = createWidget(QByteArray(row.className), parent, row.name);
        widget->setGeometry(row.x, row.y, row.width, row.height);
        m_widgets.insert(QString::fromLatin1(row.name), widget);
    }
    auto* background = formWidget<QFrame>(QStringLiteral("background"));
    background->setFrameShape(QFrame::NoFrame);
    background->setFrameShadow(QFrame::Plain);
    background->setFocusPolicy(Qt::ClickFocus);
}

void CRoomERForm::languageChange()
{
    setWindowTitle(tr("RoomER"));
    for (const PropertyRow& row : kProperties)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
    for (const PropertyRow& row : kBindings)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
}

// Properties that are no Qt properties of their widget, or need a conversion of their own.
bool CRoomERForm::applySpecialProperty(QWidget* widget, const QByteArray& key, const QString& text)
{
    if (key == "backgroundPicture") {
        CachedBackground::setWindowPicture(widget, NS_Utilities::loadPixmap(text));
        return true;
    }
    if (key == "foreground") {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, QColor(text));
        palette.setColor(QPalette::Text, QColor(text));
        widget->setPalette(palette);
        return true;
    }
    if (key == "title")
        return text.isEmpty();
    if (auto* mark = qobject_cast<CPositionMarkButton*>(widget)) {
        if (key == "image") {
            mark->setImage(NS_Utilities::loadPixmap(text));
            return true;
        }
    }
    if (auto* dial = qobject_cast<CDialHighPrecision*>(widget)) {
        if (key == "minValue" || key == "maxValue") {
            if (key == "minValue")
                dial->RangeControl::setMinValue(text.toInt());
            else
                dial->RangeControl::setMaxValue(text.toInt());
            return true;
        }
    }
    return false;
}

// Writes one table value, converted to the property's type (pictures by file name, rectangles,
// colours, enumerators by key). Refused writes are kept so a test can show that every row of the
// tables reaches its widget.
void CRoomERForm::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    const QByteArray key(property);
    bool written = applySpecialProperty(widget, key, text);
    const QMetaObject* meta = widget->metaObject();
    const int index = meta->indexOfProperty(property);
    if (!written && index >= 0) {
        const QMetaProperty metaProperty = meta->property(index);
        const QMetaType type = metaProperty.metaType();
        QVariant converted = text;
        if (type == QMetaType::fromType<QPixmap>())
            converted = NS_Utilities::loadPixmap(text);
        else if (type == QMetaType::fromType<QRect>())
            converted = parseRect(text);
        else if (type == QMetaType::fromType<QColor>())
            converted = QColor(text);
        else if (type == QMetaType::fromType<bool>())
            converted = text == QLatin1String("true");
        else if (metaProperty.isEnumType())
            converted = metaProperty.enumerator().keyToValue(text.toLatin1().constData());
        else if (type == QMetaType::fromType<int>())
            converted = text.toInt();
        written = metaProperty.write(widget, converted);
    }
    if (!written) {
        m_refused.append(widget->objectName() + QLatin1Char('.') + QString::fromLatin1(property));
        qCWarning(lcRoomERForm) << "property not set:" << widget->objectName() << property << text;
    }
}
