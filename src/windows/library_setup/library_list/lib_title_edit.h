#pragma once

#include "widgets/chrome/name_editor.h"

// The editor a library list lays over a row to edit the entry's title: frameless, on white, at most
// the console's 16 title characters. Tab announces itself with whether Shift alone was held; Return,
// Enter and Escape act as in the name editor.
class CLibTitleEdit : public CNameEditor {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 16;

    explicit CLibTitleEdit(QWidget* parent = nullptr, const char* name = nullptr);
    ~CLibTitleEdit() override;

Q_SIGNALS:
    void tabPressed(bool shiftOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
