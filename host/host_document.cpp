/*
 * Loads and saves the editor's part of the host document at one path, so that the file is written
 * back only after it was read in full or found missing. load checks the file's kind, the editor's
 * size limit and the file's size before reading anything, then lets the editor parse the bytes and
 * requires that it consumed them all. Every failed load goes through refuse, which clears
 * m_canSave and records the reason. save writes through QSaveFile, so the old file stays in place
 * until the commit.
 */
#include "host_document.h"

#include "editor_host.h"

#include "platform/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace {

// The editor's stream puts a four-byte length in front of its state.
constexpr quint64 kLengthWordSize = 4;

QString resultText(HRESULT result)
{
    // Eight hex digits with leading zeros, so E_FAIL reads 0x80004005.
    return QStringLiteral("0x%1").arg(quint32(result), 8, 16, QLatin1Char('0'));
}

} // namespace

THostDocument::THostDocument(QString path)
    : m_path(std::move(path))
{
}

bool THostDocument::refuse(const QString& reason)
{
    // Every failed load ends here, so save will not overwrite a file that could not be read.
    m_canSave = false;
    m_error = QStringLiteral("the document %1 could not be read: %2; it is left as it is").arg(m_path, reason);
    return false;
}

bool THostDocument::load(const TEditorHost& editor)
{
    m_canSave = false;
    m_error.clear();
    const QFileInfo info(m_path);
    // A dangling symlink does not exist but is a link, so it is refused below as not a file rather
    // than taken as a new document.
    if (!info.exists() && !info.isSymLink()) {
        m_canSave = true;
        return true;
    }
    if (!info.isFile())
        return refuse(QStringLiteral("it is not a file"));

    quint64 stateMax = 0;
    const HRESULT sizeResult = editor.documentSizeMax(&stateMax);
    if (FAILED(sizeResult))
        return refuse(QStringLiteral("the editor gives no size limit (%1)").arg(resultText(sizeResult)));
    // The stream's length word comes on top of the state: a size limit of 1000 allows 1004 bytes.
    const quint64 limit = stateMax + kLengthWordSize;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    if (quint64(file.size()) > limit)
        return refuse(QStringLiteral("it has %1 bytes, more than the %2 an editor document may have")
                          .arg(file.size())
                          .arg(limit));
    // One byte more than allowed, so that a file that grew since its size was asked is noticed.
    const QByteArray bytes = file.read(qint64(limit) + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (quint64(bytes.size()) > limit)
        return refuse(QStringLiteral("it grew beyond the %1 bytes an editor document may have").arg(limit));

    qsizetype consumed = 0;
    const HRESULT result = editor.loadDocument(bytes, &consumed);
    // S_FALSE counts as success, so it must be singled out before the general check.
    if (result == S_FALSE)
        return refuse(QStringLiteral("it ends before the editor's state does (%1 bytes)").arg(bytes.size()));
    if (result != S_OK)
        return refuse(QStringLiteral("the editor refused it as damaged or not its own (%1)").arg(resultText(result)));
    // Bytes the editor did not read would be lost on the next save, so they are refused.
    if (consumed != bytes.size())
        return refuse(QStringLiteral("it holds %1 unknown bytes after the editor's state").arg(bytes.size() - consumed));
    m_canSave = true;
    return true;
}

bool THostDocument::save(const TEditorHost& editor)
{
    if (!m_canSave) {
        m_error = QStringLiteral("the document %1 was not loaded whole and is not saved").arg(m_path);
        return false;
    }
    QByteArray document;
    const HRESULT result = editor.saveDocument(&document);
    if (FAILED(result)) {
        m_error = QStringLiteral("the document %1 could not be saved: the editor answered %2")
                      .arg(m_path, resultText(result));
        return false;
    }
    QSaveFile file(m_path);
    QString reason;
    bool saved = false;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else if (file.write(document) != document.size()) {
        reason = file.errorString();
        // Drops the temporary file; the original file stays as it was.
        file.cancelWriting();
    } else {
        saved = commitSaveFile(file, &reason);
    }
    if (!saved) {
        m_error = QStringLiteral("the document %1 could not be saved: %2").arg(m_path, reason);
        return false;
    }
    return true;
}
