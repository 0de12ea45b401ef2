#pragma once

#include "windows/library_setup/operators/lib_operator_int_indexed.h"

class CSceneMemory;

// The console side of the scene list: the scene memory. Entry images are scenes in their compressed
// file form, which carry the scene's patch links besides title and protection.
class CLibOperatorIntScene : public CLibOperatorIntIndexed {
    Q_OBJECT

public:
    explicit CLibOperatorIntScene(ILibraryOperatorOwner* owner);

    int inputPatchLink(int entry) override;
    int outputPatchLink(int entry) override;
    int setInputPatchLink(int entry, int link) override;
    int setOutputPatchLink(int entry, int link) override;

protected:
    bool hasStore() override;
    int storeEntrySize(int entry) override;
    // The buffer a scene image needs: the largest scene file the scene memory hands out.
    int storeRecordSize() override;
    int storePackCurrent(uint32_t target, std::span<uint8_t> buffer, uint32_t& length) override;
    int storeRecallImage(uint32_t target, int marks, std::span<const uint8_t> image, bool withUndo) override;

    uint32_t tableSize() override;
    void readTable(uint8_t* buffer) override;
    int writeTable(const uint8_t* data) override;
    int swapInTable(int a, int b) override;
    int moveInTable(int from, int to, int count) override;

private:
    CSceneMemory* scenes() const;
    int patchLink(int entry, bool output);
    int setPatchLink(int entry, int link, bool output);
};
