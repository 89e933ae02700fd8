#include "Application.h"
#include "Error.h"
#include "ErrorBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Throws from a slot, as a window's handler would.
class Thrower : public QObject
{
    Q_OBJECT
public slots:
    void fail() { throw platform::Error(QStringLiteral("日付に変換できない値が渡されました")); }
};

class tst_ErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void fullStop_data();
    void fullStop();
    void title_data();
    void title();
    void exceptionFromTickShowsBoxAndLoopGoesOn();
    void designedFontsShowJapanese_data();
    void designedFontsShowJapanese();
};

void tst_ErrorBox::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("japanese") << "'x' は整数ではありません" << "'x' は整数ではありません.";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("ends with full stop") << "done." << "done.";
    QTest::newRow("ends with blank") << "done " << "done ";
    QTest::newRow("ends with comma") << "a," << "a,";
    QTest::newRow("ends with slash") << "a/" << "a/.";
    QTest::newRow("ends with letter") << "abc" << "abc.";
    QTest::newRow("ends with ideographic full stop") << "終了。" << "終了。.";
}

void tst_ErrorBox::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::withFullStop(message), shown);
}

void tst_ErrorBox::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("linux program") << "/usr/bin/tenro" << "Tenro";
    QTest::newRow("relative") << "./build/game/gulpo" << "Gulpo";
    QTest::newRow("upper with extension") << "C:/GAMES/GULPO.EXE" << "Gulpo";
    QTest::newRow("first full stop") << "tenro.bin.old" << "Tenro";
    QTest::newRow("mixed case") << "tEnRo" << "Tenro";
}

void tst_ErrorBox::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(platform::Application::titleFromProgramPath(path), title);
}

void tst_ErrorBox::exceptionFromTickShowsBoxAndLoopGoesOn()
{
    Thrower thrower;
    QTimer tick;
    tick.setSingleShot(true);
    connect(&tick, &QTimer::timeout, &thrower, &Thrower::fail);

    // The box runs a loop of its own; the watcher notes it there and answers it.
    testing::ModalBoxWatcher boxes;
    tick.start(0);
    QTRY_VERIFY(boxes.count() > 0);

    const testing::SeenBox seen = boxes.last();
    QCOMPARE(seen.caption, QStringLiteral("Tst_errorbox"));
    QCOMPARE(seen.text, QStringLiteral("日付に変換できない値が渡されました."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);

    // The loop goes on: later events are still handled.
    bool later = false;
    QTimer::singleShot(0, this, [&later] { later = true; });
    QTRY_VERIFY(later);
}

void tst_ErrorBox::designedFontsShowJapanese_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::newRow("System") << "System" << 13;
    QTest::newRow("MS Gothic") << "ＭＳ ゴシック" << 19;
    QTest::newRow("standard gothic") << "標準ゴシック" << 15;
}

void tst_ErrorBox::designedFontsShowJapanese()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFont font(family);
    font.setPixelSize(pixels);
    QVERIFY2(QFontInfo(font).family().startsWith(QStringLiteral("IPA")), qPrintable(QFontInfo(font).family()));
    // The windows' fonts name the installed font directly, and get the very same.
    const QFont designed = platform::designedFont(family, pixels, true);
    QCOMPARE(QFontInfo(designed).family(), QFontInfo(font).family());
    QCOMPARE(QFontInfo(designed).pixelSize(), pixels);
    QVERIFY(QFontInfo(designed).bold());
    const QFontMetrics metrics(font);
    for (QChar c : QStringLiteral("月表示終了魚食日火水木金土"))
        QVERIFY(metrics.inFont(c));
}

APPLICATION_TEST_MAIN(tst_ErrorBox)

#include "tst_errorbox.moc"
