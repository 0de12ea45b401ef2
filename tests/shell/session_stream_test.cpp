// The session stream of the editor document: its bytes as written with the Qt 3.3 data-stream
// format, and the refusal of bad sessions, which leaves the current session as it was.
#include "shell_fixture.h"

#include "platform/hresult.h"
#include "shell/document/editor_ui_state.h"

#include <QBuffer>
#include <QDataStream>

namespace {

using ShellTest::ShellMemAPI;

// Writes and reads documents through a ShellMemAPI, and the UI state is built on that api. Members
// are constructed in declaration order, so api must stay declared before state.
class SessionStreamTest : public ::testing::Test {
protected:
    QByteArray write(int mode = TMemAPI::kDocumentEditorFile)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        // The check sits inside the helper, so each failing write is reported where it happens
        // while the bytes written so far are still returned.
        EXPECT_EQ(api.writeDocument(stream, mode), 0);
        return bytes;
    }

    int read(const QByteArray& bytes, int mode = TMemAPI::kDocumentEditorFile)
    {
        // The stream reads the bytes in place, and no stream version is set here.
        QDataStream stream(bytes);
        return api.readDocument(stream, mode);
    }

    // The session part up to and including the window states' end marker.
    static QByteArray sessionPart(const QByteArray& bytes)
    {
        const QByteArray marker = QByteArray::fromHex("00000000ffffffff").repeated(4);
        // The window states end with four null variants, and the part kept runs up to and
        // including them.
        return bytes.left(bytes.indexOf(marker) + marker.size());
    }

    static QByteArray int32(int value)
    {
        QByteArray bytes;
        // QDataStream writes big endian by default, so 7 becomes 00 00 00 07, the form the session
        // uses for its raw numbers.
        QDataStream(&bytes, QIODevice::WriteOnly) << qint32(value);
        return bytes;
    }

    ShellMemAPI api;
    TEditorUIState state{&api};
};

// "Version;1.00;Console;Calvan" as a string variant of the Qt 3.3 format: type 3, byte length 54,
// UTF-16 big endian.
const QByteArray kHeader = QByteArray::fromHex("00000003"
                                               "00000036"
                                               "00560065007200730069006f006e003b"
                                               "0031002e00300030003b0043006f006e"
                                               "0073006f006c0065003b00430061006c"
                                               "00760061006e");
// A null variant of the Qt 3.3 format: type 0 and an empty string.
const QByteArray kNull = QByteArray::fromHex("00000000ffffffff");

TEST_F(SessionStreamTest, AFreshSessionIsHeaderNullReservedNoSettingsSelectionAndEndMarker)
{
    // A fresh session holds the header, two reserved null variants, a settings count variant of 0,
    // and the current effect unit and selected channel as raw int32. Then come no window records,
    // only the four-null end marker.
    const QByteArray expected = kHeader + kNull + kNull + QByteArray::fromHex("0000001000000000")
        + int32(api.currentEffectUnit()) + int32(api.selectedChannel()) + kNull + kNull + kNull + kNull;
    const QByteArray bytes = write();
    EXPECT_EQ(bytes.left(expected.size()).toHex(), expected.toHex());
    // The host document mode must give the same leading bytes.
    EXPECT_EQ(write(TMemAPI::kDocumentHost).left(expected.size()), expected) << "the host document alike";
}

TEST_F(SessionStreamTest, StoredSettingsFollowInAscendingKeyOrderAsValueThenKey)
{
    api.settings().setValue(TEditorSettings::SoundMode, 1);
    api.settings().setValue(TEditorSettings::DeviceId, 5);
    // DeviceId's key sorts before SoundMode's, so the count 2 is followed by value 5 and
    // DeviceId's key, then value 1 and SoundMode's key.
    const QByteArray expected = kHeader + kNull + kNull
        + QByteArray::fromHex("00000010"
                              "00000002"
                              "0000001000000005"
                              "00000001"
                              "0000001000000001"
                              "0000000c");
    EXPECT_EQ(write().left(expected.size()).toHex(), expected.toHex());
}

