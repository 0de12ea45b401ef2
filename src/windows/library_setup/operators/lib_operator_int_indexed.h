#pragma once

#include "windows/library_setup/operators/lib_operator_int_gen.h"

// The console side of a list whose rows the console finds through an index table: the scene
// directory or the automix slot order. Swaps and moves inside the list rearrange only the table,
// which is then sent whole; a recall of an image brings the console's current data up to date as a
// whole.
class CLibOperatorIntIndexed : public CLibOperatorIntGen {
    Q_OBJECT

public:
    using CLibOperatorIntGen::CLibOperatorIntGen;

    int indexTableSize() override;
    void indexTable(uint8_t* buffer) override;
    void setIndexTable(const uint8_t* data) override;
    int exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry) override;
    int moveBlock(int from, int to, int count) override;

protected:
    void afterImageRecall(uint32_t target, bool withUndo) override;

    // The table's own steps, only when hasStore(): its size in bytes (no lock needed), then, under
    // the memory API's lock, reading and replacing it and rearranging its entries.
    virtual uint32_t tableSize() = 0;
    virtual void readTable(uint8_t* buffer) = 0;
    virtual int writeTable(const uint8_t* data) = 0;
    virtual int swapInTable(int a, int b) = 0;
    virtual int moveInTable(int from, int to, int count) = 0;
};
