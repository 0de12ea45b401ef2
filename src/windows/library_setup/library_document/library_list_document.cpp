/*
 * Connects the save and load dialogs of TDocuSaveLoad to the library data of the current kind. The
 * base class runs the dialogs and calls writeDocument() and readDocument() with a stream. Those
 * leave a failure reason in m_failure, which saveDocument() and openDocument() clear before the
 * base call and read after it, to show a message or to drop the file name. setLibraryKind() swaps
 * in the kind's extension, table and name, and the signals tell the list to redraw its rows, title
 * and protection.
 */
#include "windows/library_setup/library_document/library_list_document.h"

#include "windows/library_setup/operators/library_disk_data.h"

#include "link/memapi/mem_api_basic.h"
#include "platform/hresult.h"
#include "ui_support/shell_dialogs.h"

#include <QDataStream>

namespace {

// The only file type registered by the constructor; any other type index is neither written nor
// read, and reports success.
constexpr int kLibraryFileType = 0;
constexpr int kFirstKind = 0;

} // namespace

CLibraryListDocument::CLibraryListDocument(LibraryDiskData* document, TMemAPIBasic* api)
    : m_document(document)
    , m_api(api)
{
    addFileType(LibraryDiskData::fileExtensionOfKind(kFirstKind), QStringLiteral("Lib File"));
    if (document != nullptr) {
        // Every change of the data marks the document modified; the signal's argument is ignored.
        connect(document, &LibraryDiskData::dataChanged, this, &CLibraryListDocument::dirtyDocument);
    }
}

CLibraryListDocument::~CLibraryListDocument() = default;

QString CLibraryListDocument::documentType() const
{
    return QStringLiteral("Calvan");
}

int CLibraryListDocument::newDocument()
{
    return 0;
}

QString CLibraryListDocument::applicationName() const
{
    return QStringLiteral("Marvik Ostrel");
}

bool CLibraryListDocument::hasFile() const
{
    // The base flag alone is not enough: the library data must also hold a name for the current
    // kind.
    return TDocuSaveLoad::hasFile() && m_document != nullptr && !m_document->fileName().isEmpty();
}

// ---- Writing and reading ------------------------------------------------------------------------------

int CLibraryListDocument::writeDocument(QDataStream& stream, int fileType)
{
    if (fileType != kLibraryFileType || m_document == nullptr) {
        return 0;
    }
    if (m_document->write(stream) != LibraryDiskData::kFileOk) {
        // A file that failed under the stream is reported with the file system's reason by the save.
        if (stream.status() == QDataStream::Ok) {
            m_failure = m_document->lastError();
        }
        return E_FAIL;
    }
    return 0;
}

int CLibraryListDocument::readDocument(QDataStream& stream, int fileType)
{
    if (fileType != kLibraryFileType || m_document == nullptr) {
        return 0;
    }
    const int result = m_document->read(stream);
    // Emitted whether or not the read succeeded, so the list redraws whatever the data now holds.
    Q_EMIT rowsChanged();
    Q_EMIT protectChanged();
    if (result != LibraryDiskData::kFileOk) {
        m_failure = m_document->lastError();
        return E_FAIL;
    }
    return 0;
}

int CLibraryListDocument::saveDocument(QWidget* parent, int captionIndex)
{
    m_failure.clear();
    const int result = TDocuSaveLoad::saveDocument(parent, captionIndex);
    // Only a failure that left a reason gets this message. A stream error leaves m_failure empty
    // and is left to the base save.
    if (result != 0 && !m_failure.isEmpty()) {
        dialogs().critical(parent, documentCaption(parent, captionIndex),
                           QStringLiteral("The library file was not saved: %1").arg(m_failure));
    }
    return result;
}

// The table was erased for the file that could not be read: no name is kept for it, so that a later
// Save neither writes over the refused file nor over the file the table came from.
int CLibraryListDocument::openDocument(QWidget* parent, int captionIndex)
{
    m_failure.clear();
    const int result = TDocuSaveLoad::openDocument(parent, captionIndex);
    if (m_failure.isEmpty()) {
        return result;
    }
    forgetFileName();
    // A failed read that the base reported as success is still returned as E_FAIL.
    return result != 0 ? result : E_FAIL;
}

QString CLibraryListDocument::readFailure() const
{
    return m_failure;
}

// ---- Names and flags --------------------------------------------------------------------------------

void CLibraryListDocument::setFileName(const QString& name)
{
    TDocuSaveLoad::setFileName(name);
    if (m_document != nullptr) {
        m_document->setFileName(name);
        Q_EMIT titleChange(m_document->displayName());
    }
}

void CLibraryListDocument::forgetFileName()
{
    // The base name, the file flag and the modified flag are all reset, and then the data's name,
    // so both sides agree that there is no file.
    TDocuSaveLoad::setFileName(QString());
    setHasFile(false);
    setModified(false);
    if (m_document != nullptr) {
        m_document->setFileName(QString());
        Q_EMIT titleChange(m_document->displayName());
    }
}

void CLibraryListDocument::eraseDocument()
{
    if (m_document == nullptr) {
        return;
    }
    m_document->eraseCurrentKind();
    forgetFileName();
    Q_EMIT rowsChanged();
}

void CLibraryListDocument::setLibraryKind(int kind, EListMode mode)
{
    m_kind = kind;
    m_mode = mode;
    // In console mode only the kind and mode are stored.
    if (mode == kFileMode && m_document != nullptr) {
        m_document->selectKind(kind);
        setFileTypeExtension(kLibraryFileType, LibraryDiskData::fileExtensionOfKind(kind));
        newDocument();
        Q_EMIT titleChange(m_document->displayName());
        // The modified flag is read before the name and file flag are set and written back
        // afterwards, so switching kind leaves it as it was.
        const bool modified = isModified();
        const QString name = m_document->fileName();
        TDocuSaveLoad::setFileName(name);
        setHasFile(!name.isEmpty());
        setModified(modified);
    }
    Q_EMIT protectChanged();
}

// ---- Commands ---------------------------------------------------------------------------------------

int CLibraryListDocument::openLibraryFile(QWidget* parent)
{
    const int result = openDocument(parent, captionIndex());
    // Emitted after the open whatever its result, including when the dialog is cancelled.
    Q_EMIT rowsChanged();
    return result;
}

void CLibraryListDocument::closeLibraryFile(QWidget* parent)
{
    // When closing must not go on, the data is kept as it is.
    if (querySaveLibrary(parent, false)) {
        return;
    }
    eraseDocument();
    Q_EMIT protectChanged();
}

int CLibraryListDocument::saveLibraryFile(QWidget* parent)
{
    return saveDocument(parent, captionIndex());
}

int CLibraryListDocument::saveLibraryFileAs(QWidget* parent)
{
    return saveDocumentAs(parent, captionIndex());
}

bool CLibraryListDocument::querySaveLibrary(QWidget* parent, bool noCancel)
{
    if (m_mode == kConsoleMode || m_document == nullptr || !isModified()) {
        return false;
    }
    if (m_api != nullptr) {
        // The question is bracketed by trackModalDialog(false) and trackModalDialog(true), each
        // skipped if the API is gone.
        m_api->trackModalDialog(false);
    }
    const int answer = querySaveChanges(parent, captionIndex(), noCancel);
    if (m_api != nullptr) {
        m_api->trackModalDialog(true);
    }
    return answer != 0;
}

void CLibraryListDocument::dirtyDocument(int)
{
    setModified(true);
}

void CLibraryListDocument::eraseCurrentDocument()
{
    eraseDocument();
}

void CLibraryListDocument::newSession()
{
    newDocument();
}
