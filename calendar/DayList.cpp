/*
 * Turns rows of days into bytes and hands them to the caller's write function, a year at a time.
 * Text, CSV and JSON share one path: an optional opening, rows formatted one by one, and for JSON
 * a closing bracket. iCalendar takes a separate path, where the own days' module makes the opening
 * and the events. On either path the first failed write ends the work with false, leaving what was
 * already written in place.
 */
#include "DayList.h"

#include "OwnDaysStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

namespace daylist {

namespace {

// A name a spreadsheet would take for a formula (=, +, -, @) or trim (a tab
// or a carriage return first) starts with an apostrophe instead, as
// spreadsheet makers advise for CSV files: shown as text, never run.
QString neutralised(const QString &name)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !name.isEmpty() && formulaStarts.contains(name.front()) ? u'\'' + name : name;
}

// A name on one line: a backslash, a line break, a tab or another control
// character written as a C escape (\\, \n, \r, \t, \x1b, \u2028).
QString oneLine(const QString &name)
{
    QString line;
    line.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'\\':
            line += QStringLiteral("\\\\");
            break;
        case u'\n':
            line += QStringLiteral("\\n");
            break;
        case u'\r':
            line += QStringLiteral("\\r");
            break;
        case u'\t':
            line += QStringLiteral("\\t");
            break;
        case 0x85:
        case 0x2028:
        case 0x2029:
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                line += c;
        }
    }
    return line;
}

QByteArray csvField(const QString &text)
{
    // The apostrophe goes in before the quoting, so it ends up inside the quotes: =A,B becomes
    // "'=A,B".
    QByteArray bytes = neutralised(text).toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

// Only JSON uses first: its separator comes before each object, so no comma trails the last one.
// Ics yields nothing here because write() handles it before any row is formatted.
QByteArray line(Format format, const Row &row, bool first)
{
    const QByteArray date = row.date.toString(Qt::ISODate).toLatin1();
    switch (format) {
    case Format::Text:
        return date + '\t' + oneLine(row.name).toUtf8() + (row.predicted ? "\t予測" : "") + '\n';
    case Format::Csv:
    case Format::SpreadsheetCsv:
        return date + ',' + csvField(row.name) + ',' + (row.predicted ? "true" : "false") + "\r\n";
    case Format::Json: {
        const QJsonObject object{{QStringLiteral("date"), QString::fromLatin1(date)},
                                 {QStringLiteral("name"), row.name},
                                 {QStringLiteral("predicted"), row.predicted}};
        return (first ? "\n  " : ",\n  ") + QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    case Format::Ics:
        break;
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
    if (format == Format::Ics) {
        const owndays::Module *module = owndays::loadModule();
        if (!module) {
            // The bool result cannot carry a reason, so errno is set by hand for a caller that
            // reports it.
            errno = ENOENT;
            return false;
        }
        if (!write(module->icsOpening()))
            return false;
        for (int year = firstYear; year <= lastYear; ++year) {
            // A year without events is skipped rather than passed on as an empty write.
            const QByteArray events = module->icsEvents(rowsOf(year));
            if (!events.isEmpty() && !write(events))
                return false;
        }
        return write("END:VCALENDAR\r\n");
    }
    QByteArray opening;
    if (format == Format::Csv)
        opening = "date,name,predicted\r\n";
    else if (format == Format::SpreadsheetCsv)
        opening = "\xEF\xBB\xBF" "date,name,predicted\r\n";
    else if (format == Format::Json)
        opening = "[";
    if (!opening.isEmpty() && !write(opening))
        return false;
    // Kept across years, not reset for each, so that a later year's first row still gets its
    // comma. If no year has rows it stays true, and the closing below gives [] instead of a
    // bracket on its own line.
    bool first = true;
    for (int year = firstYear; year <= lastYear; ++year) {
        QByteArray lines;
        for (const Row &row : rowsOf(year)) {
            lines += line(format, row, first);
            first = false;
        }
        if (!lines.isEmpty() && !write(lines))
            return false;
    }
    if (format == Format::Json)
        return write(first ? "]\n" : "\n]\n");
    return true;
}

} // namespace daylist
