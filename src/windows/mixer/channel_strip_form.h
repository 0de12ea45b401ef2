#pragma once

#include "widgets/forms/form_builder.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;

// The channel strip's form: a fixed tree of a layout, a frame, 15 section panels and 34 controls and
// labels, built from its tables in construction order, with the pictures, texts and named addresses
// set by languageChange(). It needs no memory API: building it only loads pictures, so a strip can
// be built (and its pictures cached) before any model exists.
class ChannelStripForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 122;
    static constexpr int kDesignedHeight = 1128;

    explicit ChannelStripForm(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // A widget of the form by object name; null for a name the form does not have.
    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    // Property writes of the tables that the widgets refused (an unknown property or a value of the
    // wrong type): empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }

public Q_SLOTS:
    virtual void languageChange();

private:
    void buildWidgets();
    void connectDisplays();

    TFormBuilder m_form;
    QGridLayout* m_layout = nullptr;
};
