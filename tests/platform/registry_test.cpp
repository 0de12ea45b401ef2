/*
 * Exercises the file-backed registry through its Win32-style calls. Each test points the registry
 * file variable at a fresh file in a temporary folder, then creates, opens, enumerates and deletes
 * keys and values, checking both the status codes and what reaches the file. RegistryTest records
 * each handle it opens in m_open, so TearDown can close any left open before it restores the
 * variable it replaced. Copying the file and switching to the copy shows what a fresh reader finds
 * on disk. Further cases cover case-insensitive names, escaping, hand-edited or unreadable files,
 * an unwritable folder and concurrent writers.
 */
#include "platform/registry.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The last component is braced GUID text, whose braces and hyphens must survive the file's
// escaping.
const QString kPluginKey = QStringLiteral(
    "Software\\Marvik\\OST2\\Plugins\\{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}");

// Each test works on its own registry file in a temporary folder.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // qgetenv answers a null array when the variable is unset; TearDown uses that to unset it
        // again rather than set it empty.
        m_previous = qgetenv(kRegistryFileVariable);
        useFile(m_dir.filePath(QStringLiteral("registry.ini")));
    }

    void TearDown() override
    {
        // Handles closed through close() have already left m_open, so no handle is closed twice
        // here.
        for (HKEY key : m_open)
            RegCloseKey(key);
        if (m_previous.isNull())
            qunsetenv(kRegistryFileVariable);
        else
            qputenv(kRegistryFileVariable, m_previous);
    }

    // The registry reads this variable, so switching files between calls changes the file that
    // later calls use.
    void useFile(const QString& path) { qputenv(kRegistryFileVariable, path.toLocal8Bit()); }

    // Asks the registry which file it uses rather than keeping a copy, so it follows each useFile.
    QString filePath() const { return registryFilePath(); }

    HKEY create(HKEY root, const QString& path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        // EXPECT rather than ASSERT, because the helper returns a value; on failure it answers
        // nullptr and callers ASSERT on that where they depend on the key.
        EXPECT_EQ(RegCreateKeyExW(root, path, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &key, disposition),
                  ERROR_SUCCESS)
            << path.toStdString();
        if (key)
            m_open.push_back(key);
        return key;
    }

    LONG open(HKEY root, const QString& path, HKEY* key)
    {
        // Returns the status so tests can expect failures; only a handle that opened is recorded
        // for TearDown.
        const LONG status = RegOpenKeyExW(root, path, 0, KEY_READ, key);
        if (status == ERROR_SUCCESS)
            m_open.push_back(*key);
        return status;
    }

    void close(HKEY key)
    {
        // Removed from the record first, so TearDown will not close it again even if this close
        // fails.
        std::erase(m_open, key);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }

    static QStringList subKeys(HKEY key)
    {
        QStringList names;
        QString name;
        // Walks indexes from 0 until the first status that is not success, normally
        // ERROR_NO_MORE_ITEMS; any other error also ends the list.
        for (DWORD i = 0; RegEnumKeyExW(key, i, &name) == ERROR_SUCCESS; ++i)
            names.append(name);
        return names;
    }

    static QStringList valueNames(HKEY key)
    {
        QStringList names;
        QString name;
        for (DWORD i = 0; RegEnumValueW(key, i, &name) == ERROR_SUCCESS; ++i)
            names.append(name);
        return names;
    }

    QByteArray fileText() const
    {
        QFile file(filePath());
        // Missing or unreadable files read as empty, so tests can compare the text before and
        // after.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Deleted with everything in it when the fixture is destroyed, so each test starts with no
    // registry file.
    QTemporaryDir m_dir;
    QByteArray m_previous;
    std::vector<HKEY> m_open;
};

