// The entry of the module tenro-days: the own days' calendar (OwnDaysIcal)
// and lists of days written as iCalendar, both through libical, for the
// program that loads the module at their first use (OwnDaysStore.h).
#include "OwnDaysIcal.h"

#include <QCryptographicHash>

#include <libical/ical.h>

namespace {

QByteArray textOf(icalcomponent *component)
{
    char *text = icalcomponent_as_ical_string_r(component);
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

icaltimetype dateValue(QDate date)
{
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    return value;
}

// The calendar's opening lines, as libical writes them.
QByteArray icsOpening()
{
    icalerror_set_errors_are_fatal(0);
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(owndays::ProductId));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    const QByteArray text = textOf(calendar);
    icalcomponent_free(calendar);
    const QByteArray end = "END:VCALENDAR\r\n";
    return text.left(text.size() - end.size());
}

QByteArray event(const daylist::Row &row, const icaltimetype &stamp)
{
    icalcomponent *event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const QByteArray name = row.name.toUtf8();
    const QByteArray uid = row.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + '-'
                           + QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16) + "@tenro";
    icalcomponent_set_uid(event, uid.constData());
    icalcomponent_set_dtstamp(event, stamp);
    icalcomponent_set_dtstart(event, dateValue(row.date));
    icalcomponent_add_property(event, icalproperty_new_dtend(dateValue(row.date.addDays(1))));
    // A day without a name has no SUMMARY: an empty one is no iCalendar.
    if (!name.isEmpty())
        icalcomponent_set_summary(event, name.constData());
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    if (row.predicted) {
        icalproperty *predicted = icalproperty_new_x("TRUE");
        icalproperty_set_x_name(predicted, "X-TENRO-PREDICTED");
        icalcomponent_add_property(event, predicted);
    }
    const QByteArray text = textOf(event);
    icalcomponent_free(event);
    return text;
}

// The rows as iCalendar events.
QByteArray icsEvents(const QList<daylist::Row> &rows)
{
    icalerror_set_errors_are_fatal(0);
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    QByteArray events;
    for (const daylist::Row &row : rows)
        events += event(row, stamp);
    return events;
}

owndays::Store *create()
{
    return new OwnDaysIcal;
}

} // namespace

extern "C" Q_DECL_EXPORT const owndays::Module *tenroDaysModule()
{
    static const owndays::Module module{create, icsOpening, icsEvents};
    return &module;
}
