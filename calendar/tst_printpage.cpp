// The printed year page as one would hang it up: its marks found by their
// shape in greyscale, the holidays and own days named under their months,
// the paper it fills in either orientation, the resolution a PNG states, and
// nothing of the window's selection on it. The PDFs are read back with
// poppler's pdftotext and pdfinfo.
#include "CALMain.h"
#include "DayColours.h"
#include "TCalendar.h"
#include "TodayMark.h"
#include "YearPage.h"

#include "ApplicationTestMain.h"
#include "GridPixels.h"
#include "TenroFixture.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using platform::TCalendar;

namespace {

using testing::hasColour;

enum class Mark { None, Disc, Ring, Unclear };

const char *nameOf(Mark mark)
{
    switch (mark) {
    case Mark::None: return "none";
    case Mark::Disc: return "disc";
    case Mark::Ring: return "ring";
    case Mark::Unclear: return "unclear";
    }
    return "";
}

yearpage::Style japanese()
{
    return {TCalendar::weekdayNames(QLocale(QLocale::Japanese)), {}};
}

// The page painted on white over a whole image of the size.
QImage pageImage(QSize size, int year, const yearpage::Style &style)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    yearpage::paint(p, QRectF(image.rect()), year, style);
    return image;
}

// The mark around a day's number in a greyscale page, told by its shape
// alone: a disc is filled in grey between the number and its edge, a ring is
// a dark circle with white inside it, and a plain number has white all round.
// Rays from the cell's centre are looked along: sixteen through the circle's
// band, and the four diagonals, which pass clear of the digits, inside it.
Mark markIn(const QImage &grey, const QRectF &cell)
{
    const qreal radius = std::min(cell.width(), cell.height()) / 2;
    const QPointF centre = cell.center();
    const auto level = [&](qreal angle, qreal distance) {
        // The pixel the point lies in: pixel (x, y) covers x to x + 1.
        const QPointF point = centre + distance * QPointF(std::cos(angle), std::sin(angle));
        const QPoint at(int(std::floor(point.x())), int(std::floor(point.y())));
        return qGray(grey.pixel(at));
    };
    const auto all = [](int count, const auto &test) {
        for (int i = 0; i < count; ++i)
            if (!test(i))
                return false;
        return true;
    };
    const auto band = [&](qreal angle, qreal from, qreal to, const auto &test) {
        for (qreal d = from * radius; d <= to * radius; d += 0.5)
            if (!test(level(angle, d)))
                return false;
        return true;
    };
    const auto direction = [](int i, int count) { return 2 * M_PI * (i + 0.5) / count; };
    const auto white = [](int g) { return g > 230; };
    const auto fill = [](int g) { return g > 170 && g <= 230; };
    const auto dark = [](int g) { return g <= 170; };

    const bool circle = all(16, [&](int i) { return !band(direction(i, 16), 0.86, 1.0, std::not_fn(dark)); });
    const bool clearInside = all(4, [&](int i) { return band(direction(i, 4), 0.74, 0.82, white); });
    const bool filledInside = all(4, [&](int i) { return band(direction(i, 4), 0.74, 0.82, fill); });
    const bool clearAround = all(16, [&](int i) { return band(direction(i, 16), 0.86, 1.0, white); });
    if (clearAround && clearInside)
        return Mark::None;
    if (circle && clearInside)
        return Mark::Ring;
    if (filledInside && !circle)
        return Mark::Disc;
    return Mark::Unclear;
}

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What poppler's pdftotext reads off a PDF file: its text as laid out
// (-layout), or each word with its box (-bbox). Empty where it cannot read
// the file, or where pdftotext is missing, which ./dev test installs
// (poppler-utils): the test then fails, never skips.
QString pdfText(const QString &file, const QString &how = QStringLiteral("-layout"))
{
    const QString pdftotext = tool("pdftotext");
    if (pdftotext.isEmpty()) {
        qWarning("pdftotext (poppler-utils) is missing: ./dev test installs it");
        return {};
    }
    return output(pdftotext, {how, file, QStringLiteral("-")});
}

// Where pdftotext -bbox finds a word first, in points from the page's top left.
QRectF wordBox(const QString &boxes, const QString &word)
{
    static const QRegularExpression pattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch &m : pattern.globalMatch(boxes))
        if (m.captured(5) == word)
            return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    return {};
}

