/*
 * Checks a page request, sets up a printer, PDF writer or SVG generator, and draws one page on it.
 * paintPage reads the active device's size and resolution into a PageDevice, wraps the painter in
 * a QtCanvas and hands both to drawPrintedPage. printPage begins and ends the painter around
 * paintPage on a paged device. writePageFile checks the extension, size and resolution, draws the
 * whole page into an in-memory buffer, and passes the bytes to writePictureFile only once drawing
 * succeeded.
 */
#include "platform/PagePrint.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>

#include "graph/GraphView.h"
#include "platform/GuiApplication.h"
#include "platform/QtCanvas.h"
#include "platform/Render.h"

namespace tarvonel {

namespace {

// Page sides in millimetres that writePageFile accepts; the width and the height must each lie in
// this range.
constexpr double kMinPageMm = 10;
constexpr double kMaxPageMm = 2000;

} // namespace

void paintPage(QPainter& painter, GraphView& view, const PageMargins& margins, const PageText& text,
               const Bitmap& logo) {
    // The printable area and the scale come from the device itself: its size in device pixels and
    // its horizontal logical resolution.
    const QPaintDevice* device = painter.device();
    const PageDevice page{device->width(), device->height(), device->logicalDpiX()};
    QtCanvas canvas(painter);
    drawPrintedPage(canvas, view, page, margins, text, logo);
    // Draws any polyline still pending, so it reaches the device before the caller ends the
    // painter.
    canvas.flush();
}

bool printPage(QPagedPaintDevice& device, GraphView& view, const PageMargins& margins, const PageText& text,
               std::string& error, const Bitmap& logo) {
    QPainter painter;
    // begin fails when the device cannot start, for example an unwritable output file; the painter
    // then stays inactive and nothing is drawn.
    if (!painter.begin(&device)) {
        error = "Can't start printing";
        return false;
    }
    paintPage(painter, view, margins, text, logo);
    if (!painter.end()) {
        error = "Can't finish printing";
        return false;
    }
    return true;
}

bool writePageFile(const PageFileOptions& options, GraphView& view, const PageText& text, std::string& error,
                   const Bitmap& logo) {
    const std::optional<RenderFormat> format = renderFormatOf(options.path);
    if (!format || *format == RenderFormat::Png) {
        error = "The page is written as .pdf or .svg: " + options.path;
        return false;
    }
    // The range test is negated as a whole so that a NaN side is refused too, since every
    // comparison with NaN is false.
    if (!(options.widthMm >= kMinPageMm && options.widthMm <= kMaxPageMm && options.heightMm >= kMinPageMm &&
          options.heightMm <= kMaxPageMm)) {
        error = "Page size out of range";
        return false;
    }
    if (options.dpi < kMinPageDpi || options.dpi > kMaxPageDpi) {
        error = "Page resolution out of range: " + std::to_string(options.dpi) + " dpi";
        return false;
    }
    if (!ensureGuiApplication()) {
        error = "Cannot draw: a non-graphical Qt application is running";
        return false;
    }

    // Drawn into memory first: the file is written only when the page is complete.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);

    // Landscape swaps the sides: 210 by 297 mm becomes 297 by 210. The layout below then stays
    // portrait with the swapped size.
    const double widthMm = options.landscape ? options.heightMm : options.widthMm;
    const double heightMm = options.landscape ? options.widthMm : options.heightMm;
    bool ok = true;
    if (*format == RenderFormat::Pdf) {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Tarvonel"));
        pdf.setTitle(QString::fromLatin1(kPrintDocumentName));
        pdf.setResolution(options.dpi);
        // ExactMatch keeps the custom size as given instead of snapping it to a standard paper
        // size. Zero margins make the whole sheet the device's area.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        ok = printPage(pdf, view, options.margins, text, error, logo);
    } else {
        // Millimetres to device pixels. For example, 210 mm at 600 dpi is 210 / 25.4 * 600 =
        // 4960.6, rounded to 4961.
        const QSize pixels(static_cast<int>(std::lround(widthMm / 25.4 * options.dpi)),
                           static_cast<int>(std::lround(heightMm / 25.4 * options.dpi)));
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(pixels);
        svg.setViewBox(QRect(QPoint(0, 0), pixels));
        svg.setResolution(options.dpi);
        svg.setTitle(QString::fromLatin1(kPrintDocumentName));
        QPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
            paintPage(painter, view, options.margins, text, logo);
            ok = painter.end();
        }
        if (!ok) error = "Can't draw the page for " + options.path;
    }
    file.close();
    // The short-circuit means the file is written only when drawing succeeded, so a failed drawing
    // leaves an existing file as it was.
    return ok && writePictureFile(options.path, bytes, error);
}

} // namespace tarvonel
