#pragma once
// Drawing the graph into a PNG, SVG or PDF file as the window would show it at a given
// client size, with no display needed: the batch tool's --render.

#include <optional>
#include <string>
#include <string_view>

#include "data/AppState.h"
#include "data/DataSet.h"
#include "data/PlotMode.h"
#include "data/ReferenceProfile.h"
#include "graph/PointStyle.h"

class QByteArray;

namespace tarvonel {

class GraphView;
class ProfileSession;
class RawFile;

enum class RenderFormat { Png, Svg, Pdf };

constexpr int kMaxRenderSide = 16384;

struct RenderRequest {
    std::string path;                      // .png, .svg or .pdf, in any letter case
    int width = 800;                       // the window's client size in pixels
    int height = 600;
    PlotMode mode = PlotMode::LogNPoints;
    bool gridlines = false;
    bool fit = false;  // every axis of the mode fitted to the data, as Graph > Fit to Data
    // Unset: COLORS Npoint and Ppoint of the session's INI file, as the window has them.
    std::optional<PointStyle> nStyle;
    std::optional<PointStyle> pStyle;
    // Drawn behind the profile in the log-N modes. Unset with a session: the session's.
    const ReferenceSet* references = nullptr;
};

// The format the extension of path names; nullopt for any other extension.
std::optional<RenderFormat> renderFormatOf(std::string_view path);

// "WxH" (also "WXH") with both sides 1 to kMaxRenderSide.
bool parseRenderSize(std::string_view text, int& width, int& height);

// The graph of the session's profile as it stands (after Reset and any edits): the
// point styles of its INI file, the axes fitted by Auto Scale, the requested mode
// chosen as its Graph menu command does (which fills the plot values from the open
// file), then one full paint. A null
// session draws the empty graph with its hint. False, with error set, when the path
// has no known extension, the size is out of range or the file cannot be written.
bool renderGraphToFile(const RenderRequest& request, ProfileSession* session, std::string& error);

// The same from the parts of a session; file may be null (no plot values are read).
// The point styles come from state.iniPath.
bool renderGraphToFile(const RenderRequest& request, RawFile* file, DataSet& data, AppState& state,
                       std::string& error);

// One paint of an already prepared view into the file.
bool renderViewToFile(GraphView& view, const std::string& path, int width, int height, std::string& error);

// Bytes drawn in memory to path through the program's file writer (FileWriter.h);
// false with error "Can't write file: PATH: reason".
bool writePictureFile(const std::string& path, const QByteArray& bytes, std::string& error);

// The printed page of the same graph, to a .pdf or .svg at request.path (width and
// height are not used): an A4 page at 600 dots per inch with margins of 2 cm, title
// as the window would show it, and in the log-N modes the session's region table.
bool renderPageToFile(const RenderRequest& request, ProfileSession* session, const std::string& title,
                      std::string& error);

} // namespace tarvonel
