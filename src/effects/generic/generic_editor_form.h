#pragma once

#include "widgets/forms/form_builder.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class ButtonGroup;
class CDial;
class QFrame;

// The fixed form of the generic effect editor (802 x 452): 32 identical dial groups in two banks,
// the special groups (mix balance and bypass, tempo, freeze, 5.1 reverb positions, auto-pan
// triggers, band solo, gain reduction, equaliser, field rotation), the unit's meters with their
// source switch, the two unit selectors and the title area. The widgets come from the form's tables
// (generic_editor_widgets.inc, generic_editor_properties.inc) through the form builder; the dial
// groups follow their naming and placing rule.
//
// What is shown, bound and labelled for an effect unit is decided by the editor built on this form
// (genericEditor); the form only makes the widgets and gives them their static settings.
class CGenericEditorForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 802;
    static constexpr int kHeight = 452;
    static constexpr int kDialGroups = 32;

    CGenericEditorForm(QWidget* parent, const char* name, Qt::WindowFlags flags);
    ~CGenericEditorForm() override;

    // A widget of the form by object name; null when the form has none of that name and class.
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_builder.widget<T>(name);
    }
    QWidget* formWidget(const QString& name) const { return m_builder.widget(name); }

    // The dial group N (1-32) and its dial; null outside 1-32.
    QFrame* dialGroup(int number) const;
    CDial* groupDial(int number) const;
    // The object name of group N's dial: cDial1, cDial1_3, cDial1_5 ... cDial1_18 in groups 1-16,
    // cDial1_2, cDial1_3_2, cDial1_5_2 ... cDial1_18_2 in groups 17-32.
    static QString dialName(int number);

    // The property rows that could not be set (object.property); empty when every row reached its
    // widget.
    const QStringList& refusedProperties() const { return m_refused; }

public Q_SLOTS:
    // Caption, the "PARAMETER" texts, empty titles and texts, pictures, image lists and named
    // addresses of the tables.
    virtual void languageChange();
    // Hides every special group that only some effect types show.
    void hideAll();
    // The 8-unit selector (setCalvan) or the 4-unit selector of a console with four units (setPervo)
    // becomes the one shown and in use.
    void setCalvan();
    void setPervo();

protected:
    // The unit selector in use; null until setCalvan() or setPervo() ran.
    ButtonGroup* currentUnitGroup() const { return m_currentUnitGroup; }

private:
    void buildDialGroups();
    void setStaticSettings();

    TFormBuilder m_builder;
    QStringList m_refused;
    ButtonGroup* m_currentUnitGroup = nullptr;
};
