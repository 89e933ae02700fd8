#include "Application.h"
#include "ErrorBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"

#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void title_data();
    void title();
    void captionIsOnlyTheTitle();
    void designedFontsShowJapanese_data();
    void designedFontsShowJapanese();
    void enterClicksFocusedButton_data();
    void enterClicksFocusedButton();
    void qtTextsInTheUsersLanguage_data();
    void qtTextsInTheUsersLanguage();
    void noDisplayOneLine_data();
    void noDisplayOneLine();
};

void tst_Application::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("linux program") << "/usr/bin/tenro" << "Tenro";
    QTest::newRow("relative") << "./build/game/gulpo" << "Gulpo";
    QTest::newRow("upper with extension") << "C:/GAMES/GULPO.EXE" << "Gulpo";
    QTest::newRow("first full stop") << "tenro.bin.old" << "Tenro";
    QTest::newRow("mixed case") << "tEnRo" << "Tenro";
}

void tst_Application::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(platform::Application::titleFromProgramPath(path), title);
}

void tst_Application::captionIsOnlyTheTitle()
{
    QCOMPARE(platform::applicationTitle(), QStringLiteral("Tst_application"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tst_application"));
    // Qt appends the display name to every window caption once one is set (a
    // copy named "kalender" showed "Tenro — Kalender"); the title must come
    // from the application's name, with no display name set. Unset, the
    // display name follows the name.
    QCoreApplication::setApplicationName(QStringLiteral("Kalender"));
    const QString followed = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(QStringLiteral("Tst_application"));
    QCOMPARE(followed, QStringLiteral("Kalender"));
}

void tst_Application::designedFontsShowJapanese_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::newRow("System") << "System" << 13;
    QTest::newRow("MS Gothic") << "ＭＳ ゴシック" << 19;
    QTest::newRow("standard gothic") << "標準ゴシック" << 15;
}

void tst_Application::designedFontsShowJapanese()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    // Made before anything else resolves a font, as in a program's first
    // window: Qt's answer to "is this name installed" changed once the matcher
    // had met the name.
    const QFont designed = platform::designedFont(family, pixels, true);
    QFont font(family);
    font.setPixelSize(pixels);
    QVERIFY2(QFontInfo(font).family().startsWith(QStringLiteral("IPA")), qPrintable(QFontInfo(font).family()));
    // The windows' fonts name the installed font directly, and get the very
    // same face in every locale: the first one installed, by whichever of its
    // names the locale gives it (fontconfig says "IPAゴシック" under ja_JP).
    QFont first(QFont::substitutes(family).constFirst());
    first.setPixelSize(pixels);
    QCOMPARE(QFontInfo(designed).family(), QFontInfo(first).family());
    QCOMPARE(QFontInfo(designed).family(), QFontInfo(font).family());
    // Named alone: a list would make every font object ask for its fallbacks at once.
    QCOMPARE(designed.families().size(), 1);
    QCOMPARE(QFontInfo(designed).pixelSize(), pixels);
    QVERIFY(QFontInfo(designed).bold());
    const QFontMetrics metrics(font);
    for (QChar c : QStringLiteral("月表示終了魚食日火水木金土"))
        QVERIFY(metrics.inFont(c));
}

void tst_Application::enterClicksFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 1;
    QTest::newRow("Space, as before") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("Escape clicks nothing") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false << 0;
    QTest::newRow("a letter clicks nothing") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false << 0;
    QTest::newRow("Enter in a dialog, once") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 1;
    QTest::newRow("keypad Enter in a dialog, once") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 1;
}

void tst_Application::enterClicksFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, inDialog);
    QFETCH(int, clicks);

    std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
    auto *layout = new QVBoxLayout(window.get());
    auto *first = new QPushButton(QStringLiteral("終了"));
    auto *second = new QPushButton(QStringLiteral("表示"));
    layout->addWidget(first);
    layout->addWidget(second);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    second->setFocus();
    QCOMPARE(QApplication::focusWidget(), second);

    QSignalSpy firstClicks(first, &QPushButton::clicked);
    QSignalSpy secondClicks(second, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(secondClicks.count(), clicks);
    QCOMPARE(firstClicks.count(), 0);
}

void tst_Application::qtTextsInTheUsersLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("undo"); // the year box's context menu
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << true << "元に戻す(&U)";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << true << "&Undo";
    QTest::newRow("Esperanto, which Qt lacks") << QLocale(QLocale::Esperanto) << false << "&Undo";
}

void tst_Application::qtTextsInTheUsersLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, translated);
    QFETCH(QString, undo);

    QCOMPARE(platform::installQtTranslations(locale), translated);
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    const QString first = menu->actions().first()->text();
    QCOMPARE(first.left(first.indexOf(u'\t')), undo);

    // The error box's one button reads "OK" in every language.
    testing::ModalBoxWatcher boxes;
    QString ok;
    boxes.onBox = [&ok](QMessageBox *box) { ok = box->button(QMessageBox::Ok)->text(); };
    platform::showError(QStringLiteral("x"));
    QCOMPARE(ok, QStringLiteral("OK"));

    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        delete translator;
}

void tst_Application::noDisplayOneLine_data()
{
    QTest::addColumn<QString>("display"); // empty: none set
    QTest::addColumn<QString>("said");
    QTest::newRow("none") << QString() << QStringLiteral("(DISPLAY が設定されていません)");
    QTest::newRow("unreachable") << QStringLiteral(":93") << QStringLiteral("(DISPLAY=:93)");
}

// Without a display the application object says so in one Japanese line and
// the program ends with status 1: this test program, started again without one.
void tst_Application::noDisplayOneLine()
{
    QFETCH(QString, display);
    QFETCH(QString, said);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("title")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("tst_application: 画面を開けませんでした ") + said + u'\n');
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

APPLICATION_TEST_MAIN(tst_Application)

#include "tst_application.moc"
