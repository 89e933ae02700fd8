// Printing and saving the year shown: PDF or PNG by the name's suffix, a
// cancelled dialog, a failed write that keeps the old file, the print dialog,
// and Ctrl+P and Ctrl+S from anywhere in the window.
#include "CALMain.h"
#include "DayColours.h"
#include "ErrorBox.h"
#include "SafeFile.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "FailingWrites.h"
#include "GridPixels.h"
#include "ModalBoxWatcher.h"
#include "TenroFixture.h"
#include "TenroWindowSuite.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>

using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;
using testing::grid;
using testing::dateOf;
using testing::forgetSettings;
using testing::hasColour;

// Runs the window's save and print commands and checks what reaches the disk and which message
// boxes appear. Most cases put lambdas in place of Form1's chooseSaveFile and choosePrinter, so
// that no dialog opens and the test decides the path; saveDialogAsksBeforeReplacing leaves
// chooseSaveFile alone and drives the real file dialog. ModalBoxWatcher must exist before the
// command runs, since its collected texts are then compared with the exact list expected, an empty
// list meaning no box. The lambdas capture locals by reference, so they are valid only while their
// test function runs.
class tst_CALMainSave : public testing::TenroWindowSuite
{
    Q_OBJECT
private slots:
    // Qt Test runs saveByType once for each row made here, pairing the two slots by the _data
    // ending. The other _data slots work the same way, and QFETCH must use the column's exact name
    // and type.
    void saveByType_data();
    void saveByType();
    void saveCancelled();
    void saveFailureShowsBox_data();
    void saveFailureShowsBox();
    void saveDialogAsksBeforeReplacing();
    void printsTheShownYear();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void shortcuts_data();
    void shortcuts();
    void suffixFromFilter_data();
    void suffixFromFilter();

};

void tst_CALMainSave::saveByType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("colours");
    QTest::newRow("pdf") << "year.pdf" << QByteArray("%PDF") << false;
    // The escape ends after 89 because P is no hexadecimal digit, so the array holds four bytes:
    // 0x89, P, N, G.
    QTest::newRow("png") << "year.png" << QByteArray("\x89PNG") << false;
    QTest::newRow("png, colours on") << "year.png" << QByteArray("\x89PNG") << true;
    // The type must be recognised whatever the case of the suffix, and the file must keep the name
    // as typed, since the test opens that very path.
    QTest::newRow("PNG in capitals") << "YEAR.PNG" << QByteArray("\x89PNG") << false;
}

void tst_CALMainSave::saveByType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(bool, colours);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QString suggested;
    // Keeps the name the program proposes and answers with the test's own path, as if the user had
    // changed it in the dialog.
    Form1->chooseSaveFile = [&](const QString &s) { suggested = s; return path; };
    Form1->setColoursOn(colours);
    // The grids start in 2024, so a proposed name of 2025.pdf shows that it follows the year shown
    // and not the starting year.
    ApplyYear(2025);
    ModalBoxWatcher boxes;
    Form1->saveYear();
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("2025.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(magic.size()), magic);
    QCOMPARE(boxes.texts(), QStringList());
    // The page marks the days in the window's colours, on or off.
    if (magic == "\x89PNG") {
        // One opaque 32-bit format for the pixels, however the PNG was stored, before its colours
        // are searched.
        const QImage page = QImage(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY(hasColour(page, page.rect(), DayColours::Holiday));
        QVERIFY(hasColour(page, page.rect(), DayColours::Saturday));
    }
}

void tst_CALMainSave::saveCancelled()
{
    QString suggested;
    // An empty path stands for a cancelled dialog.
    Form1->chooseSaveFile = [&](const QString &s) { suggested = s; return QString(); };
    ModalBoxWatcher boxes;
    Form1->saveYear();
    // Shows that the command got as far as asking; without this the test would also pass if
    // saveYear did nothing.
    QVERIFY(!suggested.isEmpty());
    QVERIFY(!QFile::exists(suggested));
    QCOMPARE(boxes.texts(), QStringList());
}

void tst_CALMainSave::saveFailureShowsBox_data()
{
    QTest::addColumn<QString>("name"); // within a fresh folder holding the file "plain"
    QTest::addColumn<int>("error");    // the reason the box gives
    QTest::newRow("below a plain file") << "plain/year.pdf" << ENOTDIR;
    QTest::newRow("in a missing folder") << "missing/year.png" << ENOENT;
    QTest::newRow("onto a folder") << "folder.pdf" << EISDIR;
    // 0 marks the row without a system error; the test then expects the fixed text about a file
    // that is not regular.
    QTest::newRow("onto a FIFO") << "fifo.pdf" << 0;
}

void tst_CALMainSave::saveFailureShowsBox()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);
    // QDir::System is needed for the FIFO to be listed at all. The list is taken once everything
    // is set up, so any difference after the save comes from the save.
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);

    const QString path = dir.filePath(name);
    Form1->chooseSaveFile = [&](const QString &) { return path; };
    ModalBoxWatcher boxes;
    Form1->saveYear();
    // A name that is no regular file is refused as such.
    const QString reason = error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("普通のファイルではありません");
    // Both values go into one arg call, so a percent sign and digit in the path would not be taken
    // for a placeholder.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("%1 に保存できませんでした: %2.")
                                            .arg(QDir::toNativeSeparators(path), reason)});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // Nothing else changed: no file left behind, the grids where they were.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), before);
    // Writing a new file and renaming it over the FIFO would leave the folder's list of names the
    // same, but would make this a regular file.
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("fifo.pdf"))).isFile());
    QCOMPARE(QFileInfo(plain.fileName()).size(), 0);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

