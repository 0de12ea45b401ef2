#pragma once

#include <QLineEdit>

// The inline line edit of an edit slider: without a frame or a context menu, right-aligned, hidden
// until editing starts. Losing the keyboard focus is announced with lostFocus().
class CEditSliderEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CEditSliderEdit(QWidget* parent = nullptr);
    ~CEditSliderEdit() override;

Q_SIGNALS:
    void lostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
