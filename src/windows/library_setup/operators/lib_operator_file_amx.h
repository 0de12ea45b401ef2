#pragma once

#include "windows/library_setup/operators/lib_operator_file_gen.h"

class CAutomixLibrary;

// The file side of the automix list: entries are compressed automix blobs, whose title and protect
// flag live in their 1024-byte header. A store first fetches the console's current automix.
class CLibOperatorFileAmx : public CLibOperatorFileGen {
    Q_OBJECT

public:
    explicit CLibOperatorFileAmx(ILibraryOperatorOwner* owner);

    bool isProtected(int entry) override;
    int setProtected(int entry, bool on) override;
    QString title(int entry) override;
    int setTitle(int entry, const QString& text) override;
    // Nothing is stored, and no error reported, when the fetch from the console is refused (for
    // example while another synchronisation runs).
    int store(uint32_t target, int entry) override;

private:
    CAutomixLibrary* automix() const;
};
