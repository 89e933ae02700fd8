// The own days' file on disk, as the program handles it around the module's
// work: its bytes read with the checks every reader makes, the lock that
// Tenro windows take while they change it, the place a refused file is kept,
// and what an interrupted save left behind.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

namespace owndaysfile {

struct Read
{
    QByteArray bytes;
    bool missing = false; // there is no such file (not a failure for days.ics)
    QString failure;      // why the bytes could not be read; empty when they were
};

// The file's bytes: refused where it is no regular file, larger than
// owndays::MaxFileSize, unreadable or blank.
Read read(const QString &fileName);

// The lock of the file, days.ics.lock beside it, held while a change reads,
// changes and writes the file, so that two windows' changes never cross.
class Lock
{
public:
    explicit Lock(const QString &fileName);
    // Empty once locked, else why the lock could not be had.
    QString failure() const { return m_failure; }
    bool ok() const { return m_failure.isEmpty(); }

private:
    QLockFile m_lock;
    QString m_failure;
};

// Moves a refused file aside to the first free name of days.ics.damaged,
// days.ics.damaged.1, .2 ...: a backup is never replaced. Empty when moved,
// else why not.
QString setAside(const QString &fileName);

// Removes the temporary files (.days.ics.*~) a save interrupted before its
// rename left beside the file; only while no window holds the lock, as a
// save in progress writes one.
void removeLeftovers(const QString &fileName);

} // namespace owndaysfile
