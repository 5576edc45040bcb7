// Print Graph through a real print queue: the window, offscreen, prints to the default
// CUPS destination, a PDF queue, and the file that comes out of the queue is read back.
// Page Setup lists the system's queues, and its margins reach the paper.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <sstream>
#include <unistd.h>

#include "GraphWindowSupport.h"
#include "app/Commands.h"
#include "app/PageSetup.h"
#include "support/PrintQueue.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

const char* const kTableHeader = "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill";
// Axis titles as pdftotext gives them, in UTF-8.
const char* const kDepthTitle = "Depth (\xC2\xB5m)";
const char* const kLogNTitle = "Log N (/cm\xC2\xB3)";
const char* const kEtchTitle = "I etch (mA/cm\xC2\xB2)";

class PrintQueue : public ::testing::Test, protected ShownGraph {
protected:
    void SetUp() override {
        std::string why;
        output = printQueueOutput(why);
        if (!output.empty() && QPrinterInfo::defaultPrinter().isNull())
            why = "CUPS has no default destination (is CUPS_SERVER set to the queue's server?)";
        TARVONEL_SKIP_WITHOUT_PRINT_QUEUE(!output.empty() && !QPrinterInfo::defaultPrinter().isNull(), why);

        show();
        // A name no other job in the queue has, so the title finds this test's page.
        static int counter = 0;
        file = "queue-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".raw";
        ASSERT_TRUE(open(file, v3File(v3Header("GaAs 0", 1, 1), 12)));
        title = "Reprocessing [" + file + "]";
    }

    // Print Graph from the File menu, and the page the queue made of it. It prints
    // with no dialog and no message.
    std::optional<PrintedPdf> printGraph() {
        const auto before = printedFiles(output);
        int dialogs = 0;
        w.onDialog = [&](QDialog&) { return ++dialogs, int(QDialog::Rejected); };
        const bool chosen = w.choose(cmd::PrintGraph);
        w.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
        EXPECT_EQ(dialogs, 0);
        for (const auto& m : w.sink.messages) ADD_FAILURE() << m.caption << ": " << m.text;
        if (!chosen) return std::nullopt;
        return waitForPrintedPdf(output, before, title);
    }

    std::filesystem::path output;
    std::string file;
    std::string title;
};

TEST_F(PrintQueue, PrintGraphGoesToTheDefaultQueueAsOnePage) {
    // The page set-up starts on the system's default destination, with no dialog.
    PageSetup& setup = w.frame().pageSetup();
    EXPECT_EQ(setup.printerName, QPrinterInfo::defaultPrinter().printerName());

    struct Case {
        int mode;
        bool table;
        const char* leftTitle;
    };
    for (const Case& k : {Case{991, true, kLogNTitle}, Case{992, true, kLogNTitle}, Case{993, false, kEtchTitle}}) {
        SCOPED_TRACE(k.mode);
        ASSERT_TRUE(w.choose(k.mode));
        const auto pdf = printGraph();
        ASSERT_TRUE(pdf) << "no page with the title '" << title << "' came out of the queue in " << output;
        SCOPED_TRACE(pdf->path.string() + ":\n" + pdf->text());
        EXPECT_EQ(pdf->pages, 1);
        EXPECT_EQ(pdf->hasWords(kTableHeader), k.table);
        EXPECT_TRUE(pdf->hasLine(k.leftTitle));
        EXPECT_TRUE(pdf->hasLine(kDepthTitle));
        // The title comes first, at the top of the page.
        ASSERT_FALSE(pdf->lines.empty());
        EXPECT_EQ(pdf->lines.front(), title);
    }
    EXPECT_EQ(setup.printer().docName().toStdString(), "Profiler");
}

