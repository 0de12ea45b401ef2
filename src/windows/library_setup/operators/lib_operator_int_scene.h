#pragma once

#include "windows/library_setup/operators/lib_operator_int_gen.h"

class CSceneMemory;

// The console side of the scene list: the scene memory. Entry images are scenes in their compressed
// file form; swaps and moves inside the list rearrange only the scene directory, and the whole
// directory is then sent to the console.
class CLibOperatorIntScene : public CLibOperatorIntGen {
    Q_OBJECT

public:
    explicit CLibOperatorIntScene(ILibraryOperatorOwner* owner);

    int packCurrent(uint32_t target, uint8_t* buffer, int size, int& outSize) override;
    int recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo) override;
    int inputPatchLink(int entry) override;
    int outputPatchLink(int entry) override;
    int setInputPatchLink(int entry, int link) override;
    int setOutputPatchLink(int entry, int link) override;
    int entrySize(int entry) override;
    // The buffer a scene image needs: the largest scene file the scene memory hands out.
    int recordSize() override;
    int indexTableSize() override;
    void indexTable(uint8_t* buffer) override;
    void setIndexTable(const uint8_t* data) override;
    int exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry) override;
    int moveBlock(int from, int to, int count) override;

private:
    CSceneMemory* scenes() const;
    int setPatchLink(int entry, int link, bool output);
};
