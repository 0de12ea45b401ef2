#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

// File layout. Every registry key is a QSettings group: the root's name, then one element per key
// name, "k" followed by the encoded name. A key's group holds the entry "e" (present for every key,
// so that a key without values survives in the file) and one entry per value, "v" followed by the
// encoded value name, whose content is a byte array: the type (four bytes, least significant
// first) followed by the value's bytes. Encoded names write '%', '/' and '\\' as "%25", "%2F" and
// "%5C", so that no name contains a separator of QSettings or clashes with another name; QSettings
// escapes the rest for its file format.

struct RegistryKeyHandle {
    int root = 0;
    QStringList path; // key names below the root, in the case they were created with
};

namespace {

constexpr char kExistsEntry[] = "e";
constexpr QChar kKeyPrefix = u'k';
constexpr QChar kValuePrefix = u'v';

const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

std::optional<int> predefinedRoot(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return 0;
    if (key == HKEY_CURRENT_USER)
        return 1;
    if (key == HKEY_LOCAL_MACHINE)
        return 2;
    return std::nullopt;
}

// QSettings escapes whatever its file format needs; only its own separators, and the escape
// character itself, are escaped here.
QString encodeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'%')
            out += QLatin1String("%25");
        else if (c == u'/')
            out += QLatin1String("%2F");
        else if (c == u'\\')
            out += QLatin1String("%5C");
        else
            out += c;
    }
    return out;
}

std::optional<QString> decodeName(QStringView encoded)
{
    QString out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != u'%') {
            out += encoded[i];
            continue;
        }
        const QStringView code = encoded.mid(i + 1, 2);
        if (code == u"25")
            out += u'%';
        else if (code.compare(u"2F", Qt::CaseInsensitive) == 0)
            out += u'/';
        else if (code.compare(u"5C", Qt::CaseInsensitive) == 0)
            out += u'\\';
        else
            return std::nullopt;
        i += 2;
    }
    return out;
}

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QString groupOf(int root, const QStringList& path)
{
    QString group = QLatin1String(kRootNames[root]);
    for (const QString& name : path) {
        group += u'/';
        group += kKeyPrefix;
        group += encodeName(name);
    }
    return group;
}

QString defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/calvan/registry.ini");
}

