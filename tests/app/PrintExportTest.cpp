// The graph leaving the window: Print Graph on the page set-up's printer (here one
// writing a PDF file), the plain message without a printer, Copy to Clipboard, and
// File > Export Graph... in its three formats.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "GraphWindowSupport.h"
#include "app/Commands.h"
#include "app/PageSetup.h"
#include "platform/PdfText.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

const char* const kTableHeader = "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill";

class PrintExport : public ::testing::Test, protected ShownGraph {
protected:
    void SetUp() override {
        show();
        ASSERT_TRUE(open("layers.raw", v3File(v3Header(), 12)));
        view().comments.emplace_back(view().depthAxis.pixelToValue(100), 1e17, "etch stop");
        w.frame().runCommand(cmd::Redraw);
        graph().picture();
    }
    std::string path(const char* name) { return (w.dir / name).string(); }
    // The page set-up's printer writing a PDF file, as a printer of the system would print.
    QPrinter& pdfPrinter(const std::string& file) {
        QPrinter& printer = w.frame().pageSetup().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        return printer;
    }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

// The drawing operators of a PDF written by Qt: its deflated streams, inflated.
std::string pdfOperators(const std::string& bytes) {
    std::string out;
    static const std::regex stream(R"(stream\r?\n)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), stream); it != std::sregex_iterator(); ++it) {
        const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t stop = bytes.find("endstream", start);
        if (stop == std::string::npos) break;
        if (stop == start || bytes[start] != '\x78') continue;  // not zlib: images, plain text
        // qUncompress takes zlib data behind its expected size, a hint it grows past.
        QByteArray data("\0\0\x10\0", 4);
        data += QByteArray::fromStdString(bytes.substr(start, stop - start));
        out += qUncompress(data).toStdString();
    }
    return out;
}

TEST_F(PrintExport, PrintedPageTakesThePageSetUpMarginsOnceAndTheAboutBoxLogo) {
    // Top 3 cm and left 1 cm, set in the page set-up dialog.
    w.withDialog<CPageSetupDlg>(cmd::PageSetup, [](CPageSetupDlg& d) {
        d.margin(CPageSetupDlg::Top)->setValue(30);
        d.margin(CPageSetupDlg::Left)->setValue(10);
        d.accept();
        return d.result();
    });
    const std::string file = path("margins.pdf");
    QPrinter& printer = pdfPrinter(file);
    ASSERT_TRUE(w.choose(cmd::PrintGraph));
    const std::string ops = pdfOperators(slurp(file));

    // The title stands at the top-left corner inside the margins, measured from the
    // sheet's edge: the printer adds no margins of its own. The page's first matrix
    // maps device pixels to points; the title's translation follows it.
    std::smatch page, title;
    const std::string number = R"(([-\d.]+))";
    ASSERT_TRUE(std::regex_search(ops, page, std::regex(number + " 0 0 " + number + " " + number + " " + number + " cm")));
    ASSERT_TRUE(std::regex_search(ops, title, std::regex("\\b1 0 0 1 " + number + " " + number + " cm")));
    const double scale = std::stod(page[1]), flip = std::stod(page[2]);
    const double left = std::stod(page[3]) + scale * std::stod(title[1]);
    const double top = std::stod(page[4]) + flip * std::stod(title[2]);
    constexpr double kPointsPerCm = 72 / 2.54;
    // Printing takes the inch as 2.5 cm: a centimetre of margin is 2.54 / 2.5 of one.
    EXPECT_NEAR(left, 1 * kPointsPerCm * 2.54 / 2.5, 0.5);
    EXPECT_NEAR(842 - top, 3 * kPointsPerCm * 2.54 / 2.5, 0.5);
    const int pixelsPerCm = 2 * printer.resolution() / 5;

    // The logo is the picture of the About box, in its proportions and never enlarged:
    // at least as many pixels as its 3 cm on the page.
    const std::string bytes = slurp(file);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(bytes, m, std::regex(R"(/Subtype /Image\s*/Width (\d+)\s*/Height (\d+))")));
    const int width = std::stoi(m[1]), height = std::stoi(m[2]);
    EXPECT_EQ(width * 21, height * 133);
    EXPECT_GE(width, 3 * pixelsPerCm);
}

TEST_F(PrintExport, PrintGraphPrintsOnePageWithTitleTableAndComments) {
    struct Case {
        int mode;
        bool table;
    };
    for (const Case& k : {Case{modeCommand(PlotMode::LogNPoints), true}, Case{modeCommand(PlotMode::LogNRegions), true}, Case{modeCommand(PlotMode::IEtch), false}}) {
        SCOPED_TRACE(k.mode);
        ASSERT_TRUE(w.choose(k.mode));
        const QImage screen = graph().picture().copy();
        const Rect plot = view().plotRect();
        const std::string file = path(("print-" + std::to_string(k.mode) + ".pdf").c_str());
        QPrinter& printer = pdfPrinter(file);
        ASSERT_TRUE(w.choose(cmd::PrintGraph));
        EXPECT_TRUE(w.sink.messages.empty());
        EXPECT_EQ(printer.docName().toStdString(), "Profiler");

        const PdfText pdf(file);
        ASSERT_TRUE(pdf.valid());
        ASSERT_EQ(pdf.pageCount(), 1);
        EXPECT_TRUE(pdf.hasLine(0, "Reprocessing [layers.raw]"));
        EXPECT_EQ(pdf.hasLine(0, kTableHeader), k.table);
        // The comment is drawn at its data coordinates on the page's axes; in I-etch
        // the value 1e17 lies far off the plot, but comments are never clipped.
        EXPECT_TRUE(pdf.hasLine(0, "etch stop"));

        // The window keeps its own layout and picture: no repaint needed.
        EXPECT_EQ(view().plotRect(), plot);
        EXPECT_FALSE(graph().repaintPending());
        EXPECT_EQ(graph().picture(), screen);
    }
}