TEST_F(SessionStreamTest, AReadRecomputesTheCachedSwitchesFromTheReadValues)
{
    // Written before any change, so it holds the defaults the read must bring back.
    const QByteArray defaults = write();
    api.settings().setValue(TEditorSettings::ChannelSelectPcToConsole, 0);
    api.settings().setValue(TEditorSettings::WindowControlFromConsole, 0);
    api.settings().setValue(TEditorSettings::SoundMode, 1);
    api.settings().setValue(TEditorSettings::DeviceId, 9);
    ASSERT_EQ(read(defaults), 0);
    const TEditorSettings& settings = api.settings();
    // Both switches set to 0 come back on and surround mode comes back off, which shows that the
    // flags follow the read values and do not stay as set.
    EXPECT_TRUE(settings.flag(TEditorSettings::kFlagChannelSelectPcToConsole));
    EXPECT_TRUE(settings.flag(TEditorSettings::kFlagWindowControlFromConsole));
    EXPECT_FALSE(settings.flag(TEditorSettings::kFlagSurroundMode));
    EXPECT_EQ(settings.deviceNumber(), 0);
    EXPECT_EQ(settings.value(TEditorSettings::DeviceId).toInt(), 0);
}

// A session whose settings are given as (value, key) pairs.
QByteArray sessionWithSettings(const QByteArray& fresh, const QList<QPair<QVariant, int>>& settings)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_3_3);
    // The header and the two reserved variants are copied raw. Only the settings count and pairs
    // are rewritten, as Qt 3.3 variants.
    stream.writeRawData(fresh.constData(), int(kHeader.size() + 2 * kNull.size()));
    stream << QVariant(int(settings.size()));
    for (const auto& [value, key] : settings)
        stream << value << qint32(key);
    QDataStream skip(fresh);
    skip.setVersion(QDataStream::Qt_3_3);
    QVariant variant;
    // The fourth variant read is the old settings count, which the loop uses to skip that many
    // value-and-key pairs.
    skip >> variant >> variant >> variant >> variant;
    for (int i = 0; i < variant.toInt(); ++i) {
        QVariant value;
        qint32 key = 0;
        skip >> value >> key;
    }
    // Everything after the old settings, from the skip stream's position on, is appended
    // unchanged.
    bytes += fresh.mid(skip.device()->pos());
    return bytes;
}

TEST_F(SessionStreamTest, ADeviceNumberOutsideZeroToFifteenIsNotTaken)
{
    api.settings().setValue(TEditorSettings::DeviceId, 4);
    const QByteArray fresh = write();
    for (int device : {16, -1, 255}) {
        SCOPED_TRACE(device);
        // Each out-of-range device number is dropped, while the read still succeeds and SoundMode
        // still sets surround mode.
        ASSERT_EQ(read(sessionWithSettings(fresh, {{device, TEditorSettings::DeviceId}, {1, TEditorSettings::SoundMode}})), 0);
        EXPECT_EQ(api.settings().deviceNumber(), 4);
        EXPECT_EQ(api.settings().value(TEditorSettings::DeviceId).toInt(), 4);
        EXPECT_TRUE(api.settings().flag(TEditorSettings::kFlagSurroundMode)) << "the rest is read";
    }
    // setValue refuses 16 as well, and 15, the top of the range, is taken on a read.
    EXPECT_FALSE(api.settings().setValue(TEditorSettings::DeviceId, 16));
    ASSERT_EQ(read(sessionWithSettings(fresh, {{15, TEditorSettings::DeviceId}})), 0);
    EXPECT_EQ(api.settings().deviceNumber(), 15);
}

// A session written with windows, with its window records replaced.
QByteArray withRecords(const QByteArray& fresh, const QByteArray& records)
{
    const QByteArray marker = kNull + kNull + kNull + kNull;
    // The search starts after the header. The four nulls found are cut out, so callers append
    // their own end marker after the records.
    const qsizetype at = fresh.indexOf(marker, kHeader.size());
    return fresh.left(at) + records + fresh.mid(at + marker.size());
}

QByteArray record(const QVariant& kind, const QVariant& id)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_3_3);
    // A record is four variants: the kind, a 200 by 100 rectangle, a null and the id.
    stream << kind << QVariant(QRect(0, 0, 200, 100)) << QVariant() << id;
    return bytes;
}

