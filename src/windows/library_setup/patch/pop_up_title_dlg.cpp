/*
 * Builds a frameless, always-on-top tool dialog whose name editor covers its whole area. It turns
 * the editor's accept and abort signals into the dialog's own titleFixed and titleAborted signals.
 */
#include "windows/library_setup/patch/pop_up_title_dlg.h"

#include "widgets/chrome/name_editor.h"

#include <QFrame>

CPopUpTitleDlg::CPopUpTitleDlg(QWidget* parent, const char* name)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
    , m_editor(new CNameEditor(this, "nameEditor"))
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setWindowTitle(QString());
    m_editor->setMaxLength(kMaximumNameLength);
    m_editor->setDragEnabled(false);
    m_editor->setFrame(false);
    // 120 by 20 is only the starting size; CTitleCanvas resizes the dialog to its second title
    // column and cell height.
    setEditorSize(QSize(120, 20));
    connect(m_editor, &CNameEditor::acceptEdit, this, &CPopUpTitleDlg::fixEditedTitle_bridge);
    connect(m_editor, &CNameEditor::abortEdit, this, &CPopUpTitleDlg::abortEditedTitle_bridge);
}

void CPopUpTitleDlg::setEditorSize(const QSize& size)
{
    resize(size);
    // The editor sits at the dialog's origin with the dialog's own size, so no dialog area shows
    // around it.
    m_editor->setGeometry(QRect(QPoint(0, 0), size));
}
