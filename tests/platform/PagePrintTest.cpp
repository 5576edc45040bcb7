/*
 * Prints the graph page to PDF and SVG files and through a QPrinter, then checks what was written
 * rather than the drawing calls. Every test starts from the same fixture: a running GUI
 * application, a temporary directory named after the process, 50 profile points split into a
 * positive and a negative half, one region over all of them, and an auto-scaled view. PDF output
 * is read back through PdfText, which gives whole text lines and the raw bytes for the MediaBox.
 * SVG output is searched as plain text. The failure cases check that a refused request returns
 * false and names its reason in the error string.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "graph/GraphView.h"
#include "platform/GuiApplication.h"
#include "platform/PagePrint.h"
#include "platform/PdfText.h"
#include "platform/PrinterPrint.h"
#include "platform/QtCanvas.h"

namespace tarvonel {
namespace {

namespace fs = std::filesystem;
using test::PdfText;

// Both texts are searched for as whole lines, so the header must match the first line of the table
// in the fixture's text character for character.
const char* const kTitle = "Reprocessing [layers.raw]";
const char* const kTableHeader = "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill";

class PagePrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGuiApplication(), nullptr);
        // The process id in the name keeps two test processes running at once out of each other's
        // files.
        dir = fs::temp_directory_path() / ("tarvonel-page-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        data.points = std::make_unique<ProfilePoint[]>(50);
        data.pointCount = data.visibleCount = 50;
        for (int i = 0; i < 50; ++i) {
            // Depths run from 0.02 to 1.0 um. The first 25 points are positive and the rest
            // negative, so the profile changes sign halfway.
            data.points[i].depth = 0.02f * float(i + 1);
            data.points[i].concentration = i < 25 ? 2e17f : -5e16f;
        }
        Region r;
        // Point 49 is the last one, so this single region covers the whole profile and gives the
        // region table one row.
        r.endPoint = 49;
        state.regions.append(r);
        state.currentPoint = 49;
        state.currentRegion = 0;
        // Scaling runs only after the points and the region are in place, so the axes fit this
        // data.
        view.AutoScale();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // Reads the whole file in binary. A file that cannot be opened gives an empty string.
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path dir;
    DataSet data;
    AppState state;
    GraphView view{data, state};
    PageText text{kTitle, std::string(kTableHeader) + "\r\n  1   50 GaAs      0.0 GaAs    Parall Off 0.1963 0.1257\r\n"};
};

TEST_F(PagePrintTest, PdfHasOnePageWithTitleAndRegionTable) {
    PageFileOptions options;
    options.path = path("page.pdf");
    std::string error;
    ASSERT_TRUE(writePageFile(options, view, text, error)) << error;
    const PdfText pdf(options.path);
    ASSERT_TRUE(pdf.valid());
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.hasLine(0, kTitle));
    EXPECT_TRUE(pdf.hasLine(0, kTableHeader));
    EXPECT_TRUE(pdf.hasLine(0, "Depth (\xC2\xB5m)"));
    // A4 in points.
    const std::string& bytes = pdf.bytes();
    // "/MediaBox [" is 11 characters long, so the four numbers start at box + 11. The next 60
    // characters are enough to hold them.
    const std::size_t box = bytes.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    std::istringstream numbers(bytes.substr(box + 11, 60));
    double x0 = -1, y0 = -1, x1 = 0, y1 = 0;
    numbers >> x0 >> y0 >> x1 >> y1;
    // A4 is 210 x 297 mm, which is about 595 x 842 points at 72 points to the inch.
    EXPECT_NEAR(x1, 595, 1);
    EXPECT_NEAR(y1, 842, 1);
}

TEST_F(PagePrintTest, PdfInAnotherModeHasNoRegionTable) {
    // The I-etch mode has no region table, so the header must be left out even though the page
    // text still contains it.
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    PageFileOptions options;
    options.path = path("ietch.pdf");
    options.landscape = true;
    std::string error;
    ASSERT_TRUE(writePageFile(options, view, text, error)) << error;
    const PdfText pdf(options.path);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.hasLine(0, kTitle));
    EXPECT_FALSE(pdf.hasLine(0, kTableHeader));
    const std::size_t box = pdf.bytes().find("/MediaBox [");
    std::istringstream numbers(pdf.bytes().substr(box + 11, 60));
    double x0, y0, x1 = 0, y1 = 0;
    numbers >> x0 >> y0 >> x1 >> y1;
    // A landscape page swaps the two sides, so the width is larger than the height.
    EXPECT_GT(x1, y1);  // landscape
}

// The window's printing goes through a QPrinter; one printing to a PDF file runs the
// same routine end to end.
TEST_F(PagePrintTest, PrinterToPdfFilePrintsTheSamePage) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path("printer.pdf")));
    std::string error;
    ASSERT_TRUE(printGraph(printer, view, PageMargins{}, text, error)) << error;
    EXPECT_EQ(printer.docName().toStdString(), kPrintDocumentName);
    const PdfText pdf(path("printer.pdf"));
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.hasLine(0, kTitle));
    EXPECT_TRUE(pdf.hasLine(0, kTableHeader));
}

TEST_F(PagePrintTest, NoPrinterIsSaidPlainly) {
    QPrinter printer;
    // A printer set to PDF output with no file name has nowhere to print. It must be refused
    // before any drawing starts.
    printer.setOutputFormat(QPrinter::PdfFormat);  // no printer and no file to print to
    std::string error;
    EXPECT_FALSE(printerIsUsable(printer));
    EXPECT_FALSE(printGraph(printer, view, PageMargins{}, text, error));
    EXPECT_NE(error.find("No printer"), std::string::npos) << error;
}

TEST_F(PagePrintTest, SvgPageHasThePaperSizeAndTheTexts) {
    PageFileOptions options;
    // The upper-case extension must still be accepted as SVG.
    options.path = path("page.SVG");
    std::string error;
    ASSERT_TRUE(writePageFile(options, view, text, error)) << error;
    const std::string svg = slurp(options.path);
    // The paper in millimetres, to the nearest pixel of 600 dpi.
    auto millimetres = [&](const char* attribute) {
        const std::size_t at = svg.find(attribute);
        // stod reads the number right after the attribute and stops at the unit. A missing
        // attribute gives 0, which fails the check.
        return at == std::string::npos ? 0.0 : std::stod(svg.substr(at + std::strlen(attribute)));
    };
    EXPECT_NEAR(millimetres("<svg width=\""), 210, 0.05);
    EXPECT_NEAR(millimetres(" height=\""), 297, 0.05);
    EXPECT_NE(svg.find(kTitle), std::string::npos);
    EXPECT_NE(svg.find(kTableHeader), std::string::npos);
}

TEST_F(PagePrintTest, BadPageRequestsFailWithAReason) {
    struct Case {
        std::string file;
        int dpi;
        double widthMm;
        const char* mentions;
    };
    // The cases are a wrong extension, no extension, a resolution of 10 dpi, a zero width, and a
    // parent directory that does not exist. The last error must carry the path and the system's
    // message.
    const Case cases[] = {
        {path("page.png"), 600, 210, ".pdf or .svg"},
        {path("page"), 600, 210, ".pdf or .svg"},
        {path("page.pdf"), 10, 210, "resolution"},
        {path("page.pdf"), 600, 0, "size"},
        {(dir / "missing" / "page.pdf").string(), 600, 210, "missing/page.pdf: No such file or directory"},
    };
    for (const Case& c : cases) {
        PageFileOptions options;
        options.path = c.file;
        options.dpi = c.dpi;
        options.widthMm = c.widthMm;
        std::string error;
        EXPECT_FALSE(writePageFile(options, view, text, error)) << c.file;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// The device's own font keeps its physical size: on a 600 dpi page it is 600 / 96
// times as many pixels as on the screen, so the page's layout metrics scale too.
TEST_F(PagePrintTest, DeviceDefaultFontScalesWithTheResolution) {
    auto heightAt = [](int dpi) {
        QImage image(10, 10, QImage::Format_RGB32);
        // Dots per metre are dpi / 0.0254 rounded. For example, 600 dpi gives 23622.
        image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.selectFont(deviceDefaultFont());
        return canvas.textMetrics().height;
    };
    const int screen = heightAt(96);
    const int page = heightAt(600);
    ASSERT_GT(screen, 0);
    // 600 / 96 = 6.25. The tolerance of 0.5 allows for rounding the two pixel heights.
    EXPECT_NEAR(double(page) / screen, 600.0 / 96, 0.5);
}

} // namespace
} // namespace tarvonel
