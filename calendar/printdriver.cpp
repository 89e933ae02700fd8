// A hand for the installed-copy print tests (print_installed.cmake), preloaded
// into an installed tenro running on the offscreen platform: it triggers the
// window's print action (Ctrl+P), chooses printing to the file TENRO_PRINT_TO
// in the print dialog and accepts it. The program is then left to print; the
// process ends with status 0 once the dialog has gone and the file is written,
// with 1 when an error box shows or after 30 s.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finish(int status, const QString &message)
{
    std::fprintf(stderr, "printdriver: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(status);
}

QAction *printAction()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *action = window->findChild<QAction *>(QStringLiteral("actPrint")))
            return action;
    return nullptr;
}

void step()
{
    static QElapsedTimer clock;
    static bool triggered = false;
    static bool accepted = false;
    if (!clock.isValid())
        clock.start();
    if (clock.elapsed() > 30000)
        finish(1, QStringLiteral("nothing printed within 30 s"));
    const QString target = qEnvironmentVariable("TENRO_PRINT_TO");

    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        finish(1, QStringLiteral("error box: ") + box->text());
    if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
        // The last printer of the list is Qt's "print to file (PDF)".
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !fileName)
            finish(1, QStringLiteral("the print dialog has no printer list or file name"));
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(target);
        accepted = true;
        dialog->accept();
        return;
    }
    if (accepted && !modal && QFileInfo(target).size() > 0)
        finish(0, QStringLiteral("printed to ") + target);
    if (!triggered) {
        if (QAction *action = printAction()) {
            triggered = true;
            // Queued, so that the dialog's own event loop runs this timer too.
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        }
    }
}

void start()
{
    if (qEnvironmentVariableIsEmpty("TENRO_PRINT_TO"))
        finish(1, QStringLiteral("TENRO_PRINT_TO is not set"));
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, step);
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
