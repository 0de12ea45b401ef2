/*
 * Holds the settings as a map of stored values over a map of defaults. setValue stores a value and
 * passes it to updateCache, which mirrors the device number into one atomic byte and the six
 * switch keys into bits of an atomic flag byte. Session loading is split in two steps. readStored
 * parses and checks the stream into a separate map. load then replaces the stored values while the
 * loading depth silences the modified handler, and afterwards works the whole cache out again.
 */
#include "link/memapi/editor_settings.h"

#include "link/memapi/document_variant.h"

#include <QDataStream>
#include <QUuid>

namespace {

// Matches the value 1 that setDefaults gives keys 2, 3, 4, 5 and 11, with SoundMode 0 leaving
// surround off. The constructor sets the cache here because setDefaults fills only m_defaults and
// never touches the cache.
constexpr uint8_t kDefaultFlags = TEditorSettings::kFlagChannelSelectPcToConsole
    | TEditorSettings::kFlagChannelSelectConsoleToPc | TEditorSettings::kFlagLayerSelectPcToConsole
    | TEditorSettings::kFlagLayerSelectConsoleToPc | TEditorSettings::kFlagWindowControlFromConsole;

struct FlagKey {
    int key;
    uint8_t flag;
};

// Maps each plain switch key to its bit. SoundMode is handled apart because only its low byte
// counts.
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
    // For example, key 7 never stored answers its default 1, and key 13 never stored answers a
    // null variant, since it has no default.
    const auto stored = m_values.constFind(key);
    return stored != m_values.constEnd() ? *stored : defaultValue(key);
}

bool TEditorSettings::isDeviceNumber(const QVariant& value)
{
    bool isNumber = false;
    // Any variant that converts to an int passes, including the text "5"; 16 and -1 fail.
    const int number = value.toInt(&isNumber);
    return isNumber && number >= 0 && number < kDeviceNumberCount;
}

bool TEditorSettings::setValue(int key, const QVariant& value)
{
    // The check comes before anything is stored, so a refused number leaves the map and the cache
    // untouched.
    if (key == DeviceId && !isDeviceNumber(value)) {
        return false;
    }
    // A key never stored counts as a null variant.
    if (m_values.value(key) == value) {
        return true;
    }
    m_values.insert(key, value);
    updateCache(key, value);
    if (m_loadingDepth == 0 && m_modified) {
        m_modified();
    }
    return true;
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
    // Both port defaults are the text of a default-constructed QUuid, which portId turns back into
    // a QUuid.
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
    // Keeps the depth at 0 when endLoading is called without a matching beginLoading.
    if (m_loadingDepth > 0) {
        --m_loadingDepth;
    }
}

void TEditorSettings::updateCache(int key, const QVariant& value)
{
    if (key == DeviceId) {
        // The release store pairs with the acquire load in deviceNumber(), for readers on other
        // threads.
        m_deviceNumber.store(static_cast<uint8_t>(value.toInt()), std::memory_order_release);
        return;
    }
    uint8_t flag = 0;
    bool on = false;
    if (key == SoundMode) {
        flag = kFlagSurroundMode;
        // Only the low byte counts, so 0x100 turns surround off and 0x101 turns it on.
        on = (value.toInt() & 0xFF) != 0;
    } else {
        for (const FlagKey& row : kFlagKeys) {
            if (row.key == key) {
                flag = row.flag;
                on = value.toInt() != 0;
            }
        }
    }
    // Keys 6 to 10, 13 and 14 have no bit and leave the cache unchanged.
    if (flag == 0) {
        return;
    }
    if (on) {
        // fetch_or and fetch_and change only this bit atomically, so concurrent readers never see
        // the other bits disturbed.
        m_flags.fetch_or(flag, std::memory_order_acq_rel);
    } else {
        m_flags.fetch_and(static_cast<uint8_t>(~flag), std::memory_order_acq_rel);
    }
}

// ---- The session stream -------------------------------------------------------------------------------

void TEditorSettings::write(QDataStream& stream) const
{
    stream << QVariant(static_cast<int>(m_values.size()));
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        // The value is written before its key, the order readStored expects.
        stream << it.value() << static_cast<qint32>(it.key());
    }
}

bool TEditorSettings::readStored(QDataStream& stream, QMap<int, QVariant>& values)
{
    values.clear();
    QVariant countVariant;
    // A refused or truncated count leaves a null variant or a bad stream status, and either one
    // fails the check below.
    DocumentVariant::read(stream, countVariant);
    bool isNumber = false;
    const int count = countVariant.toInt(&isNumber);
    // For example, a count of 5000 fails here before any entry is read.
    if (stream.status() != QDataStream::Ok || !isNumber || count < 0 || count > kMaxStoredSettings) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        QVariant value;
        qint32 key = 0;
        DocumentVariant::read(stream, value);
        stream >> key;
        // One bad entry fails the whole read. The partly filled map is then never loaded by read.
        if (stream.status() != QDataStream::Ok) {
            return false;
        }
        // A key that repeats in the stream keeps its last value.
        values.insert(key, value);
    }
    return true;
}

void TEditorSettings::load(const QMap<int, QVariant>& values, bool keepPorts)
{
    // These are taken through value(), so the ports in effect are kept even when they were only
    // the defaults.
    const QVariant inputPort = value(MidiInPortId);
    const QVariant outputPort = value(MidiOutPortId);
    const auto storedDevice = m_values.constFind(DeviceId);
    // Only a stored device number is kept, not the default; the variant is null when none was
    // stored.
    const QVariant device = storedDevice != m_values.constEnd() ? *storedDevice : QVariant();
    beginLoading();
    m_values.clear();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!keepPorts || (it.key() != MidiInPortId && it.key() != MidiOutPortId)) {
            // setValue refuses a device number outside 0-15, so after this loop that key is simply
            // absent.
            setValue(it.key(), it.value());
        }
    }
    // For example, stored 3 and loaded 20 give 3 again. With nothing stored before, the key stays
    // absent and value() answers the default 0.
    if (values.contains(DeviceId) && !isDeviceNumber(values.value(DeviceId)) && device.isValid()) {
        setValue(DeviceId, device);
    }
    if (keepPorts) {
        // The map was cleared, so these compare against a null variant and are stored explicitly.
        setValue(MidiInPortId, inputPort);
        setValue(MidiOutPortId, outputPort);
    }
    endLoading();
    // The cache follows what value() now answers, so that a key the load did not carry cannot leave
    // the memory API acting on a switch that the settings no longer show.
    for (int key : {int(DeviceId), int(SoundMode)}) {
        // For example, a session without key 12 loaded while surround was on gives value(12) its
        // default 0, which clears the bit.
        updateCache(key, value(key));
    }
    for (const FlagKey& row : kFlagKeys) {
        updateCache(row.key, value(row.key));
    }
}

bool TEditorSettings::read(QDataStream& stream, bool keepPorts)
{
    QMap<int, QVariant> values;
    // Parsed into a local map first, so a bad stream changes nothing in the current settings.
    if (!readStored(stream, values)) {
        return false;
    }
    load(values, keepPorts);
    return true;
}

QUuid TEditorSettings::portId(bool output) const
{
    // A text that does not parse as a UUID gives a null QUuid.
    return QUuid(value(output ? MidiOutPortId : MidiInPortId).toString());
}
