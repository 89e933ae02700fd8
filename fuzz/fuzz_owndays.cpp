// Fuzzes the own days' reader: any bytes read as days.ics (OwnDaysRead), the
// days of several years worked out (OwnDaysExpand), the calendar written
// back as Tenro writes it and read again. What Tenro writes it must read
// back, to the same days; and nothing may crash, hang or leak on the way.
#include "OwnDaysExpand.h"
#include "OwnDaysRead.h"

#include <libical/ical.h>

#include <QDate>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using Marks = std::vector<std::tuple<int, int, QString, QString>>; // year, day, uid, name

struct Days
{
    bool read = false;
    QByteArray written;
    Marks marks;
};

Days daysOf(const QByteArray &bytes, const std::vector<int> &years)
{
    Days days;
    owndays::Reading reading = owndays::readText(bytes);
    if (!reading.calendar)
        return days;
    days.read = true;
    {
        owndays::Expansion expansion;
        const std::vector<owndays::Shown> &shown = expansion.read(reading.calendar);
        for (const int year : years)
            expansion.markYear(year, [&](int event, int day) {
                days.marks.emplace_back(year, day, shown[size_t(event)].uid, shown[size_t(event)].name);
            });
        (void)expansion.cutNotice();
    }
    days.written = owndays::writeText(reading.calendar, reading.after);
    icalcomponent_free(reading.calendar);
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
    // Years about the usual ones, the ends of the range, and one the input picks.
    std::vector<int> years{1, 2025, 2026, 9998};
    if (size >= 2)
        years.push_back(1 + (data[0] << 8 | data[1]) % 9998);
    const Days first = daysOf(bytes, years);
    if (!first.read)
        return 0;
    const Days again = daysOf(first.written, years);
    if (!again.read)
        disagree("what Tenro wrote it does not read", first.written);
    if (again.marks != first.marks)
        disagree("what Tenro wrote reads back to other days", first.written);
    return 0;
}
