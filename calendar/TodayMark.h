// Today's cell framed in the grid of its month, when the user asks for it with
// 「今日に印をつける」 in the window's menu; off at first, and kept in the
// settings. While the mark is on, a timer moves it to the new day at midnight.
#pragma once

#include "Settings.h"
#include "TCalendar.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QTimer;

class TodayMark : public QObject
{
    Q_OBJECT
public:
    using Grids = std::array<platform::TCalendar *, 12>;

    // Reads the remembered choice from the program's settings and marks today
    // where it was on; a change is kept there.
    // clock tells the date and the time.
    using Clock = std::function<QDateTime()>;
    TodayMark(const Grids &grids, const platform::Settings &settings, Clock clock, QObject *parent);

    bool isOn() const { return m_on; }
    // The user's choice: marks today or takes the mark away, and remembers it.
    void setOn(bool on);

    // The menu's check box, made at first use.
    QAction *action();
    // Fires at the next midnight while the mark is on.
    QTimer *timer() const { return m_timer; }

    // The wait from a moment to the next midnight, at most MaxWait: a clock set
    // by hand, or a machine that slept through midnight, is caught up with
    // within that.
    static constexpr int MaxWait = 10 * 60 * 1000;
    static int msecsToMidnight(const QDateTime &moment);

    // The settings key of the choice.
    static constexpr const char *Key = "TodayMark";

private:
    void apply(bool on);
    void markToday();

    Grids m_grids;
    Clock m_clock;
    platform::Settings m_settings;
    bool m_on = false;
    QTimer *m_timer = nullptr;
    QAction *m_action = nullptr;
};
