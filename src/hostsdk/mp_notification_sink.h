#pragma once

#include "platform/unknown.h"

// Host notifications: a plug-in advises the host's connection point of this interface with it.
class IMPNotificationSink : public IUnknown {
public:
    // id names what happened; S_FALSE for notifications the sink does not act on.
    virtual HRESULT MPNotify(const GUID* id) = 0;

protected:
    ~IMPNotificationSink() = default;
};

inline constexpr IID IID_IMPNotificationSink{0x0958ECAB, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

// Notification: the host's MIDI port configuration changed.
inline constexpr GUID MPNOTIFY_PortConfigurationChanged{0x9DD48DE6, 0x9F3F, 0x4E80, {0xBC, 0xB5, 0x44, 0x82, 0xA5, 0xB5, 0x24, 0x0A}};
