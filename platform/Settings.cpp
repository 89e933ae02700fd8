#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

QSettings opened(const QString &program)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(Settings::Organisation), program);
}

} // namespace

Settings::Settings(const QString &program)
    : m_program(program)
    , m_fileName(opened(program).fileName())
{
}

QVariant Settings::value(const QString &key, const QVariant &fallback) const
{
    return opened(m_program).value(key, fallback);
}

WriteResult Settings::setValue(const QString &key, const QVariant &value)
{
    // QSettings writes the new file into a folder of its own, from a copy of
    // the old one; its bytes then replace the file through the safe path.
    // QSettings' own saving would report success where its last write failed.
    // Another instance changing the file meanwhile waits, as with QSettings'
    // own saving, whose lock file this is.
    QDir().mkpath(QFileInfo(m_fileName).path()); // where it cannot, the write says why
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.tryLock(2000);
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return {scratch.errorString()};
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (QFileInfo(m_fileName).isFile()) {
        QFile old(m_fileName);
        if (!old.open(QIODevice::ReadOnly))
            return {QString::fromLocal8Bit(std::strerror(errno))};
        if (const WriteResult copied = writeFileSafely(copy, old.readAll()); !copied.ok())
            return copied;
    }
    QHash<QString, QVariant> expected;
    {
        QSettings settings(copy, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            return {QStringLiteral("設定を書き出せませんでした")};
        for (const QString &name : settings.allKeys())
            expected.insert(name, settings.value(name));
    }
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly))
        return {written.errorString()};
    const QByteArray bytes = written.readAll();
    // QSettings may call a file written whose last bytes never reached the
    // disk: its bytes, read back under another name, must hold every setting.
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    if (const WriteResult copied = writeFileSafely(check, bytes); !copied.ok())
        return copied;
    QSettings reread(check, QSettings::IniFormat);
    QHash<QString, QVariant> found;
    for (const QString &name : reread.allKeys())
        found.insert(name, reread.value(name));
    if (found != expected)
        return {QStringLiteral("設定を書き出せませんでした")};
    return writeFileSafely(m_fileName, bytes);
}

} // namespace platform
