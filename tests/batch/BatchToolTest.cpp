#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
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

struct BatchRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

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

std::string iniPath(const std::string& text = standardIni()) { return writeTemp("batch.ini", text); }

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

std::string v4File(int points, const std::string& header = v4Header()) {
    std::string bytes = header;
    for (int i = 0; i < points; ++i) bytes += recordBytes(v4Point(100000u * (i + 1), 1e-9f * static_cast<float>(1 + 0.01 * i)));
    return bytes;
}

int countLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

} // namespace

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

TEST(BatchTool, TnModesRegionsForcedDepthAndHiding) {
    std::string raw = writeTemp("opts.raw", v4File(20, v4Header("GaAs", 0, 0.2, 0.15)));
    std::string ini = iniPath();
    BatchRun plain = runBatch("--ini " + ini + " -f tn " + raw);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.substr(0, 8), "ETCH 4\r\n");

    BatchRun ietch = runBatch("--ini " + ini + " -f tn -m i-etch " + raw);
    EXPECT_EQ(ietch.out.substr(0, 9), "Ietch 4\r\n");

    BatchRun hidden = runBatch("--ini " + ini + " -f tn --hide 3 --hide 3 --hide 20 " + raw);
    EXPECT_EQ(countLines(hidden.out), countLines(plain.out) - 2);
    EXPECT_NE(hidden.out.find("\r\n17 "), std::string::npos);  // visibleCount - 1

    BatchRun regions = runBatch("--ini " + ini + " -f regions --region end=5,mat1=AlAs --region eac=on,model=series " + raw);
    ASSERT_EQ(regions.status, 0) << regions.err;
    EXPECT_NE(regions.out.find(" 1    5 GaAs                 Parall Off 0.2000 0.1500"), std::string::npos) << regions.out;
    EXPECT_NE(regions.out.find(" 2   20 GaAs                 Series  On 0.2000 0.1500"), std::string::npos) << regions.out;

    BatchRun forced = runBatch("--ini " + ini + " -f json --force-depth 10 " + raw);
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("\"recordCount\":20"), std::string::npos);
    EXPECT_NE(forced.out.find("\"version\":4"), std::string::npos);
    // The last point sits at the forced etched depth plus its depletion depth.
    auto last = forced.out.rfind("{\"depth\":");
    double depth = std::stod(forced.out.substr(last + 9));
    const double c = static_cast<double>(2e4f * (1e-9f * static_cast<float>(1 + 0.01 * 19))) / 2e4f;
    EXPECT_NEAR(depth, 10.0 + 12.9 * 8.85419e-10 / (c / 0.2), 1e-3);
}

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
        {"--region model=series --region eac=on", 2, "needs end="},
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

TEST(BatchTool, BadInputsAreRefusedWithAClearMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::string v4 = v4Header();
    auto withPoint = [&](V4Record r) { return v4 + recordBytes(r); };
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
         0, "needs four numbers", 2},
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
    const std::string raw = writeTemp("paged.raw", v4File(12));
    const std::string ini = iniPath();
    const std::string pdfPath = (tempDir() / "paged.pdf").string();
    BatchRun r = runBatch("--ini " + ini + " --render " + pdfPath + " --page " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText pdf(pdfPath);
    ASSERT_TRUE(pdf.valid());
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.hasLine(0, "Reprocessing [paged.raw]"));
    EXPECT_TRUE(pdf.hasLine(0, "Reg End Mat1 +% Mat2  model EAC  A-wet  A-ill"));

    const std::string ietchPath = (tempDir() / "paged-ietch.pdf").string();
    r = runBatch("--ini " + ini + " -m i-etch --page --render " + ietchPath + " " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText ietch(ietchPath);
    ASSERT_EQ(ietch.pageCount(), 1);
    EXPECT_TRUE(ietch.hasLine(0, "Reprocessing [paged.raw]"));
    EXPECT_FALSE(ietch.hasLine(0, "Reg End Mat1 +% Mat2  model EAC  A-wet  A-ill"));

    const std::string svgPath = (tempDir() / "paged.svg").string();
    ASSERT_EQ(runBatch("--ini " + ini + " --render " + svgPath + " --page " + raw).status, 0);
    EXPECT_NE(slurp(svgPath).find("Reprocessing [paged.raw]"), std::string::npos);
#endif
}

TEST(BatchTool, PageNeedsARenderedPdfOrSvg) {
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
    BatchRun r = runBatch("--ini " + iniPath() + " --render " + pdfPath + " --page");
    ASSERT_EQ(r.status, 0) << r.err;
    const tarvonel::test::PdfText pdf(pdfPath);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.hasLine(0, "Reprocessing [empty]"));
}
#endif

// One hostile field each: the profile is still written, but never in silence, and
// --strict turns every such warning into exit status 1. Refusals are 1 either way.
TEST(BatchTool, ProfilesThatAreNotFiniteAreNeverWrittenSilently) {
    const std::string goodIni = standardIni();
    std::string constantCharge = v4Header();
    for (int i = 0; i < 4; ++i) constantCharge += recordBytes(v4Point(0, 1e-9f));  // no charge at all
    struct Case {
        const char* name;
        std::string bytes;
        std::string ini;
        std::string args;
        std::vector<std::string> messages;  // each on standard error, in this order
        int status;                         // without --strict; with it any message gives 1
    };
    const std::string notFinite = "Warning: 6 of 6 points have no finite value";
    const std::string below = " cm\xC2\xB2, below 0.001 cm\xC2\xB2: set it in the region bar";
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
        EXPECT_EQ(runBatch("--strict " + args).status, c.messages.empty() ? 0 : 1);
    }
}

namespace {

// Runs a shell command line around the tool (a limit, a redirection, a pipe); the
// tool is $B.
BatchRun runShell(const std::string& script) {
    const std::string errPath = (tempDir() / "shell-stderr.txt").string();
    const std::string cmd = "B=" + std::string(TARVONEL_BATCH_EXE) + "; " + script;
    BatchRun r;
    const int st = std::system(("sh -c '" + cmd + "' 2>" + errPath).c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.err = slurp(errPath);
    return r;
}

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
    ASSERT_GT(expected.size(), 100000u);

    // A symbolic link: its target replaced, the link kept.
    { std::ofstream(at("target.csv")) << "old"; }
    std::filesystem::create_symlink("target.csv", at("link.csv"));
    EXPECT_EQ(runShell(base + " -o " + at("link.csv")).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(at("link.csv")));
    EXPECT_EQ(slurp(at("target.csv")), expected);

    // A character device stays one (a copy of /dev/null where root can make one).
    const std::string device = ::geteuid() == 0 ? at("null") : "/dev/null";
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    EXPECT_EQ(runShell(base + " -o " + device).status, 0);
    EXPECT_TRUE(std::filesystem::is_character_file(device));

    // Past the file size limit: the old file stays, nothing is left beside it, and the
    // message gives the reason. The same for a picture.
    { std::ofstream(at("kept.csv")) << "good old result"; }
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
