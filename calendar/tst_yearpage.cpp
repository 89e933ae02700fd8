// The year page as printed and saved: the text of a saved PDF as a PDF reader
// extracts it, the size and colours of a saved PNG, and the heading.
#include "Application.h"
#include "DayColours.h"
#include "Holidays.h"
#include "TCalendar.h"
#include "YearPage.h"

#include "ApplicationTestMain.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The window's colour setting no longer reaches the page; the rows that
// set it show that the page is the same either way.
yearpage::Style styleWith(bool)
{
    return {platform::TCalendar::weekdayNames(QLocale(QLocale::Japanese)), {}};
}

bool hasColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == colour.rgb())
                return true;
    }
    return false;
}

} // namespace

class tst_YearPage : public QObject
{
    Q_OBJECT
private slots:
    void pdfText_data();
    void pdfText();
    void png_data();
    void png();
    void heading_data();
    void heading();
};

void tst_YearPage::pdfText_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("2025") << 2025;
    QTest::newRow("a leap year") << 2024;
    QTest::newRow("year 1") << 1;
    QTest::newRow("9998") << 9998;
}

void tst_YearPage::pdfText()
{
    QFETCH(int, year);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: ./dev test installs it");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.pdf"));
    QVERIFY(yearpage::save(file, year, styleWith(true)));

    QProcess extract;
    extract.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(extract.waitForFinished(30000));
    QCOMPARE(extract.exitCode(), 0);
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    // One page: pdftotext ends each page with a form feed.
    QCOMPARE(text.count(u'\f'), 1);
    QVERIFY2(text.contains(yearpage::heading(year)), qPrintable(text));
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int month = 1; month <= 12; ++month)
        QVERIFY2(words.contains(QString::number(month) + QStringLiteral("月")), qPrintable(text));
    for (const QString &weekday : styleWith(true).weekdayNames)
        QVERIFY2(words.contains(weekday), qPrintable(weekday));
    for (int day = 1; day <= 31; ++day)
        QVERIFY2(words.contains(QString::number(day)), qPrintable(QString::number(day)));
    QVERIFY(!words.contains(QStringLiteral("32")));
    QVERIFY(!words.contains(QStringLiteral("0")));
}

void tst_YearPage::png_data()
{
    QTest::addColumn<bool>("colours");
    QTest::newRow("colours off") << false;
    QTest::newRow("colours on") << true;
}

// The page marks the days in the screen's colours whatever its setting.
void tst_YearPage::png()
{
    QFETCH(bool, colours);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("year.png"));
    QVERIFY(yearpage::save(file, 2025, styleWith(colours)));
    QImage image(file);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), yearpage::PngSize);
    image = image.convertToFormat(QImage::Format_RGB32);
    QVERIFY(hasColour(image, DayColours::Holiday));
    QVERIFY(hasColour(image, DayColours::Saturday));
    QVERIFY(hasColour(image, Qt::black));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
}

void tst_YearPage::heading_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Reiwa") << 2025 << "2025年 (令和7年) 乙巳";
    QTest::newRow("2026") << 2026 << "2026年 (令和8年) 丙午";
    // A year in which the era changes names both.
    QTest::newRow("2019, Heisei to Reiwa") << 2019 << "2019年 (平成31年・令和元年) 己亥";
    QTest::newRow("1989, Showa to Heisei") << 1989 << "1989年 (昭和64年・平成元年) 己巳";
    QTest::newRow("1926, Taisho to Showa") << 1926 << "1926年 (大正15年・昭和元年) 丙寅";
    QTest::newRow("1912, Meiji to Taisho") << 1912 << "1912年 (明治45年・大正元年) 壬子";
    QTest::newRow("2020, Reiwa's first whole year") << 2020 << "2020年 (令和2年) 庚子";
    QTest::newRow("1873, the first Gregorian year") << 1873 << "1873年 (明治6年) 癸酉";
    QTest::newRow("before it, no era") << 1872 << "1872年 壬申";
    QTest::newRow("year 1") << 1 << "1年 辛酉";
}

void tst_YearPage::heading()
{
    QFETCH(int, year);
    QFETCH(QString, heading);
    QCOMPARE(yearpage::heading(year), heading);
}

APPLICATION_TEST_MAIN(tst_YearPage)

#include "tst_yearpage.moc"
