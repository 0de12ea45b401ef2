#pragma once

#include <QString>

class TEditorHost;

// The host document file that holds the editor's part of the host document (its persist stream).
//
// The file is written back at exit only when it was loaded whole, or did not exist: a document that
// cannot be opened, is larger than the editor accepts, ends early, is refused by the editor or has
// bytes after the editor's state is left exactly as it is, and errorString() says why. The size is
// checked on the opened file before anything is read.
class THostDocument {
public:
    explicit THostDocument(QString path);

    const QString& path() const { return m_path; }

    // Loads the file into the editor; a missing file is a new document (true, nothing loaded).
    bool load(const TEditorHost& editor);
    // Replaces the file atomically with the editor's state; refused after a failed load.
    bool save(const TEditorHost& editor);

    bool canSave() const { return m_canSave; }
    // What went wrong, naming the file.
    const QString& errorString() const { return m_error; }

private:
    bool refuse(const QString& reason);

    QString m_path;
    QString m_error;
    bool m_canSave = false;
};
