// The tenro-print module: the one place that uses Qt's print support.
#include "PrintPage.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

// C linkage keeps the name unmangled, as load() looks it up by the plain string "tenroPrintPage".
extern "C" Q_DECL_EXPORT printpage::Result tenroPrintPage(const printpage::Job &job, QString *outputFile)
{
    QPrinter printer(QPrinter::HighResolution);
    job.setUp(printer);
    printer.setDocName(job.documentName);
    const bool chosen = job.choose ? job.choose(&printer)
                                   : QPrintDialog(&printer, job.parent).exec() == QDialog::Accepted;
    if (!chosen)
        return printpage::Result::Cancelled;
    // A file name here means printing to a file: toFile gets the layout and resolution chosen, and
    // the printer itself is not painted on.
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        if (job.toFile(file, printer.pageLayout(), printer.resolution()))
            return printpage::Result::Printed;
        *outputFile = file;
        return printpage::Result::Failed;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        *outputFile = printer.outputFileName();
        return printpage::Result::Failed;
    }
    job.paint(painter);
    // end() is called here rather than left to the destructor, which would lose its result, and a
    // print that failed on finishing would count as Printed.
    return painter.end() ? printpage::Result::Printed : printpage::Result::Failed;
}
