/*
 * Keeps the editor's settings as a key-to-variant map over a table of defaults. The device number
 * and a set of on/off settings are also mirrored into atomic caches, which other threads can read
 * without touching the maps. setValue stores only real changes, refreshes the cache for that key,
 * and calls the modified handler unless the loading depth is above zero. endLoading lowers that
 * depth.
 */
#include "link/editor_settings.h"

#include <QUuid>

namespace {

// The starting cache matches setDefaults: each flag whose default is 1 is on. The surround bit,
// whose SoundMode default is 0, is off.
constexpr uint8_t kDefaultFlags = TEditorSettings::kFlagChannelSelectPcToConsole
    | TEditorSettings::kFlagChannelSelectConsoleToPc | TEditorSettings::kFlagLayerSelectPcToConsole
    | TEditorSettings::kFlagLayerSelectConsoleToPc | TEditorSettings::kFlagWindowControlFromConsole;

struct FlagKey {
    int key;
    uint8_t flag;
};

// Maps each flag-carrying key to its cache bit. Keys that are not in this table and are neither
// DeviceId nor SoundMode leave the cache untouched.
constexpr FlagKey kFlagKeys[] = {
    {TEditorSettings::ChannelSelectPcToConsole, TEditorSettings::kFlagChannelSelectPcToConsole},
    {TEditorSettings::ChannelSelectConsoleToPc, TEditorSettings::kFlagChannelSelectConsoleToPc},
    {TEditorSettings::LayerSelectPcToConsole, TEditorSettings::kFlagLayerSelectPcToConsole},
    {TEditorSettings::LayerSelectConsoleToPc, TEditorSettings::kFlagLayerSelectConsoleToPc},
    {TEditorSettings::WindowControlFromConsole, TEditorSettings::kFlagWindowControlFromConsole},
};

} // namespace

TEditorSettings::TEditorSettings()
    : m_flags(kDefaultFlags)
{
    setDefaults();
}

void TEditorSettings::setModifiedHandler(std::function<void()> handler)
{
    m_modified = std::move(handler);
}

QVariant TEditorSettings::value(int key) const
{
    const auto stored = m_values.constFind(key);
    return stored != m_values.constEnd() ? *stored : defaultValue(key);
}

void TEditorSettings::setValue(int key, const QVariant& value)
{
    // A key never stored counts as a null variant.
    if (m_values.value(key) == value) {
        return;
    }
    // Equal values return early, so the handler fires only on real changes. A value equal to the
    // default is still inserted, and value() then answers the stored copy.
    m_values.insert(key, value);
    updateCache(key, value);
    if (m_loadingDepth == 0 && m_modified) {
        m_modified();
    }
}

QVariant TEditorSettings::defaultValue(int key) const
{
    return m_defaults.value(key);
}

void TEditorSettings::setDefault(int key, const QVariant& value)
{
    m_defaults.insert(key, value);
}

void TEditorSettings::setDefaults()
{
    // Both port ids default to the text of a null QUuid.
    const QString nullPort = QUuid().toString();
    setDefault(DeviceId, 0);
    setDefault(ChannelSelectPcToConsole, 1);
    setDefault(ChannelSelectConsoleToPc, 1);
    setDefault(LayerSelectPcToConsole, 1);
    setDefault(LayerSelectConsoleToPc, 1);
    setDefault(PatchConfirmation, 0);
    setDefault(StoreConfirmation, 1);
    setDefault(RecallConfirmation, 0);
    setDefault(MidiInPortId, nullPort);
    setDefault(MidiOutPortId, nullPort);
    setDefault(WindowControlFromConsole, 1);
    setDefault(SoundMode, 0);
}

void TEditorSettings::endLoading()
{
    // Extra calls are ignored, so the depth never goes below zero.
    if (m_loadingDepth > 0) {
        --m_loadingDepth;
    }
}

void TEditorSettings::updateCache(int key, const QVariant& value)
{
    if (key == DeviceId) {
        // Only the low 8 bits of the number are cached; for example, 257 is cached as 1.
        m_deviceNumber.store(static_cast<uint8_t>(value.toInt()), std::memory_order_release);
        return;
    }
    uint8_t flag = 0;
    bool on = false;
    if (key == SoundMode) {
        flag = kFlagSurroundMode;
        // Any nonzero low byte turns surround on; for example, 0x100 counts as off.
        on = (value.toInt() & 0xFF) != 0;
    } else {
        for (const FlagKey& row : kFlagKeys) {
            if (row.key == key) {
                flag = row.flag;
                on = value.toInt() != 0;
            }
        }
    }
    // No flag matched, so this key changes nothing in the cache.
    if (flag == 0) {
        return;
    }
    if (on) {
        m_flags.fetch_or(flag, std::memory_order_acq_rel);
    } else {
        m_flags.fetch_and(static_cast<uint8_t>(~flag), std::memory_order_acq_rel);
    }
}