// A name typed without its suffix takes the chosen filter's before the save
// dialog asks whether to replace a file: the file of that name is asked about.
void tst_CALMainSave::saveDialogAsksBeforeReplacing()
{
    QTemporaryDir dir;
    const QString precious = dir.filePath(QStringLiteral("precious.pdf"));
    {
        QFile file(precious);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QString question;
    ModalBoxWatcher boxes;
    // Answers the question with No as it appears. Boxes without a No button are left to the
    // watcher.
    boxes.onBox = [&](QMessageBox *box) {
        question = box->text();
        if (QAbstractButton *no = box->button(QMessageBox::No))
            no->click();
    };
    bool typed = false;
    // A std::function, so that the lambda can name itself and try again. It must outlive the
    // timers, which saveYear's blocking dialog ensures once the name has been typed.
    std::function<void()> type = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) {
            // The dialog, or its name field, is not there yet: look again in 10 ms.
            QTimer::singleShot(10, this, type);
            return;
        }
        typed = true;
        name->setText(dir.filePath(QStringLiteral("precious")));
        // Return makes the dialog ask about precious.pdf in a modal box, so this call comes back
        // only after onBox has clicked No.
        QTest::keyClick(name, Qt::Key_Return);
        // Answered no, the dialog stays; it is then cancelled.
        dialog->reject();
    };
    // Queued before saveYear, because that call blocks in the dialog's own event loop, where the
    // timer then fires.
    QTimer::singleShot(0, this, type);
    Form1->saveYear();
    QVERIFY(typed);
    QVERIFY2(question.contains(QStringLiteral("precious.pdf")), qPrintable(question));
    QFile file(precious);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
}

void tst_CALMainSave::printsTheShownYear()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    bool asked = false;
    Form1->choosePrinter = [&](QPrinter *printer) {
        asked = true;
        // The page as set up before the dialog: A4 landscape.
        if (printer->pageLayout().orientation() != QPageLayout::Landscape
            || printer->pageLayout().pageSize().id() != QPageSize::A4)
            return false;
        // PDF output to a named file needs no printer on the machine.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    };
    ApplyYear(2025);
    Form1->printYear();
    QVERIFY(asked);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(4), QByteArray("%PDF"));

    // Cancelled, nothing is printed.
    QVERIFY(QFile::remove(path));
    // A refusal from the print dialog. The file of the first run was removed just before, so a
    // file found now could only come from this run.
    Form1->choosePrinter = [](QPrinter *) { return false; };
    Form1->printYear();
    QVERIFY(!QFile::exists(path));

    // Printed to a file that cannot be written: one box naming it.
    const QString unwritable = dir.filePath(QStringLiteral("missing/printed.pdf"));
    Form1->choosePrinter = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(unwritable);
        return true;
    };
    // Created only now, so the list compared below covers this last print alone.
    ModalBoxWatcher boxes;
    Form1->printYear();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("%1 に印刷できませんでした: %2.")
                                            .arg(QDir::toNativeSeparators(unwritable), QString::fromLocal8Bit(std::strerror(ENOENT)))});
    QVERIFY(!QFile::exists(unwritable));
}

void tst_CALMainSave::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("command"); // save, print or colours (the settings)
    QTest::addColumn<QString>("name");    // the file written, in a folder of its own
    QTest::addColumn<QString>("how");     // limit: writes past 4 kB fail; tmpfs: a full disk
    QTest::addColumn<QString>("reason");
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("PDF, file size limit") << "save" << "year.pdf" << "limit" << tooLarge;
    QTest::newRow("PNG, file size limit") << "save" << "year.png" << "limit" << tooLarge;
    QTest::newRow("print to file, file size limit") << "print" << "printed.pdf" << "limit" << tooLarge;
    // With the settings folder moved to the temporary one, this is the path of the program's
    // settings file: organisation, then application name with .ini.
    QTest::newRow("settings, file size limit") << "colours" << "tenro-gulpo/tenro.ini" << "limit" << tooLarge;
    QTest::newRow("PDF, full disk") << "save" << "year.pdf" << "tmpfs" << full;
    QTest::newRow("PNG, full disk") << "save" << "year.png" << "tmpfs" << full;
    QTest::newRow("print to file, full disk") << "print" << "printed.pdf" << "tmpfs" << full;
    QTest::newRow("settings, full disk") << "colours" << "tenro-gulpo/tenro.ini" << "tmpfs" << full;
}

