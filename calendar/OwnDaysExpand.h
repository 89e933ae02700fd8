// The days the events of a calendar cover, a year at a time, as RFC 5545
// has them: of several versions of one event the latest (SEQUENCE, then
// DTSTAMP) counts; an occurrence moved by a RECURRENCE-ID (RANGE=THISANDFUTURE
// too) is shown where it went, one STATUS:CANCELLED not at all; RDATE and
// EXDATE in their own time zones, RDATE;VALUE=PERIOD with its own length. An
// event covers every day from its start to just before its end in Japan's
// time (+09:00); an all-day event its dates up to its end date.
//
// A year's days are worked out by jumping to that year: simple rules by
// arithmetic, others by libical's iterator started at the year. A rule that
// would give more occurrences than a budget allows in a year is cut there
// and named in cutNotice(), so that no file holds the grids up.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

typedef struct icalcomponent_impl icalcomponent;

namespace owndays {

struct PlainEvent;

// The steps of libical's iterator one rule may take for one year, and all
// rules together; past them a rule is cut.
constexpr int StepsPerRuleYear = 20000;
constexpr int StepsPerYear = 400000;

struct Shown
{
    enum class Repeat { Once, Yearly, Rule };
    icalcomponent *component;
    QString uid;
    QString name;
    QDate start; // the first day in Japan's time
    Repeat repeat;
    int spanDays; // days covered by one occurrence, at least 1 (Once, Yearly)
};

class Expansion
{
public:
    Expansion();
    ~Expansion();
    Expansion(const Expansion &) = delete;
    Expansion &operator=(const Expansion &) = delete;

    // The events of the calendar that are shown, in the file's order. The
    // plain events (OwnDaysRead.h), which must outlive the next read(), are
    // shown too, after them: the first is event shown().size().
    const std::vector<Shown> &read(icalcomponent *calendar, const std::vector<PlainEvent> *plain = nullptr);
    const std::vector<Shown> &shown() const { return m_shown; }

    // Calls mark(event, dayOfYear) for each day of the year each event covers.
    void markYear(int year, const std::function<void(int event, int dayOfYear)> &mark);

    // The rules cut for the budget so far, for one message; empty if none.
    QString cutNotice() const;

private:
    struct Series;
    std::vector<Shown> m_shown;
    const std::vector<PlainEvent> *m_plain = nullptr;
    std::vector<std::unique_ptr<Series>> m_series; // by place in m_shown; null where not a rule
    QStringList m_cut;
    int m_budget = 0;
};

} // namespace owndays
