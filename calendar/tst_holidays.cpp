// The holiday rules against a list we did not write (testdata/holiday_jp.tsv,
// from the npm package @holiday-jp/holiday_jp), against days read off the law
// and its amendments, and over every year the grids can show; the era years
// and the day's description.
#include "Holidays.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTest>

using namespace holidays;

class tst_Holidays : public QObject
{
    Q_OBJECT
private slots:
    void sameAsPublishedList();
    void daysFromTheLaw_data();
    void daysFromTheLaw();
    void everyYear();
    void eraYear_data();
    void eraYear();
    void dayDescription_data();
    void dayDescription();
};

namespace {

// The published list names a few days otherwise than we do; each difference
// is one rule here, and any name not covered stays as published.
QString ourName(QDate date, const QString &published)
{
    // A substitute day is listed under the holiday it stands in for: "元日 振替休日".
    if (published.endsWith(QStringLiteral(" 振替休日")))
        return QStringLiteral("振替休日");
    // The Cabinet Office calls a day between two holidays plainly 休日; the law
    // makes it a holiday without a name, and it goes by 国民の休日. (In 2019
    // 4/30 and 5/2 were such days, between 4/29, 5/1 and 5/3.)
    if (published == QStringLiteral("休日"))
        return QStringLiteral("国民の休日");
    // The 2019 act made these two days holidays and named them in its title:
    // the day of the enthronement and the day of the enthronement ceremony.
    if (published == QStringLiteral("休日（祝日扱い）")) {
        if (date == QDate(2019, 5, 1))
            return QStringLiteral("天皇の即位の日");
        if (date == QDate(2019, 10, 22))
            return QStringLiteral("即位礼正殿の儀");
    }
    // Listed with the coming name; the renaming to スポーツの日 took effect on
    // 2020-01-01, so the day was still 体育の日.
    if (published == QStringLiteral("体育の日（スポーツの日）") && date == QDate(2019, 10, 14))
        return QStringLiteral("体育の日");
    return published;
}

QHash<QDate, QString> publishedList()
{
    QFile file(QStringLiteral(HOLIDAY_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", HOLIDAY_FIXTURE);
    QHash<QDate, QString> days;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        const QDate date = QDate::fromString(fields.value(0), Qt::ISODate);
        if (fields.size() != 2 || !date.isValid())
            qFatal("bad line in %s: %s", HOLIDAY_FIXTURE, qPrintable(line));
        days.insert(date, ourName(date, fields[1]));
    }
    return days;
}

bool dependsOnEquinox(const Holiday &day)
{
    // In the published years no holiday but the equinox days and the days
    // they bring with them rest on a prediction.
    const QDate d = day.date;
    if (day.name == QStringLiteral("春分の日") || day.name == QStringLiteral("秋分の日"))
        return true;
    auto isEquinox = [](QDate other) {
        const QString name = holidayOn(other).name;
        return name == QStringLiteral("春分の日") || name == QStringLiteral("秋分の日");
    };
    if (day.name == QStringLiteral("振替休日"))
        return isEquinox(d.addDays(-1));
    if (day.name == QStringLiteral("国民の休日"))
        return isEquinox(d.addDays(-1)) || isEquinox(d.addDays(1));
    return false;
}

} // namespace

// Every day of the list's years, both ways: no holiday missed, none made up,
// the same names; and only the equinoxes after the announced years predicted.
void tst_Holidays::sameAsPublishedList()
{
    const QHash<QDate, QString> published = publishedList();
    QDate first = published.cbegin().key(), last = first;
    for (auto it = published.cbegin(); it != published.cend(); ++it) {
        first = std::min(first, it.key());
        last = std::max(last, it.key());
    }
    QCOMPARE(first, QDate(1970, 1, 1));
    QCOMPARE(last.year(), 2050);

    QStringList differences;
    for (QDate d = first; d <= QDate(last.year(), 12, 31); d = d.addDays(1)) {
        const Holiday ours = holidayOn(d);
        const QString theirs = published.value(d);
        if (ours.name != theirs)
            differences << d.toString(Qt::ISODate) + QStringLiteral(" ours '") + ours.name
                           + QStringLiteral("' published '") + theirs + u'\'';
        const bool predicted = d.year() > lastAnnouncedYear() && dependsOnEquinox(ours);
        if (ours.predicted != predicted)
            differences << d.toString(Qt::ISODate) + QStringLiteral(" predicted ") + QString::number(ours.predicted);
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

void tst_Holidays::daysFromTheLaw_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("predicted");

    auto row = [](const char *tag, QDate date, const char16_t *name, bool predicted = false) {
        QTest::newRow(tag) << date << QString::fromUtf16(name) << predicted;
    };
    // The law's first years.
    row("1948-01-01 before the law", {1948, 1, 1}, u"");
    row("1948-05-05 before the law", {1948, 5, 5}, u"");
    row("1948-07-20 law's first day", {1948, 7, 20}, u"");
    row("1948-09-23 first equinox day", {1948, 9, 23}, u"秋分の日");
    row("1948-11-03", {1948, 11, 3}, u"文化の日");
    row("1948-11-23", {1948, 11, 23}, u"勤労感謝の日");
    row("1949-01-01", {1949, 1, 1}, u"元日");
    row("1949-01-15", {1949, 1, 15}, u"成人の日");
    row("1949-03-21", {1949, 3, 21}, u"春分の日");
    row("1949-04-29", {1949, 4, 29}, u"天皇誕生日");
    row("1949-05-03", {1949, 5, 3}, u"憲法記念日");
    row("1952-05-04 Sunday, no day between yet", {1952, 5, 4}, u"");
    row("1959-04-10 wedding", {1959, 4, 10}, u"結婚の儀");
    row("1965-09-15 before 敬老の日", {1965, 9, 15}, u"");
    row("1966-09-15", {1966, 9, 15}, u"敬老の日");
    row("1966-10-10", {1966, 10, 10}, u"体育の日");
    row("1966-02-11 before 建国記念の日", {1966, 2, 11}, u"");
    row("1967-02-11", {1967, 2, 11}, u"建国記念の日");
    row("1969-09-23 Tuesday", {1969, 9, 23}, u"秋分の日");
    row("1969-11-24 Monday after a Sunday, no substitute yet", {1969, 11, 24}, u"");
    // Substitute days and days between.
    row("1973-02-12 Monday before the amendment", {1973, 2, 12}, u"");
    row("1973-04-30 first substitute day", {1973, 4, 30}, u"振替休日");
    row("1973-09-24", {1973, 9, 24}, u"振替休日");
    row("1985-05-04 Saturday before days between", {1985, 5, 4}, u"");
    row("1986-05-04 Sunday, no day between", {1986, 5, 4}, u"");
    row("1987-05-04 substitute, no day between", {1987, 5, 4}, u"振替休日");
    row("1988-05-04 first day between", {1988, 5, 4}, u"国民の休日");
    row("1992-05-04 Monday after Sunday 5/3", {1992, 5, 4}, u"振替休日");
    row("1997-05-04 Sunday is no day between", {1997, 5, 4}, u"");
    row("2006-05-04 day between", {2006, 5, 4}, u"国民の休日");
    row("2007-05-04", {2007, 5, 4}, u"みどりの日");
    row("2008-05-06 Sunday 5/4 moves past 5/5", {2008, 5, 6}, u"振替休日");
    row("2009-05-06 Sunday 5/3 moves to 5/6", {2009, 5, 6}, u"振替休日");
    row("2009-09-22 between 敬老の日 and 秋分の日", {2009, 9, 22}, u"国民の休日");
    // Reigns and renamings.
    row("1988-04-29", {1988, 4, 29}, u"天皇誕生日");
    row("1989-02-24 funeral", {1989, 2, 24}, u"大喪の礼");
    row("1989-04-29", {1989, 4, 29}, u"みどりの日");
    row("1989-12-23", {1989, 12, 23}, u"天皇誕生日");
    row("1990-11-12 enthronement ceremony", {1990, 11, 12}, u"即位礼正殿の儀");
    row("1993-06-09 wedding", {1993, 6, 9}, u"結婚の儀");
    row("1995-07-20 before 海の日", {1995, 7, 20}, u"");
    row("1996-07-20", {1996, 7, 20}, u"海の日");
    row("2000-01-10 Monday rule", {2000, 1, 10}, u"成人の日");
    row("2000-01-15 no longer", {2000, 1, 15}, u"");
    row("2003-07-21 Monday rule", {2003, 7, 21}, u"海の日");
    row("2003-09-15 Monday rule", {2003, 9, 15}, u"敬老の日");
    row("2007-04-29", {2007, 4, 29}, u"昭和の日");
    row("2015-08-11 before 山の日", {2015, 8, 11}, u"");
    row("2016-08-11", {2016, 8, 11}, u"山の日");
    row("2018-12-24 substitute", {2018, 12, 24}, u"振替休日");
    row("2019-04-30 between", {2019, 4, 30}, u"国民の休日");
    row("2019-05-01 enthronement", {2019, 5, 1}, u"天皇の即位の日");
    row("2019-05-02 between", {2019, 5, 2}, u"国民の休日");
    row("2019-05-06 substitute", {2019, 5, 6}, u"振替休日");
    row("2019-10-14 still 体育の日", {2019, 10, 14}, u"体育の日");
    row("2019-10-22 enthronement ceremony", {2019, 10, 22}, u"即位礼正殿の儀");
    row("2019-12-23 no emperor's birthday", {2019, 12, 23}, u"");
    row("2020-02-23", {2020, 2, 23}, u"天皇誕生日");
    row("2020-02-24 substitute", {2020, 2, 24}, u"振替休日");
    // The Olympic moves.
    row("2020-07-20 third Monday, moved", {2020, 7, 20}, u"");
    row("2020-07-23", {2020, 7, 23}, u"海の日");
    row("2020-07-24", {2020, 7, 24}, u"スポーツの日");
    row("2020-08-10", {2020, 8, 10}, u"山の日");
    row("2020-08-11 moved", {2020, 8, 11}, u"");
    row("2020-10-12 moved", {2020, 10, 12}, u"");
    row("2021-07-19 third Monday, moved", {2021, 7, 19}, u"");
    row("2021-07-22", {2021, 7, 22}, u"海の日");
    row("2021-07-23", {2021, 7, 23}, u"スポーツの日");
    row("2021-08-08 Sunday", {2021, 8, 8}, u"山の日");
    row("2021-08-09 substitute", {2021, 8, 9}, u"振替休日");
    row("2021-08-11 moved", {2021, 8, 11}, u"");
    row("2021-10-11 moved", {2021, 10, 11}, u"");
    row("2022-10-10", {2022, 10, 10}, u"スポーツの日");
    // Announced and predicted equinoxes.
    row("2025-05-06 substitute", {2025, 5, 6}, u"振替休日");
    row("2026-09-22 between", {2026, 9, 22}, u"国民の休日");
    row("2027-03-21 announced", {2027, 3, 21}, u"春分の日");
    row("2027-09-23 announced", {2027, 9, 23}, u"秋分の日");
    row("2028-03-20 predicted", {2028, 3, 20}, u"春分の日", true);
    row("2028-09-22 predicted", {2028, 9, 22}, u"秋分の日", true);
    row("2032-09-21 between predicted", {2032, 9, 21}, u"国民の休日", true);
    row("2037-09-21 Monday, not an equinox day", {2037, 9, 21}, u"敬老の日");
    row("9998-11-23 last year", {9998, 11, 23}, u"勤労感謝の日");
}

void tst_Holidays::daysFromTheLaw()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QFETCH(bool, predicted);

    const Holiday day = holidayOn(date);
    QCOMPARE(day.date, date);
    QCOMPARE(day.name, name);
    QCOMPARE(day.predicted, predicted);
    QCOMPARE(day.isHoliday(), !name.isEmpty());
}

// Every year the year box takes: the holidays lie in their year, in order,
// one per day, each found again by its date; every year of the law has both
// equinox days; and a year asked again after all of them comes back the same.
void tst_Holidays::everyYear()
{
    const QList<Holiday> before = holidaysOf(2025);
    QVERIFY(!before.isEmpty());
    for (int year = 1; year <= 9998; ++year) {
        const QList<Holiday> days = holidaysOf(year);
        if (year < 1948) {
            QVERIFY2(days.isEmpty(), qPrintable(QString::number(year)));
            continue;
        }
        bool spring = false, autumn = false;
        QDate previous(1948, 7, 19);
        for (const Holiday &day : days) {
            const QString where = day.date.toString(Qt::ISODate) + u' ' + day.name;
            QVERIFY2(day.date.year() == year, qPrintable(where));
            QVERIFY2(day.date > previous, qPrintable(where));
            QVERIFY2(day.isHoliday(), qPrintable(where));
            QVERIFY2(!day.predicted || year > lastAnnouncedYear(), qPrintable(where));
            const Holiday again = holidayOn(day.date);
            QVERIFY2(again.name == day.name && again.predicted == day.predicted, qPrintable(where));
            spring = spring || (day.name.contains(QStringLiteral("春分の日")) && day.date.month() == 3);
            autumn = autumn || (day.name.contains(QStringLiteral("秋分の日")) && day.date.month() == 9);
            previous = day.date;
        }
        QVERIFY2(autumn && (spring || year == 1948), qPrintable(QString::number(year)));
    }
    QVERIFY(holidaysOf(0).isEmpty());
    QVERIFY(holidaysOf(9999).isEmpty());
    QVERIFY(!holidayOn(QDate()).isHoliday());

    const QList<Holiday> after = holidaysOf(2025);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].date, before[i].date);
        QCOMPARE(after[i].name, before[i].name);
    }
}

