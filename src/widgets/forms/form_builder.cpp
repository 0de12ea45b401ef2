/*
 * Builds a Qt widget tree from static tables. build() creates each row's widget by class name,
 * records it by object name, then places the widgets. apply() later routes each property row to
 * its widget. A class name is looked up in the form's own makers, then in the built-in table, and
 * otherwise becomes a plain frame. A property write tries the form's own writer, then the
 * builder's extra keys, then the Qt meta-property with the text converted to its type; a write
 * none of them takes is logged and added to the refused list. Pictures loaded in one apply() pass
 * are cached by name and dropped at its end.
 */
#include "widgets/forms/form_builder.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/buttons/button_group.h"
#include "widgets/controls/buttons/circle_button.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/edit_pan.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/sliders/fader_tune.h"
#include "widgets/controls/curves/geq_curve.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/hotspot_label.h"
#include "widgets/controls/displays/indicator.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/radio_button_images.h"
#include "widgets/controls/displays/show_digit.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/panner/surround_panel2.h"
#include "widgets/controls/displays/time_display.h"
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/menus/combo_box_images.h"
#include "widgets/qt3_dial.h"
#include "widgets/range_control.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QPainter>
#include <QStackedWidget>

Q_LOGGING_CATEGORY(lcFormBuilder, "calvan.widgets.forms")

