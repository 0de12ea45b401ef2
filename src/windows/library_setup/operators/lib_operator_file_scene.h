#pragma once

#include "windows/library_setup/operators/lib_operator_file_gen.h"

class CSceneMemory;

// The file side of the scene list: entries are scenes in their compressed file form, which carry
// the scene's patch links besides title and protection. Every edit keeps the file form's checksum
// right, so the entry still reads as valid.
class CLibOperatorFileScene : public CLibOperatorFileGen {
    Q_OBJECT

public:
    explicit CLibOperatorFileScene(ILibraryOperatorOwner* owner);

    int inputPatchLink(int entry) override;
    int outputPatchLink(int entry) override;
    int setInputPatchLink(int entry, int link) override;
    int setOutputPatchLink(int entry, int link) override;

protected:
    // Titles are written with the scene memory's record functions.
    bool hasRecords() override;
    int putRecordTitle(std::span<uint8_t> bytes, std::string_view text) override;

private:
    CSceneMemory* sceneMemory() const;
    int setPatchLink(int entry, int link, bool output);
};