void tst_Holidays::eraYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("era");

    QTest::newRow("no date") << QDate() << QString();
    QTest::newRow("year 1") << QDate(1, 1, 1) << QString();
    QTest::newRow("1872-12-31 before the Gregorian calendar") << QDate(1872, 12, 31) << QString();
    QTest::newRow("1873-01-01 first Gregorian day") << QDate(1873, 1, 1) << QStringLiteral("明治6年");
    QTest::newRow("1912-07-29") << QDate(1912, 7, 29) << QStringLiteral("明治45年");
    QTest::newRow("1912-07-30") << QDate(1912, 7, 30) << QStringLiteral("大正元年");
    QTest::newRow("1913-01-01") << QDate(1913, 1, 1) << QStringLiteral("大正2年");
    QTest::newRow("1926-12-24") << QDate(1926, 12, 24) << QStringLiteral("大正15年");
    QTest::newRow("1926-12-25") << QDate(1926, 12, 25) << QStringLiteral("昭和元年");
    QTest::newRow("1989-01-07") << QDate(1989, 1, 7) << QStringLiteral("昭和64年");
    QTest::newRow("1989-01-08") << QDate(1989, 1, 8) << QStringLiteral("平成元年");
    QTest::newRow("2019-04-30") << QDate(2019, 4, 30) << QStringLiteral("平成31年");
    QTest::newRow("2019-05-01") << QDate(2019, 5, 1) << QStringLiteral("令和元年");
    QTest::newRow("2019-12-31") << QDate(2019, 12, 31) << QStringLiteral("令和元年");
    QTest::newRow("2020-01-01") << QDate(2020, 1, 1) << QStringLiteral("令和2年");
    QTest::newRow("9998-12-31") << QDate(9998, 12, 31) << QStringLiteral("令和7980年");
}

