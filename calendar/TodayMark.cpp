#include "TodayMark.h"

#include "ErrorBox.h"
#include "Settings.h"

#include <QAction>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

using platform::TCalendar;

TodayMark::TodayMark(const Grids &grids, const platform::Settings &settings, Clock clock, QObject *parent)
    : QObject(parent)
    , m_grids(grids)
    , m_clock(std::move(clock))
    , m_settings(settings)
{
    if (m_settings.isOn(QLatin1String(Key)))
        apply(true);
}

QAction *TodayMark::action()
{
    if (!m_action) {
        m_action = new QAction(QStringLiteral("今日に印をつける"), this);
        m_action->setObjectName(QStringLiteral("actTodayMark"));
        m_action->setCheckable(true);
        m_action->setChecked(m_on);
        connect(m_action, &QAction::toggled, this, [this](bool on) { platform::guarded([this, on] { setOn(on); }); });
    }
    return m_action;
}

void TodayMark::setOn(bool on)
{
    if (on == m_on)
        return;
    apply(on);
    if (m_action)
        m_action->setChecked(on);
    m_settings.keep(QLatin1String(Key), on);
}

void TodayMark::apply(bool on)
{
    m_on = on;
    if (!on) {
        if (m_timer)
            m_timer->stop();
        for (TCalendar *grid : m_grids)
            grid->setMarkedDate({});
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setObjectName(QStringLiteral("timMidnight"));
        m_timer->setSingleShot(true);
        // A coarse timer may fire early by a twentieth of its wait.
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] { platform::guarded([this] { markToday(); }); });
    }
    markToday();
}

void TodayMark::markToday()
{
    const QDateTime moment = m_clock();
    // Each grid frames the day only where it shows it: in its month, in the
    // year of today.
    for (TCalendar *grid : m_grids)
        grid->setMarkedDate(moment.date());
    m_timer->start(msecsToMidnight(moment));
}

int TodayMark::msecsToMidnight(const QDateTime &moment)
{
    // The start of the next day, also where a change of clocks skips midnight.
    const QDateTime next = moment.date().addDays(1).startOfDay(moment.timeZone());
    if (!next.isValid())
        return MaxWait;
    return int(std::clamp<qint64>(moment.msecsTo(next), 1, MaxWait));
}