// How many months stand in the top row of a PDF page, read with pdftotext.
int monthsAcross(const QString &file)
{
    const QString boxes = pdfText(file, QStringLiteral("-bbox"));
    const QRectF first = wordBox(boxes, QStringLiteral("1月"));
    int across = 0;
    for (int month = 1; month <= 12; ++month) {
        const QRectF label = wordBox(boxes, QString::number(month) + QStringLiteral("月"));
        across += !label.isNull() && std::abs(label.top() - first.top()) < 1;
    }
    return across;
}

} // namespace

class tst_PrintPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void marksByShape_data();
    void marksByShape();
    void weekdayHeaders();
    void names_data();
    void names();
    void ownDays();
    void manyOwnDays();
    void ownDayNamesAsTyped();
    void paper_data();
    void paper();
    void pngResolution_data();
    void pngResolution();
    void noSelectionOnPaper();
    void printDialogPaper_data();
    void printDialogPaper();
};

void tst_PrintPage::initTestCase()
{
    // The window of the last test reads settings: the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_PrintPage::marksByShape_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("mark");
    const struct
    {
        const char *name;
        QDate date;
        Mark mark;
    } days[] = {
        {"元日, a Thursday", {2026, 1, 1}, Mark::Disc},
        {"a Saturday", {2026, 1, 3}, Mark::Ring},
        {"a Sunday", {2026, 1, 4}, Mark::Disc},
        {"a Monday", {2026, 1, 5}, Mark::None},
        {"成人の日, a Monday", {2026, 1, 12}, Mark::Disc},
        {"振替休日", {2026, 5, 6}, Mark::Disc},
        {"国民の休日", {2026, 9, 22}, Mark::Disc},
        {"a predicted equinox", {2028, 3, 20}, Mark::Disc},
        {"a holiday on a Saturday", {2025, 5, 3}, Mark::Disc},
        {"a Saturday in the sixth week", {2026, 5, 30}, Mark::Ring},
        {"a Thursday, the year's last day", {2026, 12, 31}, Mark::None},
        {"a Sunday in year 1", {1, 1, 7}, Mark::Disc},
    };
    for (const QSize size : {yearpage::PngSize, yearpage::PngSize.transposed()}) {
        for (const auto &day : days)
            QTest::addRow("%s, %s", day.name, size.width() > size.height() ? "landscape" : "portrait")
                << size << day.date << QString::fromLatin1(nameOf(day.mark));
    }
}

// Sundays and holidays, and Saturdays, keep apart from the other days and
// from each other on a black-and-white printer: by shape.
void tst_PrintPage::marksByShape()
{
    QFETCH(QSize, size);
    QFETCH(QDate, date);
    QFETCH(QString, mark);
    const QImage grey = pageImage(size, date.year(), japanese()).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(QString::fromLatin1(nameOf(markIn(grey, yearpage::dayCell(QRectF(grey.rect()), date)))), mark);
}

// 日 and 土 head their columns in the colours of their days, the others in ink.
void tst_PrintPage::weekdayHeaders()
{
    const QImage page = pageImage(yearpage::PngSize, 2026, japanese());
    const QRectF area(page.rect());
    for (int month = 1; month <= 12; ++month) {
        const QRect sunday = yearpage::weekdayCell(area, month, 0).toRect();
        const QRect monday = yearpage::weekdayCell(area, month, 1).toRect();
        const QRect saturday = yearpage::weekdayCell(area, month, 6).toRect();
        QVERIFY(hasColour(page, sunday, DayColours::Holiday));
        QVERIFY(hasColour(page, saturday, DayColours::Saturday));
        QVERIFY(!hasColour(page, monday, DayColours::Holiday));
        QVERIFY(!hasColour(page, monday, DayColours::Saturday));
    }
}

void tst_PrintPage::names_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("lines"); // as pdftotext -layout reads them
    QTest::newRow("2026") << 2026
                          << QStringList{"1 元日・12 成人の日", "11 建国記念の日・23 天皇誕生日",
                                         "3 憲法記念日・4 みどりの日・5 こどもの日", "6 振替休日",
                                         "21 敬老の日・22 国民の休日・23 秋分の日"};
    QTest::newRow("predicted") << 2028 << QStringList{"20 春分の日(予測)", "18 敬老の日・22 秋分の日(予測)"};
    QTest::newRow("2019, six in May")
        << 2019 << QStringList{"1 天皇の即位の日・2 国民の休日・3 憲法記念日", "4 みどりの日・5 こどもの日・6 振替休日",
                               "14 体育の日・22 即位礼正殿の儀"};
    QTest::newRow("before the law: none") << 1947 << QStringList();
}

