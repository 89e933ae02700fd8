#include "DayList.h"

#include "OwnDays.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <libical/ical.h>

namespace daylist {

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

// The calendar's opening lines and its last, as libical writes them.
struct Frame
{
    QByteArray begin;
    QByteArray end;
};

Frame calendarFrame()
{
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(OwnDays::ProductId));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    const QByteArray text = textOf(calendar);
    icalcomponent_free(calendar);
    const QByteArray end = "END:VCALENDAR\r\n";
    return {text.left(text.size() - end.size()), end};
}

QByteArray event(const Row &row, const icaltimetype &stamp)
{
    icalcomponent *event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const QByteArray name = row.name.toUtf8();
    const QByteArray uid = row.date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + '-'
                           + QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16) + "@tenro";
    icalcomponent_set_uid(event, uid.constData());
    icalcomponent_set_dtstamp(event, stamp);
    icalcomponent_set_dtstart(event, dateValue(row.date));
    icalcomponent_add_property(event, icalproperty_new_dtend(dateValue(row.date.addDays(1))));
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

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

QByteArray line(Format format, const Row &row, bool first, const icaltimetype &stamp)
{
    const QByteArray date = row.date.toString(Qt::ISODate).toLatin1();
    switch (format) {
    case Format::Text:
        return date + '\t' + row.name.toUtf8() + (row.predicted ? "\t予測" : "") + '\n';
    case Format::Csv:
        return date + ',' + csvField(row.name) + ',' + (row.predicted ? "true" : "false") + "\r\n";
    case Format::Json: {
        const QJsonObject object{{QStringLiteral("date"), QString::fromLatin1(date)},
                                 {QStringLiteral("name"), row.name},
                                 {QStringLiteral("predicted"), row.predicted}};
        return (first ? "\n  " : ",\n  ") + QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    case Format::Ics:
        return event(row, stamp);
    }
    return {};
}

} // namespace

std::optional<Format> formatNamed(const QString &name)
{
    if (name == u"text")
        return Format::Text;
    if (name == u"csv")
        return Format::Csv;
    if (name == u"json")
        return Format::Json;
    if (name == u"ics")
        return Format::Ics;
    return std::nullopt;
}

bool write(Format format, int firstYear, int lastYear, const std::function<QList<Row>(int year)> &rowsOf,
           const std::function<bool(const QByteArray &)> &write)
{
    icalerror_set_errors_are_fatal(0);
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    const Frame frame = format == Format::Ics ? calendarFrame() : Frame{};
    QByteArray opening;
    if (format == Format::Csv)
        opening = "date,name,predicted\r\n";
    else if (format == Format::Json)
        opening = "[";
    else if (format == Format::Ics)
        opening = frame.begin;
    if (!opening.isEmpty() && !write(opening))
        return false;
    bool first = true;
    for (int year = firstYear; year <= lastYear; ++year) {
        QByteArray lines;
        for (const Row &row : rowsOf(year)) {
            lines += line(format, row, first, stamp);
            first = false;
        }
        if (!lines.isEmpty() && !write(lines))
            return false;
    }
    if (format == Format::Json)
        return write(first ? "]\n" : "\n]\n");
    if (format == Format::Ics)
        return write(frame.end);
    return true;
}

} // namespace daylist
