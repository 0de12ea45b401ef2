#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QWidget;

// One widget of a form table: class, object name, parent (empty: the form itself), box in the
// parent, whether the box also fixes the widget's size, and whether the box's size is the widget's
// minimum size (a frame that may grow, never shrink).
struct FormWidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
    bool fixed;
    bool minimum = false;
};

// One property write of a form table: object name (the form's own or empty: the form itself),
// property, value as text.
struct FormPropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

// How a form makes the widgets of one class it adds to the builder's own (graphs, fields, editors of
// its own): the class name the tables use and the function that creates one.
struct FormWidgetMaker {
    const char* className;
    QWidget* (*create)(QWidget* parent, const char* name);
};

// The maker of a class whose constructor takes (parent, name), for a form's table of makers:
// {"CDial", makeFormWidget<CDial>}.
template <class T>
QWidget* makeFormWidget(QWidget* parent, const char* name)
{
    return new T(parent, name);
}

// How a form writes properties of its own: ones its widgets do not have, or that need a conversion of
// the form's own. Returns whether it took the write; a write it leaves goes on to the builder.
using FormPropertyWriter = bool (*)(QWidget* widget, const QByteArray& property, const QString& value);

// Builds a form from its tables in one pass: every widget in table order (a parent always comes
// before its children), then the property rows. Values are converted to the property's type:
// pictures are loaded by file name through the image server, sizes are "WxH", rectangles
// "x,y,w,h". Beyond the widgets' own properties the tables may use foreground and background (palette
// colours), backgroundPicture (the picture children are drawn over; empty clears it),
// backgroundOrigin (a holder shows the part of its nearest pictured ancestor's picture that lies
// under it, so the picture runs on unbroken behind the holder's controls), alignment (labels and
// line edits centred), fontFamily, fontPointSize and fontBold, maximumSize ("WxH"), maxValue
// (faders and dials by their range, other widgets by their own property) and range
// ("minimum,maximum", both bounds of a range control at once). Refused writes are kept, so that a
// test can show that every row reaches its widget. A picture a pass names several times is loaded
// once.
class TFormBuilder {
public:
    // The form's own makers are asked first, so a form may also replace one of the builder's classes;
    // so is the form's own property writer, which may also take over one of the builder's properties.
    explicit TFormBuilder(QWidget* form, std::span<const FormWidgetMaker> ownMakers = {},
                          FormPropertyWriter ownProperties = nullptr);

    // Creates the widgets of the rows; a row whose parent is not built yet is refused.
    void build(std::span<const FormWidgetRow> rows);
    // Puts every widget of the rows into its box (controls that size themselves from their pictures
    // go back into the form's box).
    void applyGeometry(std::span<const FormWidgetRow> rows) const;
    void apply(std::span<const FormPropertyRow> rows);
    // The same with every value passed through translate first (the form's tr()).
    void apply(std::span<const FormPropertyRow> rows, const std::function<QString(const char*)>& translate);
    void applyProperty(QWidget* widget, const char* property, const QString& value);

    QWidget* widget(const QString& name) const { return m_widgets.value(name); }
    template <class T>
    T* widget(const QString& name) const
    {
        return qobject_cast<T*>(m_widgets.value(name));
    }
    const QHash<QString, QWidget*>& widgets() const { return m_widgets; }
    const QStringList& refused() const { return m_refused; }

    // A widget of a class the tables name, with its object name; a plain frame for an unknown class.
    static QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name);
    // The same, asking the form's own makers first.
    QWidget* createFormWidget(const QByteArray& className, QWidget* parent, const char* name) const;

private:
    bool applyFormProperty(QWidget* widget, const QByteArray& key, const QString& text);
    // The picture of a name, loaded on its first use in a pass over the rows; null for an empty name.
    QPixmap picture(const QString& name);
    void continueAncestorPicture(QWidget* holder) const;

    QWidget* m_form;
    std::span<const FormWidgetMaker> m_ownMakers;
    FormPropertyWriter m_ownProperties;
    QHash<QString, QWidget*> m_widgets;
    QHash<QString, QPixmap> m_pictures;
    QStringList m_refused;
};