// A write that fails on the way leaves the old file whole and nothing beside
// it, and the box names the file and the reason.
void tst_CALMainSave::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // 16 kB: the old file's 12 kB of pages and no room for a second copy.
    std::optional<testing::SmallTmpfs> tmpfs;
    if (how == u"tmpfs") {
        // Declared after dir, the mount object is destroyed before it, so it is gone by the time
        // the temporary folder is removed.
        tmpfs.emplace(dir.path(), 16);
        if (!tmpfs->isMounted())
            QSKIP("no tmpfs can be mounted here (not root)");
    }
    const QString path = dir.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Valid settings with the colours off, so that switching them on is a real change that has to
    // be written.
    QByteArray old = "[General]\nHolidayColours=false\n\n[kept]\n";
    // The heading is 39 bytes and the lines are 29 to 31 bytes each, so the loop stops after
    // key292 at 9012 bytes. That is more than the 4096 byte limit and takes three 4 kB pages of
    // the 16 kB disk, leaving one, too few for a rewritten copy.
    for (int i = 0; old.size() < 9000; ++i)
        old += "key" + QByteArray::number(i) + "=some value that is kept\n";
    {
        // The block closes the file and so flushes it; it must be whole on disk before the folder
        // is listed and the limit set.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // QDir::Hidden is there so that a leftover temporary file with a leading dot is noticed too.
    const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The settings are read from the test's folder for this row only.
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // The settings path is global to the process. The guard puts it back even when a failed check
    // returns early, so later tests do not read from a deleted folder.
    const auto restore = qScopeGuard([&] { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configFolder); });
    Form1->chooseSaveFile = [&](const QString &) { return path; };
    Form1->choosePrinter = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    };
    ModalBoxWatcher boxes;
    {
        // The limit object lives only around the command, after the 9012 byte old file has been
        // written.
        std::optional<testing::FileSizeLimit> limit;
        if (how == u"limit")
            limit.emplace(4096);
        if (command == u"save")
            Form1->saveYear();
        else if (command == u"print")
            Form1->printYear();
        else
            Form1->setColoursOn(true);
    }
    const QString verb = command == u"print" ? QStringLiteral("印刷") : QStringLiteral("保存");
    QCOMPARE(boxes.texts(), QStringList{platform::withFullStop(platform::writeFailureMessage(verb, path, reason))});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void tst_CALMainSave::shortcuts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    // The cast matters: a cell must have exactly its column's type, and Qt::Key is not int.
    QTest::newRow("Ctrl+P in the year box") << "box" << int(Qt::Key_P) << "print";
    QTest::newRow("Ctrl+S in the year box") << "box" << int(Qt::Key_S) << "save";
    QTest::newRow("Ctrl+P on a grid") << "grid" << int(Qt::Key_P) << "print";
    QTest::newRow("Ctrl+S on a grid") << "grid" << int(Qt::Key_S) << "save";
}

void tst_CALMainSave::shortcuts()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, command);
    QString asked;
    // Both choices are refused, so nothing is printed or saved; asked only tells which command the
    // key reached.
    Form1->choosePrinter = [&](QPrinter *) { asked = "print"; return false; };
    Form1->chooseSaveFile = [&](const QString &) { asked = "save"; return QString(); };
    // The two pointer types have no common type of their own, so one is cast to QWidget for the
    // conditional to compile.
    QWidget *target = focus == "box" ? static_cast<QWidget *>(Tenro::yearBox()) : grid(3);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(asked, command);
    // The key must not end up as text in the year box, nor move a grid.
    QCOMPARE(Tenro::yearBox()->text(), QStringLiteral("2001"));
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

void tst_CALMainSave::suffixFromFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("png");
    QTest::addColumn<QString>("saved");
    QTest::newRow("bare name, PDF chosen") << "/tmp/year" << false << "/tmp/year.pdf";
    QTest::newRow("bare name, PNG chosen") << "/tmp/year" << true << "/tmp/year.png";
    // A suffix the program knows wins over the chosen filter.
    QTest::newRow(".png typed, PDF chosen") << "/tmp/year.png" << false << "/tmp/year.png";
    QTest::newRow(".PDF typed, PNG chosen") << "/tmp/year.PDF" << true << "/tmp/year.PDF";
    // .2025 is no known type, so it counts as part of the name and .pdf is added after it.
    QTest::newRow("other suffix kept, chosen one added") << "/tmp/year.2025" << false << "/tmp/year.2025.pdf";
}

void tst_CALMainSave::suffixFromFilter()
{
    QFETCH(QString, typed);
    QFETCH(bool, png);
    QFETCH(QString, saved);
    QCOMPARE(TForm1::withSuffix(typed, png), saved);
}

APPLICATION_TEST_MAIN(tst_CALMainSave)

#include "tst_calmain_save.moc"
