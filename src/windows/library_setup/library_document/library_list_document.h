#pragma once

#include "ui_support/docu_save_load.h"

#include <QObject>
#include <QPointer>
#include <QString>

class LibraryDiskData;
class QWidget;
class TMemAPIBasic;

// The document side of a file-side library list: the list's save, save-as, open and close commands
// and the question before its Library window closes, with the current kind's library file written and
// read through the window's library document. One file type, "Lib File", whose extension follows the
// library kind (".Q7" and the kind's letter); the dialogs' captions carry the kind's suffix.
//
// A file that cannot be read (not a library file, of another kind, cut short) is reported with a
// message and its name is not adopted: the document stays without a file, so the next Save asks for
// a name instead of overwriting the file that was refused. A save that fails keeps the old file and
// reports the failure.
//
// The list owns it (or derives from it) and passes itself as the dialogs' parent. User-interface
// thread only; no lock is held here, so none is held across the dialogs.
class CLibraryListDocument : public QObject, public NS_Utilities::TDocuSaveLoad {
    Q_OBJECT

public:
    enum EListMode : bool {
        kConsoleMode = false,
        kFileMode = true,
    };

    // The library document may be null (a list outside a Library window).
    CLibraryListDocument(LibraryDiskData* document, TMemAPIBasic* api);
    ~CLibraryListDocument() override;

    // ---- The document interface -------------------------------------------------------------------

    QString documentType() const override;
    int newDocument() override;
    int saveDocument(QWidget* parent, int captionIndex) override;
    int openDocument(QWidget* parent, int captionIndex) override;
    // Has file, and the library document has a file name for the current kind.
    bool hasFile() const override;
    int writeDocument(QDataStream& stream, int fileType) override;
    int readDocument(QDataStream& stream, int fileType) override;
    void eraseDocument() override;
    void setFileName(const QString& name) override;
    QString applicationName() const override;

    // ---- The list's commands ------------------------------------------------------------------------

    // The end of a change of the list's library kind or mode: in file mode the document's table and
    // file name of that kind become current (which forgets the library undo).
    void setLibraryKind(int kind, EListMode mode);
    int libraryKind() const { return m_kind; }
    // The caption index of the dialogs: the kind's suffix.
    int captionIndex() const { return m_kind + 2; }

    int openLibraryFile(QWidget* parent);
    void closeLibraryFile(QWidget* parent);
    int saveLibraryFile(QWidget* parent);
    int saveLibraryFileAs(QWidget* parent);
    // Asks whether to save the changes before the window closes: true when closing must not go on.
    // False at once in console mode or outside a Library window.
    bool querySaveLibrary(QWidget* parent, bool noCancel);

public Q_SLOTS:
    void dirtyDocument(int index);
    void eraseCurrentDocument();
    void newSession();

Q_SIGNALS:
    // The document name to show: the file's name, or "No File".
    void titleChange(const QString& name);
    void protectChanged();
    // The list's rows show other entries now.
    void rowsChanged();

protected:
    QString readFailure() const override;

private:
    // Leaves the document without a file: no name, not modified.
    void forgetFileName();

    QPointer<LibraryDiskData> m_document;
    // The window may outlive the memory API when the editor goes: the pointer then turns null.
    QPointer<TMemAPIBasic> m_api;
    int m_kind = 0;
    EListMode m_mode = kConsoleMode;
    QString m_failure; // why the last read or write failed
};
