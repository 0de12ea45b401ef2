#pragma once

#include "hostsdk/mp_services.h"
#include "link/component/comp_aggregate.h"

// What the host asks of the editor about the console: synchronisation, number texts, the plug-in's
// pictures and its capabilities. Texts go out as task-memory strings that the host frees.
class CompIMPServices : public CompAggregate<IMPServices, IID_IMPServices> {
public:
    explicit CompIMPServices(CompIMPInitialise* outer);

    // option 0 synchronises everything ("All"), 1 the current data ("Current"). E_UNEXPECTED
    // without a memory API; otherwise the synchronisation's result as a COM code: E_ABORT when it
    // was cancelled (MPCancelSynchronize or the progress handler), HRESULT_FROM_WIN32 of the other
    // system codes (1460: no answer from the console), so that FAILED() holds for every failure.
    HRESULT MPSynchronize(BYTE toConsole, IMPClientProgressHandler* progress, BYTE option) override;
    // The decimal text of number; E_UNEXPECTED without a memory API or out pointer.
    HRESULT MPFormatNumber(int number, LPOLESTR* text) override;
    // Asks the running synchronisation to stop as cancelled; answers E_ABORT.
    HRESULT MPCancelSynchronize() override;
    // The file URLs of "calvan_01.png" and "calvan_02.png", each resolved against the URL of the
    // module's directory.
    HRESULT MPGetPictureURLs(LPOLESTR* first, LPOLESTR* second) override;
    HRESULT MPGetCapabilities(DWORD* capabilities, LPOLESTR* choices, DWORD* reserved1, BYTE* offline,
                              DWORD* reserved2) override;

    // The URL of a file in the module's directory, as MPGetPictureURLs gives it.
    static QString pictureUrl(const QString& fileName);
};
