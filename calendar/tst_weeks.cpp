// Tenro's weeks from Monday and its week numbers (「月曜始まり」, 「週番号」): the
// menu's two switches and their memory, every grid and the page laid out by
// them with the colours staying on their days, the window's designed
// geometry kept, the page's rows read back by poppler's pdftotext, and the
// ISO week numbers held against Python's datetime.isocalendar().
#include "CALMain.h"
#include "DayColours.h"
#include "TCalendar.h"
#include "TenroSettings.h"
#include "TodayMark.h"
#include "YearPage.h"

#include "ApplicationTestMain.h"
#include "GridPixels.h"
#include "ProgramRun.h"
#include "TenroFixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using platform::TCalendar;
using testing::TenroFixture;

namespace {

yearpage::Style japanese(const yearpage::Weeks &weeks)
{
    return {TCalendar::weekdayNames(QLocale(QLocale::Japanese)), {}, weeks};
}

// The window's controls and where they stand.
QList<QRect> geometries()
{
    QList<QRect> places;
    for (QWidget *child : Form1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        places << child->geometry();
    return places;
}

// Pixels of a page clearly of the holidays' red or the Saturdays' blue:
// the numbers' ink, the rings, and the pale discs behind Sundays.
bool reddish(QRgb c) { return qRed(c) > qGreen(c) + 25 && qRed(c) > qBlue(c) + 25; }
bool bluish(QRgb c) { return qBlue(c) > qRed(c) + 25 && qBlue(c) > qGreen(c) + 25; }
int count(const QImage &image, const QRectF &area, bool (*test)(QRgb))
{
    const QRect r = area.toAlignedRect().intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

struct Word
{
    QRectF box;
    QString text;
};

// Every word pdftotext finds on the first page, with its box in points.
QList<Word> wordsOf(const QString &pdf)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    static const QRegularExpression pattern(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(QString::fromUtf8(process.readAllStandardOutput())))
        words.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      m.captured(5)});
    return words;
}

// A week row of a month as a reader of the PDF meets it, left to right: the
// words whose middles lie in the row, from the week column to the last day.
QStringList rowRead(const QList<Word> &words, const QRectF &area, int year, int month, int row,
                    const yearpage::Weeks &weeks)
{
    const QDate first(year, month, 1);
    const QRectF someDay = yearpage::dayCell(area, first, weeks);
    const QRectF rowBand(area.left(), someDay.top() + (row - 1) * someDay.height(), area.width(), someDay.height());
    const QRectF left = weeks.numbers ? yearpage::weekNumberCell(area, month, row, weeks)
                                      : yearpage::weekdayCell(area, month, weeks.startOfWeek, weeks);
    const QRectF right = yearpage::weekdayCell(area, month, (weeks.startOfWeek + 6) % 7, weeks);
    QList<Word> inRow;
    for (const Word &word : words) {
        const QPointF middle = word.box.center();
        if (middle.y() > rowBand.top() && middle.y() < rowBand.bottom() && middle.x() > left.left()
            && middle.x() < right.right())
            inRow << word;
    }
    std::sort(inRow.begin(), inRow.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
    QStringList texts;
    for (const Word &word : std::as_const(inRow))
        texts << word.text;
    return texts;
}

// The same row as it should read: its week number, then its days in order.
QStringList rowExpected(int year, int month, int row, const yearpage::Weeks &weeks)
{
    QStringList texts;
    if (const int week = yearpage::weekNumberOf(year, month, row, weeks); week && weeks.numbers)
        texts << QString::number(week);
    const QDate first(year, month, 1);
    const int firstColumn = (first.dayOfWeek() % 7 - weeks.startOfWeek + 7) % 7;
    for (int c = 0; c < 7; ++c)
        if (const int day = 7 * (row - 1) + c - firstColumn + 1; day >= 1 && day <= first.daysInMonth())
            texts << QString::number(day);
    return texts;
}

QString pdfFile(const QTemporaryDir &dir, const char *name)
{
    return dir.filePath(QLatin1String(name));
}

} // namespace

class tst_Weeks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchesOffByDefault();
    void switchesApplyAndAreRemembered();
    void windowKeepsItsGeometry();
    void switchedOffTheWindowIsAsEver();
    void gridColoursFollowTheirDays();
    void weekNumbersAgainstPython();
    void pageColoursFollowTheirDays_data();
    void pageColoursFollowTheirDays();
    void pageRowsReadBack_data();
    void pageRowsReadBack();
    void savedPageFollowsTheSwitches();

private:
    TenroFixture m_window;
};

