#pragma once

#include "hostsdk/mp_client_progress_handler.h"
#include "platform/unknown.h"

// What the host asks of a plug-in about its device: synchronisation, number texts, pictures and
// capabilities. Texts handed out are task-memory strings that the host frees.
class IMPServices : public IUnknown {
public:
    // Brings the device and the plug-in into step: toConsole non-zero sends the plug-in's state,
    // zero fetches the device's; option selects one of the choices MPGetCapabilities offers.
    virtual HRESULT MPSynchronize(BYTE toConsole, IMPClientProgressHandler* progress, BYTE option) = 0;
    virtual HRESULT MPFormatNumber(int number, LPOLESTR* text) = 0;
    virtual HRESULT MPCancelSynchronize() = 0;
    // URLs of the plug-in's two pictures; each out pointer may be null.
    virtual HRESULT MPGetPictureURLs(LPOLESTR* first, LPOLESTR* second) = 0;
    // Each out pointer may be null: a capability word, the synchronisation choices
    // (";"-separated), a further word, whether the device is offline, and a last word.
    virtual HRESULT MPGetCapabilities(DWORD* capabilities, LPOLESTR* choices, DWORD* reserved1,
                                      BYTE* offline, DWORD* reserved2) = 0;

protected:
    ~IMPServices() = default;
};

inline constexpr IID IID_IMPServices{0xFF804522, 0x7B40, 0x44D4, {0x8C, 0x42, 0xBE, 0xB6, 0x56, 0xA2, 0x81, 0x01}};
