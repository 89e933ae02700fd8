#include "OwnDaysFile.h"

#include "OwnDaysStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace owndaysfile {

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// How long a change waits for another window's: a save takes milliseconds,
// and a lock left by a window that died is taken over once it is stale.
constexpr int LockWait = 5000;

} // namespace

Read read(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {{}, true, reasonOf(ENOENT)};
    if (!info.isFile())
        return {{}, false, QStringLiteral("ファイルではありません")};
    if (info.size() > owndays::MaxFileSize)
        return {{}, false, QStringLiteral("大きすぎます")};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, !QFileInfo::exists(fileName), reasonOf(errno)};
    // Read in parts into room for the size seen: room for the largest file
    // would be taken for as long as the bytes are kept.
    Read read{{}, false, {}};
    read.bytes.reserve(info.size() + 1);
    while (read.bytes.size() <= owndays::MaxFileSize) {
        const QByteArray part = file.read(std::min<qint64>(1024 * 1024, owndays::MaxFileSize + 1 - read.bytes.size()));
        if (part.isEmpty())
            break;
        read.bytes += part;
    }
    if (read.bytes.size() > owndays::MaxFileSize)
        return {{}, false, QStringLiteral("大きすぎます")};
    if (read.bytes.trimmed().isEmpty())
        return {{}, false, QStringLiteral("空です")};
    return read;
}

Lock::Lock(const QString &fileName)
    : m_lock(fileName + QStringLiteral(".lock"))
{
    if (m_lock.tryLock(LockWait))
        return;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        m_failure = QStringLiteral("ほかのウィンドウが変更中です");
        break;
    case QLockFile::PermissionError:
        m_failure = reasonOf(EACCES);
        break;
    default:
        m_failure = QStringLiteral("ロックファイル %1 を作れません")
                        .arg(QDir::toNativeSeparators(fileName + QStringLiteral(".lock")));
        break;
    }
}

QString setAside(const QString &fileName)
{
    const QByteArray from = QFile::encodeName(fileName);
    for (int n = 0; n < 10000; ++n) {
        const QString aside = fileName + QStringLiteral(".damaged") + (n ? QStringLiteral(".%1").arg(n) : QString());
        const QByteArray to = QFile::encodeName(aside);
        // A link is made only where the name is free, where a rename would
        // replace what is there.
        if (::link(from.constData(), to.constData()) == 0)
            return ::unlink(from.constData()) == 0 ? QString() : reasonOf(errno);
        if (errno == EEXIST)
            continue;
        // A file system without links: the name checked first.
        if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK)
            return reasonOf(errno);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        return std::rename(from.constData(), to.constData()) == 0 ? QString() : reasonOf(errno);
    }
    return reasonOf(EEXIST);
}

void removeLeftovers(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QStringList pattern{QStringLiteral(".%1.*~").arg(info.fileName())};
    const QFileInfoList left = info.dir().entryInfoList(pattern, QDir::Files | QDir::Hidden | QDir::System);
    if (left.isEmpty())
        return;
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(0))
        return;
    for (const QFileInfo &file : left)
        QFile::remove(file.filePath());
}

} // namespace owndaysfile