void tst_Weeks::init()
{
    QFile::remove(TForm1::settings().fileName());
}

void tst_Weeks::cleanup()
{
    m_window.close();
    QFile::remove(TForm1::settings().fileName());
}

void tst_Weeks::switchesOffByDefault()
{
    QVERIFY(m_window.open());
    for (const char *name : {"actMondayFirst", "actWeekNumbers"}) {
        QAction *action = TenroFixture::action(name);
        QVERIFY(action);
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
    }
    QCOMPARE(TenroFixture::action("actMondayFirst")->text(), QStringLiteral("月曜始まり"));
    QCOMPARE(TenroFixture::action("actWeekNumbers")->text(), QStringLiteral("週番号"));
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(Form1->calendar(month)->startOfWeek(), 0);
        QVERIFY(!Form1->calendar(month)->weekNumbers());
    }
    // In the menu, a block of their own after the year's and today's.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), Form1->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(Form1, &event);
    QMenu *menu = TenroFixture::contextMenu();
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    const qsizetype today = actions.indexOf(Form1->todayMark()->action());
    QVERIFY(today > 0 && today + 3 < actions.size());
    QVERIFY(actions.at(today + 1)->isSeparator());
    QCOMPARE(actions.at(today + 2), TenroFixture::action("actMondayFirst"));
    QCOMPARE(actions.at(today + 3), TenroFixture::action("actWeekNumbers"));
    menu->close();
}

// The switches turn every grid, are kept in the settings, and come back
// at the next start, the menu checked.
void tst_Weeks::switchesApplyAndAreRemembered()
{
    QVERIFY(m_window.open());
    TenroFixture::action("actMondayFirst")->trigger();
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(Form1->calendar(month)->startOfWeek(), 1);
        QVERIFY(!Form1->calendar(month)->weekNumbers());
    }
    TenroFixture::action("actWeekNumbers")->trigger();
    for (int month = 1; month <= 12; ++month)
        QVERIFY(Form1->calendar(month)->weekNumbers());
    QCOMPARE(tenrosettings::rememberedWeeks().startOfWeek, 1);
    QVERIFY(tenrosettings::rememberedWeeks().numbers);

    QVERIFY(m_window.open());
    QVERIFY(Form1->mondayFirst());
    QVERIFY(Form1->weekNumbers());
    QVERIFY(TenroFixture::action("actMondayFirst")->isChecked());
    QVERIFY(TenroFixture::action("actWeekNumbers")->isChecked());
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(Form1->calendar(month)->startOfWeek(), 1);
        QVERIFY(Form1->calendar(month)->weekNumbers());
    }
    // Each switch on its own: Monday off keeps the numbers.
    Form1->setMondayFirst(false);
    QVERIFY(m_window.open());
    QVERIFY(!Form1->mondayFirst());
    QVERIFY(Form1->weekNumbers());
    QCOMPARE(Form1->calendar(7)->startOfWeek(), 0);
    QVERIFY(Form1->calendar(7)->weekNumbers());
}

// The window's geometry is designed: with both switches on, every control
// keeps its place and size; the week numbers live inside the grids.
void tst_Weeks::windowKeepsItsGeometry()
{
    QVERIFY(m_window.open());
    const QList<QRect> designed = geometries();
    const QSize size = Form1->size();
    Form1->setMondayFirst(true);
    Form1->setWeekNumbers(true);
    QCoreApplication::processEvents();
    QCOMPARE(geometries(), designed);
    QCOMPARE(Form1->size(), size);
}

// Switched on and off again, the window is the picture it was.
void tst_Weeks::switchedOffTheWindowIsAsEver()
{
    QVERIFY(m_window.open({.year = 2026}));
    Form1->setColoursOn(true);
    const QImage before = Form1->grab().toImage();
    Form1->setMondayFirst(true);
    Form1->setWeekNumbers(true);
    const QImage on = Form1->grab().toImage();
    QVERIFY(on != before);
    Form1->setMondayFirst(false);
    Form1->setWeekNumbers(false);
    QCOMPARE(Form1->grab().toImage(), before);
}

