#pragma once

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// A new version of a file, written beside it and put in its place in one step once complete:
// rename(2) replaces the old file atomically (QFile::rename would refuse an existing one). Until
// commit() the file at the target stays exactly as it was, so a failure, a cancel or a kill
// part-way leaves the previous version, and a reader never sees half a file.
//
// On Linux the new content lives in an unnamed file of the target's folder (O_TMPFILE), reached
// through /proc by libraries that want a file name; a killed process leaves nothing of it. It
// gets a name only for the instant between linking it and the rename. Elsewhere it is a named
// file "<target>.XXXXXX.part" beside the target, removed when the work is abandoned; one left by
// a killed process is removed by the next replacement of the same target.
//
// Failures throw Error carrying the system's reason only: callers say what they were writing.
class FileReplacement
{
public:
    // Whether commit() waits until the new content is on the disk. A document the program can
    // write again (a PDF) need not: a killed program loses nothing the system was given, and
    // only a power cut right after the commit could find the file empty.
    enum class Durability { Synced, Unsynced };

    explicit FileReplacement(const QString &target, Durability durability = Durability::Synced)
        : m_target(QFileInfo(target).absoluteFilePath()), m_synced(durability == Durability::Synced)
    {
        const QFileInfo info(m_target);
        if (info.isDir())
            throw Error(QString::fromLocal8Bit(std::strerror(EISDIR)));
        removeLeftovers();
#ifdef O_TMPFILE
        const QByteArray folder = QFile::encodeName(info.absolutePath());
        m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            if (::access(procPath().constData(), W_OK) == 0)
                return;
            ::close(m_fd); // no /proc: libraries could not reach the file by a name
            m_fd = -1;
        }
#endif
        m_named = uniqueName();
        const int fd = ::open(QFile::encodeName(m_named).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            m_named.clear();
            fail(error);
        }
        ::close(fd);
    }

    ~FileReplacement()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_named.isEmpty() && !m_committed)
            QFile::remove(m_named);
    }

    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    const QString &target() const { return m_target; }

    // Where to write the new content: a file name to open for writing (and truncate).
    QString path() const { return m_fd >= 0 ? QString::fromLatin1(procPath()) : m_named; }

    // Makes the written content the target's, in one step. Throws Error when it cannot; the
    // target is then as it was.
    void commit()
    {
        if (m_committed)
            return;
        QString named = m_named;
        if (m_fd >= 0) {
            if (m_synced && ::fsync(m_fd) != 0)
                fail(errno);
            named = uniqueName();
            if (::linkat(AT_FDCWD, procPath().constData(), AT_FDCWD, QFile::encodeName(named).constData(),
                         AT_SYMLINK_FOLLOW)
                != 0)
                fail(errno);
        } else if (m_synced) {
            syncNamed();
        }
        // The replaced file's permissions go to its new version.
        if (QFileInfo::exists(m_target))
            QFile::setPermissions(named, QFile::permissions(m_target));
        if (::rename(QFile::encodeName(named).constData(), QFile::encodeName(m_target).constData()) != 0) {
            const int error = errno;
            if (m_fd >= 0)
                ::unlink(QFile::encodeName(named).constData());
            fail(error);
        }
        m_committed = true;
        m_named.clear();
        if (m_synced)
            syncFolder(); // the rename itself survives a power cut
    }

private:
    [[noreturn]] static void fail(int error) { throw Error(QString::fromLocal8Bit(std::strerror(error))); }

    QByteArray procPath() const { return "/proc/self/fd/" + QByteArray::number(m_fd); }

    QString uniqueName() const
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        return m_target + QLatin1Char('.') + suffix + QStringLiteral(".part");
    }

    // Named files of earlier replacements of this target that a killed process left behind.
    void removeLeftovers() const
    {
        const QFileInfo info(m_target);
        QDir folder = info.absoluteDir();
        const QStringList left = folder.entryList({info.fileName() + QStringLiteral(".??????.part")}, QDir::Files | QDir::Hidden);
        for (const QString &name : left)
            folder.remove(name);
    }

    void syncNamed() const
    {
        const int fd = ::open(QFile::encodeName(m_named).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        const int synced = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        if (synced != 0)
            fail(error);
    }

    void syncFolder() const
    {
        const int fd = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::close(fd);
    }

    QString m_target;
    QString m_named;  // the named file being written (without an unnamed one)
    int m_fd = -1;    // the unnamed file being written
    bool m_committed = false;
    bool m_synced = true;
};

} // namespace platform
