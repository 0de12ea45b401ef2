// The host program with --document: a document it loaded whole is saved back at exit; one it could
// not read whole is left byte for byte as it was, with a message naming the file and a failed exit
// status. Runs the real host program against its built-in console emulator.
#include <QByteArray>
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

    static HostRun runHost(const QString& document)
    {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("CALVAN_REGISTRY_FILE"), s_dir->filePath(QStringLiteral("registry.ini")));
        host.setProcessEnvironment(environment);
        // The screenshot makes a host that runs end by itself.
        host.start(QStringLiteral(OSTREL_HOST_PATH),
                   {QStringLiteral("--document"), document, QStringLiteral("--screenshot"),
                    s_dir->filePath(QStringLiteral("screenshot.png"))});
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
