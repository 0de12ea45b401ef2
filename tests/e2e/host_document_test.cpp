// The host program with --document: a document it loaded whole is saved back at exit, with the editor
// windows open then, and brings those windows back on the next start; one it could not read whole is
// left byte for byte as it was, with a message naming the file and a failed exit status. Runs the real
// host program against its built-in console emulator.
#include "support/screenshot.h"

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QRect>
#include <QVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>

namespace {

constexpr int kHostTimeout = 90000;
// The editor's state may take 16 MiB; its stream puts a four-byte length in front.
constexpr qint64 kLargestDocument = 0x1000000 + 4;

struct HostRun {
    int exitCode = -1;
    bool finished = false;
    QString errors;
};

class HostDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // A real document, written by the host itself.
        const QString path = s_dir->filePath(QStringLiteral("good.doc"));
        const HostRun run = runHost(path);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        s_goodDocument = new QByteArray(readAll(path));
    }

    static void TearDownTestSuite()
    {
        delete s_goodDocument;
        s_goodDocument = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    static HostRun runHost(const QString& document, const QStringList& more = {},
                           const QString& screenshot = QString())
    {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("CALVAN_REGISTRY_FILE"), s_dir->filePath(QStringLiteral("registry.ini")));
        host.setProcessEnvironment(environment);
        // The screenshot makes a host that runs end by itself.
        host.start(QStringLiteral(OSTREL_HOST_PATH),
                   QStringList{QStringLiteral("--document"), document, QStringLiteral("--screenshot"),
                               screenshot.isEmpty() ? s_dir->filePath(QStringLiteral("screenshot.png")) : screenshot}
                       + more);
        HostRun run;
        run.finished = host.waitForFinished(kHostTimeout);
        if (!run.finished)
            host.kill();
        run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
        run.errors = QString::fromLocal8Bit(host.readAllStandardError());
        return run;
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString writeDocument(const QString& name, const QByteArray& bytes)
    {
        const QString path = s_dir->filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    static QTemporaryDir* s_dir;
    static QByteArray* s_goodDocument;
};

QTemporaryDir* HostDocumentTest::s_dir = nullptr;
QByteArray* HostDocumentTest::s_goodDocument = nullptr;

TEST_F(HostDocumentTest, DocumentLoadedWholeIsSavedBack)
{
    ASSERT_GE(s_goodDocument->size(), 4);
    EXPECT_EQ(qFromBigEndian<quint32>(s_goodDocument->constData()), quint32(s_goodDocument->size() - 4));
    const QString path = writeDocument(QStringLiteral("again.doc"), *s_goodDocument);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(0), QFileDevice::FileModificationTime));
    }

    const HostRun run = runHost(path);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_NE(QFileInfo(path).lastModified().toSecsSinceEpoch(), 0) << "saved again at exit";
    EXPECT_EQ(readAll(path), *s_goodDocument) << "the same state comes back";
}

// One saved editor window of a host document.
struct WindowRecord {
    QString kind;
    QRect frame;
    QVariant id;
    bool operator==(const WindowRecord&) const = default;
};

void PrintTo(const WindowRecord& record, std::ostream* out)
{
    *out << qPrintable(record.kind) << " at " << record.frame.x() << "," << record.frame.y() << " "
         << record.frame.width() << "x" << record.frame.height() << " id " << qPrintable(record.id.toString());
}

// The window records of a host document: after its length word come the session's header, two
// reserved variants, the settings (a count, then value and key pairs), the effect unit and the
// channel, and then the records up to four null variants. Nothing when the document breaks first.
std::optional<QList<WindowRecord>> windowRecords(const QByteArray& document)
{
    QDataStream stream(document.mid(4));
    stream.setVersion(QDataStream::Qt_3_3);
    QVariant header, reserved[2], count;
    stream >> header >> reserved[0] >> reserved[1] >> count;
    for (int i = 0; i < count.toInt() && stream.status() == QDataStream::Ok; ++i) {
        QVariant value;
        qint32 key = 0;
        stream >> value >> key;
    }
    qint32 unit = 0, channel = 0;
    stream >> unit >> channel;
    QList<WindowRecord> records;
    for (int i = 0; i < 100 && stream.status() == QDataStream::Ok; ++i) {
        QVariant kind, frame, state, id;
        stream >> kind >> frame >> state >> id;
        if (stream.status() == QDataStream::Ok && !kind.isValid())
            return records;
        records.append({kind.toString(), frame.toRect(), id});
    }
    return std::nullopt;
}

QStringList kinds(const QList<WindowRecord>& records)
{
    QStringList all;
    for (const WindowRecord& record : records)
        all.append(record.kind);
    all.sort();
    return all;
}