// Splits a backslash path; empty elements in the middle (a doubled backslash) make it invalid.
std::optional<QStringList> splitPath(const QString& subKey)
{
    QString trimmed = subKey;
    while (trimmed.startsWith(u'\\'))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(u'\\'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return QStringList();
    const QStringList names = trimmed.split(u'\\');
    for (const QString& name : names) {
        if (name.isEmpty() || name.size() > kRegistryMaxKeyNameLength)
            return std::nullopt;
    }
    return names;
}

// The key name that a group of the file stands for: "k" and the encoded name, as groupOf writes it,
// of a name that a path can name on its own. A group that a hand-edited file holds in another form
// (an escape written otherwise, a backslash in the name, a name too long) is not a key: no path
// could open it again, or the path would lead to another group.
std::optional<QString> keyNameOfGroup(const QString& group)
{
    if (!group.startsWith(kKeyPrefix))
        return std::nullopt;
    const QStringView encoded = QStringView(group).mid(1);
    const auto name = decodeName(encoded);
    if (!name || encodeName(*name) != encoded || splitPath(*name) != QStringList{*name})
        return std::nullopt;
    return name;
}

// The raw value entry: type and bytes.
struct StoredValue {
    DWORD type = REG_NONE;
    QByteArray data;
};

QByteArray packValue(DWORD type, const BYTE* data, DWORD size)
{
    QByteArray blob(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        blob[i] = static_cast<char>((type >> (8 * i)) & 0xFF);
    if (size > 0)
        blob.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return blob;
}

std::optional<StoredValue> unpackValue(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray blob = entry.toByteArray();
    if (blob.size() < 4)
        return std::nullopt;
    StoredValue value;
    for (int i = 0; i < 4; ++i)
        value.type |= static_cast<DWORD>(static_cast<unsigned char>(blob[i])) << (8 * i);
    value.data = blob.mid(4);
    return value;
}

// The process-wide registry: the open handles, and one lock that serialises every call, so that a
// key is never changed by two calls at once.
class RegistryStore {
public:
    static RegistryStore& instance()
    {
        static RegistryStore store;
        return store;
    }

    QMutex mutex;
    std::unordered_set<HKEY> handles;

    // A resolved key: its root and stored-case path.
    struct Key {
        int root = 0;
        QStringList path;
    };

    // Validates a handle; ERROR_SUCCESS and *key filled, or an error.
    LONG resolve(QSettings& settings, HKEY handle, Key* key)
    {
        if (const auto root = predefinedRoot(handle)) {
            key->root = *root;
            key->path.clear();
            return ERROR_SUCCESS;
        }
        if (!handle || handles.find(handle) == handles.end())
            return ERROR_INVALID_HANDLE;
        key->root = handle->root;
        key->path = handle->path;
        if (!exists(settings, *key))
            return ERROR_KEY_DELETED;
        return ERROR_SUCCESS;
    }

    static bool exists(QSettings& settings, const Key& key)
    {
        if (key.path.isEmpty())
            return true;
        return settings.contains(groupOf(key.root, key.path) + u'/' + QLatin1String(kExistsEntry));
    }

    // The stored names of the existing sub-keys of key, in enumeration order.
    static QStringList subKeys(QSettings& settings, const Key& key)
    {
        const QString group = groupOf(key.root, key.path);
        settings.beginGroup(group);
        const QStringList groups = settings.childGroups();
        settings.endGroup();
        QStringList names;
        for (const QString& g : groups) {
            const auto name = keyNameOfGroup(g);
            if (!name)
                continue;
            if (!settings.contains(group + u'/' + g + u'/' + QLatin1String(kExistsEntry)))
                continue;
            names.append(*name);
        }
        sortNames(names);
        // Of names that differ only in case, opening reaches the first.
        names.erase(std::unique(names.begin(), names.end(), sameName), names.end());
        return names;
    }

    // The value names of key with their entry names, in enumeration order.
    static QList<std::pair<QString, QString>> values(QSettings& settings, const Key& key)
    {
        const QString group = groupOf(key.root, key.path);
        settings.beginGroup(group);
        const QStringList entries = settings.childKeys();
        settings.endGroup();
        QList<std::pair<QString, QString>> named;
        for (const QString& entry : entries) {
            if (!entry.startsWith(kValuePrefix))
                continue;
            const auto name = decodeName(QStringView(entry).mid(1));
            if (!name)
                continue;
            named.append({*name, group + u'/' + entry});
        }
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
            const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.first < b.first;
        });
        // Of names that differ only in case (a hand-edited file), reading reaches the first.
        named.erase(std::unique(named.begin(), named.end(),
                                [](const auto& a, const auto& b) { return sameName(a.first, b.first); }),
                    named.end());
        return named;
    }

    // The stored name of the sub-key of key that matches name case-insensitively.
    static std::optional<QString> findSubKey(QSettings& settings, const Key& key,
                                             const QString& name)
    {
        for (const QString& stored : subKeys(settings, key)) {
            if (sameName(stored, name))
                return stored;
        }
        return std::nullopt;
    }

    // The entry name of a value of key, matched case-insensitively.
    static std::optional<QString> findValue(QSettings& settings, const Key& key,
                                            const QString& name)
    {
        for (const auto& [stored, entry] : values(settings, key)) {
            if (sameName(stored, name))
                return entry;
        }
        return std::nullopt;
    }

    // Follows path below key through existing keys; false when an element does not exist.
    static bool descend(QSettings& settings, Key* key, const QStringList& path)
    {
        for (const QString& name : path) {
            const auto stored = findSubKey(settings, *key, name);
            if (!stored)
                return false;
            key->path.append(*stored);
        }
        return true;
    }

    HKEY newHandle(const Key& key)
    {
        auto* handle = new RegistryKeyHandle{key.root, key.path};
        handles.insert(handle);
        return handle;
    }
};

// One call's view of the file. Opening checks that the file can be read as a registry file;
// commit() writes the changes and reports whether that worked.
class RegistryFile {
public:
    RegistryFile()
        : m_path(registryFilePath())
        , m_settings(m_path, QSettings::IniFormat)
    {
    }

    QSettings& settings() { return m_settings; }

    LONG openStatus() const
    {
        switch (m_settings.status()) {
        case QSettings::NoError:
            return ERROR_SUCCESS;
        case QSettings::FormatError:
            return ERROR_BADDB;
        case QSettings::AccessError:
            return ERROR_ACCESS_DENIED;
        }
        return ERROR_BADDB;
    }

