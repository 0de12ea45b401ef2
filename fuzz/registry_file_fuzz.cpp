// The registry file is a text file that users and other programs may edit: any bytes must be read
// as keys and values or refused, and every name that an enumeration answers must reach its key or
// value again.
#include "reader_fuzz.h"

#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr int kDeepest = 6;
constexpr DWORD kMostItems = 200;

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void walkValues(HKEY key)
{
    for (DWORD index = 0; index < kMostItems; ++index) {
        QString name;
        DWORD type = REG_NONE;
        QByteArray bytes;
        const LONG result = RegEnumValueW(key, index, &name, &type, &bytes);
        if (result != ERROR_SUCCESS) {
            require(result == ERROR_NO_MORE_ITEMS || result == ERROR_BADDB);
            return;
        }
        DWORD queriedType = REG_NONE;
        DWORD size = 0;
        require(RegQueryValueExW(key, name, &queriedType, nullptr, &size) == ERROR_SUCCESS);
        require(queriedType == type && size == DWORD(bytes.size()));
        QByteArray again(qsizetype(size), '\0');
        require(RegQueryValueExW(key, name, nullptr, reinterpret_cast<BYTE*>(again.data()), &size) == ERROR_SUCCESS);
        require(again == bytes);
        QString text;
        DWORD number = 0;
        RegQueryStringValue(key, name, &text);
        RegQueryDwordValue(key, name, &number);
    }
}

void walkKey(HKEY key, int depth)
{
    walkValues(key);
    if (depth >= kDeepest) {
        return;
    }
    QStringList names;
    for (DWORD index = 0; index < kMostItems; ++index) {
        QString name;
        const LONG result = RegEnumKeyExW(key, index, &name);
        if (result != ERROR_SUCCESS) {
            require(result == ERROR_NO_MORE_ITEMS || result == ERROR_BADDB);
            return;
        }
        // Names are case-insensitive: a second name of the same letters would open the first key.
        require(!names.contains(name, Qt::CaseInsensitive));
        names.append(name);
        HKEY child = nullptr;
        require(RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS);
        walkKey(child, depth + 1);
        require(RegCloseKey(child) == ERROR_SUCCESS);
    }
}

} // namespace

int fuzzRegistryFile(const uint8_t* data, size_t size)
{
    if (size > 0x10000) {
        return 0;
    }
    static QTemporaryDir directory;
    static unsigned serial = 0;
    // A new file each time: settings files are cached by path and time stamp.
    const QString path = directory.filePath(QStringLiteral("registry-%1.ini").arg(++serial));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    qputenv(kRegistryFileVariable, QFile::encodeName(path));
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        walkKey(root, 0);
    }
    QFile::remove(path);
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzRegistryFile(data, size);
}
#endif
