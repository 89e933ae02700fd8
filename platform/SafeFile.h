// The one way our programs write a file. The bytes go to a new file in the
// target's folder, every write is checked as it happens (nothing is buffered
// where a failure could hide), the new file is flushed to the disk and only
// then renamed over the target. On any failure the old file stays as it was,
// the new one is removed, and the reason is kept in the system's own words.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace platform {

// What became of a write: nothing when it worked, else why not.
struct WriteResult
{
    QString failure; // the reason, from strerror where the system gave one

    bool ok() const { return failure.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

class SafeFile : public QIODevice
{
    Q_OBJECT
public:
    explicit SafeFile(const QString &fileName, QObject *parent = nullptr);
    // Removes the new file unless it was committed.
    ~SafeFile() override;

    QString fileName() const { return m_fileName; }

    // Write-only. Fails where the target is there but no regular file (a
    // folder, a FIFO, a device) or the folder takes no new file.
    bool open(OpenMode mode) override;
    // Flushes the new file to the disk and renames it over the target; false,
    // with the old file unchanged, when any write or this fails.
    bool commit();
    // Empty until something fails; then the first failure's reason.
    QString failure() const { return m_failure; }

    bool isSequential() const override { return false; }
    qint64 size() const override;
    void close() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void fail(int error);
    void fail(const QString &reason);
    void discard();

    QString m_fileName; // symbolic links followed: the file that is replaced
    QString m_tempName;
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_failure;
};

// Writes a file through SafeFile: write() puts the bytes on the device and
// returns false when it cannot make them (a reason is then given for it).
WriteResult writeFileSafely(const QString &fileName, const std::function<bool(QIODevice &)> &write);
WriteResult writeFileSafely(const QString &fileName, const QByteArray &bytes);

// The message our programs show or print for a file that could not be written:
// 「<file> に<verb>できませんでした: <reason>」, the file name shown as typed.
QString writeFailureMessage(const QString &verb, const QString &fileName, const QString &reason);

} // namespace platform
