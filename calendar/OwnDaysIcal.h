// The own days' calendar as libical holds it, in the module tenro-days: read
// from days.ics's bytes and changed by the user, its new text given back for
// the program to write, with an index of the days of the year asked for.
#pragma once

#include "OwnDaysRead.h"
#include "OwnDaysStore.h"

#include <QStringList>

#include <bitset>
#include <memory>
#include <vector>

namespace owndays {
class Expansion;
}

class OwnDaysIcal : public owndays::Store
{
public:
    // A file's plain events are kept as text from plainFrom bytes on.
    explicit OwnDaysIcal(qsizetype plainFrom = owndays::PlainFrom);
    ~OwnDaysIcal() override;

    QString load(const QByteArray &bytes) override;
    bool isEmpty() const override { return m_events.empty() && m_plain.empty(); }
    bool hasDayOn(QDate date) override;
    QList<owndays::Day> daysOn(QDate date) override;
    QList<owndays::Day> daysIn(int firstYear, int lastYear) override;
    std::optional<QByteArray> withAdded(const QString &uid, QDate date, const QString &name, bool yearly) override;
    std::optional<QByteArray> withEdited(const QString &uid, const QString &name, bool yearly) override;
    std::optional<QByteArray> withRemoved(const QString &uid) override;
    std::optional<QByteArray> withReplaced(const QString &uid, const QByteArray &events, bool touched) override;
    owndays::Merged withImported(const QByteArray &bytes) override;
    QList<QByteArray> eventsOf(const QStringList &uids) const override;
    QByteArray text() const override;
    QString notice() const override;

private:
    struct Event;
    struct Calendar;

    void reindex();
    // The plain event of uid, if there is one, put into libical's calendar
    // to be changed there.
    void takeIntoCalendar(const QString &uid);
    QByteArray plainText(const owndays::PlainEvent &event) const;
    icalcomponent *parsed(const owndays::PlainEvent &event) const;
    void indexYear(int year);

    std::unique_ptr<Calendar> m_calendar;
    std::unique_ptr<owndays::Expansion> m_expansion;
    const qsizetype m_plainFrom;
    // The events of the file kept as their text, after those of m_calendar.
    QByteArray m_source;
    std::vector<owndays::PlainEvent> m_plain;
    QByteArray m_after; // the text after END:VCALENDAR, written back as read
    QStringList m_skipped; // what the last load left unread
    std::vector<Event> m_events;

    int m_year = 0; // whose days the index holds; 0 = none yet
    // That year's first and last days as Julian days: a date is looked up
    // without working out its year and day of the year.
    qint64 m_firstDay = 1;
    qint64 m_lastDay = 0;
    std::bitset<367> m_marked{};
    // By day of the year: events' places in m_events, then in m_plain.
    std::vector<std::vector<int>> m_byDay;
};
