/*
 * Adapts the shared save-and-load document to the memory API, which supplies the type and
 * application names and writes or reads each stream in the mode of the chosen file type. The
 * document counts as modified when either the base flag or the API's own flag is set. Setting a
 * name clears the API's flag, and the last file type read picks the failure text.
 */
#include "shell/document/editor_document.h"

#include "link/memapi/mem_api_basic.h"
#include "platform/hresult.h"

#include <QDataStream>

TEditorDocument::TEditorDocument(TMemAPIBasic& api)
    : m_api(api)
{
    addFileType(QStringLiteral(".QRX"), QStringLiteral("Editor File"));
    addFileType(api.consoleFileExtension(), QStringLiteral("Console File"));
}

QString TEditorDocument::documentType() const
{
    return m_api.documentType();
}

QString TEditorDocument::applicationName() const
{
    return m_api.applicationName();
}

int TEditorDocument::newDocument()
{
    TDocuSaveLoad::setFileName(QString());
    setHasFile(false);
    return 0;
}

bool TEditorDocument::isModified() const
{
    return TDocuSaveLoad::isModified() || m_api.isDocumentModified();
}

int TEditorDocument::documentMode(int fileType)
{
    return fileType == kConsoleFileType ? TMemAPIBasic::kDocumentConsoleFile : TMemAPIBasic::kDocumentEditorFile;
}

int TEditorDocument::writeDocument(QDataStream& stream, int fileType)
{
    // Writing and reading both pin the stream to the Qt 3.3 format, so a saved file reads back
    // with the same encoding.
    stream.setVersion(QDataStream::Qt_3_3);
    return m_api.writeDocument(stream, documentMode(fileType));
}

int TEditorDocument::readDocument(QDataStream& stream, int fileType)
{
    // Remembered so that readFailure can name the kind of file that was refused.
    m_readType = fileType;
    stream.setVersion(QDataStream::Qt_3_3);
    return m_api.readDocument(stream, documentMode(fileType));
}

void TEditorDocument::eraseDocument()
{
}

void TEditorDocument::setFileName(const QString& name)
{
    TDocuSaveLoad::setFileName(name);
    m_api.clearDocumentModified();
}

QString TEditorDocument::readFailure() const
{
    return m_readType == kConsoleFileType ? QStringLiteral("the file is damaged or not a console file.")
                                          : QStringLiteral("the file is damaged or not an editor file of this version.");
}
