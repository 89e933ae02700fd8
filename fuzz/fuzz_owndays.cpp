// Fuzzes the own days' calendar as the module tenro-days holds it
// (OwnDaysIcal): any bytes read as days.ics (OwnDaysRead), the days of several
// years worked out (OwnDaysExpand), the calendar's text as Tenro would write
// it, read again; and a day added, its text read again. Each both ways a
// file is held: whole in libical's calendar, and with its plain events as
// text. What Tenro writes it
// must read back, to the same days; and nothing may crash, hang or leak on
// the way.
#include "OwnDaysIcal.h"

#include <QDate>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using Marks = std::vector<std::tuple<qint64, QString, QString, bool, bool>>; // day, uid, name, yearly, repeats

struct Days
{
    bool read = false;
    Marks marks;
    QString notice;
};

Days daysOf(OwnDaysIcal &calendar, const QByteArray &bytes, const std::vector<int> &years)
{
    Days days;
    if (!calendar.load(bytes).isEmpty())
        return days;
    days.read = true;
    for (const int year : years)
        for (const owndays::Day &day : calendar.daysIn(year, year))
            days.marks.emplace_back(day.date.toJulianDay(), day.uid, day.name, day.yearly, day.repeats);
    days.notice = calendar.notice();
    std::sort(days.marks.begin(), days.marks.end());
    days.marks.erase(std::unique(days.marks.begin(), days.marks.end()), days.marks.end());
    return days;
}

[[noreturn]] void disagree(const char *what, const QByteArray &written)
{
    std::fprintf(stderr, "%s\n--- written:\n%s\n", what, written.left(4000).constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // No bytes are no file: an empty calendar, not a file to read.
    if (bytes.isEmpty())
        return 0;
    // Years about the usual ones, the ends of the range, and one the input picks.
    std::vector<int> years{1, 2025, 2026, 9998};
    if (size >= 2)
        years.push_back(1 + (data[0] << 8 | data[1]) % 9998);
    // Read whole into libical's calendar, and with the plain events kept as
    // text, as a large file is: the same days either way.
    Days whole;
    for (const qsizetype plainFrom : {owndays::MaxFileSize + 1, qsizetype(0)}) {
        OwnDaysIcal calendar(plainFrom);
        const Days first = daysOf(calendar, bytes, years);
        if (!first.read)
            return 0;
        if (plainFrom == 0 && first.marks != whole.marks)
            disagree("with its plain events kept as text, the file reads to other days", bytes);
        if (plainFrom == 0 && first.notice != whole.notice)
            disagree("with its plain events kept as text, the file says otherwise what it left unread", bytes);
        whole = first;
        const QByteArray written = calendar.text();
        OwnDaysIcal again(plainFrom);
        const Days second = daysOf(again, written, years);
        if (!second.read)
            disagree("what Tenro wrote it does not read", written);
        if (second.marks != first.marks)
            disagree("what Tenro wrote reads back to other days", written);
        // A change writes what was read as it was, with the day added.
        const QDate added(2026, 5, 20);
        const std::optional<QByteArray> changed = calendar.withAdded(QStringLiteral("fuzz@tenro"), added,
                                                                     QStringLiteral("fuzz"), true);
        if (!changed)
            disagree("a day added gives no text", written);
        OwnDaysIcal third(plainFrom);
        if (!third.load(*changed).isEmpty())
            disagree("what Tenro wrote with a day added it does not read", *changed);
        // (Unless the input had an event of that UID, a later version of which wins.)
        const QList<owndays::Day> on = third.daysOn(added);
        if (!bytes.contains("fuzz@tenro") && std::none_of(on.begin(), on.end(), [](const owndays::Day &day) {
                return day.uid == QStringLiteral("fuzz@tenro");
            }))
            disagree("the day added is not read back", *changed);
    }
    return 0;
}
