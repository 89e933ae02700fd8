#include "Eras.h"

namespace holidays {

namespace {

struct Era
{
    int year, month, day; // its first day
    const char16_t *name;
    int firstYear; // the western year of the era's 元年
};

// Meiji begins here at Japan's first Gregorian day, in its sixth year.
constexpr Era Eras[] = {
    {2019, 5, 1, u"令和", 2019},
    {1989, 1, 8, u"平成", 1989},
    {1926, 12, 25, u"昭和", 1926},
    {1912, 7, 30, u"大正", 1912},
    {1873, 1, 1, u"明治", 1868},
};

} // namespace

QString eraYear(QDate date)
{
    for (const Era &era : Eras) {
        if (date.isValid() && date >= QDate(era.year, era.month, era.day)) {
            const int year = date.year() - era.firstYear + 1;
            return QString::fromUtf16(era.name)
                   + (year == 1 ? QStringLiteral("元") : QString::number(year))
                   + u'年';
        }
    }
    return {};
}

} // namespace holidays
