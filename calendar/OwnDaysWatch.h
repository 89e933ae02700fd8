// Watches the own days' file for changes made by another window or program,
// and says so once the file has been quiet for a moment: a program that
// writes in several steps is seen once, when it is done. The file is watched
// through its folder too, so that a file replaced by a rename (as every safe
// save does), removed or made anew is watched again.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class OwnDaysWatch : public QObject
{
    Q_OBJECT
public:
    OwnDaysWatch(const QString &fileName, QObject *parent);

    // A quarter of a second after the last change seen: well within the
    // second in which the window shows another's change.
    static constexpr int SettleTime = 250;

    // Watches what is there now: the folder once made, the file once written.
    void arm();

signals:
    void changed();

private:
    void seen();

    QString m_fileName;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
