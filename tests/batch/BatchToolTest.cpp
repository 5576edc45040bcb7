/*
 * Runs the built tarvonel-batch program as a child process on raw and INI files written into the
 * temporary folder, and checks its exit status, standard output, standard error and written files.
 * runBatch starts the program through popen with standard error sent to a file. runShell wraps it
 * in a shell line when a limit, a redirection or a pipe is needed. v4File and v4Point build
 * version-4 raw files from synthetic points. The tests cover usage errors (status 2), refused
 * inputs (status 1), every output format, regions and recipes, campaigns over folders, rendering,
 * and how outputs are replaced or fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RawBuilder.h"

#ifdef TARVONEL_HAVE_RENDER
#include "platform/PdfText.h"
#endif

using namespace tarvonel::test;

namespace {

// One run's outcome. status stays -1 when popen could not start the command; otherwise it is the
// exit code, or 128 plus the signal number when a signal ended the run, so SIGPIPE (13) gives 141.
struct BatchRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads a whole file as bytes. A file that cannot be opened reads as an empty string, so a missing
// result shows as a mismatch rather than an exception.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every run writes standard error to the same stderr.txt, so runs must not overlap, and err is
// read only after pclose has waited for the child. args are pasted into the shell command
// unquoted, so the paths in them must contain no spaces or shell characters.
BatchRun runBatch(const std::string& args) {
    const std::string errPath = (tempDir() / "stderr.txt").string();
    const std::string cmd = std::string(TARVONEL_BATCH_EXE) + " " + args + " 2>" + errPath;
    BatchRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.err = slurp(errPath);
    return r;
}

// Each call rewrites batch.ini in the temporary folder. All paths this returns are the same file,
// holding the newest text.
std::string iniPath(const std::string& text = standardIni()) { return writeTemp("batch.ini", text); }

// One version-4 record with capacitance c at omega 2e4. The admittance's second component is omega
// times c; the low and high admittances are 1 % above and 1 % below it; the first component is
// fixed at 1e-6.
V4Record v4Point(std::uint32_t charge, float c) {
    V4Record r;
    r.etchCharge = charge;
    r.omega = 2e4f;
    r.modulationVoltage = 0.1f;
    r.admittance = {1e-6f, 2e4f * c};
    r.admittanceLow = {1e-6f, 2e4f * c * 1.01f};
    r.admittanceHigh = {1e-6f, 2e4f * c * 0.99f};
    r.capacitance3Term = c;
    return r;
}

// Point i, counted from 0, has etch charge 100000*(i+1) and capacitance 1e-9*(1+0.01*i). Charge
// therefore rises steadily: point 0 has 1e-9 and point 19 has about 1.19e-9.
std::string v4File(int points, const std::string& header = v4Header()) {
    std::string bytes = header;
    for (int i = 0; i < points; ++i) bytes += recordBytes(v4Point(100000u * (i + 1), 1e-9f * static_cast<float>(1 + 0.01 * i)));
    return bytes;
}

// Counts line feeds, so each CR LF line counts once, and a last line with no line feed is not
// counted.
int countLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

} // namespace

// Each command line is refused by the option parser, so the run must end with status 2 and a
// message beginning "tarvonel-batch:". The files it names do not exist; status 2 rather than 1
// shows the refusal came from the options. --help, by contrast, prints to standard output and
// exits 0.
TEST(BatchTool, UsageErrorsExitWithTwo) {
    for (const char* args : {"", "--format xml x.raw", "--mode nope x.raw", "--region bogus=1 x.raw", "--hide 0 x.raw",
                             "--size 10x10 --render a.png x.raw", "a.raw b.raw", "--unknown x.raw"}) {
        SCOPED_TRACE(args);
        BatchRun r = runBatch(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("tarvonel-batch:"), std::string::npos);
    }
    BatchRun help = runBatch("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--force-depth UM"), std::string::npos);
}

// The CSV begins with a REPROC line ending in CR LF and has 11 lines before the data, so ten
// points give 21 lines. The same run with -o must write exactly the bytes that standard output
// received.
TEST(BatchTool, CsvToStandardOutputAndToAFile) {
    std::string raw = writeTemp("ten.raw", v4File(10));
    BatchRun r = runBatch("--ini " + iniPath() + " " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 8), "REPROC\r\n");
    EXPECT_EQ(countLines(r.out), 11 + 10);
    std::string out = (tempDir() / "ten.csv").string();
    ASSERT_EQ(runBatch("--ini " + iniPath() + " -o " + out + " " + raw).status, 0);
    EXPECT_EQ(slurp(out), r.out);
}

// The header carries areas 0.2 and 0.15. The first tn line depends on the mode: "ETCH 4" by
// default and "Ietch 4" for i-etch.
TEST(BatchTool, TnModesRegionsForcedDepthAndHiding) {
    std::string raw = writeTemp("opts.raw", v4File(20, v4Header("GaAs", 0, 0.2, 0.15)));
    std::string ini = iniPath();
    BatchRun plain = runBatch("--ini " + ini + " -f tn " + raw);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.substr(0, 8), "ETCH 4\r\n");

    BatchRun ietch = runBatch("--ini " + ini + " -f tn -m i-etch " + raw);
    EXPECT_EQ(ietch.out.substr(0, 9), "Ietch 4\r\n");

    // Hiding point 3 twice and point 20 removes two lines, so a repeated --hide counts once. That
    // leaves 18 of the 20 points visible, and the last index line "17 " is 18 minus 1.
    BatchRun hidden = runBatch("--ini " + ini + " -f tn --hide 3 --hide 3 --hide 20 " + raw);
    EXPECT_EQ(countLines(hidden.out), countLines(plain.out) - 2);
    EXPECT_NE(hidden.out.find("\r\n17 "), std::string::npos);  // visibleCount - 1

    // The first region ends at point 5. The second gives no end= and runs to the last point, 20,
    // and a region without mat1 takes the header's GaAs.
    BatchRun regions = runBatch("--ini " + ini + " -f regions --region end=5,mat1=AlAs --region eac=on,model=series " + raw);
    ASSERT_EQ(regions.status, 0) << regions.err;
    // Each region's own material, not the header's GaAs in every line.
    EXPECT_EQ(regions.out, "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill\r\n"
                           "  1    5 AlAs      0.0 GaAs    Parall Off 0.2000 0.1500\r\n"
                           "  2   20 GaAs      0.0 GaAs    Series  On 0.2000 0.1500\r\n");

    // --force-depth 10 with JSON output. The record count and version must pass through unchanged
    // while the depths move.
    BatchRun forced = runBatch("--ini " + ini + " -f json --force-depth 10 " + raw);
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("\"recordCount\":20"), std::string::npos);
    EXPECT_NE(forced.out.find("\"version\":4"), std::string::npos);
    // The last point sits at the forced etched depth plus its depletion depth.
    auto last = forced.out.rfind("{\"depth\":");
    // The offset 9 skips the nine characters of {"depth": so that stod starts at the number.
    double depth = std::stod(forced.out.substr(last + 9));
    // Recomputes the last point's capacitance exactly as it is stored: the float admittance of
    // point 19 divided by the float omega.
    const double c = static_cast<double>(2e4f * (1e-9f * static_cast<float>(1 + 0.01 * 19))) / 2e4f;
    // The expected depth is the forced 10 plus 12.9 * 8.85419e-10 divided by c per unit of the
    // header's wetted area 0.2, with a tolerance of 1e-3.
    EXPECT_NEAR(depth, 10.0 + 12.9 * 8.85419e-10 / (c / 0.2), 1e-3);
}

// Regions that parse but do not fit the file. A value the file cannot use, such as wet=0.0009 or
// an unknown material, gives status 1 with the toolbar or database message. A bad ordering of ends
// against the file's 10 points gives status 2; for example, end=10 leaves nothing for a second
// region. Point ends and depth ends are not ordered against each other.
TEST(BatchTool, RegionOptionsAreCheckedLikeTheBar) {
    std::string raw = writeTemp("check.raw", v4File(10));
    std::string ini = iniPath();
    struct Case {
        const char* regions;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--region end=4,wet=0.0009 --region x=0", 1, "Bad Parameter in Toolbar: Wetted Area"},
        {"--region end=4 --region mat1=GaSb", 1, "Database Error: GaSb is not in list,"},
        {"--region end=4 --region end=3", 0, nullptr},  // the last region always ends at the last point
        {"--region end=10 --region ill=0.1", 2, "must lie after"},
        {"--region end=5 --region end=5 --region x=0", 2, "must lie after"},
        {"--region model=series --region eac=on", 2, "needs end= or enddepth="},
        {"--region enddepth=0.5 --region enddepth=0.5 --region x=0", 2, "must lie deeper"},
        {"--region enddepth=0.5 --region end=4 --region x=0", 0, nullptr},  // only a profile orders the two kinds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regions);
        BatchRun r = runBatch("--ini " + ini + " -f regions " + c.regions + " " + raw);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
    }
}

// Each case pairs one bad path with a good counterpart and compares the first line of standard
// error with the exact message. The bad paths are a FIFO, a folder, /dev/zero, a missing INI, and
// an INI one byte past 16 * 1024 * 1024.
TEST(BatchTool, OnlyRegularFilesAreReadAndEachRefusalNamesThePath) {
    const std::string raw = writeTemp("regular.raw", v4File(2));
    const std::string ini = iniPath();
    const std::string folder = (tempDir() / "a-folder").string();
    std::filesystem::create_directories(folder);
    const std::string fifo = (tempDir() / "a-fifo").string();
    // mkfifo fails when the name already exists, so a FIFO left by an earlier run is removed
    // first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = writeTemp("large.ini", standardIni());
    // Extends the INI file with zero bytes to one byte past the 16 MB named in the expected
    // message.
    std::filesystem::resize_file(large, 16 * 1024 * 1024 + 1);
    struct Case {
        std::string input, ini;
        int status;
        std::string message;
    };
    const Case cases[] = {
        // A FIFO would block the open for ever; /dev/zero would be read without end.
        {fifo, ini, 1, "Can't open .raw file: " + fifo + " is not a regular file"},
        // A folder is a campaign's input: its results need a folder of their own.
        {folder, ini, 2, "tarvonel-batch: a folder of inputs needs --output-dir DIR"},
        {raw, fifo, 1, "Tarvonel: The INI file " + fifo + " is not a regular file"},
        {raw, "/dev/zero", 1, "Tarvonel: The INI file /dev/zero is not a regular file"},
        {raw, folder, 1, "Tarvonel: The INI file " + folder + " is a folder"},
        {raw, large, 1, "Tarvonel: The INI file " + large + " is larger than 16 MB"},
        {raw, folder + "/none.ini", 1, "Tarvonel: Can't find the INI file " + folder + "/none.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " --ini " + c.ini);
        const BatchRun r = runBatch("--ini " + c.ini + " " + c.input);
        EXPECT_EQ(r.status, c.status);
        // Only the text up to the first line feed is compared, or all of it when there is none.
        // Messages after the first line are left free.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message) << r.err;
    }
    std::filesystem::remove(fifo);
}

// Puts an escape sequence into the header's ID field and a bell into the material name. The tool
// must write them as \x1b and \x07 text, both in the info output and in its error messages, while
// keeping its own CR LF line ends.
TEST(BatchTool, ControlCharactersFromAFileReachTheTerminalEscaped) {
    // An ID that would clear the screen, in the Information text.
    std::string header = v4Header();
    header.replace(header.find("ID one"), 6, "\x1b[2J!");
    const BatchRun info = runBatch("--ini " + iniPath() + " -f info " + writeTemp("control.raw", v4File(2, header)));
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out.find('\x1b'), std::string::npos);
    EXPECT_NE(info.out.find("ID1: \\x1b[2J!\r\n"), std::string::npos) << info.out;  // line ends stay
    // A material name with a bell in it, in the messages.
    const BatchRun bell = runBatch("--ini " + iniPath() + " " + writeTemp("bell.raw", v4File(2, v4Header("Ga\aAs"))));
    EXPECT_EQ(bell.status, 1);
    EXPECT_NE(bell.err.find("Can't find Ga\\x07As in Halvenor.ini"), std::string::npos) << bell.err;
    EXPECT_EQ(bell.err.find('\a'), std::string::npos);
}

// Each case writes its bytes and INI, then expects a status and, when message is set, that text
// somewhere on standard error; with no message, standard error must be empty. A run that succeeds
// must print 11 CSV lines plus rows data rows, and the tn, json, info and regions formats must end
// with the same status.
TEST(BatchTool, BadInputsAreRefusedWithAClearMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::string v4 = v4Header();
    auto withPoint = [&](V4Record r) { return v4 + recordBytes(r); };
    // The bad points all start from one good v4Point and change one field each: NaN admittances,
    // infinite high admittance, all admittances zero, or omega zero.
    V4Record nanPoint = v4Point(10, 1e-9f), infPoint = nanPoint, zeroPoint = nanPoint, zeroOmega = nanPoint;
    nanPoint.admittance = nanPoint.admittanceLow = {nan, nan};
    infPoint.admittanceHigh = {inf, -inf};
    zeroPoint.admittance = zeroPoint.admittanceLow = zeroPoint.admittanceHigh = {0, 0};
    zeroOmega.omega = 0;
    struct Case {
        const char* name;
        std::string bytes;
        std::string ini;
        int status;
        const char* message;  // expected on standard error; nullptr: none
        int rows;             // data rows of the CSV when it succeeds
    };
    // v4Header() is exactly 256 bytes, so the header alone is a file with no points, while 180
    // bytes are refused. The 40 bytes after three records do not fill a record, are dropped and
    // leave 3 rows. A material name is cut to 7 letters, so InGaAsPSb is looked up as InGaAsP. An
    // infinite admittance part gives no warning, unlike NaN or zero. INI entries reported with
    // ERROR: still end with status 0.
    const std::string ini = standardIni();
    const Case cases[] = {
        {"wrong ident", "NOTARAW!" + v4.substr(8), ini, 1, "Wrong filetype: NOTARAW!", 0},
        {"lower-case ident", "etch.raw" + v4.substr(8), ini, 1, "Wrong filetype: etch.raw", 0},
        {"version 0", "ETCH.RAW 0\n" + std::string(245, ' '), ini, 1, "File Error: Version not supported", 0},
        {"version 1", "ETCH.RAW 1\n" + std::string(245, ' '), ini, 1, "File Error: Version not supported", 0},
        {"version 5", "ETCH.RAW 5\nstart\n" + std::string(239, ' '), ini, 1, "File Error: Version not supported", 0},
        {"version 9", "ETCH.RAW 9\nstart\n" + std::string(239, ' '), ini, 1, "File Error: Version not supported", 0},
        {"empty file", "", ini, 1, "File Error: Can't read header ident.", 0},
        {"shorter than 256 bytes", v4.substr(0, 180), ini, 1, "File Error: Can't read header data", 0},
        {"exactly 256 bytes", v4, ini, 0, nullptr, 0},
        {"partial trailing record", v4File(3) + std::string(40, '\x7f'), ini, 0, nullptr, 3},
        {"header lines without line feed", "ETCH.RAW 4\n" + std::string(400, 'x'), ini, 1,
         "File Error: Can't read header data", 0},
        {"material name longer than 7", v4File(2, v4Header("InGaAsPSb")), ini, 1, "Can't find InGaAsP in Halvenor.ini", 0},
        {"NaN admittance", withPoint(nanPoint), ini, 0, "Warning: 1 of 1 point has no finite value\n", 1},
        {"infinite admittance", withPoint(infPoint), ini, 0, nullptr, 1},
        {"zero admittance", withPoint(zeroPoint), ini, 0, "Warning: 1 of 1 point has no finite value\n", 1},
        {"zero omega", withPoint(zeroOmega), ini, 0, "Warning: 1 of 1 point has no finite value\n", 1},
        {"zero areas", v4File(2, v4Header("GaAs", 0, 0.0, 0.0)), ini, 0,
         "Warning: 2 of 2 points have no finite value: the wetted area in the header is 0 cm\xC2\xB2\n", 2},
        {"INI without the section", v4File(2), "[COLORS]\n", 1, "Can't find SEMCONDUCTORS section in Halvenor.ini", 0},
        {"INI value of three numbers", v4File(2), "[SEMICONDUCTORS]\nGaAs=2 12.9 144.64\n", 0,
         "ERROR: The entry of GaAs in Halvenor.ini needs four numbers", 2},
        {"INI value past 39 characters", v4File(2), "[SEMICONDUCTORS]\nGaAs=2.0000000000 12.900000000 144.64000000 5.317\n",
         0, "ERROR: The entry GaAs in Halvenor.ini is longer than 39 characters", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string raw = writeTemp("bad.raw", c.bytes);
        BatchRun r = runBatch("--ini " + writeTemp("bad.ini", c.ini) + " " + raw);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        if (c.status == 0) {
            EXPECT_EQ(countLines(r.out), 11 + c.rows);
        }
        // The other formats must survive the same input.
        for (const char* f : {"tn", "json", "info", "regions"})
            EXPECT_EQ(runBatch("--ini " + writeTemp("bad.ini", c.ini) + " -f " + f + " " + raw).status, c.status) << f;
    }
}

// --page writes the printed page: one A4 page with the window's title and, in the
// log-N modes, the region table as Reset built it.
TEST(BatchTool, PageWritesThePrintedLayout) {
#ifndef TARVONEL_HAVE_RENDER
    GTEST_SKIP() << "built without the renderer";
#else
    // Twelve points rendered as a page. PdfText reads the PDF's text lines back by page, and
    // hasLine(0, ...) looks only at the first page.
    const std::string raw = writeTemp("paged.raw", v4File(12));
    const std::string ini = iniPath();
    const std::string pdfPath = (tempDir() / "paged.pdf").string();
    BatchRun r = runBatch("--ini " + ini + " --render " + pdfPath + " --page " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText pdf(pdfPath);
    ASSERT_TRUE(pdf.valid());
    ASSERT_EQ(pdf.pageCount(), 1);
    // The title takes the raw file's name, paged.raw, in square brackets.
    EXPECT_TRUE(pdf.hasLine(0, "Reprocessing [paged.raw]"));
    EXPECT_TRUE(pdf.hasLine(0, "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill"));

    const std::string ietchPath = (tempDir() / "paged-ietch.pdf").string();
    r = runBatch("--ini " + ini + " -m i-etch --page --render " + ietchPath + " " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText ietch(ietchPath);
    ASSERT_EQ(ietch.pageCount(), 1);
    EXPECT_TRUE(ietch.hasLine(0, "Reprocessing [paged.raw]"));
    // The i-etch page keeps the title but has no region table, unlike the default log-N page
    // above.
    EXPECT_FALSE(ietch.hasLine(0, "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill"));

    const std::string svgPath = (tempDir() / "paged.svg").string();
    ASSERT_EQ(runBatch("--ini " + ini + " --render " + svgPath + " --page " + raw).status, 0);
    // For the SVG page, only the title text among the file's bytes is checked.
    EXPECT_NE(slurp(svgPath).find("Reprocessing [paged.raw]"), std::string::npos);
#endif
}

TEST(BatchTool, PageNeedsARenderedPdfOrSvg) {
    // --page alone and --page with a .png render are both usage errors with status 2 that name
    // --page. The help text must also mention the option.
    const std::string raw = writeTemp("paged-bad.raw", v4File(5));
    for (const std::string& args : {"--page " + raw, "--page --render out.png " + raw}) {
        SCOPED_TRACE(args);
        BatchRun r = runBatch("--ini " + iniPath() + " " + args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--page"), std::string::npos) << r.err;
    }
    EXPECT_NE(runBatch("--help").out.find("--page"), std::string::npos);
}

#ifdef TARVONEL_HAVE_RENDER
TEST(BatchTool, PageWithoutInputIsTheEmptyGraph) {
    const std::string pdfPath = (tempDir() / "empty-page.pdf").string();
    // With no INPUT, the title shows [empty] where the file name would be.
    BatchRun r = runBatch("--ini " + iniPath() + " --render " + pdfPath + " --page");
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText pdf(pdfPath);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.hasLine(0, "Reprocessing [empty]"));
}
#endif

// A recipe written with -f recipe carries the options to another file: the same options
// there and the recipe give the same bytes in every format, the other file being shorter
// (its last region ends at its own last point) and measured differently.
TEST(BatchTool, RecipeRepeatsTheOptionsOnAnotherFile) {
    const std::string ini = iniPath();
    // x has 40 points. y has 30 points with charge steps of 90000 and capacitance
    // 1.2e-9*(1+0.02*i), so its length and values differ from x, while the region end at point 10
    // still lies inside it.
    const std::string x = writeTemp("recipe-x.raw", v4File(40, v4Header("GaAs", 0, 0.2, 0.15)));
    std::string yBytes = v4Header("GaAs", 0, 0.2, 0.15);
    for (int i = 0; i < 30; ++i) yBytes += recordBytes(v4Point(90000u * (i + 1), 1.2e-9f * static_cast<float>(1 + 0.02 * i)));
    const std::string y = writeTemp("recipe-y.raw", yBytes);
    const std::string recipe = (tempDir() / "recipe-r.json").string();
    const std::string options =
        " --region end=10,mat1=AlAs,x=0.35 --region model=series,eac=on,wet=0.21 --hide 7 --hide 12 --force-depth 3.5 ";

    // -f recipe writes the options into the file named by -o, and that file must carry the
    // tarvonel-recipe format tag.
    BatchRun written = runBatch("--ini " + ini + options + "-f recipe -o " + recipe + " " + x);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_NE(slurp(recipe).find("\"format\": \"tarvonel-recipe\""), std::string::npos);
    // Including recipe among the formats checks that a recipe read back writes the same recipe
    // that the options give.
    for (const char* format : {"json", "tn", "csv", "regions", "recipe"}) {
        SCOPED_TRACE(format);
        BatchRun byOptions = runBatch("--ini " + ini + options + "-f " + format + " " + y);
        BatchRun byRecipe = runBatch("--ini " + ini + " --recipe " + recipe + " -f " + format + " " + y);
        ASSERT_EQ(byOptions.status, 0) << byOptions.err;
        ASSERT_EQ(byRecipe.status, 0) << byRecipe.err;
        EXPECT_EQ(byRecipe.out, byOptions.out);
        // Applying the recipe must add nothing to standard error.
        EXPECT_EQ(byRecipe.err, "");
    }
    // Applied to the file it came from, it gives that file's result too.
    EXPECT_EQ(runBatch("--ini " + ini + " --recipe " + recipe + " -f json " + x).out,
              runBatch("--ini " + ini + options + "-f json " + x).out);
}

// --region enddepth= ends a region at the last point no deeper than the depth, hidden
// points not counted, and a recipe's endDepth does the same.
TEST(BatchTool, RegionEndsGivenAsDepths) {
    const std::string ini = iniPath();
    const std::string raw = writeTemp("enddepth.raw", v4File(20, v4Header("GaAs", 0, 0.2, 0.15)));
    // The depths of the points, from the CSV rows after the column heads.
    BatchRun csv = runBatch("--ini " + ini + " " + raw);
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The point depths are read from the default CSV: the text from the "Depth,Conc." heading on,
    // the heading row skipped, and the first field of each later row parsed.
    std::istringstream rows(csv.out.substr(csv.out.find("Depth,Conc.")));
    std::string row;
    std::getline(rows, row);
    std::vector<double> depth;
    while (std::getline(rows, row)) depth.push_back(std::stod(row.substr(0, row.find(','))));
    ASSERT_EQ(depth.size(), 20u);
    // Halfway between the depths of points 8 and 9 (indices 7 and 8). enddepth=between must
    // therefore end the region at point 8, exactly as end=8 does.
    const std::string between = std::to_string((depth[7] + depth[8]) / 2);  // after point 8

    struct Case {
        const char* what;
        std::string depthOptions, pointOptions;
    };
    // Each case pairs a depth split with the point split it must equal in tn and regions output.
    // Hiding point 8 moves the end to point 7, because hidden points are not counted. enddepth=0
    // lies above the first point, so region 1 is empty and dropped, leaving one AlAs region.
    // enddepth=1e6 lies past the last point, so region 2 is dropped and region 1 keeps InP.
    const Case cases[] = {
        {"between two points", " --region enddepth=" + between + " --region mat1=AlAs ", " --region end=8 --region mat1=AlAs "},
        {"its last point hidden", " --hide 8 --region enddepth=" + between + " --region mat1=AlAs ",
         " --hide 8 --region end=7 --region mat1=AlAs "},
        {"above the first point", " --region enddepth=0 --region mat1=AlAs ", " --region mat1=AlAs "},
        {"past the last point", " --region enddepth=1e6,mat1=InP --region mat1=AlAs ", " --region mat1=InP "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* format : {"tn", "regions"}) {
            BatchRun byDepth = runBatch("--ini " + ini + c.depthOptions + "-f " + format + " " + raw);
            BatchRun byPoint = runBatch("--ini " + ini + c.pointOptions + "-f " + format + " " + raw);
            ASSERT_EQ(byDepth.status, 0) << byDepth.err;
            EXPECT_EQ(byDepth.out, byPoint.out);
        }
    }
    // Dropped regions are reported on standard error. The message is matched in two parts, either
    // side of the depth value and unit text that the test leaves open.
    const std::string aboveFirst = runBatch("--ini " + ini + cases[2].depthOptions + raw).err;
    EXPECT_NE(aboveFirst.find("Regions: Region 1 (end depth 0 "), std::string::npos) << aboveFirst;
    EXPECT_NE(aboveFirst.find("m) would hold no points. It was left out."), std::string::npos) << aboveFirst;
    EXPECT_NE(runBatch("--ini " + ini + cases[3].depthOptions + raw).err.find("Regions: Region 2 starts past the last point. It was left out."),
              std::string::npos);
    // --strict turns the dropped-region notice into status 1.
    EXPECT_EQ(runBatch("--ini " + ini + " --strict" + cases[3].depthOptions + raw).status, 1);

    // The same split from a recipe's endDepth.
    const std::string recipe = (tempDir() / "enddepth.json").string();
    ASSERT_EQ(runBatch("--ini " + ini + cases[0].pointOptions + "-f recipe -o " + recipe + " " + raw).status, 0);
    std::string text = slurp(recipe);
    // Replaces the recipe's "end": 8, which is 8 characters, with an endDepth at the same
    // midpoint. This checks the recipe form of a depth end against the point form.
    text.replace(text.find("\"end\": 8"), 8, "\"endDepth\": " + between);
    const std::string depthRecipe = writeTemp("enddepth-depths.json", text);
    EXPECT_EQ(runBatch("--ini " + ini + " --recipe " + depthRecipe + " -f tn " + raw).out,
              runBatch("--ini " + ini + cases[0].pointOptions + "-f tn " + raw).out);
}

// A recipe made from two regions, hidden point 2 and force depth 4 is combined with one more
// option at a time. Each command-line option replaces that whole part of the recipe rather than
// adding to it: --region mat2=InP drops both recipe regions, and --hide 9 drops the hidden 2.
TEST(BatchTool, CommandLineOptionsReplaceTheRecipesParts) {
    const std::string ini = iniPath();
    const std::string raw = writeTemp("parts.raw", v4File(20, v4Header("GaAs", 0, 0.2, 0.15)));
    const std::string recipe = (tempDir() / "parts.json").string();
    ASSERT_EQ(runBatch("--ini " + ini + " --region end=5,mat1=AlAs --region wet=0.3 --hide 2 --force-depth 4 -f recipe -o " +
                       recipe + " " + raw)
                  .status,
              0);
    struct Case {
        const char* overrides;   // given with the recipe
        const char* equivalent;  // the options that give the same result
    };
    const Case cases[] = {
        {"--region mat2=InP", "--region mat2=InP --hide 2 --force-depth 4"},
        {"--hide 9", "--region end=5,mat1=AlAs --region wet=0.3 --hide 9 --force-depth 4"},
        {"--force-depth 6", "--region end=5,mat1=AlAs --region wet=0.3 --hide 2 --force-depth 6"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.overrides);
        BatchRun mixed = runBatch("--ini " + ini + " --recipe " + recipe + " " + k.overrides + " -f json " + raw);
        BatchRun plain = runBatch("--ini " + ini + " " + k.equivalent + " -f json " + raw);
        ASSERT_EQ(mixed.status, 0) << mixed.err;
        EXPECT_EQ(mixed.out, plain.out);
    }
}

// A recipe that cannot be read or applied ends the run with status 1 and nothing on standard
// output. The message starts with "Recipe Error:", the path and the reason. An unknown material is
// the exception: it gets the INI database message instead.
TEST(BatchTool, RecipeThatCannotBeUsedIsRefused) {
    const std::string ini = iniPath();
    const std::string raw = writeTemp("refuse.raw", v4File(10, v4Header("GaAs", 0, 0.2, 0.15)));
    // head is a recipe up to the opening of its regions array; each case completes it with region
    // objects and the closing brackets.
    const std::string head = R"({"format":"tarvonel-recipe","version":1,"regions":[)";
    const std::string good = R"({"end":4,"model":"series","eac":false,"mat1":"GaAs","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15})";
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // on standard error after the file's name
    };
    // Two copies of good both end at point 4, so the second region does not lie after the first.
    // It is reported as regions[2], counted from 1.
    const Case cases[] = {
        {"not JSON", "format: tarvonel", "not JSON: parse error at line 1, column 2"},
        {"regions out of order", head + good + "," + good + "]}", "regions[2].end: regions out of order"},
        {"material missing from the INI", head + R"({"end":4,"model":"series","eac":false,"mat1":"GaN","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15}]})",
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = writeTemp("refused.json", k.text);
        BatchRun r = runBatch("--ini " + ini + " --recipe " + path + " -f json " + raw);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        if (k.message.empty()) EXPECT_EQ(r.err, "Database Error: GaN is not in list,  Edit Halvenor.ini\n");
        else EXPECT_EQ(r.err.rfind("Recipe Error: " + path + ": " + k.message, 0), 0u) << r.err;
    }
    // A recipe longer than the file is fitted, and the user told what was left out.
    const std::string longer = writeTemp("longer.json", head + good + "," +
        R"({"end":10,"model":"parallel","eac":false,"mat1":"GaAs","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15},)" +
        R"({"end":30,"model":"parallel","eac":false,"mat1":"GaAs","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15}],"hidden":[3,25]})");
    // The longer recipe ends regions at 4, 10 and 30 and hides points 3 and 25, applied to a file
    // of 10 points. Region 3 and hidden point 25 lie past point 10 and are dropped with one
    // notice, region 2 ends at 10, and the status stays 0.
    BatchRun fitted = runBatch("--ini " + ini + " --recipe " + longer + " -f regions " + raw);
    EXPECT_EQ(fitted.status, 0);
    EXPECT_EQ(fitted.err, "Recipe: Regions 3 of the recipe start past the last point (10) and were left out. "
                          "Hidden points past the last point (10) were left out: 25.\n");
    EXPECT_NE(fitted.out.find(" 2   10 GaAs"), std::string::npos) << fitted.out;
}

namespace {

// A campaign tree: two folders with a file of the same name, a refused file in each
// folder, a subfolder, and a file given on its own.
struct Campaign {
    // All Campaign objects share this folder, and the constructor clears and rebuilds it, so each
    // test starts from the same tree.
    std::filesystem::path root = tempDir() / "campaign";
    std::string ini = iniPath();

    // Folder a holds one.raw, the refused bad.raw, two.RAW with an upper-case extension, notes.txt
    // and sub/deep.raw. Folder b holds a second one.raw and an empty zbad.raw. three.raw stands
    // alone.
    Campaign() {
        std::filesystem::remove_all(root);
        for (const char* dir : {"a/sub", "b"}) std::filesystem::create_directories(root / dir);
        put("a/one.raw", v4File(10));
        put("a/bad.raw", "NOTARAW!");
        put("a/two.RAW", v4File(14, v4Header("GaAs", 0, 0.2, 0.15)));
        put("a/notes.txt", "not a measurement");
        put("a/sub/deep.raw", v4File(8));
        put("b/one.raw", v4File(12));
        put("b/zbad.raw", "");
        put("three.raw", v4File(9));
    }
    // Writes in binary, so no line ends are translated. The temporary stream closes at the end of
    // the statement, before the next file is written.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    // The inputs in the order the test gives them.
    std::string inputs() const { return path("a") + " " + path("b") + " " + path("three.raw"); }
};

} // namespace

// For each format, the whole campaign runs with one job and with three. The output folder must
// hold exactly five results, each equal to a single run on its input. notes.txt is skipped,
// two.RAW is taken, and sub/deep.raw is found because of --recursive.
TEST(BatchTool, CampaignWritesWhatSingleRunsWriteInInputOrder) {
    Campaign c;
    // Result name (under --output-dir) of each accepted input, as single runs make them.
    const std::pair<const char*, const char*> results[] = {
        {"a/one.raw", "one"}, {"a/two.RAW", "two"}, {"a/sub/deep.raw", "sub/deep"},
        {"b/one.raw", "one-2"},  // same name in another folder: numbered, not overwritten
        {"three.raw", "three"},
    };
    // Standard error must hold only these two refusals, each prefixed with its input path; no
    // other message may appear.
    const std::string expectedErr = c.path("a/bad.raw") + ": Wrong filetype: NOTARAW!\n" + c.path("b/zbad.raw") +
                                    ": File Error: Can't read header ident.\n";
    // Pairs each format with the extension its results get: info gives .info.txt and table gives
    // .table.csv.
    for (const auto& [format, ext] : {std::pair<std::string, std::string>{"tn", ".tn"}, {"csv", ".csv"}, {"json", ".json"},
                                      {"info", ".info.txt"}, {"table", ".table.csv"}}) {
        std::string firstErr;
        for (int jobs : {1, 3}) {
            SCOPED_TRACE(std::string(format) + " jobs " + std::to_string(jobs));
            // Each job count writes into its own folder, cleared first, so files left by an
            // earlier format or run cannot be counted.
            const auto out = tempDir() / ("campaign-out-" + std::to_string(jobs));
            std::filesystem::remove_all(out);
            BatchRun r = runBatch("--ini " + c.ini + " -f " + format + " --recursive --jobs " + std::to_string(jobs) +
                                  " --output-dir " + out.string() + " " + c.inputs());
            EXPECT_EQ(r.status, 1);  // two files were refused; the others were done
            EXPECT_EQ(r.err, expectedErr);  // in input order, and no progress line off a terminal
            EXPECT_TRUE(r.out.empty());
            int written = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) written += entry.is_regular_file();
            EXPECT_EQ(written, 5);
            for (const auto& [input, name] : results) {
                SCOPED_TRACE(input);
                BatchRun single = runBatch("--ini " + c.ini + " -f " + format + " " + c.path(input));
                ASSERT_EQ(single.status, 0) << single.err;
                // A result keeps the input's path below the folder it was found in, so
                // a/sub/deep.raw becomes sub/deep plus the extension under the output folder.
                EXPECT_EQ(slurp((out / (std::string(name) + ext)).string()), single.out);
            }
        }
    }
    // Without --recursive the subfolder is left alone; all inputs done is status 0.
    const auto out = tempDir() / "campaign-flat";
    std::filesystem::remove_all(out);
    // a/one.raw plus folder b without --recursive. b/zbad.raw is still refused, so the status is
    // 1, and b/one.raw becomes one-2.tn beside one.tn.
    BatchRun flat = runBatch("--ini " + c.ini + " -f tn --output-dir " + out.string() + " " + c.path("a/one.raw") + " " +
                             c.path("b"));
    EXPECT_EQ(flat.status, 1);
    EXPECT_EQ(flat.err, c.path("b/zbad.raw") + ": File Error: Can't read header ident.\n");
    EXPECT_TRUE(std::filesystem::exists(out / "one.tn"));
    EXPECT_TRUE(std::filesystem::exists(out / "one-2.tn"));
    BatchRun good = runBatch("--ini " + c.ini + " -f tn --output-dir " + out.string() + " " + c.path("a/one.raw") + " " +
                             c.path("three.raw"));
    EXPECT_EQ(good.status, 0) << good.err;
#ifdef TARVONEL_HAVE_RENDER
    // Drawings too, one per file, as the one-file form draws them.
    const auto drawn = tempDir() / "campaign-drawn";
    std::filesystem::remove_all(drawn);
    // --render .png with --output-dir gives each input a picture named after it with that
    // extension. Each must equal the single-file drawing byte for byte.
    BatchRun render = runBatch("--ini " + c.ini + " --render .png --jobs 2 --output-dir " + drawn.string() + " " +
                               c.path("a/one.raw") + " " + c.path("three.raw"));
    ASSERT_EQ(render.status, 0) << render.err;
    for (const auto& [input, name] : {std::pair{"a/one.raw", "one"}, std::pair{"three.raw", "three"}}) {
        SCOPED_TRACE(input);
        const std::string single = (tempDir() / "single.png").string();
        ASSERT_EQ(runBatch("--ini " + c.ini + " --render " + single + " " + c.path(input)).status, 0);
        EXPECT_EQ(slurp((drawn / (std::string(name) + ".png")).string()), slurp(single));
    }
#endif
    // A folder alone still needs somewhere to put its results, and one without .raw
    // files is reported rather than passed over in silence.
    EXPECT_EQ(runBatch("--ini " + c.ini + " -f tn " + c.path("b")).status, 2);
    std::filesystem::create_directories(c.root / "empty");
    // The empty folder comes with --output-dir, so the refusal, status 1, is about finding no .raw
    // files rather than about where results go.
    BatchRun none = runBatch("--ini " + c.ini + " -f tn --output-dir " + out.string() + " " + c.path("empty"));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no .raw files"), std::string::npos) << none.err;
}

// -f summary without --output-dir writes one table to standard output. With 1, 2 and 4 jobs the
// bytes must be identical, the rows must follow input order, refused files must be absent and the
// status must be 1.
TEST(BatchTool, CampaignSummaryIsOneTableInInputOrder) {
    Campaign c;
    std::string first;
    for (int jobs : {1, 2, 4}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        BatchRun r = runBatch("--ini " + c.ini + " -f summary --recursive --jobs " + std::to_string(jobs) + " " +
                              c.inputs());
        EXPECT_EQ(r.status, 1);
        // One header, then one row per accepted file (one region each), refused files left out.
        std::vector<std::string> files;
        std::istringstream lines(r.out);
        std::string line;
        std::getline(lines, line);
        // The header must begin with these column names; columns after type are left free.
        EXPECT_EQ(line.rfind("file,region,firstPoint,lastPoint,startDepth,endDepth,thickness,points,type,", 0), 0u);
        while (std::getline(lines, line)) files.push_back(line.substr(0, line.find(',')));
        // A folder's files in path order, a subfolder's among them by its name.
        const std::vector<std::string> expected = {c.path("a/one.raw"), c.path("a/sub/deep.raw"), c.path("a/two.RAW"),
                                                   c.path("b/one.raw"), c.path("three.raw")};
        EXPECT_EQ(files, expected);
        if (first.empty()) first = r.out;
        EXPECT_EQ(r.out, first);
    }
    // The single form writes the same row for its one file.
    BatchRun single = runBatch("--ini " + c.ini + " -f summary " + c.path("three.raw"));
    ASSERT_EQ(single.status, 0) << single.err;
    // The single run's rows are everything after its header line, and they must appear unchanged
    // inside the campaign table.
    const std::string row = single.out.substr(single.out.find('\n') + 1);
    EXPECT_NE(first.find(row), std::string::npos) << single.out;

    BatchRun json = runBatch("--ini " + c.ini + " -f summary --summary-format json " + c.path("a/one.raw") + " " +
                             c.path("three.raw"));
    ASSERT_EQ(json.status, 0) << json.err;
    // The JSON summary starts with a files array whose first object is the first input, with an
    // empty junctions list for this file.
    EXPECT_EQ(json.out.rfind("{\"files\": [\n  {\"file\": \"" + c.path("a/one.raw") + "\", \"junctions\": [], \"regions\": [", 0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("{\"file\": \"" + c.path("three.raw") + "\""), std::string::npos);
}

#ifdef TARVONEL_HAVE_RENDER
// References go onto the picture and are named on the page; any of them that cannot
// be read stops the tool with the file and line, before anything is written.
TEST(BatchTool, ReferencesAreDrawnAndNamedOnThePage) {
    const std::string raw = writeTemp("measured.raw", v4File(12));
    const std::string ini = iniPath();
    const std::string sims = writeTemp("sims.csv", "depth;N\n0.0;1e17\n0.2;2e17\n");
    const std::string other = writeTemp("other.raw", v4File(8));

    const std::string pdfPath = (tempDir() / "referenced.pdf").string();
    BatchRun r = runBatch("--ini " + ini + " --render " + pdfPath + " --page --reference " + sims +
                          " --reference " + other + " " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText pdf(pdfPath);
    ASSERT_EQ(pdf.pageCount(), 1);
    // References are numbered in command-line order on the page and named by file name without the
    // folder.
    EXPECT_TRUE(pdf.hasLine(0, "Reference 1: sims.csv"));
    EXPECT_TRUE(pdf.hasLine(0, "Reference 2: other.raw"));

    // The same picture with and without them differs; without, it is the plain render.
    const std::string with = (tempDir() / "with.png").string();
    const std::string without = (tempDir() / "without.png").string();
    ASSERT_EQ(runBatch("--ini " + ini + " --render " + with + " --reference " + sims + " " + raw).status, 0);
    ASSERT_EQ(runBatch("--ini " + ini + " --render " + without + " " + raw).status, 0);
    // Only a difference is checked: adding the reference must change the picture.
    EXPECT_NE(slurp(with), slurp(without));

    const std::string broken = writeTemp("broken.csv", "depth,N\n0.1,1e17\n0.3\n");
    const std::string never = (tempDir() / "never.png").string();
    // never.png is removed first, so its absence afterwards shows that the failed run wrote
    // nothing.
    std::remove(never.c_str());
    r = runBatch("--ini " + ini + " --render " + never + " --reference " + broken + " " + raw);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Reference Error: A depth and a concentration expected in broken.csv, line 3"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::ifstream(never).good());

    // A reference with nothing to draw on is a usage error, status 2.
    r = runBatch("--ini " + ini + " --reference " + sims + " " + raw);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--reference needs --render"), std::string::npos) << r.err;
}
#endif

// One hostile field each: the profile is still written, but never in silence, and
// --strict turns every such warning into exit status 1. Refusals are 1 either way.
TEST(BatchTool, ProfilesThatAreNotFiniteAreNeverWrittenSilently) {
    const std::string goodIni = standardIni();
    std::string constantCharge = v4Header();
    // Four points with etch charge 0. With a charge that never changes, --force-depth is refused
    // with status 1.
    for (int i = 0; i < 4; ++i) constantCharge += recordBytes(v4Point(0, 1e-9f));  // no charge at all
    struct Case {
        const char* name;
        std::string bytes;
        std::string ini;
        std::string args;
        std::vector<std::string> messages;  // each on standard error, in this order
        int status;                         // without --strict; with it any message gives 1
    };
    // Every case has 6 points, so the warning that all points lost their value reads 6 of 6.
    const std::string notFinite = "Warning: 6 of 6 points have no finite value";
    const std::string below = " cm\xC2\xB2, below 0.001 cm\xC2\xB2: set it in the region bar";
    // Infinite and 1e308 wetted areas lose every point without the area warning, while 0, NaN and
    // 1e-320 get both warnings. 1e-320 prints as 9.99989e-321 and -NaN prints as nan. An
    // illuminated area of 0 warns but keeps the points.
    const Case cases[] = {
        {"wetted area 0", v4File(6, v4Header("GaAs", 0, 0.0, 0.1257)), goodIni, "",
         {"Warning: The wetted area in the header is 0" + below,
          notFinite + ": the wetted area in the header is 0 cm\xC2\xB2\n"}, 0},
        {"wetted area NaN", v4File(6, v4Header("GaAs", 0, std::nan(""), 0.1257)), goodIni, "",
         {"Warning: The wetted area in the header is nan" + below,
          notFinite + ": the wetted area in the header is nan cm\xC2\xB2\n"}, 0},
        {"wetted area -NaN", v4File(6, v4Header("GaAs", 0, -std::nan(""), 0.1257)), goodIni, "",
         {"Warning: The wetted area in the header is nan" + below,
          notFinite + ": the wetted area in the header is nan cm\xC2\xB2\n"}, 0},
        {"wetted area inf", v4File(6, v4Header("GaAs", 0, HUGE_VAL, 0.1257)), goodIni, "",
         {notFinite + ": the wetted area in the header is inf cm\xC2\xB2\n"}, 0},
        {"wetted area 1e-320", v4File(6, v4Header("GaAs", 0, 1e-320, 0.1257)), goodIni, "",
         {"Warning: The wetted area in the header is 9.99989e-321" + below,
          notFinite + ": the wetted area in the header is 9.99989e-321 cm\xC2\xB2\n"}, 0},
        {"wetted area 1e308", v4File(6, v4Header("GaAs", 0, 1e308, 0.1257)), goodIni, "",
         {notFinite + ": the wetted area in the header is 1e+308 cm\xC2\xB2\n"}, 0},
        {"illuminated area 0", v4File(6, v4Header("GaAs", 0, 0.1963, 0.0)), goodIni, "",
         {"Warning: The illuminated area in the header is 0" + below}, 0},
        {"model 7", v4File(6, v4Header("GaAs", 7)), goodIni, "",
         {notFinite + ": the model in the header is 7, not 0 to 2\n"}, 0},
        {"composition inf", v4File(6, v4Header("AlAs +inf GaAs")), goodIni, "",
         {notFinite + ": the composition in the header is inf\n"}, 0},
        {"empty material", v4File(6, v4Header("")), goodIni, "",
         {notFinite + ": no material is named in the header\n"}, 0},
        {"INI valence 0", v4File(6), "[SEMICONDUCTORS]\nGaAs=0 12.9 144.64 5.317\n", "",
         {"ERROR: The entry of GaAs in Halvenor.ini is not usable", notFinite + ": the constants of GaAs in "}, 0},
        {"INI molar mass 0", v4File(6), "[SEMICONDUCTORS]\nGaAs=2 12.9 0 5.317\n", "",
         {"ERROR: The entry of GaAs in Halvenor.ini is not usable", notFinite + ": the constants of GaAs in "}, 0},
        {"INI permittivity inf", v4File(6), "[SEMICONDUCTORS]\nGaAs=2 inf 144.64 5.317\n", "",
         {"ERROR: The entry of GaAs in Halvenor.ini is not usable"}, 0},
        {"--region x=inf", v4File(6), goodIni, "--region mat2=AlAs,x=inf",
         {notFinite + ": the composition of region 1 is inf\n"}, 0},
        {"--force-depth without etch charge", constantCharge, goodIni, "--force-depth 2",
         {"Bad Parameter: The depth cannot be forced: the file's etch charge never changes"}, 1},
        {"a clean file says nothing", v4File(6), goodIni, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string args = "--ini " + writeTemp("hostile.ini", c.ini) + " " + c.args + " " +
                                 writeTemp("hostile.raw", c.bytes);
        BatchRun r = runBatch(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // at carries on from the previous match, so the messages must appear in the order listed,
        // not just somewhere.
        std::size_t at = 0;
        for (const std::string& m : c.messages) {
            at = r.err.find(m, at);
            EXPECT_NE(at, std::string::npos) << "missing: " << m << "\nin: " << r.err;
        }
        if (c.messages.empty()) {
            EXPECT_EQ(r.err, "");
        }
        // Written alike in every build: never "-nan".
        EXPECT_EQ(r.out.find("-nan"), std::string::npos);
        // --strict is put in front of the same arguments. The status must be 1 whenever the case
        // lists any message, and 0 for the clean file.
        EXPECT_EQ(runBatch("--strict " + args).status, c.messages.empty() ? 0 : 1);
    }
}

namespace {

// Runs a shell command line around the tool (a limit, a redirection, a pipe); the
// tool is $B.
BatchRun runShell(const std::string& script) {
    const std::string errPath = (tempDir() / "shell-stderr.txt").string();
    // B is set first so the script can run the tool as $B. The whole line is wrapped in single
    // quotes for sh -c, so a script must contain no single quotes.
    const std::string cmd = "B=" + std::string(TARVONEL_BATCH_EXE) + "; " + script;
    BatchRun r;
    // std::system waits for the shell. The 2> applies to the shell, so anything the script's
    // commands write to standard error lands in the file unless the script redirects it itself.
    const int st = std::system(("sh -c '" + cmd + "' 2>" + errPath).c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.err = slurp(errPath);
    return r;
}

// Looks only at the folder's own entries, not its subfolders, for any name starting with
// .tarvonel-, the prefix this test treats as a left-behind temporary file.
bool leftoverIn(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".tarvonel-", 0) == 0) return true;
    return false;
}

} // namespace

// The outputs as the tool writes them: what is left at the name, and what is said
// when the write fails.
TEST(BatchTool, OutputsKeepWhatTheyMustNotTouch) {
    const auto dir = tempDir() / "outputs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string raw = writeTemp("outputs.raw", v4File(8000));  // a CSV well past a pipe's 64 kB
    const std::string base = "$B --ini " + iniPath() + " " + raw;
    auto at = [&](const std::string& name) { return (dir / name).string(); };
    const std::string expected = runBatch("--ini " + iniPath() + " " + raw).out;
    // Guards the premise: the CSV must exceed 100000 bytes so that it outgrows the pipe and the
    // file size limit set below.
    ASSERT_GT(expected.size(), 100000u);

    // A symbolic link: its target replaced, the link kept.
    { std::ofstream(at("target.csv")) << "old"; }
    // The link target is relative, so the link resolves inside dir. After the write the link must
    // still be a link, and its target must hold the new CSV.
    std::filesystem::create_symlink("target.csv", at("link.csv"));
    EXPECT_EQ(runShell(base + " -o " + at("link.csv")).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(at("link.csv")));
    EXPECT_EQ(slurp(at("target.csv")), expected);

    // A character device stays one (a copy of /dev/null where root can make one).
    const std::string device = ::geteuid() == 0 ? at("null") : "/dev/null";
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    // Writing to a character device must leave it a character device rather than putting a regular
    // file in its place.
    EXPECT_EQ(runShell(base + " -o " + device).status, 0);
    EXPECT_TRUE(std::filesystem::is_character_file(device));

    // Past the file size limit: the old file stays, nothing is left beside it, and the
    // message gives the reason. The same for a picture.
    { std::ofstream(at("kept.csv")) << "good old result"; }
    // The shell's ulimit -f applies to the tool. Status 1 with the message, rather than 128 plus a
    // signal, means the tool outlives the limit and reports the failed write.
    BatchRun limited = runShell("ulimit -f 8; " + base + " -o " + at("kept.csv"));
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "File Error: Can't write file: " + at("kept.csv") + ": File too large\n");
    EXPECT_EQ(slurp(at("kept.csv")), "good old result");
#ifdef TARVONEL_HAVE_RENDER
    { std::ofstream(at("old.png")) << "old picture"; }
    limited = runShell("ulimit -f 8; " + base + " --size 1200x900 --render " + at("old.png"));
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "tarvonel-batch: Can't write file: " + at("old.png") + ": File too large\n");
    EXPECT_EQ(slurp(at("old.png")), "old picture");
#endif
    // No .tarvonel- temporary may be left in the folder by any of the runs above, including the
    // failed ones.
    EXPECT_FALSE(leftoverIn(dir));

    // Standard output that takes nothing: said, not just exit 1.
    for (const std::string& args : {base + " >/dev/full", base + " -o - >/dev/full"}) {
        SCOPED_TRACE(args);
        BatchRun full = runShell(args);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "File Error: Can't write file: standard output: No space left on device\n");
    }
    // A reader that goes away: the tool is not killed by SIGPIPE and says so.
    BatchRun closed = runShell("(" + base + "; echo $? >" + at("status") + ") | head -c 10 >/dev/null");
    EXPECT_EQ(slurp(at("status")), "1\n");
    EXPECT_EQ(closed.err, "File Error: Can't write file: standard output: Broken pipe\n");
}

#ifdef TARVONEL_HAVE_RENDER
// The drawing is a module loaded only for --render: a run that draws nothing never
// loads the toolkit, and a tool whose module is missing still computes and says
// clearly why it cannot draw.
TEST(BatchTool, DrawingModuleIsLoadedOnlyToDraw) {
    const auto dir = tempDir() / "lone-tool";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string raw = writeTemp("lone.raw", v4File(6));
    const std::string ini = iniPath();

    // With its module beside it: a computing run loads no toolkit library, a drawing
    // run does (the loader's own account of what it opened).
    const std::string loads = (dir / "loads.txt").string();
    // LD_DEBUG=files makes the dynamic loader log every object it opens to standard error, which
    // goes to loads.txt. Finding tarvonel-batch in the log first shows the log was written before
    // the absence of Qt6 is trusted.
    BatchRun r = runShell("LD_DEBUG=files $B --ini " + ini + " -f tn -o " + (dir / "with.tn").string() + " " + raw +
                          " 2>" + loads);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(slurp(loads).find("tarvonel-batch"), std::string::npos);
    EXPECT_EQ(slurp(loads).find("libQt6"), std::string::npos);
    r = runShell("LD_DEBUG=files $B --ini " + ini + " --render " + (dir / "a.png").string() + " " + raw + " 2>" +
                 loads);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(loads).find("libQt6Gui"), std::string::npos);

    // The tool alone, without the module beside it.
    const std::string lone = (dir / "tarvonel-batch").string();
    // A copy of the executable alone in an empty folder has no module beside it. Its computing run
    // must still give the same tn bytes, while its drawing run must fail with status 1 and write
    // no picture.
    std::filesystem::copy_file(TARVONEL_BATCH_EXE, lone);
    const std::string tn = (dir / "lone.tn").string();
    r = runShell(lone + " --ini " + ini + " -f tn -o " + tn + " " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(tn), slurp((dir / "with.tn").string()));
    r = runShell(lone + " --ini " + ini + " --render " + (dir / "b.png").string() + " " + raw);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("can't find the renderer"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "b.png"));
}
#endif

namespace {

// The fields of one CR LF line of a comma-separated table.
std::vector<std::vector<std::string>> tableRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Every line must end in CR before its LF. The CR is then removed so that the last field
        // compares cleanly.
        EXPECT_TRUE(!line.empty() && line.back() == '\r');
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

// The text after "key": up to the next ',' or '}' from at.
std::string jsonValue(const std::string& json, const std::string& key, std::size_t& at) {
    at = json.find("\"" + key + "\":", at);
    if (at == std::string::npos) return {};
    // Moves at past the quotes, the key and the colon, which is key.size() + 3 characters (8 for
    // "depth":). at then points at the value, and the next call searches from there.
    at += key.size() + 3;
    return json.substr(at, json.find_first_of(",}", at) - at);
}

} // namespace

// 30 points in two regions split at 12, with points 5 and 20 hidden. The table has a heading row
// and one row per point, hidden points included and flagged 1. Its depth and N fields must equal
// the JSON's text for the same point.
TEST(BatchTool, TableHasEveryPointAsTheProfileHoldsIt) {
    const std::string ini = iniPath();
    const std::string raw = writeTemp("table.raw", v4File(30, v4Header("GaAs", 0, 0.2, 0.15)));
    const std::string options = " --region end=12,mat1=AlAs,x=0.35 --region model=series --hide 5 --hide 20 ";
    BatchRun table = runBatch("--ini " + ini + options + "-f table " + raw);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    const auto rows = tableRows(table.out);
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"point", "region", "depth (um)", "N (cm-3)", "hidden"}));
    // The JSON writes the same floats in their shortest exact form, hidden points and all.
    BatchRun json = runBatch("--ini " + ini + options + "-f json " + raw);
    ASSERT_EQ(json.status, 0) << json.err;
    // at starts at the points array and moves forward with each jsonValue call, so the i-th depth
    // read belongs to the i-th point.
    std::size_t at = json.out.find("\"points\"");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        ASSERT_EQ(rows[i].size(), 5u);
        EXPECT_EQ(rows[i][0], std::to_string(i));
        // Table points are numbered from 1, and points 1 to 12 lie in region 1.
        EXPECT_EQ(rows[i][1], i <= 12 ? "1" : "2");
        EXPECT_EQ(rows[i][2], jsonValue(json.out, "depth", at));
        EXPECT_EQ(rows[i][3], jsonValue(json.out, "concentration", at));
        EXPECT_EQ(rows[i][4], jsonValue(json.out, "hidden", at) == "true" ? "1" : "0");
        EXPECT_EQ(rows[i][4], i == 5 || i == 20 ? "1" : "0");
    }
    // -m adds the mode's measured values; -o writes what standard output gets.
    const std::string path = (tempDir() / "table-rs.table.csv").string();
    // With -m r-series the table gets an extra last column, Rs (ohm), and the -o file must equal
    // what standard output receives.
    ASSERT_EQ(runBatch("--ini " + ini + " -f table -m r-series -o " + path + " " + raw).status, 0);
    const std::string rs = slurp(path);
    EXPECT_EQ(rs, runBatch("--ini " + ini + " -f table -m r-series " + raw).out);
    const auto rsRows = tableRows(rs);
    ASSERT_EQ(rsRows.size(), 31u);
    EXPECT_EQ(rsRows[0].back(), "Rs (ohm)");
    for (std::size_t i = 1; i < rsRows.size(); ++i) EXPECT_EQ(rsRows[i].back(), "0") << i;  // v4Point leaves Rs at 0
}

// With -o, --save-recipe writes the recipe beside the result. The result's extension is replaced
// by .recipe.json, or .recipe.json is appended when there is none, and .table.csv counts as a
// single extension. The saved recipe must equal -f recipe's output and must reproduce the result.
TEST(BatchTool, SaveRecipeWritesBesideTheResultWhatRepeatsIt) {
    const std::string ini = iniPath();
    const auto dir = tempDir() / "beside";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string raw = writeTemp("beside.raw", v4File(40, v4Header("GaAs", 0, 0.2, 0.15)));
    const std::string options =
        " --region end=10,mat1=AlAs,x=0.35 --region model=series,eac=on,wet=0.21 --hide 7 --force-depth 3.5 ";
    const BatchRun recipe = runBatch("--ini " + ini + options + "-f recipe " + raw);
    ASSERT_EQ(recipe.status, 0) << recipe.err;

    struct Case {
        const char* format;
        std::string output;  // the result under dir
        std::string beside;  // its recipe under dir
    };
    const Case cases[] = {
        {"tn", "r.tn", "r.recipe.json"},
        {"json", "r.json", "r.recipe.json"},
        {"table", "r.table.csv", "r.recipe.json"},
        {"csv", "noext", "noext.recipe.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The recipe is removed first because r.recipe.json is shared by three cases; the check
        // must see this run's file, not the previous case's.
        std::filesystem::remove(dir / c.beside);
        const std::string out = (dir / c.output).string();
        BatchRun written = runBatch("--ini " + ini + options + "-f " + c.format + " --save-recipe -o " + out + " " + raw);
        ASSERT_EQ(written.status, 0) << written.err;
        const std::string saved = (dir / c.beside).string();
        // The recipe -f recipe writes, and applied to the raw file it gives the same result.
        EXPECT_EQ(slurp(saved), recipe.out);
        const std::string again = (dir / ("again-" + c.output)).string();
        ASSERT_EQ(runBatch("--ini " + ini + " --recipe " + saved + " -f " + c.format + " -o " + again + " " + raw).status, 0);
        EXPECT_EQ(slurp(again), slurp(out));
        EXPECT_FALSE(slurp(out).empty());
    }

    // Standard output has no "beside": a usage error, and nothing is written.
    for (const char* args : {" -f tn ", " -f tn -o - ", " -f recipe -o r2.json "}) {
        SCOPED_TRACE(args);
        BatchRun refused = runBatch("--ini " + ini + args + "--save-recipe " + raw);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("--save-recipe"), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty());
    }
}

TEST(BatchTool, CampaignSavesEachRecipeBesideItsResult) {
    const std::string ini = iniPath();
    const auto in = tempDir() / "beside-campaign";
    const auto out = tempDir() / "beside-campaign-out";
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(in / "sub");
    // x.recipe.raw's own result would be named like x.raw's recipe: it moves aside.
    const std::pair<const char*, std::string> inputs[] = {
        {"x.raw", v4File(12)}, {"x.recipe.raw", v4File(15, v4Header("GaAs", 0, 0.2, 0.15))}, {"sub/y.raw", v4File(9)}};
    for (const auto& [name, bytes] : inputs) std::ofstream(in / name, std::ios::binary) << bytes;
    // x.recipe.raw's result x.recipe.json would clash with x.raw's recipe of the same name. Its
    // result is therefore numbered x.recipe-2.json, its recipe follows that name, and with --jobs
    // 2 the names must come out the same.
    BatchRun run = runBatch("--ini " + ini + " --hide 3 -f json --recursive --jobs 2 --save-recipe --output-dir " +
                            out.string() + " " + in.string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::pair<const char*, std::pair<const char*, const char*>> expected[] = {
        {"x.raw", {"x.json", "x.recipe.json"}},
        {"x.recipe.raw", {"x.recipe-2.json", "x.recipe-2.recipe.json"}},
        {"sub/y.raw", {"sub/y.json", "sub/y.recipe.json"}},
    };
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) files += entry.is_regular_file();
    // Three inputs give three results and three recipes, six files in all, with nothing else
    // written.
    EXPECT_EQ(files, 6);
    for (const auto& [input, names] : expected) {
        SCOPED_TRACE(input);
        const std::string raw = (in / input).string();
        EXPECT_EQ(slurp((out / names.first).string()), runBatch("--ini " + ini + " --hide 3 -f json " + raw).out);
        EXPECT_EQ(slurp((out / names.second).string()), runBatch("--ini " + ini + " --hide 3 -f recipe " + raw).out);
    }
}
