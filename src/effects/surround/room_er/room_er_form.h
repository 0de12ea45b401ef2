#pragma once

#include "effects/frame/effect_editor_frame.h"
#include "widgets/forms/form_builder.h"

#include <QString>
#include <QStringList>

// The room early-reflection editor's form on the effect-editor frame (fixed 867 x 387): the backdrop
// with the room's position view, the wall characteristic graph, the room, source and listener
// fields and switches, the surround panel, the playback, automation and time-code panel and the ten
// position marks, built from its tables in construction order, with pictures, colours, ranges,
// named addresses and refer lists set by languageChange(). The backdrop carries the captions that
// name the fields and switches. Building it needs no memory API.
class CRoomERForm : public CEffectEditorFrame {
    Q_OBJECT

public:
    static constexpr int kEffectType = 62;
    static constexpr int kWidth = 867;
    static constexpr int kHeight = 387;
    static constexpr unsigned kAddedFlags = 0xC03000;

    CRoomERForm(QWidget* parent, const char* name, Qt::WindowFlags flags);

    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    // Property writes of the tables that the widgets refused: empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }

public Q_SLOTS:
    void languageChange() override;

private:
    TFormBuilder m_form;
};
