#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "graph/GraphView.h"
#include "platform/GuiApplication.h"
#include "platform/QtCanvas.h"
#include "platform/Render.h"

namespace tarvonel {
namespace {

namespace fs = std::filesystem;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvonel-render-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A p-type profile at 3e15, in the lower half of the plot once Auto Scale has made
    // the axis 10^15 to 10^16; Vm rises from -1 to 1 V and Im falls from 0.2 to -0.2.
    void makeProfile(int n) {
        data.points = std::make_unique<ProfilePoint[]>(n);
        data.pointCount = n;
        for (int i = 0; i < n; ++i) {
            ProfilePoint& p = data.points[i];
            const float t = n > 1 ? float(i) / float(n - 1) : 0;
            p.depth = 0.1f + 1.5f * t;
            p.concentration = 3e15f;
            p.plotValue2 = -1 + 2 * t;
            p.plotValue1 = 0.2f - 0.4f * t;
        }
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    QImage renderPng(GraphView& view, int w = 800, int h = 600) {
        std::string error;
        const std::string file = path("graph.png");
        EXPECT_TRUE(renderViewToFile(view, file, w, h, error)) << error;
        QImage img(QString::fromStdString(file));
        EXPECT_EQ(img.size(), QSize(w, h));
        return img;
    }

    fs::path dir;
    DataSet data;
    AppState state;
};

QColor pixel(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

// Pixels near (x, y) of roughly this colour: for antialiased text.
int pixelsLike(const QImage& img, const QRect& area, bool (*like)(QColor)) {
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (like(QColor(img.pixel(x, y)))) ++n;
    return n;
}

TEST_F(RenderTest, PngShowsBackgroundWhitePlotAndBlackFrame) {
    makeProfile(200);
    GraphView view(data, state);
    view.AutoScale();
    const QImage img = renderPng(view);
    const Rect plot = view.plotRect();
    ASSERT_GT(plot.right - plot.left, 400);
    const int midX = (plot.left + plot.right) / 2;
    const int upperY = plot.top + (plot.bottom - plot.top) / 4;

    EXPECT_EQ(pixel(img, 2, 2), QColor(251, 243, 174));                      // outside the plot
    EXPECT_EQ(pixel(img, 799, 599), QColor(251, 243, 174));
    EXPECT_EQ(pixel(img, midX, upperY), QColor(Qt::white));                  // inside
    EXPECT_EQ(pixel(img, plot.left, upperY), QColor(Qt::black));             // frame, all four sides
    EXPECT_EQ(pixel(img, plot.right, upperY), QColor(Qt::black));
    EXPECT_EQ(pixel(img, midX + 3, plot.top), QColor(Qt::black));
    EXPECT_EQ(pixel(img, midX + 3, plot.bottom), QColor(Qt::black));
    EXPECT_EQ(pixel(img, plot.right + 1, upperY), QColor(251, 243, 174));    // and no wider

    // The markers: p-type fill colour where the profile lies.
    const ProfilePoint& p = data.points[100];
    EXPECT_EQ(pixel(img, p.screenX, p.screenY), QColor(255, 128, 128));
}

TEST_F(RenderTest, VmImHasARedRightAxisWithTicksOnTheRightEdge) {
    makeProfile(200);
    GraphView view(data, state);
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    const QImage img = renderPng(view);
    const Rect plot = view.plotRect();

    const int tickY = view.measCurrentAxis.valueToPixel(0.2) + plot.bottom;
    EXPECT_EQ(pixel(img, plot.right - 2, tickY), QColor(255, 0, 0));
    EXPECT_EQ(pixel(img, plot.right - 6, tickY), QColor(Qt::white));  // only a tick, no gridline
    auto reddish = [](QColor c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; };
    EXPECT_GT(pixelsLike(img, QRect(plot.right + 2, 0, 800 - plot.right, 600), reddish), 30);  // labels, title
    EXPECT_EQ(pixelsLike(img, QRect(0, 0, plot.left, 600), reddish), 0);  // the left axis is black

    // The red current series crosses the plot; the voltage series is black.
    const ProfilePoint& mid = data.points[100];
    const int x = view.depthAxis.valueToPixel(mid.depth) + plot.left;
    EXPECT_EQ(pixel(img, x, view.measCurrentAxis.valueToPixel(mid.plotValue1) + plot.bottom), QColor(255, 0, 0));
    EXPECT_EQ(pixel(img, x, view.measVoltageAxis.valueToPixel(mid.plotValue2) + plot.bottom), QColor(Qt::black));
}

TEST_F(RenderTest, GridlinesAreLightGreyAcrossThePlot) {
    makeProfile(10);
    GraphView view(data, state);
    view.gridlines = true;
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    const QImage img = renderPng(view);
    const Rect plot = view.plotRect();
    const int y = view.measVoltageAxis.valueToPixel(3) + plot.bottom;  // a tick without data near
    const int x = view.depthAxis.valueToPixel(1.5) + plot.left;
    EXPECT_EQ(pixel(img, (plot.left + plot.right) / 2, y), QColor(192, 192, 192));
    EXPECT_EQ(pixel(img, x, plot.top + 20), QColor(192, 192, 192));
}

TEST_F(RenderTest, EmptyGraphShowsTheHintInDarkRed) {
    std::string error;
    RenderRequest request;
    request.path = path("empty.png");
    ASSERT_TRUE(renderGraphToFile(request, static_cast<ProfileSession*>(nullptr), error)) << error;
    const QImage img(QString::fromStdString(request.path));
    ASSERT_EQ(img.size(), QSize(800, 600));
    auto darkRed = [](QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
    EXPECT_GT(pixelsLike(img, QRect(100, 30, 600, 150), darkRed), 50);
}

TEST_F(RenderTest, EveryModeRendersEveryFormat) {
    makeProfile(300);
    for (PlotMode mode : {PlotMode::LogNPoints, PlotMode::LogNRegions, PlotMode::IEtch, PlotMode::VmIm,
                          PlotMode::YDissip, PlotMode::FlatBand, PlotMode::RSeries}) {
        for (const char* ext : {".png", ".SVG", ".pdf"}) {
            RenderRequest request;
            request.mode = mode;
            request.width = 640;
            request.height = 480;
            request.path = path((std::string("mode") + std::to_string(int(mode)) + ext).c_str());
            std::string error;
            ASSERT_TRUE(renderGraphToFile(request, nullptr, data, state, error)) << error;
            std::ifstream in(request.path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            ASSERT_GT(bytes.size(), 200u) << request.path;
            switch (*renderFormatOf(request.path)) {
            case RenderFormat::Png: EXPECT_EQ(bytes.substr(1, 3), "PNG"); break;
            case RenderFormat::Svg: EXPECT_NE(bytes.find("<svg"), std::string::npos); break;
            case RenderFormat::Pdf: EXPECT_EQ(bytes.substr(0, 5), "%PDF-"); break;
            }
        }
    }
}

TEST_F(RenderTest, PdfPageHasTheClientSize) {
    makeProfile(20);
    GraphView view(data, state);
    std::string error;
    ASSERT_TRUE(renderViewToFile(view, path("g.pdf"), 960, 480, error)) << error;
    std::ifstream in(path("g.pdf"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 960 x 480 pixels at 96 per inch are 720 x 360 points.
    const std::size_t box = bytes.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    std::istringstream numbers(bytes.substr(box + 11, 60));
    double x0 = -1, y0 = -1, x1 = 0, y1 = 0;
    numbers >> x0 >> y0 >> x1 >> y1;
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_NEAR(x1, 720, 0.01);
    EXPECT_NEAR(y1, 360, 0.01);
}

TEST_F(RenderTest, BadRequestsFailWithAReason) {
    GraphView view(data, state);
    struct Case {
        std::string file;
        int w, h;
        const char* mentions;
    };
    const Case cases[] = {
        {path("graph.bmp"), 800, 600, ".png"},
        {path("graph"), 800, 600, ".png"},
        {(dir / "missing" / "graph.png").string(), 800, 600, "missing/graph.png: No such file or directory"},
        {path("graph.png"), 0, 600, "size"},
        {path("graph.png"), 800, kMaxRenderSide + 1, "size"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(renderViewToFile(view, c.file, c.w, c.h, error)) << c.file;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// A reference as the batch tool draws one: a green line with its markers behind the
// profile, its name in the top margin, and nothing of it beyond the frame.
TEST_F(RenderTest, ReferenceIsDrawnBehindTheProfileAndClipped) {
    makeProfile(200);
    ReferenceSet references;
    ReferenceProfile sims{"sims.csv", {}};
    // Along the profile (3e15 from 0.1 um) up to 1.0 um, then steeply off the top of the
    // scale, which Auto Scale fits to the profile alone: 10^15 to 10^16.
    for (int i = 0; i <= 90; ++i) sims.points.push_back({0.1 + 0.01 * i, 3e15});
    sims.points.push_back({1.2, 1e20});
    references.profiles.push_back(sims);

    RenderRequest request;
    request.path = path("reference.png");
    request.references = &references;
    std::string error;
    ASSERT_TRUE(renderGraphToFile(request, nullptr, data, state, error)) << error;
    const QImage img(QString::fromStdString(request.path));
    ASSERT_EQ(img.size(), QSize(800, 600));

    GraphView view(data, state);  // the same styles, layout and scales as the render's
    loadPointStyles(state.iniPath, view.nStyle, view.pStyle);
    view.AutoScale();
    view.setReferences(&references);
    EXPECT_TRUE(renderPng(view) == img);
    const Rect plot = view.plotRect();
    const auto isGreen = [](QColor c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; };
    const int y = view.concentrationAxis.valueToPixel(3e15) + plot.bottom;
    const int x = [&](double depth) { return view.depthAxis.valueToPixel(depth) + plot.left; }(1.0);
    const int from = view.depthAxis.valueToPixel(0.2) + plot.left;

    // Along the profile the reference is wholly behind its markers.
    EXPECT_EQ(pixelsLike(img, QRect(from, y - 1, x - 10 - from, 3), isGreen), 0);
    EXPECT_EQ(pixel(img, data.points[50].screenX, data.points[50].screenY), QColor(255, 128, 128));
    // Its steep part rises to the frame and stops there; above the frame only the
    // legend's sample in the top margin is green.
    EXPECT_GT(pixelsLike(img, QRect(x, plot.top + 1, 12, y - 8 - plot.top), isGreen), 20);
    EXPECT_EQ(pixelsLike(img, QRect(plot.left, plot.top - 5, plot.right - plot.left, 5), isGreen), 0);
    EXPECT_GT(pixelsLike(img, QRect(plot.left, 0, plot.right - plot.left, plot.top - 6), isGreen), 5);

    // Switched off, the picture is the one without references.
    references.shown = false;
    GraphView plain(data, state);
    loadPointStyles(state.iniPath, plain.nStyle, plain.pStyle);
    plain.AutoScale();
    EXPECT_TRUE(renderPng(view) == renderPng(plain));
}

// A dense line drawn by its column runs: with the page's wide pen the pixels of all its
// segments; with the screen's one-pixel pen the same but for a rare pixel where the
// line turns back on a column's extreme (Qt leaves out a segment's end pixel, and the
// full line may come back to it). Never a pixel more.
TEST_F(RenderTest, ColumnRunsDrawThePixelsOfEverySegment) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    std::vector<Point> points;
    std::uint32_t seed = 11;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const int columns = 285;
    for (int i = 0; i < columns * 70; ++i)
        points.push_back({20 + i / 70, 150 + static_cast<int>(40 * std::sin(i / 900.0)) + static_cast<int>(next() % 13) - 6});
    for (const int width : {1, 3}) {
        SCOPED_TRACE(width);
        QImage runs(400, 300, QImage::Format_RGB32), every(400, 300, QImage::Format_RGB32);
        runs.fill(Qt::white);
        every.fill(Qt::white);
        {
            QPainter painter(&runs);
            QtCanvas canvas(painter);
            canvas.setPen(rgb(0, 128, 0), width);
            drawColumnRuns(canvas, points);
        }
        {
            QPainter painter(&every);
            QtCanvas canvas(painter);
            canvas.setPen(rgb(0, 128, 0), width);
            canvas.moveTo(points[0].x, points[0].y);
            for (std::size_t i = 1; i < points.size(); ++i) canvas.lineTo(points[i].x, points[i].y);
        }
        int missing = 0, extra = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                if (runs.pixel(x, y) == every.pixel(x, y)) continue;
                (every.pixel(x, y) == qRgb(255, 255, 255) ? extra : missing) += 1;
            }
        EXPECT_EQ(extra, 0);
        EXPECT_LE(missing, width == 1 ? columns / 50 : 0);
    }
}

// Skipping a marker that a later identical one covers must not change a pixel: drawing
// every marker again, in order, over the painted graph leaves it as it was.
TEST_F(RenderTest, SkippedMarkersChangeNoPixel) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    const int n = 20000;
    data.points = std::make_unique<ProfilePoint[]>(n);
    data.pointCount = n;
    std::uint32_t seed = 7;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < n; ++i) {
        // A small patch of the plot, both carrier types mixed, many points per pixel.
        ProfilePoint& p = data.points[i];
        p.depth = 0.5f + 0.001f * float(next() % 60);
        const float magnitude = 1e16f * (1 + 0.002f * float(next() % 50));
        p.concentration = next() % 3 == 0 ? -magnitude : magnitude;
        if (i % 97 == 0) hidePoint(p);
    }
    state.currentPoint = -1;  // no highlight over the markers
    GraphView view(data, state);
    view.nStyle = {Diamond, 3, rgb(200, 0, 0), rgb(0, 200, 0)};
    view.pStyle = {Circle, 4, rgb(0, 0, 200), rgb(200, 200, 0)};

    QImage painted(640, 480, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        QtCanvas canvas(painter);
        view.paint(canvas, Rect{0, 0, 640, 480});
    }
    QImage everyMarker = painted.copy();
    {
        QPainter painter(&everyMarker);
        QtCanvas canvas(painter);
        canvas.setClipRect(view.plotRect());
        for (int i = 0; i < n; ++i) {
            const ProfilePoint& p = data.points[i];
            if (isHidden(p)) continue;
            const PointStyle& style = p.concentration < 0 ? view.nStyle : view.pStyle;
            canvas.setPen(style.lineColor, 1);
            canvas.setBrush(style.fillColor);
            view.drawMarker(canvas, p.screenX, p.screenY, style.size, style.shape);
        }
    }
    EXPECT_TRUE(painted == everyMarker);
}

TEST_F(RenderTest, SeriesToValuesFarOffThePlotStayInsideTheFrame) {
    makeProfile(5);
    const float values[] = {1, 1e30f, 1, -1e30f, 1};
    for (int i = 0; i < 5; ++i) data.points[i].plotValue1 = values[i];
    GraphView view(data, state);
    view.AutoScale();
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    const QImage img = renderPng(view);
    const Rect plot = view.plotRect();
    // The lines to the far points leave their neighbours almost vertically.
    const int x0 = view.depthAxis.valueToPixel(data.points[0].depth) + plot.left;
    EXPECT_EQ(pixel(img, x0, plot.top + 3), QColor(Qt::black));     // the line runs up to the frame...
    EXPECT_EQ(pixel(img, x0, plot.top - 2), QColor(251, 243, 174));  // ...and stops there
    const int x4 = view.depthAxis.valueToPixel(data.points[4].depth) + plot.left;
    EXPECT_EQ(pixel(img, x4, plot.bottom - 3), QColor(Qt::black));
    EXPECT_EQ(pixel(img, x4, plot.bottom + 1), QColor(251, 243, 174));
}

TEST(RenderSize, ParsesWidthByHeight) {
    const std::tuple<const char*, bool, int, int> cases[] = {
        {"800x600", true, 800, 600}, {"1200X800", true, 1200, 800}, {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384}, {"16385x10", false, 0, 0}, {"0x10", false, 0, 0},
        {"800", false, 0, 0}, {"800x", false, 0, 0}, {"x600", false, 0, 0}, {"-5x10", false, 0, 0},
        {"80 0x600", false, 0, 0}, {"800x600x2", false, 0, 0},
    };
    for (auto [text, ok, w, h] : cases) {
        int width = -1, height = -1;
        EXPECT_EQ(parseRenderSize(text, width, height), ok) << text;
        if (ok) {
            EXPECT_EQ(std::pair(width, height), std::pair(w, h)) << text;
        }
    }
}

// With no display and nothing in the environment, as the batch tool may be run.
TEST_F(RenderTest, RendersWithAnEmptyEnvironment) {
    makeProfile(50);
    const std::string file = path("headless.png");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::clearenv();
        RenderRequest request;
        request.path = file;
        std::string error;
        const bool ok = renderGraphToFile(request, nullptr, data, state, error);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(800, 600));
}

} // namespace
} // namespace tarvonel
