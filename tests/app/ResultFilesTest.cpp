// What Save As writes beside the result (the recipe, switched in its dialog and
// remembered) and File > Export Table; both checked against the batch tool.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/wait.h>

#include "AppTestSupport.h"
#include "app/CRegionBar.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string tenPoints() { return v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 10); }

QCheckBox* recipeBox(QFileDialog& d) { return d.findChild<QCheckBox*>(QStringLiteral("saveRecipeBeside")); }

// Save As under name (in the log-N modes with the .tn filter); check sets the box
// first unless it is left as the dialog shows it. Returns the box's state as shown.
bool saveAs(Window& w, const std::string& name, std::optional<bool> check = std::nullopt, bool accept = true) {
    bool shown = false;
    EXPECT_EQ(w.withDialog<QFileDialog>(cmd::SaveAs,
                                        [&](QFileDialog& d) {
                                            QCheckBox* box = recipeBox(d);
                                            EXPECT_TRUE(box);
                                            if (!box) return int(QDialog::Rejected);
                                            // Part of the dialog's own layout, where the user sees it.
                                            EXPECT_GE(d.layout()->indexOf(box), 0);
                                            shown = box->isChecked();
                                            if (check) box->setChecked(*check);
                                            d.selectFile(QString::fromStdString((w.dir / name).string()));
                                            if (!accept) return int(QDialog::Rejected);
                                            static_cast<QDialog&>(d).accept();
                                            return d.result();
                                        }),
              1);
    return shown;
}

// Edits the file as a user would: another wetted area and material, then Reprocess,
// then a hidden point.
void editProfile(Window& w) {
    w.frame().regionBar().material1()->setCurrentIndex(1);  // AlAs
    w.frame().regionBar().wettedArea()->setText(QStringLiteral("0.22"));
    ASSERT_TRUE(w.frame().runCommand(cmd::Reprocess));
    w.session().state.currentPoint = 3;
    ASSERT_TRUE(w.frame().runCommand(cmd::PointHide));
    ASSERT_TRUE(w.session().data.points[3].hidden);
}

// The batch tool's output for args on the window's INI file.
std::string batch(Window& w, const std::string& args) {
    const std::string out = (w.dir / "batch.out").string();
    const std::string cmd = std::string(TARVONEL_BATCH_EXE) + " --ini " + (w.dir / "Halvenor.ini").string() + " " + args +
                            " -o " + out;
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    return slurp(out);
}

} // namespace

TEST(SaveAs, TheRecipeBesideTheResultRepeatsIt) {
    Window w;
    const std::string raw = w.write("wafer.raw", tenPoints());
    ASSERT_TRUE(w.frame().openRawFile(raw));
    editProfile(w);
    // On by default: both files, the recipe under the result's name.
    EXPECT_TRUE(saveAs(w, "wafer"));
    EXPECT_TRUE(w.sink.messages.empty());
    const std::string result = slurp(w.dir / "wafer.tn");
    const std::string recipe = slurp(w.dir / "wafer.recipe.json");
    ASSERT_FALSE(result.empty());
    ASSERT_NE(recipe.find("\"hidden\": [\n    4\n  ]"), std::string::npos) << recipe;
    // What Save Recipe writes, and applied to the raw file it gives the same result.
    w.withDialog<QFileDialog>(cmd::SaveRecipe, [&](QFileDialog& d) {
        d.selectFile(QString::fromStdString((w.dir / "menu.json").string()));
        static_cast<QDialog&>(d).accept();
        return d.result();
    });
    EXPECT_EQ(slurp(w.dir / "menu.json"), recipe);
    const std::string beside = (w.dir / "wafer.recipe.json").string();
    EXPECT_EQ(batch(w, "--recipe " + beside + " -f tn " + raw), result);

    // The CSV export gets its recipe the same way.
    w.withDialog<QFileDialog>(cmd::SaveAs, [&](QFileDialog& d) {
        d.selectNameFilter(QStringLiteral("Export to Spreadsheet (*.csv)"));
        d.selectFile(QString::fromStdString((w.dir / "sheet").string()));
        static_cast<QDialog&>(d).accept();
        return d.result();
    });
    EXPECT_EQ(slurp(w.dir / "sheet.csv"), batch(w, "--recipe " + beside + " -f csv " + raw));
    EXPECT_EQ(slurp(w.dir / "sheet.recipe.json"), recipe);
}

TEST(SaveAs, TheRecipeCheckBoxIsRememberedAcrossDialogsAndRuns) {
    {
        Window w;
        ASSERT_TRUE(w.open("wafer.raw", tenPoints()));
        // Off: the result alone.
        EXPECT_TRUE(saveAs(w, "plain", false));
        EXPECT_TRUE(std::filesystem::exists(w.dir / "plain.tn"));
        EXPECT_FALSE(std::filesystem::exists(w.dir / "plain.recipe.json"));
        // Cancelling the dialog keeps the choice made before it.
        EXPECT_FALSE(saveAs(w, "cancelled", true, false));
        EXPECT_FALSE(std::filesystem::exists(w.dir / "cancelled.tn"));
        EXPECT_FALSE(saveAs(w, "again"));
        EXPECT_FALSE(std::filesystem::exists(w.dir / "again.recipe.json"));
    }
    Window next(standardIni(), true, false);
    ASSERT_TRUE(next.open("wafer.raw", tenPoints()));
    EXPECT_FALSE(saveAs(next, "next", true));
    EXPECT_TRUE(std::filesystem::exists(next.dir / "next.recipe.json"));
    EXPECT_TRUE(saveAs(next, "on", std::nullopt, false));
}

TEST(ExportTable, WritesTheBatchToolsTableOfTheModeShown) {
    Window w;
    const std::string raw = w.write("wafer.raw", tenPoints());
    ASSERT_TRUE(w.frame().openRawFile(raw));
    editProfile(w);
    saveAs(w, "wafer", true);
    const std::string recipe = (w.dir / "wafer.recipe.json").string();

    struct Case {
        PlotMode mode;
        const char* typed;     // as typed in the dialog
        const char* written;   // the file written
    };
    const Case cases[] = {
        {PlotMode::LogNPoints, "profile", "profile.csv"},
        {PlotMode::VmIm, "vm.table.csv", "vm.table.csv"},
        {PlotMode::IEtch, "etch.txt", "etch.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plotModeInfo(c.mode).optionName);
        ASSERT_TRUE(w.frame().runCommand(modeCommand(c.mode)));
        EXPECT_EQ(w.withDialog<QFileDialog>(cmd::ExportTable,
                                            [&](QFileDialog& d) {
                                                EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
                                                // Proposed under the open file's name.
                                                EXPECT_EQ(QFileInfo(d.selectedFiles().value(0)).fileName(),
                                                          QStringLiteral("wafer.table.csv"));
                                                d.selectFile(QString::fromStdString((w.dir / c.typed).string()));
                                                static_cast<QDialog&>(d).accept();
                                                return d.result();
                                            }),
                  1);
        EXPECT_TRUE(w.sink.messages.empty());
        const std::string table = slurp(w.dir / c.written);
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table, batch(w, "--recipe " + recipe + " -f table -m " + plotModeInfo(c.mode).optionName + " " + raw));
    }
}