TEST_F(PrintQueue, PageSetupListsTheQueuesOfTheSystem) {
    // What CUPS itself lists, one destination per line.
    const CommandOutput lpstat = runCommand("lpstat -e");
    ASSERT_EQ(lpstat.status, 0) << lpstat.out;
    std::vector<std::string> queues;
    std::istringstream in(lpstat.out);
    for (std::string name; std::getline(in, name);)
        if (!name.empty()) queues.push_back(name);
    ASSERT_FALSE(queues.empty());

    const std::string defaultQueue = QPrinterInfo::defaultPrinter().printerName().toStdString();
    const int shown = w.withDialog<CPageSetupDlg>(cmd::PageSetup, [&](CPageSetupDlg& d) {
        std::vector<std::string> listed;
        for (int i = 0; i < d.printerBox()->count(); ++i) {
            const std::string name = d.printerBox()->itemData(i).toString().toStdString();
            if (!name.empty()) listed.push_back(name);
        }
        std::sort(listed.begin(), listed.end());
        std::sort(queues.begin(), queues.end());
        EXPECT_EQ(listed, queues);
        EXPECT_EQ(d.printerBox()->currentData().toString().toStdString(), defaultQueue);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(shown, 1);
}

TEST_F(PrintQueue, MarginsFromPageSetupReachThePaper) {
    // Margins in millimetres; on paper the inch is taken as 2.5 cm, so a millimetre of
    // margin is 72 / 25 points.
    struct Margins {
        double top, bottom, left, right;
    };
    const Margins narrow{10, 10, 10, 10}, wide{40, 25, 30, 20};
    constexpr double kPointsPerMm = 72.0 / 25.0;
    constexpr double kTolerance = 1.0;  // points

    struct Marks {
        PrintedWord title, depth, legend;
    };
    auto printWith = [&](const Margins& m) -> std::optional<Marks> {
        const int shown = w.withDialog<CPageSetupDlg>(cmd::PageSetup, [&](CPageSetupDlg& d) {
            d.margin(CPageSetupDlg::Top)->setValue(m.top);
            d.margin(CPageSetupDlg::Bottom)->setValue(m.bottom);
            d.margin(CPageSetupDlg::Left)->setValue(m.left);
            d.margin(CPageSetupDlg::Right)->setValue(m.right);
            d.accept();
            return d.result();
        });
        EXPECT_EQ(shown, 1);
        const auto pdf = printGraph();
        if (!pdf) {
            ADD_FAILURE() << "no page with the title '" << title << "' came out of the queue in " << output;
            return std::nullopt;
        }
        // The title's first word; the depth axis title below the plot; the legend's
        // "p", the last text at the plot's top right.
        const auto first = pdf->word("Reprocessing");
        const auto depth = pdf->word("Depth");
        std::optional<PrintedWord> legend;
        for (const PrintedWord& word : pdf->words)
            if (word.text == "p") legend = word;
        if (!first || !depth || !legend) {
            ADD_FAILURE() << "words missing on " << pdf->path << ":\n" << pdf->text();
            return std::nullopt;
        }
        return Marks{*first, *depth, *legend};
    };
    const auto a = printWith(narrow);
    const auto b = printWith(wide);
    ASSERT_TRUE(a && b);

    // The title stands at the top-left corner inside the margins, counted once from
    // the edge of the area the queue can print on (for cups-pdf the whole sheet): the
    // left edge exactly, the top within the font's ascent.
    QPageLayout layout = w.frame().pageSetup().printer().pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF unprintable = layout.minimumMargins();
    EXPECT_NEAR(a->title.xMin, unprintable.left() + narrow.left * kPointsPerMm, kTolerance);
    EXPECT_NEAR(b->title.xMin, unprintable.left() + wide.left * kPointsPerMm, kTolerance);
    EXPECT_GE(a->title.yMin, unprintable.top() + narrow.top * kPointsPerMm - kTolerance);
    EXPECT_LE(a->title.yMin, unprintable.top() + narrow.top * kPointsPerMm + 5);

    // Each margin moves its own edge of the page's drawing by its change.
    EXPECT_NEAR(b->title.xMin - a->title.xMin, (wide.left - narrow.left) * kPointsPerMm, kTolerance);
    EXPECT_NEAR(b->title.yMin - a->title.yMin, (wide.top - narrow.top) * kPointsPerMm, kTolerance);
    EXPECT_NEAR(a->depth.yMax - b->depth.yMax, (wide.bottom - narrow.bottom) * kPointsPerMm, kTolerance);
    EXPECT_NEAR(a->legend.xMax - b->legend.xMax, (wide.right - narrow.right) * kPointsPerMm, kTolerance);
}

} // namespace