namespace {

// For Qt classes whose constructor takes only a parent; the name is ignored here because the
// caller sets the object name afterwards.
template <class T>
QWidget* makePlain(QWidget* parent, const char*)
{
    return new T(parent);
}

// Searched linearly by exact class name, so on a duplicate entry the first one wins.
constexpr FormWidgetMaker kMakers[] = {
    {"CButtonGroup", makeFormWidget<CButtonGroup>},
    {"CCircleButton", makeFormWidget<CCircleButton>},
    {"CComboBoxImages", makeFormWidget<CComboBoxImages>},
    {"CDial", makeFormWidget<CDial>},
    {"CDialHighPrecision", makeFormWidget<CDialHighPrecision>},
    {"CEditDigit", makeFormWidget<CEditDigit>},
    {"CEditPan", makeFormWidget<CEditPan>},
    {"CEditSlider", makeFormWidget<CEditSlider>},
    {"CFader", makeFormWidget<CFader>},
    {"CFaderImages", makeFormWidget<CFaderImages>},
    {"CFaderTune", makeFormWidget<CFaderTune>},
    {"CGEQCurve", makeFormWidget<CGEQCurve>},
    {"CHardwareWidget", makeFormWidget<CHardwareWidget>},
    {"CHotspotLabel", makeFormWidget<CHotspotLabel>},
    {"CIndicator", makeFormWidget<CIndicator>},
    {"CLabelDisplay", makeFormWidget<CLabelDisplay>},
    {"CMeter", makeFormWidget<CMeter>},
    {"COnOffButton", makeFormWidget<COnOffButton>},
    {"COnOffButtonImages", makeFormWidget<COnOffButtonImages>},
    {"CPixmapMeter", makeFormWidget<CPixmapMeter>},
    {"CPixmapSwitcher", makeFormWidget<CPixmapSwitcher>},
    {"CPopup", makeFormWidget<CPopup>},
    {"CRadioButton", makeFormWidget<CRadioButton>},
    {"CRadioButtonImages", makeFormWidget<CRadioButtonImages>},
    {"CShowDigit", makeFormWidget<CShowDigit>},
    {"CSurroundPanel2", makeFormWidget<CSurroundPanel2>},
    {"CTimeDisplay", makeFormWidget<CTimeDisplay>},
    {"CToggleControl", makeFormWidget<CToggleControl>},
    {"StateDisplayWidget", makeFormWidget<StateDisplayWidget>},
    {"QLabel", makePlain<QLabel>},
    {"QStackedWidget", makePlain<QStackedWidget>},
};

// Sets the role together with its companions so the colour reaches widgets that draw with another
// role: a foreground also sets Text and ButtonText, a background also sets Base and Button.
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
        // Readouts are erased with their background colour; controls paint their whole face.
        if (qobject_cast<QLabel*>(widget) != nullptr)
            widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

// "120x40" gives 120 by 40. Any other number of parts gives an invalid QSize, and a non-numeric
// part reads as 0.
QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

// "minimum,maximum"; false for another text.
bool parseRange(const QString& text, int& minimum, int& maximum)
{
    // "3,7" gives 3 and 7. Both parts must parse for true, though minimum and maximum are already
    // written once the split finds two parts.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool minimumRead = false;
    bool maximumRead = false;
    minimum = parts[0].toInt(&minimumRead);
    maximum = parts[1].toInt(&maximumRead);
    return minimumRead && maximumRead;
}

// "10,20,30,40" is x 10, y 20, width 30, height 40; a wrong part count gives a null QRect.
QRect parseRect(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

// Only size, rectangle, colour and bool are converted here. A bool is true only for the exact text
// "true", and an unknown colour name gives an invalid QColor. Every other type receives the text
// as a QString and is left to QMetaProperty::write to convert or reject.
QVariant convert(const QMetaProperty& property, const QString& text)
{
    const QMetaType type = property.metaType();
    if (type == QMetaType::fromType<QSize>())
        return parseSize(text);
    if (type == QMetaType::fromType<QRect>())
        return parseRect(text);
    if (type == QMetaType::fromType<QColor>())
        return QColor(text);
    if (type == QMetaType::fromType<bool>())
        return text == QLatin1String("true");
    return text;
}

// Returns null when no entry matches, so the caller can fall through to the next table.
QWidget* createByMakers(std::span<const FormWidgetMaker> makers, const QByteArray& className, QWidget* parent,
                        const char* name)
{
    for (const FormWidgetMaker& maker : makers) {
        if (className == maker.className)
            return maker.create(parent, name);
    }
    return nullptr;
}

// Sets both bounds at once, as Qt 3's setRange() did, so that the value is bounded only once.
bool applyRange(QWidget* widget, const QString& text)
{
    // A widget that is not a RangeControl, or text that is not two integers, returns false, which
    // applyProperty turns into a refused write.
    auto* control = dynamic_cast<RangeControl*>(widget);
    int minimum = 0;
    int maximum = 0;
    if (control == nullptr || !parseRange(text, minimum, maximum))
        return false;
    control->setRange(minimum, maximum);
    return true;
}

} // namespace

// The span only refers to the caller's array of makers, so that array must outlive the builder.
TFormBuilder::TFormBuilder(QWidget* form, std::span<const FormWidgetMaker> ownMakers, FormPropertyWriter ownProperties)
    : m_form(form)
    , m_ownMakers(ownMakers)
    , m_ownProperties(ownProperties)
{
}

// The form's makers win over the built-in table. On a miss, createWidget sets the object name
// itself.
QWidget* TFormBuilder::createFormWidget(const QByteArray& className, QWidget* parent, const char* name) const
{
    QWidget* widget = createByMakers(m_ownMakers, className, parent, name);
    if (widget == nullptr)
        return createWidget(className, parent, name);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget* TFormBuilder::createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    // An unknown class becomes a QFrame, so a row with an unrecognised class still gives its
    // children a parent.
    QWidget* widget = createByMakers(kMakers, className, parent, name);
    if (widget == nullptr)
        widget = new QFrame(parent);
    widget->setObjectName(QString::fromLatin1(name));
    // Frames, the fallback included, get NoFrame so their table boxes are not outlined. Labels
    // derive from QFrame and are excluded so their own frame setting stays.
    if (auto* frame = qobject_cast<QFrame*>(widget); frame != nullptr && qobject_cast<QLabel*>(widget) == nullptr)
        frame->setFrameShape(QFrame::NoFrame);
    return widget;
}

// An empty parent name means the form; any other parent is looked up among widgets built so far,
// so the table must list a parent before its children. A row with an unknown parent is refused as
// "name.parent" and skipped, which in turn refuses its children. A repeated name replaces the
// earlier hash entry, while the earlier widget stays owned by its Qt parent.
void TFormBuilder::build(std::span<const FormWidgetRow> rows)
{
    for (const FormWidgetRow& row : rows) {
        QWidget* parent = row.parent[0] == '\0' ? m_form : m_widgets.value(QString::fromLatin1(row.parent));
        if (parent == nullptr) {
            m_refused.append(QString::fromLatin1(row.name) + QStringLiteral(".parent"));
            continue;
        }
        m_widgets.insert(QString::fromLatin1(row.name), createFormWidget(QByteArray(row.className), parent, row.name));
    }
    // Geometry is set here, before any property rows run, so continueAncestorPicture later reads
    // each widget's table position and size.
    applyGeometry(rows);
}

// Rows whose widget was refused in build() have no entry and are skipped.
void TFormBuilder::applyGeometry(std::span<const FormWidgetRow> rows) const
{
    for (const FormWidgetRow& row : rows) {
        QWidget* widget = m_widgets.value(QString::fromLatin1(row.name));
        if (widget == nullptr)
            continue;
        const QRect area(row.x, row.y, row.width, row.height);
        widget->setGeometry(area);
        // fixed takes precedence over minimum; with neither flag set, the box is only the starting
        // geometry.
        if (row.fixed)
            widget->setFixedSize(area.size());
        else if (row.minimum)
            widget->setMinimumSize(area.size());
    }
}

void TFormBuilder::apply(std::span<const FormPropertyRow> rows)
{
    // Values are read as UTF-8 and passed through without translation.
    apply(rows, [](const char* value) { return QString::fromUtf8(value); });
}

void TFormBuilder::apply(std::span<const FormPropertyRow> rows, const std::function<QString(const char*)>& translate)
{
    for (const FormPropertyRow& row : rows) {
        QWidget* target = m_widgets.value(QString::fromLatin1(row.name));
        // The name lookup comes first, so a child widget sharing the form's object name takes the
        // row instead of the form. A row matching neither a widget nor the form is refused as
        // "name.property".
        if (target == nullptr && (row.name[0] == '\0' || m_form->objectName() == QLatin1String(row.name)))
            target = m_form;
        if (target == nullptr) {
            m_refused.append(QString::fromLatin1(row.name) + QLatin1Char('.') + QString::fromLatin1(row.property));
            continue;
        }
        applyProperty(target, row.property, translate(row.value));
    }
    // Kept for one pass over the rows only: a later pass finds the pictures the host serves then.
    m_pictures.clear();
}

// Writers are tried in a fixed order: the form's own writer, then applyFormProperty, then the
// meta-property. The first writer to report success ends the chain, so a form's writer can take
// over any builder key. A write is refused when no property of that name exists or
// QMetaProperty::write returns false, and each refusal is logged with the widget, property and
// value.
void TFormBuilder::applyProperty(QWidget* widget, const char* property, const QString& value)
{
    const QByteArray key(property);
    if (m_ownProperties != nullptr && m_ownProperties(widget, key, value))
        return;
    if (applyFormProperty(widget, key, value))
        return;
    const QMetaObject* meta = widget->metaObject();
    const int index = meta->indexOfProperty(property);
    bool written = false;
    if (index >= 0) {
        const QMetaProperty metaProperty = meta->property(index);
        // Pixmap properties are loaded by name through the per-pass cache; an empty name writes a
        // null pixmap.
        written = metaProperty.metaType() == QMetaType::fromType<QPixmap>()
            ? metaProperty.write(widget, picture(value))
            : metaProperty.write(widget, convert(metaProperty, value));
    }
    if (!written) {
        m_refused.append(widget->objectName() + QLatin1Char('.') + QString::fromLatin1(property));
        qCWarning(lcFormBuilder) << "property not set:" << widget->objectName() << property << value;
    }
}

// A form names many pictures several times (the faces of its knobs and keys): each is loaded once per
// pass over its rows.
QPixmap TFormBuilder::picture(const QString& name)
{
    // Empty names never reach the loader and are not cached.
    if (name.isEmpty())
        return {};
    const auto found = m_pictures.constFind(name);
    if (found != m_pictures.cend())
        return *found;
    // Whatever the loader returns, a null pixmap included, is cached, so a name is loaded at most
    // once per pass.
    const QPixmap loaded = NS_Utilities::loadPixmap(name);
    m_pictures.insert(name, loaded);
    return loaded;
}

// Returns true when it recognises the key, even if the value changes nothing, such as an invalid
// colour or an alignment on a widget that is neither a label nor a line edit. The alignment key
// ignores its text and centres. maxValue on a widget that is neither a fader nor a dial falls
// through to false, so the meta-property handles it. range returns applyRange's result, so a
// malformed range is refused.
bool TFormBuilder::applyFormProperty(QWidget* widget, const QByteArray& key, const QString& text)
{
    if (key == "foreground" || key == "background") {
        setPaletteColour(widget, key == "foreground" ? QPalette::WindowText : QPalette::Window, QColor(text));
    } else if (key == "backgroundPicture") {
        CachedBackground::setWindowPicture(widget, picture(text));
    } else if (key == "backgroundOrigin") {
        continueAncestorPicture(widget);
    } else if (key == "alignment") {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setAlignment(Qt::AlignCenter);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setAlignment(Qt::AlignCenter);
    } else if (key == "maxValue" && qobject_cast<CFader*>(widget) != nullptr) {
        qobject_cast<CFader*>(widget)->setMaxValue(text.toInt());
    } else if (key == "maxValue" && qobject_cast<Qt3Dial*>(widget) != nullptr) {
        // The qualified call uses RangeControl's setMaxValue directly and skips any override in
        // Qt3Dial.
        qobject_cast<Qt3Dial*>(widget)->RangeControl::setMaxValue(text.toInt());
    } else if (key == "range") {
        return applyRange(widget, text);
    } else if (key == "fontFamily" || key == "fontPointSize" || key == "fontBold") {
        // Each font key edits a copy of the widget's current font, so several font rows for one
        // widget add up. fontBold is set only by the exact text "true".
        QFont changed = widget->font();
        if (key == "fontFamily")
            changed.setFamily(text);
        else if (key == "fontPointSize")
            changed.setPointSize(text.toInt());
        else
            changed.setBold(text == QLatin1String("true"));
        widget->setFont(changed);
    } else if (key == "maximumSize") {
        widget->setMaximumSize(parseSize(text));
    } else {
        return false;
    }
    return true;
}

// Walks up from the holder, adding each widget's position, to the first ancestor below the form
// that has a background picture, and gives the holder the part of that picture lying under it.
// Example: a holder at (10,5) inside a child at (20,30) of the pictured ancestor: the offset
// becomes (30,35), so the slice starts at that point of the picture. If no ancestor below the form
// has a picture, the holder is left unchanged.
void TFormBuilder::continueAncestorPicture(QWidget* holder) const
{
    QPoint offset = holder->pos();
    for (QWidget* ancestor = holder->parentWidget(); ancestor != nullptr && ancestor != m_form;
         ancestor = ancestor->parentWidget()) {
        const QPixmap picture = CachedBackground::backgroundPictureOf(ancestor);
        if (!picture.isNull()) {
            QPixmap slice(holder->size());
            // Filling with transparent first keeps any part of the slice beyond the picture's edge
            // see-through.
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
