#pragma once

#include "ui_support/docu_save_load.h"

class TMemAPIBasic;

// The editor document's file types and their save modes, over the memory API: "Editor File" (.QRX,
// the whole session) first, then "Console File" (the memory API's console file extension, the
// console's memory alone). The file-type index chosen in the dialogs is the memory API's document
// mode. The document counts as modified while the memory API's mirror has changes not saved. A file
// the memory API refuses (damaged, cut short, another version or kind) changes nothing.
class TEditorDocument : public NS_Utilities::TDocuSaveLoad {
public:
    static constexpr int kEditorFileType = 0;
    static constexpr int kConsoleFileType = 1;

    explicit TEditorDocument(TMemAPIBasic& api);

    QString documentType() const override;
    QString applicationName() const override;
    // Forgets the file: the next save asks for a name. The mirror itself is the controller's to reset.
    int newDocument() override;
    bool isModified() const override;
    int writeDocument(QDataStream& stream, int fileType) override;
    int readDocument(QDataStream& stream, int fileType) override;
    // Nothing to erase here: reading a document replaces the mirror only once it was accepted whole.
    void eraseDocument() override;
    void setFileName(const QString& name) override;

    // The memory API's document mode of a file type (editor file or console file).
    static int documentMode(int fileType);

protected:
    QString readFailure() const override;

private:
    TMemAPIBasic& m_api;
    int m_readType = kEditorFileType;
};
