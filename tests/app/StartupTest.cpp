// The window as it starts: what Halvenor.ini gives it, and what the program does
// with no display.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <cstdio>
#include <cstdlib>

#include "AppTestSupport.h"
#include "app/CFunctionBar.h"
#include "app/CGraphWnd.h"
#include "app/CRegionBar.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

// The window with no file open: its title, minimum size, the log-N mode with its menu action
// checked, and the session's work directory and INI path following the test directory.
TEST(Startup, AnEmptyWindowWaitsForAFile) {
    Window w;
    CMainFrame& f = w.frame();
    EXPECT_EQ(f.windowTitle(), "Reprocessing [empty]");
    EXPECT_EQ(f.minimumSize(), QSize(640, 480));
    EXPECT_EQ(f.centralWidget(), &f.graph());
    EXPECT_EQ(f.functionBar().checkedFunction(), MouseFunction::NoFunction);
    EXPECT_TRUE(f.functionBar().regionReadout()->text().isEmpty());
    EXPECT_EQ(f.graph().view().plotMode, PlotMode::LogNPoints);
    EXPECT_TRUE(f.commandAction(modeCommand(PlotMode::LogNPoints))->isChecked());
    EXPECT_EQ(w.session().state.workDirectory, w.dir.string());
    EXPECT_EQ(w.session().state.iniPath, (w.dir / "Halvenor.ini").string());
    EXPECT_EQ(f.graph().cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(w.sink.messages.empty());

    // The empty graph: light yellow around a white plot, and the dark red hint.
    f.graph().resize(640, 400);
    // The picture and the plot rectangle are both taken after the resize, so the pixel positions
    // below belong to the same 640 by 400 layout.
    const QImage image = f.graph().picture();
    const Rect plot = f.graph().view().plotRect();
    // Pixel (2, 2) lies in the margin around the plot, while (left + 3, bottom - 3) sits just
    // inside the plot's lower left corner.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(251, 243, 174));
    EXPECT_EQ(image.pixelColor(plot.left + 3, plot.bottom - 3), QColor(Qt::white));
    bool hint = false;
    // The hint is looked for in a band 20 to 80 pixels below the plot's top, across its width;
    // both loops stop at the first dark red pixel.
    for (int y = plot.top + 20; y < plot.top + 80 && !hint; ++y)
        for (int x = plot.left; x < plot.right && !hint; ++x) hint = image.pixelColor(x, y) == QColor(204, 0, 0);
    EXPECT_TRUE(hint);
}

TEST(Startup, PointStylesComeFromColorsWithDefaultsForWhatIsMissing) {
    struct Case {
        const char* ini;
        PointStyle n, p;
    };
    // The second case writes colours as bare hex ("ff", "00ff00") and with a 0x prefix ("0x10");
    // both are read as hex.
    const Case cases[] = {
        // Keys missing: the INI's own defaults, size 5.
        {"[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\n", {5, 5, 0x800000, 0xff8080}, {5, 5, 0x80, 0x8080ff}},
        {"[COLORS]\nNpoint=4 3 ff 00ff00\nPpoint=8 2 0x10 0x20\n", {4, 3, 0xff, 0x00ff00}, {8, 2, 0x10, 0x20}},
        // A value with fewer items leaves the other fields as they were before.
        {"[COLORS]\nNpoint=7\nPpoint=1 6\n", {7, 4, rgb(0, 0, 128), rgb(128, 128, 255)},
         {1, 6, rgb(0, 0, 128), rgb(255, 128, 128)}},
    };
    for (const Case& c : cases) {
        // A fresh Window for each case, so no case sees another's settings.
        Window w(c.ini);
        EXPECT_EQ(w.frame().graph().view().nStyle, c.n) << c.ini;
        EXPECT_EQ(w.frame().graph().view().pStyle, c.p) << c.ini;
    }
}

TEST(Startup, WithoutAnIniTheDefaultsHoldAndNoFileCanBeOpened) {
    Window w("", false);
    EXPECT_EQ(w.frame().graph().view().nStyle, (PointStyle{5, 5, 0x800000, 0xff8080}));
    EXPECT_EQ(w.frame().pageSetup().margins, PrintMargins{});
    EXPECT_EQ(w.frame().pageSetup().orientation, Orientation::Portrait);
    EXPECT_EQ(w.frame().regionBar().material1()->count(), 0);
    EXPECT_FALSE(w.sink.messages.empty());  // the missing section is reported
    // Cleared so that the checks below see only what the open reports.
    w.sink.messages.clear();
    // With the section missing, even a well-formed raw file fails to open, and the last message is
    // captioned Database Error.
    EXPECT_FALSE(w.open("g.raw", v3File(v3Header())));
    ASSERT_FALSE(w.sink.messages.empty());
    EXPECT_EQ(w.sink.messages.back().caption, "Database Error");
}

TEST(Startup, PrintSettingsReadAsThePrivateProfileDoes) {
    // Margin.right past 39 characters: cut there it would read as 0; it is refused.
    Window w("[PRINTOUT]\nOrientation=7\nMargin.top=abc\nMargin.bottom=-5\nMargin.left=1234xyz\nMargin.right=" +
             std::string(40, '0') + "1500\n" + standardIni());
    // Orientation=7 is not a known value and leaves Portrait; the one message concerns
    // Margin.right alone, so the other malformed margins are read without a report.
    EXPECT_EQ(w.frame().pageSetup().orientation, Orientation::Portrait);
    EXPECT_EQ(w.frame().pageSetup().margins, (PrintMargins{0, 0, 1234, 2000}));
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].text, "The entry Margin.right in Halvenor.ini is longer than 39 characters");
    // The printer's own layout stays Portrait, with its margins at the printer's minimum.
    const QPageLayout layout = w.frame().pageSetup().printer().pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(layout.margins(), layout.minimumMargins());
}

// The directory and the file name are joined by exactly one slash, whether the directory is the
// root or already ends in a slash.
TEST(Startup, IniPathHasOneSeparator) {
    EXPECT_EQ(iniPathIn("/"), "/Halvenor.ini");
    EXPECT_EQ(iniPathIn("/data/ecv"), "/data/ecv/Halvenor.ini");
    EXPECT_EQ(iniPathIn("/data/ecv/"), "/data/ecv/Halvenor.ini");
}

TEST(Startup, WithoutADisplayTheProgramSaysSoAndFails) {
    const std::string exe = TARVONEL_EXE;
    ASSERT_TRUE(std::filesystem::exists(exe));
    // No display named at all, and one named that is not there: the same plain answer.
    for (const char* env : {"-u DISPLAY", "DISPLAY=:97"}) {
        SCOPED_TRACE(env);
        // WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset so that only DISPLAY decides; "2>&1
        // >/dev/null" first points stderr at the pipe, then drops stdout, so err holds only
        // stderr.
        const std::string command = std::string("env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                                    (std::string(env) == "-u DISPLAY" ? "-u DISPLAY " : "DISPLAY=:97 ") + "'" + exe +
                                    "' some.raw 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) err += buffer;
        // pclose gives the wait status that WIFEXITED and WEXITSTATUS decode.
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status));  // not an abort
        EXPECT_EQ(WEXITSTATUS(status), 3);
        // The text must say that the window cannot open and point to tarvonel-batch.
        EXPECT_NE(err.find("window cannot open"), std::string::npos) << err;
        EXPECT_NE(err.find("tarvonel-batch"), std::string::npos) << err;
    }
}
