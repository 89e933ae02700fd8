// The home every test runs in (own-home.sh, through add_isolated_test() in
// CMake): HOME and the XDG folders point into the test's own folder in the
// build tree, made afresh for each run, so that what Qt and the programs write,
// their settings above all, lands there and never in the user's home.
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// Empty where the folder does not exist.
const QString OwnHome = QFileInfo(QStringLiteral(OWN_HOME)).canonicalFilePath();

bool isInOwnHome(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical == OwnHome || canonical.startsWith(OwnHome + u'/');
}

// The user's home as the password database has it, whatever HOME says.
QString usersHome()
{
    const passwd *user = getpwuid(getuid());
    return user ? QFileInfo(QString::fromLocal8Bit(user->pw_dir)).canonicalFilePath() : QString();
}

} // namespace

class tst_OwnHome : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void startsEmpty();
    void environment_data();
    void environment();
    void runtimeFolderIsPrivate();
    void standardLocations_data();
    void standardLocations();
    void settingsLandInIt();
};

void tst_OwnHome::initTestCase()
{
    QVERIFY2(!OwnHome.isEmpty(), OWN_HOME " does not exist: is the test run by CTest?");
    QVERIFY(!usersHome().isEmpty());
    QVERIFY(usersHome() != OwnHome);
}

// Nothing from an earlier run of this test, or of any other, is left.
void tst_OwnHome::startsEmpty()
{
    const QStringList made{QStringLiteral("cache"), QStringLiteral("config"), QStringLiteral("data"),
                           QStringLiteral("runtime"), QStringLiteral("state")};
    QCOMPARE(QDir(OwnHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), made);
    for (const QString &folder : made) {
        if (folder != u"cache") // where fontconfig may keep what it learnt at start
            QCOMPARE(QDir(OwnHome + u'/' + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }
}

void tst_OwnHome::environment_data()
{
    QTest::addColumn<QByteArray>("variable");
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        QTest::newRow(variable) << QByteArray(variable);
}

void tst_OwnHome::environment()
{
    QFETCH(QByteArray, variable);
    const QString path = qEnvironmentVariable(variable.constData());
    QVERIFY2(QDir::isAbsolutePath(path), qPrintable(QStringLiteral("not an absolute path: ") + path));
    QVERIFY2(QFileInfo(path).isDir(), qPrintable(QStringLiteral("no folder: ") + path));
    QVERIFY2(isInOwnHome(path), qPrintable(path + QStringLiteral(" is outside ") + OwnHome));
}

void tst_OwnHome::runtimeFolderIsPrivate()
{
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QCOMPARE(runtime.ownerId(), getuid());
    QCOMPARE(runtime.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadOwner
                                       | QFile::WriteOwner | QFile::ExeOwner),
             QFile::Permissions());
}

void tst_OwnHome::standardLocations_data()
{
    QTest::addColumn<QStandardPaths::StandardLocation>("location");
    QTest::newRow("home") << QStandardPaths::HomeLocation;
    QTest::newRow("documents (Tenro's save dialog)") << QStandardPaths::DocumentsLocation;
    QTest::newRow("generic config") << QStandardPaths::GenericConfigLocation;
    QTest::newRow("application config") << QStandardPaths::AppConfigLocation;
    QTest::newRow("generic data") << QStandardPaths::GenericDataLocation;
    QTest::newRow("application data") << QStandardPaths::AppDataLocation;
    QTest::newRow("generic cache") << QStandardPaths::GenericCacheLocation;
    QTest::newRow("runtime") << QStandardPaths::RuntimeLocation;
}

void tst_OwnHome::standardLocations()
{
    QFETCH(QStandardPaths::StandardLocation, location);
    // Folders that do not exist yet are judged by the one they would be made in.
    QString path = QStandardPaths::writableLocation(location);
    while (!path.isEmpty() && !QFileInfo::exists(path))
        path = QFileInfo(path).path();
    QVERIFY2(isInOwnHome(path), qPrintable(QStandardPaths::writableLocation(location) + QStringLiteral(" is outside ") + OwnHome));
}

// Both programs keep their settings through platform::Settings.
void tst_OwnHome::settingsLandInIt()
{
    platform::Settings settings(QStringLiteral("gulpo"));
    const platform::WriteResult written = settings.setValue(QStringLiteral("sound/on"), false);
    QVERIFY2(written.ok(), qPrintable(written.failure));
    QCOMPARE(settings.fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tenro-gulpo/gulpo.ini"));
    QVERIFY(QFileInfo(settings.fileName()).isFile());
    QVERIFY(isInOwnHome(settings.fileName()));
}

QTEST_GUILESS_MAIN(tst_OwnHome)

#include "tst_ownhome.moc"
