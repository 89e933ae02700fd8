// The lunisolar calendar (旧暦) as Japan's almanacs have reckoned it since
// the Gregorian calendar came in 1873: a month begins on the day, in Japan
// time, of a new moon; the month that holds a 中気 (the Sun at a multiple of
// 30 degrees) takes that 中気's number, and a month without one repeats the
// number of the month before as its leap month (閏月). And the 六曜 of a day.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace lunisolar {

// The years given a lunisolar date: the model is held to a minute over these.
constexpr int FirstYear = 1873;
constexpr int LastYear = 2200;

struct LunarDate
{
    int month = 0; // 1 to 12
    bool leap = false;
    int day = 0; // 1 to 30

    friend bool operator==(const LunarDate &, const LunarDate &) = default;
};

struct Month
{
    QDate start; // its first day, the day of the new moon
    int number = 0;
    bool leap = false;
    int days = 0; // 29 or 30
};

// The months that have days in a year, in order; none outside the years above.
QList<Month> monthsOf(int year);

// The lunisolar date of a day; nothing outside the years above.
std::optional<LunarDate> lunarDateOf(QDate date);

// 旧3月20日, 旧閏11月1日.
QString lunarText(const LunarDate &date);

// 先勝, 友引, 先負, 仏滅, 大安 or 赤口: counted on from the month's number,
// 先勝 on the first of 1月 and 7月, 友引 on that of 2月 and 8月, and so on.
QString rokuyoOf(const LunarDate &date);

} // namespace lunisolar
