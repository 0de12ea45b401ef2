#pragma once

#include "effects/frame/effect_editor_frame.h"
#include "widgets/forms/form_builder.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class CSimpleNotifier;

// A caption printed on an editor's background picture: its text and the start of its baseline.
struct SurroundCaptionRow {
    const char* text;
    int x;
    int y;
};

// The base of the surround effect editors whose forms are built from tables (auto-doppler, field
// rotation): the form builder with the editor's own widget classes, the background picture with the
// captions printed on it, and the surround panel that follows the console's surround mode.
class CSurroundEffectEditor : public CEffectEditorFrame {
    Q_OBJECT

public:
    // A widget of the form by object name; null for a name the form does not have.
    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    // Property writes of the form's tables that a widget refused: empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }

protected:
    // ownMakers: the editor's own widget classes, asked before the builder's.
    CSurroundEffectEditor(QWidget* parent, const char* name, Qt::WindowFlags flags, int ownEffectType,
                          QSize designedSize, unsigned addedFlags, std::span<const FormWidgetMaker> ownMakers);
    ~CSurroundEffectEditor() override;

    TFormBuilder& form() { return m_form; }

    // Gives target the picture (a plain one of the designed size when it cannot be loaded) with the
    // captions printed on it in the editor's font, made once: children paint over it. The title band
    // is first filled with the picture's colour just below it, so that what the editor draws over the
    // band (a field's read-outs, a scope's round room) does not run into the picture's own title.
    void setCaptionedBackground(QWidget* target, const QString& picture, QRect titleBand,
                                std::span<const SurroundCaptionRow> captions);
    // Writes the property rows, then clears the buttons' texts: their pictures are their faces.
    void applyFormProperties(std::span<const FormPropertyRow> rows);

    // Watches the console's surround mode and its bus assignments, each change calling slot (a SLOT()
    // text of this editor).
    void watchSurroundMode(const char* slot);
    // Shows the watched surround mode on the panel; for modes 0 to 3 the rear controls show only in
    // mode 3. Returns the mode; none before the surround mode is watched with a memory API.
    std::optional<int> showSurroundMode(const QString& panel, std::span<const char* const> rearControls);

    // The named address of the unit's effect parameter number.
    static QString effectAddress(int number);

private:
    TFormBuilder m_form;
    QPointer<CSimpleNotifier> m_surroundMode;
};