// Under each month its holidays with their days, as a PDF reader extracts
// them; the heading and every day number stay text beside them.
void tst_PrintPage::names()
{
    QFETCH(int, year);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.pdf"));
    QVERIFY(yearpage::save(file, year, japanese()));
    const QString text = pdfText(file);
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(yearpage::heading(year)), qPrintable(text));
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + u'\n' + text));
    if (lines.isEmpty())
        QVERIFY2(!text.contains(u'の'), qPrintable(text));
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int day = 1; day <= 31; ++day)
        QVERIFY(words.contains(QString::number(day)));
}

// The user's own days, handed to the page, are named under their months in
// their own colour and marked on their days.
void tst_PrintPage::ownDays()
{
    yearpage::Style style = japanese();
    style.ownDays = {{QDate(2026, 3, 14), QStringLiteral("結婚記念日")},
                     {QDate(2026, 1, 1), QStringLiteral("家族の集まり")},
                     {QDate(2025, 3, 15), QStringLiteral("去年の日")}};
    const QImage page = pageImage(yearpage::PngSize, 2026, style);
    const QRectF area(page.rect());
    QVERIFY(hasColour(page, yearpage::dayCell(area, QDate(2026, 3, 14)).toRect(), yearpage::OwnDayColour));
    QVERIFY(hasColour(page, yearpage::dayCell(area, QDate(2026, 1, 1)).toRect(), yearpage::OwnDayColour));
    QVERIFY(!hasColour(page, yearpage::dayCell(area, QDate(2026, 3, 15)).toRect(), yearpage::OwnDayColour));
    const QImage without = pageImage(yearpage::PngSize, 2026, japanese());
    QVERIFY(!hasColour(without, without.rect(), yearpage::OwnDayColour));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.pdf"));
    QVERIFY(yearpage::save(file, 2026, style));
    const QString text = pdfText(file);
    QVERIFY(!text.isEmpty());
    // The holidays first, then the own days, each in date order.
    QVERIFY2(text.contains(QStringLiteral("1 元日・12 成人の日・1 家族の集まり")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("20 春分の日・14 結婚記念日")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("去年の日")), qPrintable(text));
}

// More names than a month's lines hold: the type gets smaller, then the
// last line ends in an ellipsis, the holidays kept, and nothing spills out
// of the month.
void tst_PrintPage::manyOwnDays()
{
    yearpage::Style style = japanese();
    for (int day = 1; day <= 30; ++day)
        style.ownDays.append({QDate(2026, 4, day), QStringLiteral("予定")});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.pdf"));
    QVERIFY(yearpage::save(file, 2026, style));
    const QString text = pdfText(file);
    QVERIFY(!text.isEmpty());
    // The holiday is kept; own days give way.
    QVERIFY2(text.contains(QStringLiteral("29 昭和の日・1 予定・2 予定")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("…")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("30 予定")), qPrintable(text));

    // Every name within April's box: below its label, above August's under
    // it, and inside the page's right margin (A4 landscape, 842 points wide).
    const QString boxes = pdfText(file, QStringLiteral("-bbox"));
    const QRectF april = wordBox(boxes, QStringLiteral("4月"));
    const QRectF august = wordBox(boxes, QStringLiteral("8月"));
    const qreal right = 842 - 10 / 25.4 * 72;
    static const QRegularExpression pattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">[^<]*(予定|…)[^<]*</word>"));
    int found = 0;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(boxes)) {
        ++found;
        QVERIFY(m.captured(1).toDouble() >= april.left() - 1);
        QVERIFY(m.captured(3).toDouble() <= right + 1);
        QVERIFY(m.captured(2).toDouble() > april.bottom());
        QVERIFY(m.captured(4).toDouble() < august.top());
    }
    QVERIFY(found > 10);
}

