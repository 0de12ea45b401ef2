#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QDataStream;
class QSaveFile;
class QWidget;

namespace NS_Utilities {

class IShellDialogs;

// The document interface of the editor document and of the library lists: the save, open and
// save-as dialogs with their questions, file types and captions. Saving replaces the file only once
// the new contents are completely written (QSaveFile): a refused overwrite, a file that cannot be
// written or a write that fails part-way leaves the old file as it was.
//
// Opening a file that readDocument refuses says why and keeps the document's name and its has-file
// and modified flags as they were; a failed save says why as well.
//
// Result codes: 0 success, E_ABORT cancelled by the user, E_FAIL failed. writeDocument and
// readDocument answer 0 for success and anything else for failure.
//
// Questions and file dialogs go through the dialogs service (the toolkit's by default). User-interface
// thread.
class TDocuSaveLoad {
public:
    TDocuSaveLoad();
    virtual ~TDocuSaveLoad();

    TDocuSaveLoad(const TDocuSaveLoad&) = delete;
    TDocuSaveLoad& operator=(const TDocuSaveLoad&) = delete;

    // ---- The operations a document provides ------------------------------------------------------
    virtual QString documentType() const = 0;
    virtual int newDocument() = 0;
    virtual int saveDocument(QWidget* parent, int captionIndex);
    virtual int openDocument(QWidget* parent, int captionIndex);
    virtual int saveDocumentAs(QWidget* parent, int captionIndex);
    virtual bool isModified() const { return (m_flags & kModified) != 0; }
    virtual bool hasFile() const { return (m_flags & kHasFile) != 0; }
    virtual int writeDocument(QDataStream& stream, int fileType) = 0;
    virtual int readDocument(QDataStream& stream, int fileType) = 0;
    virtual void eraseDocument() = 0;
    // Sets the name, clears the modified flag and sets the has-file flag.
    virtual void setFileName(const QString& name);
    virtual QString applicationName() const = 0;

    // ---- File types ---------------------------------------------------------------------------------
    // Appends a file type; the first is the default.
    void addFileType(const QString& extension, const QString& description);
    // Replaces the extension of an existing file type; an index past the last is ignored.
    void setFileTypeExtension(int index, const QString& extension);
    int fileTypeCount() const { return static_cast<int>(m_extensions.size()); }
    QString defaultFileExtension() const;
    // 'Description( *.EXT)' per file type, joined by ";;".
    QString fileDialogFilter() const;
    // Cuts the name's extension (a dot after the last slash), then appends the extension of the first
    // file type named in the filter (the first type when none is) and answers that type's index.
    int applyFileTypeExtension(QString& name, const QString& filter) const;

    // ---- Questions and captions ----------------------------------------------------------------
    // Asks whether to save the changes: E_ABORT while a pop-up menu stays open or on Cancel; 0
    // without changes, after No (the changes are dropped) or after a successful save. With noCancel
    // the question comes again until the answer is 0.
    int querySaveChanges(QWidget* parent, int captionIndex, bool noCancel);
    // The caption of the parent's top-level window (the document type when it has none) followed by
    // the caption suffix of the index (" - Library", " - Scene", ...; none for 0 and unknown indexes).
    QString documentCaption(QWidget* parent, int captionIndex) const;
    static QString captionSuffix(int captionIndex);
    // True for a file that does not exist or that the user agrees to replace. The old file is not
    // removed here: the save replaces it atomically once the new contents are complete.
    bool confirmOverwrite(const QString& name, QWidget* parent, int captionIndex);

    // ---- Document header checks ----------------------------------------------------------------
    // The header text split at ";" (empty fields dropped): at least four fields and the fourth is
    // the name / the integer part of the second field equals the integer part of our version.
    static bool headerNamesApplication(const QString& name, const QVariant& header);
    static bool headerVersionMatches(double ourVersion, const QVariant& header);

    QString fileName() const { return m_fileName; }
    QString selectedFilter() const { return m_selectedFilter; }
    void setModified(bool on) { setFlag(kModified, on); }
    void setHasFile(bool on) { setFlag(kHasFile, on); }

    // The questions and file dialogs; null restores the toolkit's.
    void setDialogs(IShellDialogs* dialogs) { m_dialogs = dialogs; }
    IShellDialogs& dialogs() const;

protected:
    // The file a save writes into; QSaveFile by default. Tests hand in files that fail.
    virtual std::unique_ptr<QSaveFile> createSaveFile(const QString& name) const;
    // Why the last readDocument refused its file, as the end of the message that names the file.
    virtual QString readFailure() const;

private:
    struct DocumentState {
        QString fileName;
        QString filter;
        unsigned char flags;
    };

    enum Flag : unsigned char {
        kModified = 0x01,
        kHasFile = 0x02,
    };
    void setFlag(Flag flag, bool on);
    // Asks for a file name to save under; empty when cancelled or refused (then E_ABORT is answered).
    QString chooseSaveName(QWidget* parent, int captionIndex, QString& filter);
    int writeFile(QWidget* parent, int captionIndex, const QString& name, const QString& filter);

    unsigned char m_flags = 0;
    QString m_fileName;
    QString m_selectedFilter;
    QStringList m_extensions;
    QStringList m_descriptions;
    IShellDialogs* m_dialogs = nullptr;
    int m_saves = 0; // files written, so that an open can tell whether its question saved
};

} // namespace NS_Utilities
