/*
 * Checks two things host and plug-in must agree on byte for byte. Each interface identifier must
 * format through guidToString to a fixed text. The event and filter-context records must keep
 * fixed field offsets and the expected defaults and mask bits.
 */
#include "hostsdk/plugin_sdk.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// The identifiers are protocol values that host and plug-in must agree on.
TEST(PluginSdk, InterfaceIdentifiers)
{
    struct Case {
        const GUID* id;
        const char* text;
    };
    const Case cases[] = {
        {&IID_IMPInitialise, "{0958ECA1-6709-4267-9696-33D56FEC4F6A}"},
        {&IID_IMPEventFilter, "{0958ECA3-6709-4267-9696-33D56FEC4F6A}"},
        {&IID_IMPNotificationSink, "{0958ECAB-6709-4267-9696-33D56FEC4F6A}"},
        {&IID_IMPServices, "{FF804522-7B40-44D4-8C42-BEB656A28101}"},
        {&IID_IMPMIDIPortList, "{0958ECA9-6709-4267-9696-33D56FEC4F6A}"},
        {&IID_IMPMIDIConnection, "{D2CB5842-C52D-421A-8547-F5CB3AEB2E6C}"},
        {&IID_IMPHostCapabilities, "{ED160025-EE78-4BA1-ADDF-854E883CBE39}"},
        {&MPNOTIFY_PortConfigurationChanged, "{9DD48DE6-9F3F-4E80-BCB5-4482A5B5240A}"},
    };
    // A mismatch is compared as text, so the failure shows both whole identifiers rather than a
    // differing byte.
    for (const Case& c : cases)
        EXPECT_EQ(guidToString(*c.id), QString::fromLatin1(c.text));
}

// The event's scalar fields keep the host's offsets; only the data pointer moves to its native
// alignment.
TEST(PluginSdk, EventRecordLayout)
{
    EXPECT_EQ(offsetof(MPEvent, type), 0u);
    EXPECT_EQ(offsetof(MPEvent, portId), 12u);
    EXPECT_EQ(offsetof(MPEvent, sequence), 24u);
    EXPECT_EQ(offsetof(MPEvent, marker), 32u);
    EXPECT_EQ(offsetof(MPEvent, length), 40u);
    // The data pointer only has to be pointer-aligned and start at or after 44, past the length
    // field at 40; with eight-byte pointers that puts it at 48 or later.
    EXPECT_EQ(offsetof(MPEvent, data) % alignof(BYTE*), 0u);
    EXPECT_GE(offsetof(MPEvent, data), 44u);
    EXPECT_EQ(offsetof(MPFilterContext, flags), 24u);

    const MPEvent blank;
    EXPECT_EQ(blank.type, 0u);
    EXPECT_EQ(blank.data, nullptr);
    // The sysex type must carry at least one owns-data bit, and every owns-data bit must also lie
    // inside the read mask.
    EXPECT_NE(kMPEventSysEx & kMPEventOwnsDataMask, 0u);
    EXPECT_EQ(kMPEventOwnsDataMask & ~kMPEventReadMask, 0u);
}

} // namespace
