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
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (QFileInfo::exists(m_fileName) && !m_watcher.files().contains(m_fileName))
        m_watcher.addPath(m_fileName);
}

void OwnDaysWatch::seen()
{
    arm();
    m_settle.start();
}