// A name from another calendar keeps its leading spaces and shows its line
// breaks as spaces; an emoji in it is drawn from a colour font, two
// different ones differently, where a missing glyph would be the same box.
void tst_PrintPage::ownDayNamesAsTyped()
{
    const auto page = [](const QString &name) {
        yearpage::Style style = japanese();
        style.ownDays = {{QDate(2026, 3, 14), name}};
        return pageImage(yearpage::PngSize, 2026, style);
    };
    const QImage spaced = page(QStringLiteral("母の 誕生日"));
    QCOMPARE(page(QStringLiteral("母の\n誕生日")), spaced);
    QCOMPARE(page(QStringLiteral("母の\r\n誕生日")), spaced);
    QCOMPARE(page(QStringLiteral("母の\u2028誕生日")), spaced);
    QVERIFY(page(QStringLiteral("母の誕生日")) != spaced);
    QVERIFY(page(QStringLiteral("  母")) != page(QStringLiteral("母")));
    QCOMPARE(page(QStringLiteral("  母")), page(QStringLiteral("\n\t母")));

    const QImage cake = page(QStringLiteral("\U0001F382"));
    QVERIFY(cake != page(QStringLiteral("\U0001F9C1")));
    // In colour: a pixel of the cake's that is neither grey nor the own days' colour.
    const QRectF area(cake.rect());
    const QRect names = yearpage::dayCell(area, QDate(2026, 3, 31)).toRect().adjusted(-400, 0, 400, 300) & cake.rect();
    bool coloured = false;
    for (int y = names.top(); y <= names.bottom() && !coloured; ++y)
        for (int x = names.left(); x <= names.right() && !coloured; ++x) {
            const QColor c = cake.pixelColor(x, y);
            coloured = c.hsvSaturation() > 80 && std::abs(c.hue() - yearpage::OwnDayColour.hue()) > 30;
        }
    QVERIFY(coloured);
}

void tst_PrintPage::paper_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("portrait");
    for (const char *paper : {"A4", "A3", "B4", "B5", "Letter"}) {
        QTest::addRow("%s landscape", paper) << QString::fromLatin1(paper) << false;
        QTest::addRow("%s portrait", paper) << QString::fromLatin1(paper) << true;
    }
}

// The page takes the paper and its orientation and fills it: four columns
// of months across landscape paper, three across portrait paper.
void tst_PrintPage::paper()
{
    QFETCH(QString, paper);
    QFETCH(bool, portrait);
    const QString pdfinfo = tool("pdfinfo");
    QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo (poppler-utils) is missing: ./dev test installs it");
    const std::optional<QPageSize::PageSizeId> size = yearpage::paperNamed(paper);
    QVERIFY(size);
    QVERIFY(yearpage::paperNamed(paper.toLower()) == size);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.pdf"));
    QVERIFY(yearpage::save(file, 2026, japanese(),
                           {*size, portrait ? QPageLayout::Portrait : QPageLayout::Landscape}));

    // The paper, in points, as poppler reads it.
    const QString info = output(pdfinfo, {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(m.hasMatch(), qPrintable(info));
    QSizeF expected = QPageSize(*size).size(QPageSize::Point);
    if (!portrait)
        expected.transpose();
    const QSizeF page(m.captured(1).toDouble(), m.captured(2).toDouble());
    QVERIFY2(std::abs(page.width() - expected.width()) < 1.5 && std::abs(page.height() - expected.height()) < 1.5,
             qPrintable(info));

    const QString boxes = pdfText(file, QStringLiteral("-bbox"));
    QList<QRectF> labels;
    for (int month = 1; month <= 12; ++month) {
        labels << wordBox(boxes, QString::number(month) + QStringLiteral("月"));
        QVERIFY2(!labels.last().isNull(), qPrintable(QString::number(month)));
    }
    const int columns = portrait ? 3 : 4;
    for (int month = 1; month <= 12; ++month) {
        const QRectF label = labels.at(month - 1);
        const QRectF rowStart = labels.at((month - 1) / columns * columns);
        const QRectF columnTop = labels.at((month - 1) % columns);
        QVERIFY2(std::abs(label.top() - rowStart.top()) < 1, qPrintable(QString::number(month)));
        QVERIFY2(std::abs(label.left() - columnTop.left()) < 1, qPrintable(QString::number(month)));
        if (month % columns != 1)
            QVERIFY(label.left() > labels.at(month - 2).right());
        if (month > columns)
            QVERIFY(label.top() > labels.at(month - 1 - columns).bottom());
    }
    // Filling the page within its 10 mm margins: the first month's label at
    // the top left, the last month's days reaching to the right, and the
    // bottom row's weeks reaching down.
    const qreal margin = 10 / 25.4 * 72;
    const QRectF inside(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin);
    const QRectF heading = wordBox(boxes, QStringLiteral("2026年"));
    QVERIFY(heading.top() < inside.top() + 0.05 * inside.height());
    QVERIFY(labels.first().left() < inside.left() + 0.02 * inside.width());
    // 31 December is a Thursday, in the fifth of six week rows; the 26th, a Saturday.
    qreal right = 0, bottom = 0;
    static const QRegularExpression word(QStringLiteral("xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"));
    for (const QRegularExpressionMatch &w : word.globalMatch(boxes)) {
        right = std::max(right, w.captured(1).toDouble());
        bottom = std::max(bottom, w.captured(2).toDouble());
    }
    QVERIFY2(right > inside.right() - 0.05 * inside.width(), qPrintable(QString::number(right)));
    QVERIFY2(right <= inside.right() + 1, qPrintable(QString::number(right)));
    QVERIFY2(bottom > inside.bottom() - 0.15 * inside.height(), qPrintable(QString::number(bottom)));
    QVERIFY2(bottom <= inside.bottom() + 1, qPrintable(QString::number(bottom)));
}

void tst_PrintPage::pngResolution_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<QSize>("size");
    QTest::newRow("A4 landscape") << "A4" << false << QSize(1754, 1240);
    QTest::newRow("A4 portrait") << "A4" << true << QSize(1240, 1754);
    QTest::newRow("A3 landscape") << "A3" << false << QSize(2480, 1754);
    QTest::newRow("B5 portrait") << "B5" << true << QSize(1075, 1518);
    QTest::newRow("Letter landscape") << "Letter" << false << QSize(1650, 1275);
}

// A PNG is the paper at 150 dpi, and its header says 150 dpi.
void tst_PrintPage::pngResolution()
{
    QFETCH(QString, paper);
    QFETCH(bool, portrait);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.png"));
    QVERIFY(yearpage::save(file, 2026, japanese(),
                           {*yearpage::paperNamed(paper), portrait ? QPageLayout::Portrait : QPageLayout::Landscape}));
    const QImage image(file);
    QCOMPARE(image.size(), size);
    QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 150);
    QCOMPARE(qRound(image.dotsPerMeterY() * 0.0254), 150);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
}

