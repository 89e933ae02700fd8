/*
 * Switches a QTimer on and off, turning a failed start into an Error.
 */
#include "Timer.h"

#include "Error.h"

namespace platform {

Timer::Timer(const QString &name, bool enabled, QObject *parent)
    : QTimer(parent)
{
    setObjectName(name);
    setInterval(1000);
    setEnabled(enabled);
}

void Timer::setEnabled(bool on)
{
    if (!on) {
        stop();
        return;
    }
    if (isActive())
        return;
    start();
    // start() returns nothing, so isActive() tells whether it worked.
    if (!isActive())
        throw Error(QStringLiteral("タイマーを取得できません"));
}

} // namespace platform
