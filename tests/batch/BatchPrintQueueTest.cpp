// The printed page of tarvonel-batch (--render PATH.pdf --page) sent with lp to the
// default CUPS destination, a PDF queue, and read back from the file the queue writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/PrintQueue.h"
#include "support/RawBuilder.h"

using namespace tarvonel::test;

namespace {

// Fixture that skips every test unless the renderer is built, printQueueOutput reports where the
// queue writes, and lpstat -d reports a system default destination. The output field holds that
// folder for the test.
class BatchPrintQueue : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TARVONEL_HAVE_RENDER
        GTEST_SKIP() << "built without the renderer";
#endif
        std::string why;
        output = printQueueOutput(why);
        bool ready = !output.empty();
        // lp without -d sends the job to the default destination, so without one the page would
        // never reach the queue being watched.
        if (ready && runCommand("lpstat -d").out.find("system default destination:") == std::string::npos) {
            why = "CUPS has no default destination (is CUPS_SERVER set to the queue's server?)";
            ready = false;
        }
        TARVONEL_SKIP_WITHOUT_PRINT_QUEUE(ready, why);
    }
    std::filesystem::path output;
};

TEST_F(BatchPrintQueue, RenderedPageGoesThroughTheDefaultQueue) {
    // A file name no other job in the queue has, so the title finds this page.
    const std::string name = "batch-queue-" + std::to_string(::getpid()) + ".raw";
    const std::string raw = writeTemp(name, [] {
        std::string bytes = v3Header("GaAs 0", 1, 1);
        for (int i = 0; i < 12; ++i) {
            V23Record r;
            r.etchCharge = 1000000u * static_cast<std::uint32_t>(i + 1);
            r.omega = 2e4f;
            r.admittance = {1e-6, 2e4 * 1e-9 * (1 + 0.1 * i)};
            r.admittanceSlope = {0, 2e4 * -2e-10};
            r.measVoltage = -0.5f;
            r.etchCurrent = 1.0f + static_cast<float>(i);
            bytes += recordBytes(r);
        }
        return bytes;
    }());
    const std::string ini = writeTemp("batch-queue.ini", standardIni());
    // The first line of the printed page is this title, built from the raw file's name, which
    // includes the process id. That title is how the test picks out its own page among other jobs
    // in the output folder.
    const std::string title = "Reprocessing [" + name + "]";

    struct Case {
        const char* mode;
        bool table;
        const char* leftTitle;
    };
    // Both log-N modes must print the region table and i-etch must not. Each mode also has its own
    // left axis title to find on the page.
    for (const Case& k : {Case{"log-n-points", true, "Log N (/cm\xC2\xB3)"},
                          Case{"log-n-regions", true, "Log N (/cm\xC2\xB3)"},
                          Case{"i-etch", false, "I etch (mA/cm\xC2\xB2)"}}) {
        SCOPED_TRACE(k.mode);
        const std::string page = (tempDir() / (std::string("queue-") + k.mode + ".pdf")).string();
        const CommandOutput render = runCommand(std::string(TARVONEL_BATCH_EXE) + " --ini " + shellQuoted(ini) +
                                                " -m " + k.mode + " --render " + shellQuoted(page) + " --page " +
                                                shellQuoted(raw));
        ASSERT_EQ(render.status, 0) << render.out;

        // The folder is listed before lp, and the listing is passed to waitForPrintedPdf together
        // with the title.
        const auto before = printedFiles(output);
        const CommandOutput lp = runCommand("lp " + shellQuoted(page));
        ASSERT_EQ(lp.status, 0) << lp.out;
        const auto pdf = waitForPrintedPdf(output, before, title);
        ASSERT_TRUE(pdf) << "no page with the title '" << title << "' came out of the queue in " << output;
        SCOPED_TRACE(pdf->path.string() + ":\n" + pdf->text());
        // The queue must give back exactly one page, whose first text line is the title.
        EXPECT_EQ(pdf->pages, 1);
        ASSERT_FALSE(pdf->lines.empty());
        EXPECT_EQ(pdf->lines.front(), title);
        EXPECT_EQ(pdf->hasWords("Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill"), k.table);
        EXPECT_TRUE(pdf->hasLine(k.leftTitle));
        EXPECT_TRUE(pdf->hasLine("Depth (\xC2\xB5m)"));
    }
}

} // namespace
