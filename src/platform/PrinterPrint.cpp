/*
 * Checks that a printer has a destination, either a system printer or an output file, then names
 * the job and sends one page to it through printPage.
 */
#include "platform/PrinterPrint.h"

#include <QPrinter>

#include "platform/PagePrint.h"

namespace tarvonel {

bool printerIsUsable(const QPrinter& printer) {
    if (!printer.isValid()) return false;
    // PDF output needs a file name to write to; native output needs a named printer.
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty();
}

bool printGraph(QPrinter& printer, GraphView& view, const PageMargins& margins, const PageText& text,
                std::string& error, const Bitmap& logo) {
    if (!printerIsUsable(printer)) {
        error = "No printer is set up. Choose one in File > Page Setup, or export the graph to a PDF file.";
        return false;
    }
    printer.setDocName(QString::fromLatin1(kPrintDocumentName));
    return printPage(printer, view, margins, text, error, logo);
}

} // namespace tarvonel
