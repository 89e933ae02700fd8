// The safe path every file goes through: the new file replaces the old one
// only once all of it is on the disk; a failure anywhere keeps the old file
// whole, leaves nothing behind and names the reason.
#include "SafeFile.h"

#include "FailingWrites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

using platform::writeFileSafely;

namespace {

// 20 bytes times 450. The old and new contents differ in length as well as text, so a mixture of
// the two can equal neither.
const QByteArray Old = QByteArray("the old file, whole\n").repeated(450); // 9,000 bytes
// 13 bytes times 2000, well past both the 4096-byte limit and the small tmpfs of the failure rows.
const QByteArray New = QByteArray("the new file\n").repeated(2000);       // 26,000 bytes

// A file that cannot be opened reads as empty. Old and New are not empty, so a missing file still
// fails the comparisons with them.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed on return, which flushes its buffer, so the caller finds all the bytes on the
// path.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and System are asked for so that a leftover with a leading dot, and the FIFO, are listed
// too. The names come sorted, so two listings can be compared directly.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The expected text is made from the error number at run time, so the rows hold in whatever
// language the system words its errors.
QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class tst_SafeFile : public QObject
{
    Q_OBJECT
private slots:
    void replaces_data();
    void replaces();
    void failureKeepsTheOldFile_data();
    void failureKeepsTheOldFile();
    void uncommittedLeavesNothing();
    void newFileFollowsTheUmask_data();
    void newFileFollowsTheUmask();
};

void tst_SafeFile::replaces_data()
{
    QTest::addColumn<QString>("setUp"); // what stands at "file" before
    QTest::newRow("no file yet") << "";
    QTest::newRow("a file") << "file";
    QTest::newRow("a file of mode 0640") << "0640";
    QTest::newRow("a link to a file") << "link";
}

void tst_SafeFile::replaces()
{
    QFETCH(QString, setUp);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    const QString target = dir.filePath(QStringLiteral("target"));
    // Here "file" is only a link, and the old bytes stand in "target".
    if (setUp == u"link") {
        put(target, Old);
        QVERIFY(QFile::link(target, path));
    } else if (!setUp.isEmpty()) {
        put(path, Old);
        if (setUp == u"0640")
            QCOMPARE(chmod(QFile::encodeName(path).constData(), 0640), 0);
    }
    // Listed after the set-up, so that any extra entry seen later comes from the write.
    const QStringList before = entries(dir.path());

    const platform::WriteResult result = writeFileSafely(path, New);
    QVERIFY2(result.ok(), qPrintable(result.failure));
    QCOMPARE(contents(path), New);
    QCOMPARE(entries(dir.path()), setUp.isEmpty() ? QStringList{QStringLiteral("file")} : before);
    if (setUp == u"link") {
        // The write must go through the link: replacing the link itself with a plain file would
        // leave the old bytes in the target.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(contents(target), New);
    }
    if (setUp == u"0640") {
        struct stat status;
        QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
        // The mask drops the file type bits that st_mode also carries.
        QCOMPARE(status.st_mode & 0777, mode_t(0640));
    }
}

// The mode is 0666 without the mask's bits: a mask of 022 leaves 0644, and 077 leaves 0600.
void tst_SafeFile::newFileFollowsTheUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("022, Debian's") << 022 << 0644;
    QTest::newRow("077, private") << 077 << 0600;
    QTest::newRow("002, a group's") << 002 << 0664;
    QTest::newRow("0, none") << 0 << 0666;
}

// A file that was not there before gets what the umask leaves of rw-rw-rw-,
// as any file the user makes, and the umask is the same afterwards.
void tst_SafeFile::newFileFollowsTheUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    // The umask belongs to the whole process, and umask() can only read it by setting it.
    const mode_t before = umask(mode_t(mask));
    const platform::WriteResult result = writeFileSafely(path, New);
    // This call reads the mask that the write left and puts the first one back. It comes before
    // the checks, since a failed check returns and would leave the mask to later tests.
    const mode_t after = umask(before);
    QVERIFY2(result.ok(), qPrintable(result.failure));
    QCOMPARE(int(after), mask);
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 0777), mode);
}

void tst_SafeFile::failureKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name"); // in the test's folder, which holds "file" with the old bytes
    QTest::addColumn<QString>("reason");
    QTest::newRow("writes fail past a file size limit") << "limit" << "file" << reason(EFBIG);
    QTest::newRow("the disk is full") << "tmpfs" << "file" << reason(ENOSPC);
    QTest::newRow("a folder in its place") << "" << "folder" << reason(EISDIR);
    // This refusal has a text of its own instead of one from strerror.
    QTest::newRow("a FIFO in its place") << "" << "fifo" << QStringLiteral("普通のファイルではありません");
    QTest::newRow("in a missing folder") << "" << "missing/file" << reason(ENOENT);
    QTest::newRow("below a file") << "" << "file/file" << reason(ENOTDIR);
}

void tst_SafeFile::failureKeepsTheOldFile()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Room for the old file and little more: 12 kB of pages hold its 9,000 bytes.
    testing::SmallTmpfs tmpfs(dir.path(), 16);
    // Only the full-disk row needs the mount; the others run without root.
    if (how == u"tmpfs" && !tmpfs.isMounted())
        QSKIP("no tmpfs can be mounted here (not root)");
    const QString path = dir.filePath(QStringLiteral("file"));
    put(path, Old);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    // Holds "file", "folder" and "fifo", whichever of them the row writes to.
    const QStringList before = entries(dir.path());

    platform::WriteResult result;
    {
        // The optional builds a limit for the "limit" row alone, and the block destroys it before
        // the checks below run.
        std::optional<testing::FileSizeLimit> limit;
        if (how == u"limit")
            limit.emplace(4096);
        result = writeFileSafely(dir.filePath(name), New);
    }
    QVERIFY(!result.ok());
    QCOMPARE(result.failure, reason);
    // The old file is checked in each row, also where the write was aimed at another name.
    QCOMPARE(contents(path), Old);
    QCOMPARE(entries(dir.path()), before);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    struct stat fifo;
    // stat looks at the FIFO without opening it; opening it to read would wait for a writer.
    QCOMPARE(stat(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), &fifo), 0);
    QVERIFY(S_ISFIFO(fifo.st_mode));
}

// A file opened and written but never committed is given up: the old one stays.
void tst_SafeFile::uncommittedLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    put(path, Old);
    {
        // The block ends the SafeFile's life without a commit, and the checks after it see what
        // its destructor leaves.
        platform::SafeFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(New), New.size());
        // Two entries: the old file, and the new bytes kept apart from it until a commit.
        QCOMPARE(entries(dir.path()).size(), 2);
    }
    QCOMPARE(contents(path), Old);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("file")});
}

QTEST_GUILESS_MAIN(tst_SafeFile)
#include "tst_safefile.moc"
