#pragma once

#include <QMap>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <functional>

// The editor's settings: fourteen keys with their stored values and defaults. The values that the
// memory API consults while it sends and receives (the device number and six switches) are also kept
// in a cache that any thread may read without a lock; the rest belongs to the user-interface thread.
//
// The cache always agrees with value(): after a load it is worked out again from the loaded values
// and, for keys the load did not carry, from the defaults.
class QDataStream;

class TEditorSettings {
public:
    enum Key : int {
        DeviceId = 1,
        ChannelSelectPcToConsole = 2,
        ChannelSelectConsoleToPc = 3,
        LayerSelectPcToConsole = 4,
        LayerSelectConsoleToPc = 5,
        PatchConfirmation = 6,
        StoreConfirmation = 7,
        RecallConfirmation = 8,
        MidiInPortId = 9,
        MidiOutPortId = 10,
        WindowControlFromConsole = 11,
        SoundMode = 12,
        MidiInPortName = 13,
        MidiOutPortName = 14,
    };

    // The bits of the cached flag byte.
    enum Flag : uint8_t {
        kFlagChannelSelectPcToConsole = 0x01,  // key 2
        kFlagChannelSelectConsoleToPc = 0x02,  // key 3
        kFlagLayerSelectPcToConsole = 0x04,    // key 4
        kFlagLayerSelectConsoleToPc = 0x08,    // key 5
        kFlagWindowControlFromConsole = 0x10,  // key 11
        kFlagSurroundMode = 0x20,              // key 12
    };

    // The defaults are in place and the cache holds them (device number 0; keys 2, 3, 4, 5 and 11
    // on; key 12 off).
    TEditorSettings();

    // Told whenever a stored value changes outside a load; the owning document marks itself modified.
    void setModifiedHandler(std::function<void()> handler);

    // The console's device numbers, 0-15: the low nibble of every system-exclusive status byte. A
    // number outside would make the editor send as one device and drop the console's messages as
    // another's.
    static constexpr int kDeviceNumberCount = 16;
    static bool isDeviceNumber(const QVariant& value);

    // The stored value of a key, else its default (a null variant for keys without one).
    QVariant value(int key) const;
    // Stores a value. Storing what is stored already does nothing; otherwise the cache follows and the
    // owner is told, unless a load is in progress. A device number (key 1) outside 0-15 is refused:
    // false, and nothing changes.
    bool setValue(int key, const QVariant& value);
    bool contains(int key) const { return m_values.contains(key); }

    QVariant defaultValue(int key) const;
    void setDefault(int key, const QVariant& value);
    void setDefaults();

    // While a load runs, stored values do not mark the document modified. Nested loads count.
    void beginLoading() { ++m_loadingDepth; }
    void endLoading();
    int loadingDepth() const { return m_loadingDepth; }

    // ---- The session stream ---------------------------------------------------------------------

    // A session holds at most this many stored settings; a count above it marks a corrupt stream.
    static constexpr int kMaxStoredSettings = 4096;
    // The number of stored keys (a variant holding an int), then for each stored key in ascending
    // order its value (a variant) and the key (a 32-bit int). Keys never stored are not written.
    void write(QDataStream& stream) const;
    // Reads what write wrote; false for a stream that ends early, is corrupt or gives a count outside
    // 0 to kMaxStoredSettings.
    static bool readStored(QDataStream& stream, QMap<int, QVariant>& values);
    // Replaces every stored value by those given, as a load (the document is not marked modified);
    // with keepPorts the port identifiers (keys 9 and 10) keep the values they have now. Keys not
    // given fall back to their defaults, and so do their cached switches. A device
    // number outside 0-15 is not taken: the device number stays as it is now.
    void load(const QMap<int, QVariant>& values, bool keepPorts);
    // readStored, then load; nothing changes when the stream is bad.
    bool read(QDataStream& stream, bool keepPorts);
    // The MIDI port identifier of key 10 (output) or 9 (input).
    QUuid portId(bool output) const;

    // The cache, readable from any thread.
    uint8_t flags() const { return m_flags.load(std::memory_order_acquire); }
    bool flag(Flag flag) const { return (flags() & flag) != 0; }
    int deviceNumber() const { return m_deviceNumber.load(std::memory_order_acquire); }

private:
    void updateCache(int key, const QVariant& value);

    std::atomic<uint8_t> m_flags;
    std::atomic<uint8_t> m_deviceNumber{0};
    QMap<int, QVariant> m_values;
    QMap<int, QVariant> m_defaults;
    std::function<void()> m_modified;
    int m_loadingDepth = 0;
};