// The window selects a day in every month and frames today; the page it
// saves shows none of it: it is the page of the year alone, whatever the
// window shows.
void tst_PrintPage::noSelectionOnPaper()
{
    testing::TenroFixture window;
    QVERIFY(window.open({QDate(2026, 6, 15), 2026}));
    Form1->setColoursOn(true);
    Form1->todayMark()->setOn(true);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(Form1->calendar(i)->day(), 15);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("window.png"));
    Form1->chooseSaveFile = [&](const QString &) { return saved; };
    Form1->saveYear();

    const QImage page = QImage(saved).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());
    const QColor highlight = Form1->calendar(6)->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(!hasColour(page, page.rect(), highlight));
    const QString alone = dir.filePath(QStringLiteral("alone.png"));
    QVERIFY(yearpage::save(alone, 2026, {TCalendar::weekdayNames(Form1->locale()), {}}));
    QCOMPARE(page, QImage(alone).convertToFormat(QImage::Format_RGB32));
}

void tst_PrintPage::printDialogPaper_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("across");
    QTest::newRow("A4 landscape, as set up") << int(QPageSize::A4) << false << 4;
    QTest::newRow("A3 portrait") << int(QPageSize::A3) << true << 3;
    QTest::newRow("Letter portrait") << int(QPageSize::Letter) << true << 3;
    QTest::newRow("B5 landscape") << int(QPageSize::JisB5) << false << 4;
}

// The paper chosen in the print dialog lays the page out: printed to a file,
// three months across portrait paper, four across landscape.
void tst_PrintPage::printDialogPaper()
{
    QFETCH(int, size);
    QFETCH(bool, portrait);
    QFETCH(int, across);
    testing::TenroFixture window;
    QVERIFY(window.open({QDate(2026, 6, 15), 2026}));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    Form1->choosePrinter = [&](QPrinter *printer) {
        printer->setPageSize(QPageSize(QPageSize::PageSizeId(size)));
        printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return true;
    };
    Form1->printYear();
    QCOMPARE(monthsAcross(file), across);
}

APPLICATION_TEST_MAIN(tst_PrintPage)

#include "tst_printpage.moc"