TEST_F(SessionStreamTest, BadSessionsAreRefusedAndTheCurrentSessionStays)
{
    api.settings().setValue(TEditorSettings::PatchConfirmation, 1);
    api.settings().setValue(TEditorSettings::DeviceId, 3);
    // A read of a session file keeps the ports, and with that stores them.
    ASSERT_EQ(read(write()), 0);
    // Every bad read below must leave the written bytes equal to this.
    const QByteArray current = write();
    const QByteArray endMarker = kNull + kNull + kNull + kNull;

    QByteArray countless = current;
    // Both copies patch the 8-byte settings count variant that follows the reserved variants. One
    // gets the largest int, the other a count the test expects the reader to reject as too many.
    countless.replace(kHeader.size() + 2 * kNull.size(), 8, QByteArray::fromHex("000000107fffffff"));
    QByteArray aboveLimit = current;
    aboveLimit.replace(kHeader.size() + 2 * kNull.size(), 8, QByteArray::fromHex("0000001000001001"));
    QByteArray manyWindows;
    // This makes kMaxRecords plus one window records.
    for (int i = 0; i <= TEditorUIState::kMaxRecords; ++i)
        manyWindows += record(QStringLiteral("13"), QVariant());
    // The first setting's value (the device number, an int variant) and the first reserved variant,
    // replaced by variants of types no session holds.
    const qsizetype firstValue = kHeader.size() + 2 * kNull.size() + 8;
    // Checks the layout before patching: the first value there must be the device number 3 set
    // above.
    ASSERT_EQ(current.mid(firstValue, 8).toHex(), QByteArray("0000001000000003"));
    const QByteArray hugeList = QByteArray::fromHex("00000002fffffff0");
    QByteArray settingList = current;
    settingList.replace(firstValue, 8, hugeList);
    QByteArray reservedList = current;
    // The first reserved null is replaced, so the reserved variant that follows and the settings
    // keep their bytes.
    reservedList.replace(kHeader.size(), kNull.size(), hugeList);
    QByteArray reservedMap = current;
    reservedMap.replace(kHeader.size(), kNull.size(), QByteArray::fromHex("00000001fffffff0"));
    QByteArray reservedBitmap = current;
    reservedBitmap.replace(kHeader.size(), kNull.size(), QByteArray::fromHex("00000017") + QByteArray(16, '\0'));
    QByteArray reservedUserType = current;
    reservedUserType.replace(kHeader.size(), kNull.size(), QByteArray::fromHex("0000007f00000004") + "Foo");
    QByteArray version2 = current;
    // Replaces the UTF-16 digit "1" of "1.00" in the header to change the version's leading digit.
    version2.replace(kHeader.indexOf(QByteArray::fromHex("0031")), 2, QByteArray::fromHex("0032"));
    QByteArray version0 = current;
    version0.replace(kHeader.indexOf(QByteArray::fromHex("0031")), 2, QByteArray::fromHex("0030"));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"version 2.00", version2},
        {"version 0.90", version0},
        {"empty", QByteArray()},
        {"garbage", QByteArray(512, '\x5A')},
        {"cut in the header", current.left(20)},
        {"cut in the settings", current.left(kHeader.size() + 2 * kNull.size() + 12)},
        {"cut in the window states", sessionPart(current).chopped(5)},
        {"cut in the mirror", current.chopped(40)},
        {"settings count unbounded", countless},
        {"settings count above the limit", aboveLimit},
        {"window records unbounded", withRecords(current, manyWindows + endMarker)},
        {"window kind out of range", withRecords(current, record(QStringLiteral("99"), QVariant()) + endMarker)},
        {"window kind no number", withRecords(current, record(QStringLiteral("x"), QVariant()) + endMarker)},
        {"window id out of range", withRecords(current, record(QStringLiteral("23"), 4096) + endMarker)},
        {"window id negative", withRecords(current, record(QStringLiteral("23"), -7) + endMarker)},
        {"setting value a list of 4,294,967,280 entries", settingList},
        {"reserved variant a list of 4,294,967,280 entries", reservedList},
        {"reserved variant a map of 4,294,967,280 entries", reservedMap},
        {"reserved variant a bitmap", reservedBitmap},
        {"reserved variant a user type", reservedUserType},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Each bad case must fail with E_FAIL and change neither the settings nor anything written
        // back, so a read that fails part way keeps nothing it read.
        EXPECT_EQ(read(bad.bytes), E_FAIL);
        EXPECT_EQ(api.settings().value(TEditorSettings::PatchConfirmation).toInt(), 1);
        EXPECT_EQ(api.settings().deviceNumber(), 3);
        EXPECT_EQ(write(), current);
    }
    // A kind 23 record with id 3 is accepted, so the refusals above come from the kind and id
    // values and not from the record layout.
    EXPECT_EQ(read(withRecords(current, record(QStringLiteral("23"), 3) + endMarker)), 0) << "a sound record";
}

TEST_F(SessionStreamTest, VersionsFromOneUpToTwoAreRead)
{
    const QByteArray current = write();
    for (const char* version : {"1.50", "1.99"}) {
        SCOPED_TRACE(version);
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        // Only the version text changes. The rest of a current session is appended after its
        // original header.
        stream << QVariant(QStringLiteral("Version;%1;Console;Calvan").arg(QLatin1String(version)));
        bytes += current.mid(kHeader.size());
        EXPECT_EQ(read(bytes), 0);
    }
}

} // namespace
