// Printing a page through the system's print dialog. The printing itself lives
// in a module of its own (tenro-print), loaded at the first print: Qt's print
// support, linked into the program, would be loaded and relocated at every
// start for a command that most starts never use.
#pragma once

#include <QString>

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace printpage {

struct Job
{
    QWidget *parent = nullptr;
    QString documentName;
    std::function<void(QPagedPaintDevice &)> setUp; // the page, before the dialog
    std::function<bool(QPrinter *)> choose;         // empty: the print dialog
    std::function<void(QPainter &)> paint;
    // Printing to a file: writes the file with the page chosen; false when
    // that fails. Files go through the programs' safe path, not the printer's.
    std::function<bool(const QString &fileName, const QPageLayout &layout, int resolution)> toFile;
};

enum class Result { Printed, Cancelled, Failed };

// Prints the job; on failure outputFile holds the file printed to, if any.
using Function = Result (*)(const Job &job, QString *outputFile);

// The module's printing function, or nullptr where the module cannot be found
// (beside the program, then in the installed module folder relative to the
// program's own).
Function load();

} // namespace printpage
