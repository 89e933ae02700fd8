// The almanac of a range of years for scripts and other calendars
// (tenro --almanac), one line a day that has anything, in the formats of
// --format:
//   text: 2026-05-06<TAB>仏滅<TAB>旧3月20日<TAB>names joined by ・ (fields
//         left empty where there is nothing)
//   csv:  date,rokuyo,lunar_month,leap_month,lunar_day,names
//   json: [{"date", "rokuyo", "lunarMonth", "leapMonth", "lunarDay", "names": [...]}, ...],
//         the lunar fields null outside the lunisolar years
//   ics:  one all-day event a named day (the 六曜 would fill every day of
//         another calendar), its summary the day's names
#pragma once

#include "DayList.h"

#include <QByteArray>

#include <functional>

namespace almanaclist {

bool write(daylist::Format format, int firstYear, int lastYear, const std::function<bool(const QByteArray &)> &write);

} // namespace almanaclist
