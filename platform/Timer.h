// A window timer as our games use it: 1000 ms by default, and enabling a timer
// that already runs leaves its period alone (QTimer::start() would restart it).
#pragma once

#include <QTimer>

namespace platform {

class Timer : public QTimer
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
public:
    Timer(const QString &name, bool enabled, QObject *parent);

    bool enabled() const { return isActive(); }
    // Enabling a stopped timer starts a fresh full interval; enabling a running
    // one changes nothing. Throws platform::Error when no timer can be had.
    void setEnabled(bool on);
};

} // namespace platform
