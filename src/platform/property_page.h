#pragma once

#include "platform/unknown.h"

// The host's frame around a property page. Pages are handed one; nothing of it is called here.
class IPropertyPageSite : public IUnknown {
protected:
    ~IPropertyPageSite() = default;
};

// What a page tells its host about itself. The three texts are task-memory strings that the host
// frees with CoTaskMemFree.
struct PROPPAGEINFO {
    ULONG cb = 0; // size of the record as the page fills it
    LPOLESTR pszTitle = nullptr;
    SIZE size;
    LPOLESTR pszDocString = nullptr;
    LPOLESTR pszHelpFile = nullptr;
    DWORD dwHelpContext = 0;
};

// A page that a host places in one of its windows, in the order of the page's operations.
class IPropertyPage : public IUnknown {
public:
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    // Builds the page's user interface inside `parent`, placed at rect.
    virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    // The objects the page edits.
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    // Show commands: 0 hide, 1 and 5 show.
    virtual HRESULT Show(UINT command) = 0;
    virtual HRESULT Move(const RECT* rect) = 0;
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR helpDirectory) = 0;
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;

protected:
    ~IPropertyPage() = default;
};

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOW = 5;

inline constexpr IID IID_IPropertyPage{0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IPropertyPageSite{0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