// What component registration writes, read back through the registry and found in its file.
TEST_F(RegistryTest, WritesKeysAndValuesIntoItsFile)
{
    DWORD disposition = 0;
    HKEY plugin = create(HKEY_LOCAL_MACHINE, kPluginKey, &disposition);
    ASSERT_NE(plugin, nullptr);
    // The file is new, so the key cannot already exist.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegSetDwordValue(plugin, QStringLiteral("OST2_KEY_TYPE"), 6146), ERROR_SUCCESS);
    EXPECT_EQ(RegSetStringValue(plugin, QStringLiteral("OST2_KEY_PLUGIN_NAME"), QStringLiteral("Calvan")),
              ERROR_SUCCESS);
    close(plugin);

    // A second process would see the same: a copy of the file, read from scratch, holds it all.
    const QString copy = m_dir.filePath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(QFile::copy(filePath(), copy));
    useFile(copy);

    HKEY again = nullptr;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, kPluginKey, &again), ERROR_SUCCESS);
    DWORD type = 0;
    // With null data and size the call only reports the value's type.
    EXPECT_EQ(RegQueryValueExW(again, QStringLiteral("OST2_KEY_TYPE"), &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    DWORD number = 0;
    EXPECT_EQ(RegQueryDwordValue(again, QStringLiteral("OST2_KEY_TYPE"), &number), ERROR_SUCCESS);
    EXPECT_EQ(number, 6146u);
    QString name;
    EXPECT_EQ(RegQueryStringValue(again, QStringLiteral("OST2_KEY_PLUGIN_NAME"), &name), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("Calvan"));

    // The string is stored as UTF-16 with its terminating zero: 2 x 6 + 2 bytes.
    BYTE raw[32];
    DWORD size = sizeof(raw);
    ASSERT_EQ(RegQueryValueExW(again, QStringLiteral("OST2_KEY_PLUGIN_NAME"), &type, raw, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    ASSERT_EQ(size, 14u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw), 14),
              QByteArray("C\0a\0l\0v\0a\0n\0\0\0", 14));

    // Creating the deep path also created its parents; the root lists only their first component.
    EXPECT_EQ(subKeys(HKEY_LOCAL_MACHINE), QStringList{QStringLiteral("Software")});
    EXPECT_TRUE(fileText().contains("OST2_KEY_PLUGIN_NAME"));
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirFirstCase)
{
    HKEY first = create(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{ABC}\\InprocServer32"));
    DWORD disposition = 0;
    // The same path in other case opens the key made above instead of making a second one.
    HKEY second = create(HKEY_CLASSES_ROOT, QStringLiteral("clsid\\{abc}\\inprocserver32"), &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    EXPECT_EQ(RegSetStringValue(first, QStringLiteral("ThreadingModel"), QStringLiteral("Both")), ERROR_SUCCESS);
    QString model;
    // A value written through one handle is found through another handle to the same key, under a
    // name in other case.
    EXPECT_EQ(RegQueryStringValue(second, QStringLiteral("THREADINGMODEL"), &model), ERROR_SUCCESS);
    EXPECT_EQ(model, QStringLiteral("Both"));
    // Rewriting under another case replaces the value and keeps its name.
    EXPECT_EQ(RegSetStringValue(second, QStringLiteral("threadingmodel"), QStringLiteral("Apartment")), ERROR_SUCCESS);
    // One value remains, still spelled as it was first written.
    EXPECT_EQ(valueNames(first), QStringList{QStringLiteral("ThreadingModel")});

    HKEY classes = create(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"));
    EXPECT_EQ(subKeys(classes), QStringList{QStringLiteral("{ABC}")});
}

// Names with the characters that the file format gives meaning to come back unchanged.
TEST_F(RegistryTest, AnyCharacterInNamesAndValuesRoundTrips)
{
    // Path separators, percent signs, '=' and ';', group brackets, the byte-array prefix,
    // non-ASCII letters and whitespace all carry meaning in an INI file.
    const QStringList keyNames = {QStringLiteral("a/b"), QStringLiteral("100%"), QStringLiteral("x=y;z"),
                                  QStringLiteral("[General]"), QStringLiteral("k_0041"), QStringLiteral("Ünïcødé €"),
                                  QStringLiteral("spaces  and\ttabs"), QStringLiteral("@ByteArray(x)")};
    HKEY parent = create(HKEY_CURRENT_USER, QStringLiteral("Names"));
    for (const QString& name : keyNames) {
        HKEY child = create(parent, name);
        ASSERT_NE(child, nullptr);
        // In a value name a backslash is an ordinary character, not a path separator.
        EXPECT_EQ(RegSetStringValue(child, name + QStringLiteral("\\value"), name), ERROR_SUCCESS);
        close(child);
    }
    QStringList sorted = keyNames;
    // The expected listing uses the registry's order, which ignores case.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(subKeys(parent), sorted);
    for (const QString& name : keyNames) {
        HKEY child = nullptr;
        ASSERT_EQ(open(parent, name, &child), ERROR_SUCCESS) << name.toStdString();
        QString text;
        EXPECT_EQ(RegQueryStringValue(child, name + QStringLiteral("\\value"), &text), ERROR_SUCCESS);
        EXPECT_EQ(text, name);
    }

    // The default value has the empty name; binary data is kept byte for byte.
    const QByteArray bytes("\x00\xFF\x01\n\r=[]", 9);
    EXPECT_EQ(RegSetValueExW(parent, QString(), REG_BINARY, reinterpret_cast<const BYTE*>(bytes.constData()), 9),
              ERROR_SUCCESS);
    QString name = QStringLiteral("unset");
    DWORD type = 0;
    QByteArray data;
    // The key's only value, so index 0 returns its name, type and bytes.
    ASSERT_EQ(RegEnumValueW(parent, 0, &name, &type, &data), ERROR_SUCCESS);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(data, bytes);
}

TEST_F(RegistryTest, EnumeratesInAlphabeticalOrderAndEndsWithNoMoreItems)
{
    HKEY key = create(HKEY_CURRENT_USER, QStringLiteral("Order"));
    for (const char* name : {"delta", "Alpha", "charlie", "Bravo"})
        create(key, QString::fromLatin1(name));
    for (const char* name : {"z", "A", "m"})
        EXPECT_EQ(RegSetDwordValue(key, QString::fromLatin1(name), 1), ERROR_SUCCESS);

    // Creation order and letter case do not affect the listing: "Alpha", "Bravo", "charlie",
    // "delta".
    EXPECT_EQ(subKeys(key), (QStringList{"Alpha", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(valueNames(key), (QStringList{"A", "m", "z"}));
    QString name;
    // An index equal to the number of entries ends the enumeration.
    EXPECT_EQ(RegEnumKeyExW(key, 4, &name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValueW(key, 3, &name), ERROR_NO_MORE_ITEMS);
    // A null name pointer is an error other than the end, which also stops loops such as subKeys.
    EXPECT_EQ(RegEnumKeyExW(key, 0, nullptr), ERROR_INVALID_PARAMETER);

    // An empty key survives in the file and enumerates nothing.
    HKEY empty = create(HKEY_CURRENT_USER, QStringLiteral("Order\\Empty"));
    EXPECT_EQ(RegEnumKeyExW(empty, 0, &name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValueW(empty, 0, &name), ERROR_NO_MORE_ITEMS);
    const QString copy = m_dir.filePath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(QFile::copy(filePath(), copy));
    // A fresh read of a copy shows that the empty key was written to the file, not just kept in
    // memory.
    useFile(copy);
    HKEY reopened = nullptr;
    EXPECT_EQ(open(HKEY_CURRENT_USER, QStringLiteral("Order\\Empty"), &reopened), ERROR_SUCCESS);
}

// Deleting a tree the way component unregistration does: enumerate index 0, delete that sub-tree,
// repeat until no more items, then delete the key through its parent.
LONG deleteTree(HKEY root, const QString& path)
{
    HKEY key = nullptr;
    // Opened with full access so that its children can be enumerated and deleted through it.
    LONG status = RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS)
        return status;
    QString child;
    // Always index 0: each deletion moves the remaining children down, so counting upward would
    // skip every other one.
    while ((status = RegEnumKeyExW(key, 0, &child)) == ERROR_SUCCESS) {
        status = deleteTree(key, child);
        if (status != ERROR_SUCCESS)
            break;
    }
    // Only when enumeration ended is the key deleted; any other status, such as a failed child
    // deletion, is returned and the key kept.
    if (status == ERROR_NO_MORE_ITEMS || status == ERROR_BADKEY)
        status = RegDeleteKeyW(root, path);
    // Closing a handle to a key that is already deleted still works, as the test below shows.
    RegCloseKey(key);
    return status;
}

TEST_F(RegistryTest, DeletesKeysOnlyWithoutSubKeysAndTreesLeafFirst)
{
    HKEY plugin = create(HKEY_LOCAL_MACHINE, kPluginKey);
    EXPECT_EQ(RegSetStringValue(plugin, QStringLiteral("OST2_KEY_PLUGIN_NAME"), QStringLiteral("Calvan")), ERROR_SUCCESS);
    // Three levels below the plugin key, so deleteTree must recurse to reach a leaf before
    // deleting anything.
    create(plugin, QStringLiteral("Added\\By\\Someone"));
    create(plugin, QStringLiteral("Another"));
    HKEY plugins = create(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Marvik\\OST2\\Plugins"));
    // A sibling under the same parent, which must survive the deletion.
    create(plugins, QStringLiteral("{OTHER}"));

    const QString id = QStringLiteral("{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}");
    EXPECT_EQ(RegDeleteKeyW(plugins, id), ERROR_ACCESS_DENIED); // still has sub-keys
    // An empty sub-key name is refused instead of naming the parent itself.
    EXPECT_EQ(RegDeleteKeyW(plugins, QString()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(plugins, QStringLiteral("{MISSING}")), ERROR_FILE_NOT_FOUND);

    // Deletes Someone, By and Added in that order, then Another, then the plugin key itself.
    EXPECT_EQ(deleteTree(HKEY_LOCAL_MACHINE, kPluginKey), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(plugins), QStringList{QStringLiteral("{OTHER}")});
    HKEY gone = nullptr;
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, kPluginKey + QStringLiteral("\\Another"), &gone), ERROR_FILE_NOT_FOUND);
    // The plugin key's values are gone from the file together with the key.
    EXPECT_FALSE(fileText().contains("OST2_KEY_PLUGIN_NAME"));
    // Deleting what is not there is a failure, as unregistering twice must report.
    EXPECT_EQ(deleteTree(HKEY_LOCAL_MACHINE, kPluginKey), ERROR_FILE_NOT_FOUND);

    // A handle to a deleted key reports it; closing it still works.
    EXPECT_EQ(RegSetDwordValue(plugin, QStringLiteral("x"), 1), ERROR_KEY_DELETED);
    QString name;
    EXPECT_EQ(RegEnumKeyExW(plugin, 0, &name), ERROR_KEY_DELETED);
    close(plugin);
}

TEST_F(RegistryTest, DeletesValues)
{
    HKEY key = create(HKEY_CURRENT_USER, QStringLiteral("Values"));
    EXPECT_EQ(RegSetDwordValue(key, QStringLiteral("one"), 1), ERROR_SUCCESS);
    EXPECT_EQ(RegSetDwordValue(key, QStringLiteral("two"), 2), ERROR_SUCCESS);
    // Deleting follows the same case-insensitive lookup as reading.
    EXPECT_EQ(RegDeleteValueW(key, QStringLiteral("ONE")), ERROR_SUCCESS);
    // A second deletion of the same value finds nothing.
    EXPECT_EQ(RegDeleteValueW(key, QStringLiteral("one")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(valueNames(key), QStringList{QStringLiteral("two")});
    DWORD value = 0;
    EXPECT_EQ(RegQueryDwordValue(key, QStringLiteral("one"), &value), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ReportsMisuseWithoutTouchingTheFile)
{
    HKEY key = create(HKEY_CURRENT_USER, QStringLiteral("Misuse"));
    EXPECT_EQ(RegSetDwordValue(key, QStringLiteral("n"), 7), ERROR_SUCCESS);
    // Every call below must fail without writing; the last line compares against this snapshot.
    const QByteArray before = fileText();

    // Preset to a non-null value to show that a failed open clears the output handle.
    HKEY result = reinterpret_cast<HKEY>(std::uintptr_t{1});
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Missing"), 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(result, nullptr);
    // In C++ this is a\\b, a path with an empty component between the separators.
    EXPECT_EQ(RegCreateKeyExW(key, QStringLiteral("a\\\\b"), 0, KEY_ALL_ACCESS, &result, nullptr),
              ERROR_INVALID_PARAMETER);
    // A 256-character key name is refused as too long.
    EXPECT_EQ(RegCreateKeyExW(key, QString(256, u'k'), 0, KEY_ALL_ACCESS, &result, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(key, QStringLiteral("x"), 0, KEY_ALL_ACCESS, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    // Null data with a non-zero size is refused.
    EXPECT_EQ(RegSetValueExW(key, QStringLiteral("v"), REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, QString()), ERROR_INVALID_PARAMETER);

    // Wrong type or size for the typed readers.
    QString text;
    // "n" holds a DWORD, so the string reader refuses it.
    EXPECT_EQ(RegQueryStringValue(key, QStringLiteral("n"), &text), ERROR_INVALID_PARAMETER);
    BYTE small[2];
    DWORD size = sizeof(small);
    DWORD type = 0;
    // Two bytes cannot hold a DWORD: the call reports ERROR_MORE_DATA and sets size to the 4 bytes
    // needed.
    EXPECT_EQ(RegQueryValueExW(key, QStringLiteral("n"), &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    // A data buffer without a size is refused.
    EXPECT_EQ(RegQueryValueExW(key, QStringLiteral("n"), &type, small, nullptr), ERROR_INVALID_PARAMETER);

    // Handles that are not open.
    HKEY bogus = reinterpret_cast<HKEY>(std::uintptr_t{0x1234});
    // Both a handle that was never opened and a null handle are refused before anything is
    // written.
    EXPECT_EQ(RegSetDwordValue(bogus, QStringLiteral("n"), 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetDwordValue(nullptr, QStringLiteral("n"), 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    close(key);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE); // closed twice
    // Closing a predefined root succeeds.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    EXPECT_EQ(fileText(), before);
}

// A registry file that is not in the expected format is neither read as keys nor overwritten.
TEST_F(RegistryTest, AnUnreadableFileIsLeftAsItIs)
{
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given explicitly because the bytes include a zero, which would otherwise end
    // the array early.
    const QByteArray garbage("[HKEY_CURRENT_USER\n\xFF\xFE\x00\x01 not ini at all = = =\n[[[\n", 45);
    file.write(garbage);
    file.close();

    HKEY key = nullptr;
    const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("New"), 0, KEY_ALL_ACCESS, &key, nullptr);
    // Recorded only in case the create succeeds, so TearDown can still close the handle.
    if (status == ERROR_SUCCESS)
        m_open.push_back(key);
    // The unreadable file is reported as ERROR_BADDB and left byte for byte as it was.
    EXPECT_EQ(status, ERROR_BADDB);
    EXPECT_EQ(fileText(), garbage);
}

// A file that a user or another program edited may hold groups that are not written the way keys
// are. Only names that open again are listed, each opening the key it names; the rest of the file
// reads as before.
TEST_F(RegistryTest, AHandEditedFileListsOnlyTheKeysThatOpen)
{
    // Exactly kRegistryMaxKeyNameLength characters; the cases below add a 'k' before it, and one
    // more 'n' for the over-long case.
    const QByteArray longName(kRegistryMaxKeyNameLength, 'n');
    struct Case {
        const char* what;
        QByteArray line;
        QStringList listed;
    };
    // Going by the listings: only a slash written with upper-case escapes and a name of exactly
    // the maximum length add a key beside {ABC}. Lower-case escapes, a backslash inside a name, a
    // name one character too long and {ABC} spelled in other case are all left out.
    const Case cases[] = {
        {"an escaped backslash in the file", "kCLSID\\k%5Cx\\e=true", {"{ABC}"}},
        {"a backslash in the key name", "kCLSID\\k%255Cx\\e=true", {"{ABC}"}},
        {"a slash escaped in lower case", "kCLSID\\kx%252fy\\e=true", {"{ABC}"}},
        {"a name one character too long", "kCLSID\\k" + longName + "n\\e=true", {"{ABC}"}},
        {"the longest name", "kCLSID\\k" + longName + "\\e=true", {QString::fromLatin1(longName), "{ABC}"}},
        {"the same name in other case", "kCLSID\\k%7Babc%7D\\e=true", {"{ABC}"}},
        {"a slash written as keys are", "kCLSID\\kx%252Fy\\e=true", {"x/y", "{ABC}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Rewritten with truncation on each pass, so each case starts from the same three lines
        // plus its own.
        file.write("[HKEY_CLASSES_ROOT]\n"
                   "kCLSID\\e=true\n"
                   "kCLSID\\k%7BABC%7D\\e=true\n"
                   "kCLSID\\k%7BABC%7D\\vModel=@ByteArray(\\x4\\0\\0\\0\\x5\\0\\0\\0)\n"
                   + c.line + "\n");
        file.close();

        HKEY classes = nullptr;
        ASSERT_EQ(open(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), &classes), ERROR_SUCCESS);
        EXPECT_EQ(subKeys(classes), c.listed);
        // Every name listed must open and enumerate its values to the end, since the listing
        // promises only keys that open.
        for (const QString& name : subKeys(classes)) {
            HKEY key = nullptr;
            EXPECT_EQ(open(classes, name, &key), ERROR_SUCCESS) << name.toStdString();
            if (!key)
                continue;
            QString value;
            DWORD index = 0;
            while (RegEnumValueW(key, index, &value) == ERROR_SUCCESS)
                ++index;
            EXPECT_EQ(RegEnumValueW(key, index, &value), ERROR_NO_MORE_ITEMS) << name.toStdString();
            close(key);
        }
        HKEY key = nullptr;
        // Opening in lower case still reaches the {ABC} key, whose Model value must read the same
        // whatever the added line holds.
        ASSERT_EQ(open(classes, QStringLiteral("{abc}"), &key), ERROR_SUCCESS);
        DWORD model = 0;
        EXPECT_EQ(RegQueryDwordValue(key, QStringLiteral("Model"), &model), ERROR_SUCCESS);
        EXPECT_EQ(model, 5u);
        close(key);
        close(classes);
    }
}

// Value names are case-insensitive too: of two in a hand-edited file that differ only in case,
// reading reaches the first in name order ("vA" before "va"), and that one is listed, only it and
// only when it holds a value.
TEST_F(RegistryTest, AHandEditedFileListsOneValueOfNamesThatDifferOnlyInCase)
{
    struct Case {
        QByteArray other;
        QStringList listed;
    };
    // With a valid DWORD under "vA", that entry is the one listed; with plain text under "vA",
    // neither name is listed.
    const Case cases[] = {
        {"vA=@ByteArray(\\x4\\0\\0\\0\\x3\\0\\0\\0)", {"A"}},
        {"vA=text", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.toStdString());
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[HKEY_CURRENT_USER]\n"
                   "va=@ByteArray(\\x4\\0\\0\\0\\x1\\0\\0\\0)\n"
                   + c.other + "\n");
        file.close();

        HKEY user = nullptr;
        // An empty path opens the root itself, where these values live.
        ASSERT_EQ(open(HKEY_CURRENT_USER, QString(), &user), ERROR_SUCCESS);
        QStringList listed;
        QString name;
        DWORD type = REG_NONE;
        QByteArray bytes;
        for (DWORD index = 0; RegEnumValueW(user, index, &name, &type, &bytes) == ERROR_SUCCESS; ++index) {
            listed.append(name);
            DWORD size = 0;
            // First asks for the size with null data, then reads exactly that many bytes.
            ASSERT_EQ(RegQueryValueExW(user, name, nullptr, nullptr, &size), ERROR_SUCCESS);
            QByteArray read(qsizetype(size), '\0');
            ASSERT_EQ(RegQueryValueExW(user, name, nullptr, reinterpret_cast<BYTE*>(read.data()), &size),
                      ERROR_SUCCESS);
            // Enumeration and lookup by name must reach the same one of the two entries.
            EXPECT_EQ(read, bytes) << "the value listed is the one read";
        }
        EXPECT_EQ(listed, c.listed);
        close(user);
    }
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenFailsTheChange)
{
    // The registry's folder is a plain file, so the registry file can never be created.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file, so the folder the registry needs can never be made.
    useFile(m_dir.filePath(QStringLiteral("blocker/registry.ini")));

    HKEY key = nullptr;
    // The create fails with ERROR_ACCESS_DENIED and leaves the output handle null.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, QStringLiteral("Never"), 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegSetDwordValue(HKEY_CURRENT_USER, QStringLiteral("n"), 1), ERROR_ACCESS_DENIED);
    // The failed writes leave nothing behind: the key cannot be opened afterwards.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, QStringLiteral("Never"), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, CreatesTheFileAndItsFolder)
{
    // Both missing folders are made before the file is written.
    useFile(m_dir.filePath(QStringLiteral("deeper/still/registry.ini")));
    HKEY key = create(HKEY_CURRENT_USER, QStringLiteral("Made"));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("deeper/still/registry.ini"))));
}

// Registration may run on any thread: concurrent writers lose nothing.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kKeys = 20;
    std::atomic<int> failures{0};
    std::vector<std::jthread> threads; // after what the threads use: joined before it goes
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes its own key paths, so a missing key can only come from writes to the
        // shared file overwriting each other.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kKeys; ++i) {
                HKEY key = nullptr;
                const QString path = QStringLiteral("Threads\\T%1\\K%2").arg(t).arg(i);
                // Any step that fails is counted, whichever of the three it is.
                if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key, nullptr) != ERROR_SUCCESS
                    || RegSetDwordValue(key, QStringLiteral("i"), static_cast<DWORD>(i)) != ERROR_SUCCESS
                    || RegCloseKey(key) != ERROR_SUCCESS)
                    failures.fetch_add(1);
            }
        });
    }
    for (std::jthread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    for (int t = 0; t < kThreads; ++t) {
        HKEY key = nullptr;
        ASSERT_EQ(open(HKEY_CURRENT_USER, QStringLiteral("Threads\\T%1").arg(t), &key), ERROR_SUCCESS);
        // Each thread's folder must hold all 20 of its keys.
        EXPECT_EQ(subKeys(key).size(), kKeys);
    }
}

} // namespace
