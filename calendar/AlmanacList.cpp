/*
 * Streams the almanac of a range of years through a callback, with the days of a year gathered
 * into one chunk, so only one year's text is held at a time. Text, CSV and JSON days are formatted
 * by line(), while ICS goes to daylist::write together with a function that supplies the named
 * days of a year. A false from the callback ends the writing and is returned to the caller.
 */
#include "AlmanacList.h"

#include "Almanac.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace almanaclist {

namespace {

// Only JSON uses first: each object after the first is preceded by a comma, so none trails the
// last.
QByteArray line(daylist::Format format, const almanac::Day &day, bool first)
{
    const QString date = day.date.toString(Qt::ISODate);
    const QString rokuyo = day.lunar ? lunisolar::rokuyoOf(*day.lunar) : QString();
    const QString names = day.names.join(u'・');
    switch (format) {
    case daylist::Format::Text:
        return (date + u'\t' + rokuyo + u'\t' + (day.lunar ? lunisolar::lunarText(*day.lunar) : QString()) + u'\t'
                + names + u'\n')
            .toUtf8();
    case daylist::Format::Csv: {
        // 旧3月20日 gives 3,false,20; without a lunisolar date the two commas hold three empty
        // fields, so the names stay in the sixth column.
        const QString lunar = day.lunar ? QStringLiteral("%1,%2,%3").arg(day.lunar->month).arg(
                                  day.lunar->leap ? QStringLiteral("true") : QStringLiteral("false")).arg(day.lunar->day)
                                        : QStringLiteral(",,");
        // The names hold neither commas nor quotes.
        return (date + u',' + rokuyo + u',' + lunar + u',' + names + QStringLiteral("\r\n")).toUtf8();
    }
    case daylist::Format::Json: {
        QJsonObject object{{QStringLiteral("date"), date},
                           {QStringLiteral("rokuyo"), day.lunar ? QJsonValue(rokuyo) : QJsonValue()},
                           {QStringLiteral("lunarMonth"), day.lunar ? QJsonValue(day.lunar->month) : QJsonValue()},
                           {QStringLiteral("leapMonth"), day.lunar ? QJsonValue(day.lunar->leap) : QJsonValue()},
                           {QStringLiteral("lunarDay"), day.lunar ? QJsonValue(day.lunar->day) : QJsonValue()},
                           {QStringLiteral("names"), QJsonArray::fromStringList(day.names)}};
        return (first ? "\n  " : ",\n  ") + QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    // write() hands ICS to daylist before it reaches line(), so this case only completes the
    // switch.
    case daylist::Format::Ics:
        break;
    }
    return {};
}

} // namespace

bool write(daylist::Format format, int firstYear, int lastYear, const std::function<bool(const QByteArray &)> &write)
{
    if (format == daylist::Format::Ics) {
        const auto namedDays = [](int year) {
            QList<daylist::Row> rows;
            for (const almanac::Day &day : almanac::daysOf(year)) {
                if (!day.names.isEmpty())
                    rows << daylist::Row{day.date, day.names.join(u'・'), false};
            }
            return rows;
        };
        return daylist::write(format, firstYear, lastYear, namedDays, write);
    }
    if (format == daylist::Format::Csv && !write("date,rokuyo,lunar_month,leap_month,lunar_day,names\r\n"))
        return false;
    if (format == daylist::Format::Json && !write("["))
        return false;
    // Kept across years, so the first day of a later year still gets its separating comma.
    bool first = true;
    for (int year = firstYear; year <= lastYear; ++year) {
        QByteArray lines;
        for (const almanac::Day &day : almanac::daysOf(year)) {
            lines += line(format, day, first);
            first = false;
        }
        if (!lines.isEmpty() && !write(lines))
            return false;
    }
    // With no day written the array closes right after its opening bracket, as [].
    if (format == daylist::Format::Json)
        return write(first ? "]\n" : "\n]\n");
    return true;
}

} // namespace almanaclist