TEST_F(PrintExport, WithoutAPrinterPrintGraphSaysSo) {
    PageSetup& setup = w.frame().pageSetup();
    setup.printerName.clear();
    setup.apply();
    ASSERT_TRUE(setup.printer().outputFileName().isEmpty());
    ASSERT_TRUE(w.choose(cmd::PrintGraph));
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].caption, "Print Error");
    EXPECT_NE(w.sink.messages[0].text.find("No printer"), std::string::npos) << w.sink.messages[0].text;
    EXPECT_NE(w.sink.messages[0].text.find("File > Export Graph..."), std::string::npos) << w.sink.messages[0].text;
}

TEST_F(PrintExport, ClipboardGetsExactlyWhatTheWindowShows) {
    // A rubber line is on screen only; the copy has it too.
    const QImage plain = graph().picture().copy();
    tool(MouseFunction::DrawLine);
    drag(QPoint(plot().left + 20, plot().top + 20), QPoint(plot().right - 20, plot().bottom - 20));
    ASSERT_TRUE(w.choose(cmd::CopyToClipboard));
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), graph().size());
    EXPECT_EQ(copied, graph().picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(copied, plain.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PrintExport, ExportGraphWritesThePageOrThePicture) {
    struct Case {
        const char* filter;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"PDF page (*.pdf)", "page.pdf", "page.pdf"},
        {"SVG page (*.svg)", "page", "page.svg"},
        {"PDF page (*.pdf)", "window.PNG", "window.PNG"},  // the name's extension decides
        {"PNG picture of the window (*.png)", "window", "window.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        int dialogs = 0;
        w.withDialog<QFileDialog>(cmd::ExportGraph, [&](QFileDialog& d) {
            ++dialogs;
            EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
            // It offers the open file's name as a PDF, in the folder the dialogs start in.
            EXPECT_EQ(d.selectedFiles().value(0).toStdString(), path("layers.pdf"));
            d.selectNameFilter(QString::fromLatin1(k.filter));
            d.selectFile(QString::fromStdString(path(k.typed)));
            static_cast<QDialog&>(d).accept();
            return d.result();
        });
        ASSERT_EQ(dialogs, 1);
        EXPECT_TRUE(w.sink.messages.empty());
        const std::string file = path(k.written);
        const std::string bytes = slurp(file);
        ASSERT_FALSE(bytes.empty()) << file;
        const std::string ext = file.substr(file.size() - 3);
        if (ext == "pdf") {
            const PdfText pdf(file);
            ASSERT_EQ(pdf.pageCount(), 1);
            EXPECT_TRUE(pdf.hasLine(0, "Reprocessing [layers.raw]"));
            EXPECT_TRUE(pdf.hasLine(0, kTableHeader));
            EXPECT_TRUE(pdf.hasLine(0, "etch stop"));
        } else if (ext == "svg") {
            EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
            EXPECT_NE(bytes.find("Reprocessing [layers.raw]"), std::string::npos);
            EXPECT_NE(bytes.find("viewBox=\"0 0 4961 7016\""), std::string::npos);  // A4 at 600 dpi
        } else {
            const QImage image(QString::fromStdString(file));
            EXPECT_EQ(image.size(), graph().size());
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), graph().picture().convertToFormat(QImage::Format_RGB32));
        }
    }
}

TEST_F(PrintExport, ExportThatCannotBeWrittenSaysWhy) {
    const std::string target = path("no-such-folder/page.pdf");
    w.withDialog<QFileDialog>(cmd::ExportGraph, [&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(target));
        static_cast<QDialog&>(d).accept();
        return d.result();
    });
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].caption, "File Error");
    EXPECT_EQ(w.sink.messages[0].text, "Can't write file: " + target + ": No such file or directory");
}

// The picture goes through the same writer as the results: a link given as the name
// stays a link, and the file it points to gets the picture.
TEST_F(PrintExport, ExportOverALinkReplacesTheFileItPointsTo) {
    { std::ofstream(path("real.png")) << "old picture"; }
    std::filesystem::create_symlink("real.png", path("shown.png"));
    w.withDialog<QFileDialog>(cmd::ExportGraph, [&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(path("shown.png")));
        d.setOption(QFileDialog::DontConfirmOverwrite);  // the user's Yes to "replace it?"
        static_cast<QDialog&>(d).accept();
        return d.result();
    });
    EXPECT_TRUE(w.sink.messages.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(path("shown.png")));
    const QImage image(QString::fromStdString(path("real.png")));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), graph().picture().convertToFormat(QImage::Format_RGB32));
}

} // namespace
