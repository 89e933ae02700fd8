#include "SafeFile.h"

#include "ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a name stands for: a symbolic link is followed, so that the link
// stays and what it points to is replaced.
QString resolved(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// The process's umask, read where Linux reports it (/proc/self/status, since
// Linux 4.7) rather than learnt by setting it, which would change it for every
// thread meanwhile. Where it cannot be read, Debian's default.
mode_t processUmask()
{
    // A file of /proc tells no size, so it is read to its end, not by lines
    // up to a size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok && mask <= 0777)
                return mode_t(mask);
            break;
        }
    }
    return 022;
}

// The mode a new file gets: the old file's where there is one, else what the
// user's umask leaves of rw-rw-rw-.
mode_t modeFor(const QByteArray &target)
{
    struct stat old;
    if (::stat(target.constData(), &old) == 0)
        return old.st_mode & 07777;
    return 0666 & ~processUmask();
}

} // namespace

SafeFile::SafeFile(const QString &fileName, QObject *parent)
    : QIODevice(parent)
    , m_fileName(resolved(fileName))
{
}

SafeFile::~SafeFile()
{
    discard();
}

void SafeFile::fail(int error)
{
    fail(reasonOf(error));
}

void SafeFile::fail(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    setErrorString(m_failure);
}

void SafeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.isEmpty()) {
        ::unlink(QFile::encodeName(m_tempName).constData());
        m_tempName.clear();
    }
}

bool SafeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
        fail(QStringLiteral("書き込み専用でしか開けません"));
        return false;
    }
    const QByteArray target = QFile::encodeName(m_fileName);
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        fail(S_ISDIR(existing.st_mode) ? reasonOf(EISDIR) : QStringLiteral("普通のファイルではありません"));
        return false;
    }
    const QFileInfo info(m_fileName);
    const mode_t fileMode = modeFor(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QDir(info.path()).filePath(
            QStringLiteral(".%1.%2~").arg(info.fileName(), QString::number(QRandomGenerator::global()->generate(), 16)));
        m_fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            m_tempName = name;
            break;
        }
        if (errno != EEXIST) {
            fail(errno);
            return false;
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
        return false;
    }
    if (::fchmod(m_fd, fileMode) != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_size = 0;
    m_failure.clear();
    // Unbuffered: every write reaches writeData, and so the system, at once.
    return QIODevice::open(mode | Unbuffered);
}

qint64 SafeFile::size() const
{
    return m_size;
}

void SafeFile::close()
{
    // Closing without a commit gives up the new file.
    discard();
    QIODevice::close();
}

qint64 SafeFile::readData(char *, qint64)
{
    return -1;
}

qint64 SafeFile::writeData(const char *data, qint64 maxSize)
{
    if (m_fd < 0 || !m_failure.isEmpty())
        return -1;
    const off_t at = off_t(pos());
    qint64 done = 0;
    while (done < maxSize) {
        const ssize_t written = ::pwrite(m_fd, data + done, size_t(maxSize - done), at + done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        if (written == 0) {
            fail(ENOSPC);
            return -1;
        }
        done += written;
    }
    m_size = std::max(m_size, qint64(at) + done);
    return done;
}

bool SafeFile::commit()
{
    if (!isOpen() || m_fd < 0) {
        if (m_failure.isEmpty())
            fail(EBADF);
        return false;
    }
    bool ok = m_failure.isEmpty();
    if (ok && ::fsync(m_fd) != 0) {
        fail(errno);
        ok = false;
    }
    // close() reports what a network or full file system kept back until now.
    if (::close(m_fd) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    m_fd = -1;
    if (ok && ::rename(QFile::encodeName(m_tempName).constData(), QFile::encodeName(m_fileName).constData()) != 0) {
        fail(errno);
        ok = false;
    }
    if (ok) {
        m_tempName.clear();
        // The rename itself reaches the disk with the folder's entry.
        const int folder = ::open(QFile::encodeName(QFileInfo(m_fileName).path()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    discard();
    QIODevice::close();
    return ok;
}

WriteResult writeFileSafely(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    SafeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {file.failure()};
    const bool made = write(file);
    if (!file.failure().isEmpty())
        return {file.failure()};
    if (!made)
        return {QStringLiteral("内容を作れませんでした")};
    if (!file.commit())
        return {file.failure()};
    return {};
}

WriteResult writeFileSafely(const QString &fileName, const QByteArray &bytes)
{
    return writeFileSafely(fileName, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

QString writeFailureMessage(const QString &verb, const QString &fileName, const QString &reason)
{
    return QStringLiteral("%1 に%2できませんでした: %3").arg(quotedText(QDir::toNativeSeparators(fileName)), verb, reason);
}

} // namespace platform