// From Monday with week numbers and the colours on, every day of 2026 in
// the window: Sundays in the last column and Saturdays in the one before,
// each in its colour, holidays red wherever they fall, other days in neither.
void tst_Weeks::gridColoursFollowTheirDays()
{
    QVERIFY(m_window.open({.year = 2026}));
    Form1->setColoursOn(true);
    Form1->setMondayFirst(true);
    Form1->setWeekNumbers(true);
    const QImage window = Form1->grab().toImage();
    DayColours colours;
    for (int month = 1; month <= 12; ++month) {
        const TCalendar *grid = Form1->calendar(month);
        for (int day = 1; day <= grid->date().daysInMonth(); ++day) {
            if (day == grid->day())
                continue; // the selection's own colours
            const QDate date(2026, month, day);
            const QRect cell = testing::cellOfDay(grid, day);
            QCOMPARE((cell.left() - grid->cellRect(0, 1).left()) / (grid->colWidth() + 1), date.dayOfWeek() - 1);
            const QRect inWindow = cell.translated(grid->pos());
            const QColor colour = colours.colourOf(date);
            const QString where = date.toString(Qt::ISODate);
            QVERIFY2(testing::hasColour(window, inWindow, DayColours::Holiday) == (colour == DayColours::Holiday),
                     qPrintable(where));
            QVERIFY2(testing::hasColour(window, inWindow, DayColours::Saturday) == (colour == DayColours::Saturday),
                     qPrintable(where));
        }
    }
}

// Python's isocalendar() numbers every day around the years; in every grid
// of the window, from Sunday and from Monday, each shown week number is the
// week of all the row's days, but for a Sunday that starts a row, which
// belongs to the week before. The page numbers each row as its grid does.
void tst_Weeks::weekNumbersAgainstPython()
{
    const QList<int> years{1, 2, 1582, 1900, 1999, 2000, 2004, 2015, 2020, 2021, 2026, 2027, 2032, 2100, 4000, 9997, 9998};
    QStringList arguments{QStringLiteral(ISOWEEKS)};
    for (const int year : years)
        arguments << QString::number(year);
    QProcess python;
    python.start(QStringLiteral(PYTHON3), arguments);
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    QHash<QDate, int> reference;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2)
            reference.insert(QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate), fields[1].toInt());
    }
    QVERIFY(reference.size() > years.size() * 365);

    QVERIFY(m_window.open());
    Form1->setWeekNumbers(true);
    int rows = 0;
    for (const bool monday : {false, true}) {
        Form1->setMondayFirst(monday);
        for (const int year : years) {
            Form1->showYear(year);
            for (int month = 1; month <= 12; ++month) {
                const TCalendar *grid = Form1->calendar(month);
                QCOMPARE(grid->year(), year);
                for (int r = 1; r < TCalendar::RowCount; ++r) {
                    const int shown = grid->weekNumber(r);
                    QCOMPARE(yearpage::weekNumberOf(year, month, r, {grid->startOfWeek(), true}), shown);
                    if (!shown)
                        continue;
                    ++rows;
                    for (int c = 0; c < TCalendar::ColCount; ++c) {
                        const QDate date = QDate(year, month, 1).addDays(grid->firstDayOffset() + c + 7 * (r - 1) - 1);
                        const auto week = reference.constFind(date);
                        if (week == reference.constEnd()) {
                            QVERIFY2(date.year() < 1, qPrintable(date.toString(Qt::ISODate)));
                            continue;
                        }
                        const bool startingSunday = !monday && c == 0;
                        if (*week != shown && !startingSunday)
                            QFAIL(qPrintable(QStringLiteral("%1 in row %2 of %3-%4 shows week %5, Python says %6")
                                                 .arg(date.toString(Qt::ISODate)).arg(r).arg(year).arg(month)
                                                 .arg(shown).arg(*week)));
                    }
                }
            }
        }
    }
    QVERIFY(rows >= 2 * years.size() * 12 * 4);
}

void tst_Weeks::pageColoursFollowTheirDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("numbers");
    QTest::newRow("2026 from Monday") << 2026 << false;
    QTest::newRow("2026 from Monday, numbered") << 2026 << true;
    QTest::newRow("2027 from Monday, numbered") << 2027 << true;
}

