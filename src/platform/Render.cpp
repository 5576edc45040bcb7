/*
 * Draws a GraphView to a file: the format follows the extension and the bytes are written only
 * after drawing succeeded. renderViewToFile paints the view through a QtCanvas into a memory
 * buffer, as a PNG image, an SVG generator or a PDF writer, then hands the bytes to
 * writePictureFile. renderGraphToFile first readies a view the way the window shows a profile:
 * point styles, references, scaling, plot mode and optional fit. renderPageToFile readies a view
 * the same way but draws the printed page through writePageFile.
 */
#include "platform/Render.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <charconv>

#include "data/FileWriter.h"
#include "data/Messages.h"
#include "graph/GraphView.h"
#include "platform/GuiApplication.h"
#include "platform/PagePrint.h"
#include "platform/QtCanvas.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

namespace {

// Vector files get a page of the client size at the screen's usual resolution, so a
// pixel of the window is a pixel of the page.
constexpr int kScreenDpi = 96;

// The suffix is compared as given with each character of s lowered, so callers pass it in lower
// case: ".png" matches "Graph.PNG".
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// The side must be all digits: "80a" and an empty string are refused, and so is any value outside
// 1 to kMaxRenderSide.
bool readSide(std::string_view s, int& value) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && value >= 1 && value <= kMaxRenderSide;
}

void paintView(GraphView& view, QPainter& painter, int width, int height) {
    // The canvas is flushed before it goes out of scope, so pending lines are drawn before the
    // caller ends the painter.
    QtCanvas canvas(painter);
    view.paint(canvas, Rect{0, 0, width, height});
    canvas.flush();
}

} // namespace

std::optional<RenderFormat> renderFormatOf(std::string_view path) {
    // Checked from the end of the path, so "a.pdf.png" is a PNG.
    if (endsWithNoCase(path, ".png")) return RenderFormat::Png;
    if (endsWithNoCase(path, ".svg")) return RenderFormat::Svg;
    if (endsWithNoCase(path, ".pdf")) return RenderFormat::Pdf;
    return std::nullopt;
}

bool parseRenderSize(std::string_view text, int& width, int& height) {
    // Splits at the first x of either case: "800x600" and "800X600" give 800 and 600, while "800x"
    // and "x600" fail.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!readSide(text.substr(0, x), w) || !readSide(text.substr(x + 1), h)) return false;
    // width and height are set only when both sides parse, so a failed parse leaves them
    // unchanged.
    width = w;
    height = h;
    return true;
}

bool renderViewToFile(GraphView& view, const std::string& path, int width, int height, std::string& error) {
    const std::optional<RenderFormat> format = renderFormatOf(path);
    if (!format) {
        error = "Unknown picture format (use .png, .svg or .pdf): " + path;
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide) {
        error = "Picture size out of range: " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (!ensureGuiApplication()) {
        error = "Cannot draw: a non-graphical Qt application is running";
        return false;
    }

    // Drawn into memory and handed to the one file writer, so that a failed write
    // leaves an earlier picture as it was.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);

    bool ok = true;
    switch (*format) {
    case RenderFormat::Png: {
        QImage image(width, height, QImage::Format_RGB32);
        // A null image means the allocation failed, which large sizes can cause.
        if (image.isNull()) {
            error = "Not enough memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);
            return false;
        }
        {
            // The painter lives in its own block, so it ends and all drawing is in the image
            // before the image is saved.
            QPainter painter(&image);
            paintView(view, painter, width, height);
        }
        ok = image.save(&file, "PNG");
        break;
    }
    case RenderFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        // At 96 dpi one pixel of the window is one pixel of the SVG.
        svg.setResolution(kScreenDpi);
        svg.setTitle(QStringLiteral("Tarvonel graph"));
        QPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
            paintView(view, painter, width, height);
            ok = painter.end();
        }
        break;
    }
    case RenderFormat::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Tarvonel"));
        pdf.setResolution(kScreenDpi);
        // The page size in points: 800 by 600 pixels at 96 dpi is 600 by 450 points, so the 96 dpi
        // device is exactly width by height pixels.
        const QSizeF points(width * 72.0 / kScreenDpi, height * 72.0 / kScreenDpi);
        pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        ok = painter.begin(&pdf);
        if (ok) {
            paintView(view, painter, width, height);
            ok = painter.end();
        }
        break;
    }
    }
    file.close();
    if (!ok) {
        error = "Can't draw the picture for " + path;
        return false;
    }
    return writePictureFile(path, bytes, error);
}

bool writePictureFile(const std::string& path, const QByteArray& bytes, std::string& error) {
    std::string reason;
    // Success needs nothing more. On failure, the writer's reason goes into the standard
    // cannot-write message.
    if (writeFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), reason))
        return true;
    error = messageText(Msg::CantWriteFile, reason);
    return false;
}

namespace {

// The view as the window shows the profile: its point styles, the fitted axes, the mode.
void prepareView(GraphView& view, const RenderRequest& request, RawFile* file) {
    // Gridlines and references come from the request before the styles and scaling, which the plot
    // mode then uses.
    view.gridlines = request.gridlines;
    view.setReferences(request.references);
    // Styles saved in the profile's settings file are loaded first; styles given in the request
    // then override them.
    loadPointStyles(view.state().iniPath, view.nStyle, view.pStyle);
    if (request.nStyle) view.nStyle = *request.nStyle;
    if (request.pStyle) view.pStyle = *request.pStyle;
    // Reset and Reprocess end with Auto Scale; an empty graph keeps the start ranges.
    if (view.data().pointCount > 0) view.AutoScale();
    // The plot mode is chosen after Auto Scale, and Fit to Data, when asked for, comes last and
    // works on the mode's axes.
    view.selectPlotMode(request.mode, file);
    if (request.fit) view.FitToData();
}

} // namespace

bool renderGraphToFile(const RenderRequest& request, RawFile* file, DataSet& data, AppState& state,
                       std::string& error) {
    // The view only borrows data and state, which must outlive this call.
    GraphView view(data, state);
    prepareView(view, request, file);
    return renderViewToFile(view, request.path, request.width, request.height, error);
}

bool renderPageToFile(const RenderRequest& request, ProfileSession* session, const std::string& title,
                      std::string& error) {
    DataSet emptyData;
    AppState emptyState;
    // Without a session the page shows an empty graph built on local empty data and state.
    GraphView view(session ? session->data : emptyData, session ? session->state : emptyState);
    RenderRequest withReferences = request;
    // References come from the request when given, otherwise from the session.
    if (session && !request.references) withReferences.references = &session->references;
    prepareView(view, withReferences, session ? &session->rawFile : nullptr);
    // Only the path is taken from the request; the page uses the PageFileOptions defaults of A4
    // portrait at 600 dpi, not the request's width and height.
    PageFileOptions options;
    options.path = request.path;
    const PageText text{title, session ? session->regionTableText : std::string()};
    return writePageFile(options, view, text, error);
}

bool renderGraphToFile(const RenderRequest& request, ProfileSession* session, std::string& error) {
    // A session supplies its raw file, data, state and, when the request names none, its
    // references.
    if (session) {
        RenderRequest withReferences = request;
        if (!request.references) withReferences.references = &session->references;
        return renderGraphToFile(withReferences, &session->rawFile, session->data, session->state, error);
    }
    // Without a session an empty data set and state are drawn, so the picture shows the empty
    // graph.
    DataSet data;
    AppState state;
    return renderGraphToFile(request, nullptr, data, state, error);
}

} // namespace tarvonel
