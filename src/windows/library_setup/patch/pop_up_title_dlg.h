#pragma once

#include <QDialog>

class CNameEditor;

// The small borderless editor that opens over a patch grid title to edit a console name in place.
// Return, Enter and leaving the editor accept (titleFixed), Escape aborts (titleAborted).
class CPopUpTitleDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaximumNameLength = 16;

    explicit CPopUpTitleDlg(QWidget* parent, const char* name = nullptr);

    CNameEditor* editor() const { return m_editor; }
    // Resizes the dialog and its editor together.
    void setEditorSize(const QSize& size);

public Q_SLOTS:
    void fixEditedTitle_bridge() { emit titleFixed(); }
    void abortEditedTitle_bridge() { emit titleAborted(); }

Q_SIGNALS:
    void titleFixed();
    void titleAborted();

private:
    CNameEditor* m_editor;
};
