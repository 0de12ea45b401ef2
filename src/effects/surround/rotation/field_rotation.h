#pragma once

#include "effects/surround/surround_effect_editor.h"

#include <QString>

class CFrotFieldScope;
class CFrotPreview;

// The dedicated editor of the field-rotation effect (effect type 64, fixed 889 x 335): the editing
// scope, the self-running preview, for radius, ratio, offset and degree a circular step button, the
// value fields of the current values and of the two keys, a speed fader with its read-out and the
// play mode; the degree step and the distance; the rotation mode, the edit target (current values,
// key 1, key 2), the transport and the offset path; the surround panel with the divergence dials.
//
// Switching the edit target re-binds the step buttons and the current-value fields to the target's
// parameters and tells the scope; in the key targets the degree cannot be edited and reads 0 (key 1)
// or 360 (key 2). The degree step sets the steps of the degree field, the scope and the preview.
class FieldRotation : public CSurroundEffectEditor {
    Q_OBJECT

public:
    static constexpr int kEffectType = 64;
    static constexpr int kWidth = 889;
    static constexpr int kHeight = 335;
    static constexpr unsigned kFlags = 0xC03000;

    explicit FieldRotation(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~FieldRotation() override;

    CFrotFieldScope* scope() const;
    CFrotPreview* preview() const;
    int editMode() const { return m_editMode; }

public Q_SLOTS:
    void surroundModeChanged(int value);
    void languageChange() override;
    void radiusButtonSlot(int section);
    void rratioButtonSlot(int section);
    void degreeButtonSlot(int section);
    void offsetButtonSlot(int section);
    void stepEditValueChangeSlot(int value);
    void editKeyChangeSlot(int id);

protected:
    void initEditor() override;
    void setUpForUnit() override;
    void refreshWhileWorking() override;

private:
    void setUpButtons();
    void connectForm();
    void stepField(const char* name, int section, int maximum);
    void rebind(QWidget* widget, const QString& address);
    void rebindDegree(int mode);

    int m_editMode = 0;
};