// On the page from Monday: 月 heads the first column; 日 the last, in red,
// 土 before it in blue; each day's cell red for Sundays and holidays, blue
// for Saturdays, neither for the rest.
void tst_Weeks::pageColoursFollowTheirDays()
{
    QFETCH(int, year);
    QFETCH(bool, numbers);
    const yearpage::Weeks weeks{1, numbers};
    QImage page(yearpage::PngSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        yearpage::paint(p, QRectF(page.rect()), year, japanese(weeks));
    }
    const QRectF area(page.rect());
    DayColours colours;
    for (int month = 1; month <= 12; ++month) {
        const QRectF sunday = yearpage::weekdayCell(area, month, 0, weeks);
        const QRectF monday = yearpage::weekdayCell(area, month, 1, weeks);
        const QRectF saturday = yearpage::weekdayCell(area, month, 6, weeks);
        QVERIFY(monday.left() < saturday.left());
        QVERIFY(saturday.right() <= sunday.left() + 0.01);
        QCOMPARE(monday.left(), yearpage::dayCell(area, QDate(year, month, 1).addDays(7 - QDate(year, month, 1).dayOfWeek()).addDays(1), weeks).left());
        QVERIFY(count(page, sunday, reddish) > 0);
        QVERIFY(count(page, saturday, bluish) > 0);
        QCOMPARE(count(page, monday, reddish) + count(page, monday, bluish), 0);
        for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
            const QDate date(year, month, day);
            const QRectF cell = yearpage::dayCell(area, date, weeks);
            const QColor colour = colours.colourOf(date);
            const QString where = date.toString(Qt::ISODate);
            QVERIFY2((count(page, cell, reddish) > 0) == (colour == DayColours::Holiday), qPrintable(where));
            QVERIFY2((count(page, cell, bluish) > 0) == (colour == DayColours::Saturday), qPrintable(where));
        }
    }
}

void tst_Weeks::pageRowsReadBack_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<bool>("numbers");
    QTest::newRow("2026 from Sunday") << 2026 << 0 << false;
    QTest::newRow("2026 from Sunday, numbered") << 2026 << 0 << true;
    QTest::newRow("2026 from Monday") << 2026 << 1 << false;
    QTest::newRow("2026 from Monday, numbered") << 2026 << 1 << true;
    QTest::newRow("2027 from Monday, numbered: week 53 opens it") << 2027 << 1 << true;
    QTest::newRow("2021 from Sunday, numbered: week 53 opens it") << 2021 << 0 << true;
}

// Every week row of the saved PDF as poppler reads it: the week number, then
// the days in their columns' order.
void tst_Weeks::pageRowsReadBack()
{
    QFETCH(int, year);
    QFETCH(int, startOfWeek);
    QFETCH(bool, numbers);
    const yearpage::Weeks weeks{startOfWeek, numbers};
    QTemporaryDir dir;
    const QString file = pdfFile(dir, "page.pdf");
    QVERIFY(yearpage::save(file, year, japanese(weeks)).ok());
    const QList<Word> words = wordsOf(file);
    QVERIFY(!words.isEmpty());
    const QRectF area = yearpage::pageLayout({}).paintRect(QPageLayout::Point);
    for (int month = 1; month <= 12; ++month)
        for (int row = 1; row <= 6; ++row)
            // Under a month's last row come its holidays' names.
            if (const QStringList expected = rowExpected(year, month, row, weeks); !expected.isEmpty())
                QCOMPARE(rowRead(words, area, year, month, row, weeks), expected);
    // The column's head.
    const bool head = std::any_of(words.cbegin(), words.cend(), [](const Word &w) { return w.text == u"週"; });
    QCOMPARE(head, numbers);
}

// tenro --save prints the page as the window would, with the weeks the
// user chose there.
void tst_Weeks::savedPageFollowsTheSwitches()
{
    QTemporaryDir dir;
    const QString plain = pdfFile(dir, "plain.pdf");
    const QString chosen = pdfFile(dir, "chosen.pdf");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QCOMPARE(testing::runProgram(QStringLiteral(TENRO_PROGRAM), {QStringLiteral("--save"), plain, QStringLiteral("2026")},
                                 environment).status, 0);
    platform::Settings settings = TForm1::settings();
    QVERIFY(settings.setValue(QStringLiteral("MondayFirst"), true).ok());
    QVERIFY(settings.setValue(QStringLiteral("WeekNumbers"), true).ok());
    QCOMPARE(testing::runProgram(QStringLiteral(TENRO_PROGRAM), {QStringLiteral("--save"), chosen, QStringLiteral("2026")},
                                 environment).status, 0);
    const QRectF area = yearpage::pageLayout({}).paintRect(QPageLayout::Point);
    // 1 January 2026 is a Thursday: from Sunday its row holds 1 to 3, from
    // Monday, in week 1, 1 to 4.
    QCOMPARE(rowRead(wordsOf(plain), area, 2026, 1, 1, {}), QStringList({"1", "2", "3"}));
    QCOMPARE(rowRead(wordsOf(chosen), area, 2026, 1, 1, {1, true}), QStringList({"1", "1", "2", "3", "4"}));
}

APPLICATION_TEST_MAIN(tst_Weeks)

#include "tst_weeks.moc"
