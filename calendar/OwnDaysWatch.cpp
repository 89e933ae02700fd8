/*
 * Turns file-system notices into one changed() signal: each notice renews the watches through
 * arm() and restarts a single-shot timer, so the signal goes out only after SettleTime without
 * another notice.
 */
#include "OwnDaysWatch.h"

#include <QFileInfo>

OwnDaysWatch::OwnDaysWatch(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
{
    setObjectName(QStringLiteral("watchOwnDays"));
    m_settle.setObjectName(QStringLiteral("tmrOwnDaysChanged"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleTime);
    connect(&m_settle, &QTimer::timeout, this, &OwnDaysWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &OwnDaysWatch::seen);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &OwnDaysWatch::seen);
    arm();
}

void OwnDaysWatch::arm()
{
    // The file's folder, or where it is not made yet the nearest folder
    // above it that is, watched until it comes.
    QFileInfo folder(QFileInfo(m_fileName).absolutePath());
    // With /a there but /a/b missing, /a is watched; making /a/b brings a notice, and arm() then
    // moves down to it.
    while (!folder.isDir() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    const QString watched = folder.absoluteFilePath();
    if (folder.isDir() && !m_watcher.directories().contains(watched))
        m_watcher.addPath(watched);
    // Qt drops a file from files() once it is removed or replaced, so this adds it again.
    if (QFileInfo::exists(m_fileName) && !m_watcher.files().contains(m_fileName))
        m_watcher.addPath(m_fileName);
}

void OwnDaysWatch::seen()
{
    arm();
    m_settle.start();
}
