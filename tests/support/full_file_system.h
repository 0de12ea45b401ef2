#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A real file system of 64 KiB of its own, for saves that meet a full disk: a tmpfs mounted on a
// temporary folder. Mounting needs the superuser (the tests run as root locally and in CI); where it
// is not allowed, reason() says why and the test skips.
//
//     FullFileSystem disk;
//     if (!disk.mounted()) GTEST_SKIP() << disk.reason();
//     ... put the files that are to be there ...
//     disk.fill();   // no byte more fits
class FullFileSystem {
public:
    static constexpr const char* kFillerName = "filler";

    FullFileSystem()
    {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder to mount on");
            return;
        }
        if (geteuid() != 0) {
            m_reason = QStringLiteral("mounting a small tmpfs for a full disk needs the superuser");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") != 0) {
            m_reason = QStringLiteral("mounting a small tmpfs failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }

    ~FullFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }

    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    std::string reason() const { return m_reason.toStdString(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The names of the files in the file system, sorted.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Takes every free byte with a filler file; false when the file system did not fill up.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(path(QLatin1String(kFillerName))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        char block[512] = {};
        bool full = false;
        while (!full) {
            const ssize_t written = ::write(fd, block, sizeof block);
            if (written < 0)
                full = errno == ENOSPC;
            if (written <= 0)
                break;
        }
        // What a partial block left is taken byte by byte.
        while (full && ::write(fd, block, 1) == 1) {
        }
        ::close(fd);
        return full;
    }

private:
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_mounted = false;
};