    // Before a change: the file (or its folder, when the file does not exist yet) must be
    // writable, so that a change is not left in memory that the file never receives.
    LONG prepareWrite() const
    {
        const QFileInfo file(m_path);
        if (file.exists())
            return file.isFile() && file.isWritable() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
        if (!QDir().mkpath(file.absolutePath()))
            return ERROR_ACCESS_DENIED;
        const QFileInfo folder(file.absolutePath());
        return folder.isDir() && folder.isWritable() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }

    LONG commit()
    {
        m_settings.sync();
        return m_settings.status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }

private:
    QString m_path;
    QSettings m_settings;
};

using Key = RegistryStore::Key;

// Runs an operation on a key under the registry's lock, once the registry file is open and the key
// resolved; a failure of either is the answer.
template <typename Operation>
LONG withKey(HKEY key, Operation&& operation)
{
    RegistryStore& store = RegistryStore::instance();
    QMutexLocker locker(&store.mutex);
    RegistryFile file;
    if (const LONG status = file.openStatus(); status != ERROR_SUCCESS)
        return status;
    Key target;
    if (const LONG status = store.resolve(file.settings(), key, &target); status != ERROR_SUCCESS)
        return status;
    return operation(file, file.settings(), target);
}

} // namespace

QString registryFilePath()
{
    const QString configured = qEnvironmentVariable(kRegistryFileVariable);
    return configured.isEmpty() ? defaultFilePath() : configured;
}

LONG RegCreateKeyExW(HKEY key, const QString& subKey, DWORD, REGSAM, HKEY* result,
                     DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const auto path = splitPath(subKey);
    if (!path)
        return ERROR_INVALID_PARAMETER;

    return withKey(key, [&](RegistryFile& file, QSettings& settings, Key& target) -> LONG {
        bool created = false;
        for (const QString& name : *path) {
            if (const auto stored = RegistryStore::findSubKey(settings, target, name)) {
                target.path.append(*stored);
                continue;
            }
            if (!created) {
                if (const LONG status = file.prepareWrite(); status != ERROR_SUCCESS)
                    return status;
                created = true;
            }
            target.path.append(name);
            settings.setValue(groupOf(target.root, target.path) + u'/' + QLatin1String(kExistsEntry),
                              true);
        }
        if (created) {
            if (const LONG status = file.commit(); status != ERROR_SUCCESS)
                return status;
        }
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = RegistryStore::instance().newHandle(target);
        return ERROR_SUCCESS;
    });
}