TEST_F(HostDocumentTest, TheOpenWindowsComeBackWithTheDocument)
{
    const QString path = s_dir->filePath(QStringLiteral("windows.doc"));
    const QString saved = Screenshot::folder() + QStringLiteral("/host_document_windows_saved.png");
    const QString reopened = Screenshot::folder() + QStringLiteral("/host_document_windows_reopened.png");
    ASSERT_TRUE(QDir().mkpath(Screenshot::folder()));
    const HostRun first = runHost(path,
                                  {QStringLiteral("--menu"), QStringLiteral("Windows/Layer/Additional View"),
                                   QStringLiteral("--menu"), QStringLiteral("Windows/Library/GEQ"),
                                   QStringLiteral("--menu"), QStringLiteral("Windows/Master")},
                                  saved);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.errors);
    const std::optional<QList<WindowRecord>> before = windowRecords(readAll(path));
    ASSERT_TRUE(before.has_value());
    // The main mixer layer view, an additional view, the library window and the docked master.
    EXPECT_EQ(kinds(*before), (QStringList{QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("23"),
                                           QStringLiteral("9")}));

    const HostRun second = runHost(path, {}, reopened);
    ASSERT_TRUE(second.finished);
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.errors);
    const std::optional<QList<WindowRecord>> after = windowRecords(readAll(path));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, *before) << "the same windows, in the same order and places, with their ids";

    const QImage firstPicture(saved);
    const QImage secondPicture(reopened);
    ASSERT_FALSE(firstPicture.isNull());
    ASSERT_EQ(secondPicture.size(), firstPicture.size());
}

struct BadDocument {
    const char* name;
    // Makes the document in the directory and answers its path, or nullopt when this machine cannot
    // make such a document.
    std::function<std::optional<QString>(const QString& directory, const QByteArray& good)> make;
    const char* reason; // a part of the message
};

std::optional<QString> fileWith(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return std::nullopt;
    return path;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

const BadDocument kBadDocuments[] = {
    {"truncated",
     [](const QString& dir, const QByteArray& good) { return fileWith(dir + "/truncated.doc", good.left(good.size() / 2)); },
     "ends before"},
    {"length word only",
     [](const QString& dir, const QByteArray& good) { return fileWith(dir + "/length.doc", good.left(4)); },
     "ends before"},
    {"random", [](const QString& dir, const QByteArray&) { return fileWith(dir + "/random.doc", randomBytes(5000, 7)); },
     "refused"},
    {"random with a fitting length",
     [](const QString& dir, const QByteArray&) {
         QByteArray bytes = randomBytes(5000, 11);
         qToBigEndian<quint32>(quint32(bytes.size() - 4), bytes.data());
         return fileWith(dir + "/random_length.doc", bytes);
     },
     "refused"},
    {"trailing bytes",
     [](const QString& dir, const QByteArray& good) { return fileWith(dir + "/trailing.doc", good + "more"); },
     "after the editor's state"},
    {"oversized",
     [](const QString& dir, const QByteArray& good) -> std::optional<QString> {
         // A sparse file one byte beyond the limit, starting like a good document.
         const auto path = fileWith(dir + "/oversized.doc", good);
         if (path && !QFile(*path).resize(kLargestDocument + 1))
             return std::nullopt;
         return path;
     },
     "more than"},
    {"unreadable file",
     [](const QString& dir, const QByteArray& good) -> std::optional<QString> {
         const auto path = fileWith(dir + "/unreadable.doc", good);
         if (!path || !QFile::setPermissions(*path, QFileDevice::Permissions()))
             return std::nullopt;
         // Where permissions do not stop reading (as root), this machine has no unreadable file.
         if (::access(QFile::encodeName(*path).constData(), R_OK) == 0)
             return std::nullopt;
         return path;
     },
     "could not be read"},
    {"directory",
     [](const QString& dir, const QByteArray& good) -> std::optional<QString> {
         const QString path = dir + "/folder.doc";
         if (!QDir().mkpath(path) || !fileWith(path + "/inside", good))
             return std::nullopt;
         return path;
     },
     "not a file"},
};

// The bytes of a document, or of every file inside a directory, with their names.
QByteArray snapshot(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        QFile file(path);
        const QFileDevice::Permissions permissions = file.permissions();
        file.setPermissions(permissions | QFileDevice::ReadOwner);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        file.close();
        file.setPermissions(permissions);
        return bytes;
    }
    QByteArray all("<directory>");
    for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        all += entry.fileName().toUtf8() + ':' + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return all;
}

TEST_F(HostDocumentTest, DocumentNotLoadedWholeIsLeftAsItWas)
{
    for (const BadDocument& bad : kBadDocuments) {
        SCOPED_TRACE(bad.name);
        const std::optional<QString> path = bad.make(s_dir->path(), *s_goodDocument);
        if (!path) {
            std::printf("[ SKIPPED  ] %s: this machine cannot make such a document\n", bad.name);
            continue;
        }
        const QByteArray before = snapshot(*path);
        const qint64 sizeBefore = QFileInfo(*path).size();

        const HostRun run = runHost(*path);

        ASSERT_TRUE(run.finished);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(*path)) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(QLatin1String(bad.reason))) << qPrintable(run.errors);
        EXPECT_EQ(QFileInfo(*path).size(), sizeBefore);
        EXPECT_TRUE(snapshot(*path) == before) << "the document was changed";
    }
}

} // namespace
