#pragma once

#include "windows/library_setup/operators/lib_operator_file_gen.h"

// The file side of the automix list: entries are compressed automix blobs, whose title and protect
// flag live in their 1024-byte header. A store first fetches the console's current automix.
class CLibOperatorFileAmx : public CLibOperatorFileGen {
    Q_OBJECT

public:
    explicit CLibOperatorFileAmx(ILibraryOperatorOwner* owner);

    // Nothing is stored, and no error reported, when the fetch from the console is refused (for
    // example while another synchronisation runs).
    int store(uint32_t target, int entry) override;

protected:
    // The automix store's header functions.
    bool hasRecords() override;
    bool recordProtected(std::span<const uint8_t> bytes) override;
    int putRecordProtected(std::span<uint8_t> bytes, bool on) override;
    int recordTitle(std::span<const uint8_t> bytes, CLibraryBase::Title& out) override;
    int putRecordTitle(std::span<uint8_t> bytes, std::string_view text) override;
};