LONG RegOpenKeyExW(HKEY key, const QString& subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const auto path = splitPath(subKey);
    if (!path)
        return ERROR_INVALID_PARAMETER;

    return withKey(key, [&](RegistryFile&, QSettings& settings, Key& target) -> LONG {
        if (!RegistryStore::descend(settings, &target, *path))
            return ERROR_FILE_NOT_FOUND;
        *result = RegistryStore::instance().newHandle(target);
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key)
{
    if (predefinedRoot(key))
        return ERROR_SUCCESS;
    RegistryStore& store = RegistryStore::instance();
    QMutexLocker locker(&store.mutex);
    const auto it = store.handles.find(key);
    if (!key || it == store.handles.end())
        return ERROR_INVALID_HANDLE;
    store.handles.erase(it);
    delete key;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD size)
{
    if (valueName.size() > kRegistryMaxValueNameLength || (size > 0 && !data))
        return ERROR_INVALID_PARAMETER;

    return withKey(key, [&](RegistryFile& file, QSettings& settings, Key& target) -> LONG {
        if (const LONG status = file.prepareWrite(); status != ERROR_SUCCESS)
            return status;

        // A value is replaced under the name it was first written with.
        const QString entry = RegistryStore::findValue(settings, target, valueName)
                                  .value_or(groupOf(target.root, target.path) + u'/' + kValuePrefix
                                            + encodeName(valueName));
        settings.setValue(entry, packValue(type, data, size));
        return file.commit();
    });
}

namespace {

// Reads one value under the registry's lock.
LONG readValue(HKEY key, const QString& valueName, StoredValue* value)
{
    return withKey(key, [&](RegistryFile&, QSettings& settings, Key& target) -> LONG {
        const auto entry = RegistryStore::findValue(settings, target, valueName);
        if (!entry)
            return ERROR_FILE_NOT_FOUND;
        const auto stored = unpackValue(settings.value(*entry));
        if (!stored)
            return ERROR_FILE_NOT_FOUND;
        *value = *stored;
        return ERROR_SUCCESS;
    });
}

} // namespace

LONG RegQueryValueExW(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    StoredValue value;
    if (const LONG status = readValue(key, valueName, &value); status != ERROR_SUCCESS)
        return status;

    if (type)
        *type = value.type;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0)
        std::memcpy(data, value.data.constData(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, QString* name)
{
    if (!name)
        return ERROR_INVALID_PARAMETER;

    return withKey(key, [&](RegistryFile&, QSettings& settings, Key& target) -> LONG {
        const QStringList names = RegistryStore::subKeys(settings, target);
        if (index >= static_cast<DWORD>(names.size()))
            return ERROR_NO_MORE_ITEMS;
        *name = names[static_cast<qsizetype>(index)];
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, QString* name, DWORD* type, QByteArray* data)
{
    if (!name)
        return ERROR_INVALID_PARAMETER;

    return withKey(key, [&](RegistryFile&, QSettings& settings, Key& target) -> LONG {
        // Entries that cannot be read as values are not listed.
        DWORD position = 0;
        for (const auto& [stored, entry] : RegistryStore::values(settings, target)) {
            const auto value = unpackValue(settings.value(entry));
            if (!value)
                continue;
            if (position++ != index)
                continue;
            *name = stored;
            if (type)
                *type = value->type;
            if (data)
                *data = value->data;
            return ERROR_SUCCESS;
        }
        return ERROR_NO_MORE_ITEMS;
    });
}

LONG RegDeleteKeyW(HKEY key, const QString& subKey)
{
    const auto path = splitPath(subKey);
    if (!path || path->isEmpty())
        return ERROR_INVALID_PARAMETER;

    return withKey(key, [&](RegistryFile& file, QSettings& settings, Key& target) -> LONG {
        if (!RegistryStore::descend(settings, &target, *path))
            return ERROR_FILE_NOT_FOUND;
        if (!RegistryStore::subKeys(settings, target).isEmpty())
            return ERROR_ACCESS_DENIED;
        if (const LONG status = file.prepareWrite(); status != ERROR_SUCCESS)
            return status;
        settings.remove(groupOf(target.root, target.path));
        return file.commit();
    });
}

LONG RegDeleteValueW(HKEY key, const QString& valueName)
{
    return withKey(key, [&](RegistryFile& file, QSettings& settings, Key& target) -> LONG {
        const auto entry = RegistryStore::findValue(settings, target, valueName);
        if (!entry)
            return ERROR_FILE_NOT_FOUND;
        if (const LONG status = file.prepareWrite(); status != ERROR_SUCCESS)
            return status;
        settings.remove(*entry);
        return file.commit();
    });
}

LONG RegSetStringValue(HKEY key, const QString& valueName, const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()),
                     text.size() * static_cast<qsizetype>(sizeof(char16_t)));
    bytes.append(2, '\0');
    return RegSetValueExW(key, valueName, REG_SZ, reinterpret_cast<const BYTE*>(bytes.constData()),
                          static_cast<DWORD>(bytes.size()));
}

LONG RegSetDwordValue(HKEY key, const QString& valueName, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    return RegSetValueExW(key, valueName, REG_DWORD, bytes, 4);
}

LONG RegQueryStringValue(HKEY key, const QString& valueName, QString* text)
{
    if (!text)
        return ERROR_INVALID_PARAMETER;
    StoredValue value;
    if (const LONG status = readValue(key, valueName, &value); status != ERROR_SUCCESS)
        return status;
    if ((value.type != REG_SZ && value.type != REG_EXPAND_SZ) || value.data.size() % 2 != 0)
        return ERROR_INVALID_PARAMETER;
    const qsizetype count = value.data.size() / 2;
    QString result(count, Qt::Uninitialized);
    std::memcpy(result.data(), value.data.constData(), static_cast<std::size_t>(value.data.size()));
    const qsizetype zero = result.indexOf(QChar(u'\0'));
    if (zero >= 0)
        result.truncate(zero);
    *text = result;
    return ERROR_SUCCESS;
}

LONG RegQueryDwordValue(HKEY key, const QString& valueName, DWORD* value)
{
    if (!value)
        return ERROR_INVALID_PARAMETER;
    StoredValue stored;
    if (const LONG status = readValue(key, valueName, &stored); status != ERROR_SUCCESS)
        return status;
    if (stored.type != REG_DWORD || stored.data.size() != 4)
        return ERROR_INVALID_PARAMETER;
    const auto byte = [&stored](int i) { return static_cast<DWORD>(static_cast<unsigned char>(stored.data[i])); };
    *value = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    return ERROR_SUCCESS;
}
