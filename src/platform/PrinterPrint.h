#pragma once
// Print Graph on the page set-up's printer.

#include <string>

#include "graph/Logo.h"
#include "graph/PrintPage.h"

class QPrinter;

namespace tarvonel {

class GraphView;

// True when printer can take a job: a printer of the system is chosen, or the output
// goes to a file.
bool printerIsUsable(const QPrinter& printer);

// One page, as a print job named "Profiler", on printer as it is set up (paper,
// orientation, resolution). False with error set, and nothing printed, when no
// printer is set up or the job cannot start; the window tells the user so. The window
// passes the logo of its About box.
bool printGraph(QPrinter& printer, GraphView& view, const PageMargins& margins, const PageText& text,
                std::string& error, const Bitmap& logo = programLogo());

} // namespace tarvonel
