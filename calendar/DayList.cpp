#include "DayList.h"

#include "OwnDaysStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

namespace daylist {

namespace {

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

QByteArray line(Format format, const Row &row, bool first)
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
            errno = ENOENT;
            return false;
        }
        return module->writeIcs(firstYear, lastYear, rowsOf, write);
    }
    QByteArray opening;
    if (format == Format::Csv)
        opening = "date,name,predicted\r\n";
    else if (format == Format::Json)
        opening = "[";
    if (!opening.isEmpty() && !write(opening))
        return false;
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
