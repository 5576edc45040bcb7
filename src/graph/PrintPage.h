#pragma once
// The printed page: the logo at the top right, the main window's title, in the log-N
// modes the region table, and below them the graph, drawn by the same drawGraph as on
// screen with page-sized layout values, a thicker pen, larger markers and a scaled
// font. It draws on any Canvas: a printer, a PDF or SVG file, or a test's recorder.

#include <string>

#include "graph/Canvas.h"

namespace tarvonel {

class GraphView;

// The page set-up's margins in hundredths of a millimetre (1000 is 1 cm).
struct PageMargins {
    int top = 2000;
    int bottom = 2000;
    int left = 2000;
    int right = 2000;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

// What the page drawing asks of the device: its printable area in device pixels and
// its horizontal resolution in dots per inch.
struct PageDevice {
    int horzRes = 0;
    int vertRes = 0;
    int logPixelsX = 0;
};

// The values one printout derives from the device and the margins.
struct PageLayout {
    int pixelsPerCm = 0;  // the inch taken as 2.5 cm
    int tickLength = 0;
    int penWidth = 1;     // 3 on a page more than 1000 pixels wide
    Rect outerRect;       // the printable area less the margins
};

PageLayout computePageLayout(const PageDevice& device, const PageMargins& margins);

// The texts of the page, as Windows-1252 bytes.
struct PageText {
    std::string title;        // the main window's title; cut to 99 characters
    std::string regionTable;  // as last built at Reset or Reprocess, lines ending in CR LF
};

constexpr std::size_t kMaxPageTitle = 99;

// The face of the region table: its columns line up only in a fixed-pitch font, as the
// device fonts of printers are.
LogFont regionTableFont();

// Draws the whole page on dc, a device in the state it starts a page with. The view's
// layout values, axis scales and point positions are those of the screen again when it
// returns, so the window needs no repaint.
void drawPrintedPage(Canvas& dc, GraphView& view, const PageDevice& device, const PageMargins& margins,
                     const PageText& text, const Bitmap& logo);

} // namespace tarvonel
