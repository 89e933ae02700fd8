#include "Sexagenary.h"

namespace sexagenary {

QString yearName(int year)
{
    static constexpr char16_t Stems[] = u"甲乙丙丁戊己庚辛壬癸";
    static constexpr char16_t Branches[] = u"子丑寅卯辰巳午未申酉戌亥";
    // 4 CE begins a cycle; the remainder is kept non-negative for years before it.
    const int step = ((year - 4) % 60 + 60) % 60;
    return QString(QChar(Stems[step % 10])) + QChar(Branches[step % 12]);
}

} // namespace sexagenary
