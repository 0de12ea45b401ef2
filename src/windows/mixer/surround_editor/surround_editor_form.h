#pragma once

#include "widgets/forms/form_builder.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// The surround editor's form: the surround-mode panel covering the window and its 31 controls,
// keys and labels, built from its tables in construction order, with the pictures, colours, texts
// and named addresses set by languageChange(). Building it only loads pictures; it needs no memory
// API.
class SurroundEditorForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 430;
    static constexpr int kDesignedHeight = 482;

    SurroundEditorForm(QWidget* parent, const char* name, Qt::WindowFlags flags);

    // A widget of the form by object name; null for a name the form does not have.
    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const char* name) const
    {
        return m_form.widget<T>(QString::fromLatin1(name));
    }
    // Property writes of the tables that the widgets refused: empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }

public Q_SLOTS:
    virtual void languageChange();

private:
    void buildWidgets();

    TFormBuilder m_form;
};
