#pragma once
// The printed page on Qt's paged devices: a printer, a PDF file, an SVG file. One
// routine draws it for all of them (drawPrintedPage of the graph).

#include <string>

#include "graph/Canvas.h"
#include "graph/Logo.h"
#include "graph/PrintPage.h"

class QPagedPaintDevice;
class QPainter;

namespace tarvonel {

class GraphView;

// The name of the print job (and the title of a PDF written for printing).
constexpr const char* kPrintDocumentName = "Profiler";

// The page of a PDF or SVG file. The whole sheet counts as printable area; the
// margins are the page set-up's, applied by the layout.
struct PageFileOptions {
    std::string path;         // .pdf or .svg, in any letter case
    double widthMm = 210;     // A4 by default
    double heightMm = 297;
    bool landscape = false;
    int dpi = 600;            // device pixels per inch of the drawing
    PageMargins margins;
};

constexpr int kMinPageDpi = 72;
constexpr int kMaxPageDpi = 2400;

// Draws the page with painter, active on its device: the device's size and resolution
// give the printable area and the scale.
void paintPage(QPainter& painter, GraphView& view, const PageMargins& margins, const PageText& text,
               const Bitmap& logo = programLogo());

// One page on a printer or PDF writer that has not begun painting yet. False with
// error set when the device cannot begin (no printer, an unwritable file).
bool printPage(QPagedPaintDevice& device, GraphView& view, const PageMargins& margins, const PageText& text,
               std::string& error, const Bitmap& logo = programLogo());

// The page as a PDF or SVG file. False with error set for another extension, a size
// or resolution out of range, or a file that cannot be written.
bool writePageFile(const PageFileOptions& options, GraphView& view, const PageText& text, std::string& error,
                   const Bitmap& logo = programLogo());

} // namespace tarvonel