void tst_Holidays::eraYear()
{
    QFETCH(QDate, date);
    QFETCH(QString, era);
    QCOMPARE(holidays::eraYear(date), era);
}

void tst_Holidays::dayDescription_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    QTest::newRow("substitute day") << QDate(2025, 5, 6) << QStringLiteral("令和7年5月6日(火) 振替休日");
    QTest::newRow("working day") << QDate(2025, 5, 7) << QStringLiteral("令和7年5月7日(水)");
    QTest::newRow("Sunday") << QDate(2025, 5, 4) << QStringLiteral("令和7年5月4日(日) みどりの日");
    QTest::newRow("Saturday") << QDate(2025, 5, 10) << QStringLiteral("令和7年5月10日(土)");
    QTest::newRow("first year") << QDate(2019, 5, 1) << QStringLiteral("令和元年5月1日(水) 天皇の即位の日");
    QTest::newRow("predicted") << QDate(2028, 3, 20) << QStringLiteral("令和10年3月20日(月) 春分の日(予測)");
    QTest::newRow("before eras") << QDate(1872, 12, 31) << QStringLiteral("1872年12月31日(火)");
    QTest::newRow("year 1") << QDate(1, 1, 1) << QStringLiteral("1年1月1日(月)");
    QTest::newRow("no date") << QDate() << QString();
}

// The weekday letters are Japanese whatever the locale says.
void tst_Holidays::dayDescription()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    const QLocale saved;
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::Japanese), QLocale::c()}) {
        QLocale::setDefault(locale);
        QCOMPARE(holidays::dayDescription(date), text);
    }
    QLocale::setDefault(saved);
}

QTEST_APPLESS_MAIN(tst_Holidays)
#include "tst_holidays.moc"
