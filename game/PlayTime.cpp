/*
 * Counts play against a limit: start notes the clock's time and runs a timer, whose ticks emit
 * over once left has come down to zero. Storing a limit in the settings does not touch a count
 * under way.
 */
#include "PlayTime.h"

#include "ErrorBox.h"
#include "GameSettings.h"

#include <QElapsedTimer>

namespace {

const QString MinutesKey = QStringLiteral("child/minutes");

} // namespace

qint64 PlayTime::steadyClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

int PlayTime::keptMinutes()
{
    const int kept = gameSettings().value(MinutesKey, 0).toInt();
    // A stored 15 is not among the choices and gives 0, no limit.
    return choices().contains(kept) ? kept : 0;
}

void PlayTime::keepMinutes(int minutes)
{
    keepGameSetting(MinutesKey, minutes);
}

PlayTime::PlayTime(Clock clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock(&PlayTime::steadyClock))
{
    m_check = new QTimer(this);
    m_check->setObjectName(QStringLiteral("timPlayTime"));
    m_check->setInterval(CheckMs);
    connect(m_check, &QTimer::timeout, this, [this] {
        platform::guarded([this] {
            if (const std::optional<qint64> rest = left(); rest && *rest <= 0)
                emit over();
        });
    });
}

void PlayTime::start(int minutes)
{
    m_minutes = minutes;
    m_started = m_clock();
    if (minutes > 0)
        m_check->start();
    else
        m_check->stop();
}

void PlayTime::stop()
{
    m_minutes = 0;
    m_check->stop();
}

std::optional<qint64> PlayTime::left() const
{
    if (m_minutes <= 0)
        return std::nullopt;
    // Goes below zero past the limit: with 10 minutes, 600'000 ms, it is -500 at 600'500 ms after
    // the start.
    return m_started + qint64(m_minutes) * 60'000 - m_clock();
}
