#include "Settings.h"

#include "ErrorBox.h"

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

bool Settings::isOn(const QString &key) const
{
    return value(key).toString() == u"true";
}

bool Settings::keep(const QString &key, const QVariant &value)
{
    const WriteResult saved = setValue(key, value);
    if (!saved.ok())
        showError(writeFailureMessage(QStringLiteral("保存"), m_fileName, saved.failure));
    return saved.ok();
}

WriteResult Settings::setValue(const QString &key, const QVariant &value)
{
    // QSettings writes the new file into a folder of its own, from a copy of
    // the old one; its bytes then replace the file through the safe path.
    // QSettings' own saving would report success where its last write failed.
    // A change while another instance changes the file waits for it, up to
    // 2 s, on the lock file QSettings' own saving takes. A lock still held
    // then (an instance stuck mid-write) is passed by rather than failing the
    // change: the safe path still keeps the file whole, and at worst the other
    // instance's change of the moment is lost. A stale lock (a crashed
    // instance's) QLockFile takes over itself.
    QDir().mkpath(QFileInfo(m_fileName).path()); // where it cannot, the write says why
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    // False when still held after 2 s: the change is written unlocked then.
    [[maybe_unused]] const bool locked = lock.tryLock(2000);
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
