// What the window remembers between runs: recent files, the folder the file dialogs
// start in, and its own size and place, all in the user's settings (a folder of the
// tests' own here) and never in Halvenor.ini.

#include <QCheckBox>
#include <QFileDialog>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Commands.h"
#include "data/Recipe.h"
#include "processing/RecipeApply.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

std::string goodFile() { return v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15")); }

std::vector<QAction*> shownRecentFiles(CMainFrame& frame) {
    std::vector<QAction*> shown;
    for (int k = 1; k <= 9; ++k)
        if (auto* a = frame.findChild<QAction*>(QStringLiteral("recentFile%1").arg(k)); a && a->isVisible())
            shown.push_back(a);
    return shown;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The folder a command's file dialog starts in; the dialog is cancelled.
QString startFolderOf(Window& w, int command) {
    QString folder;
    w.withDialog<QFileDialog>(command, [&](QFileDialog& d) {
        folder = d.directory().absolutePath();
        return int(QDialog::Rejected);
    });
    return folder;
}

} // namespace

TEST(DesktopSettings, RecentFilesKeepTheLastEightNewestFirstAcrossRuns) {
    std::vector<std::string> paths;
    std::string sub;
    {
        Window w;
        EXPECT_TRUE(shownRecentFiles(w.frame()).empty());
        std::filesystem::create_directories(w.dir / "a&b");
        sub = (w.dir / "a&b").string();
        for (int k = 1; k <= 9; ++k) {
            paths.push_back(w.write((k % 2 ? "a&b/" : "") + std::string("f") + std::to_string(k) + ".raw", goodFile()));
            ASSERT_TRUE(w.frame().openRawFile(paths.back()));
        }
        // Opened again, a file moves to the top instead of standing twice.
        ASSERT_TRUE(w.frame().openRawFile(paths[4]));
        const auto shown = shownRecentFiles(w.frame());
        ASSERT_EQ(shown.size(), 8u);
        EXPECT_EQ(shown[0]->text().toStdString(), "&1 f5.raw \u2014 " + std::string(w.dir / "a&&b"));
        EXPECT_EQ(shown[1]->text().toStdString(), "&2 f9.raw \u2014 " + std::string(w.dir / "a&&b"));
        EXPECT_EQ(shown[2]->text().toStdString(), "&3 f8.raw \u2014 " + w.dir.string());
        // f1 fell off the end.
        EXPECT_EQ(shown[7]->text().toStdString(), "&8 f2.raw \u2014 " + w.dir.string());
        // A file that could not be opened is not a recent file.
        EXPECT_FALSE(w.frame().openRawFile(w.write("broken.raw", "not a raw file")));
        EXPECT_EQ(w.frame().recentFiles().size(), 8);
        EXPECT_FALSE(w.frame().recentFiles().contains(QString::fromStdString((w.dir / "broken.raw").string())));
    }

    // The next run has the list; one gone in between is dropped when chosen, with the
    // open error said, and the others stay.
    Window next(standardIni(), true, false);
    std::filesystem::remove(paths[8]);
    auto shown = shownRecentFiles(next.frame());
    ASSERT_EQ(shown.size(), 8u);
    shown[1]->trigger();
    EXPECT_EQ(next.sink.messages.size(), 1u);
    EXPECT_EQ(next.frame().windowTitle(), "Reprocessing [empty]");
    shown = shownRecentFiles(next.frame());
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[1]->text().toStdString(), "&2 f8.raw \u2014 " + std::string(std::filesystem::path(paths[7]).parent_path()));
    shown[1]->trigger();
    EXPECT_EQ(next.frame().windowTitle(), "Reprocessing [f8.raw]");
    EXPECT_EQ(next.frame().recentFiles().first().toStdString(), paths[7]);
}

TEST(DesktopSettings, FileDialogsStartInTheFolderUsedLastAlsoInTheNextRun) {
    std::string folder;
    {
        Window w;
        ASSERT_TRUE(w.open("open.raw", goodFile()));
        // A first run starts in the folder the program started in.
        EXPECT_EQ(startFolderOf(w, cmd::FileOpen).toStdString(), w.dir.string());
        std::filesystem::create_directories(w.dir / "recipes");
        folder = (w.dir / "recipes").string();
        w.withDialog<QFileDialog>(cmd::SaveRecipe, [&](QFileDialog& d) {
            d.selectFile(QString::fromStdString(folder + "/r1.json"));
            static_cast<QDialog&>(d).accept();
            return d.result();
        });
        ASSERT_TRUE(std::filesystem::exists(folder + "/r1.json"));
        for (int command : {cmd::FileOpen, cmd::SaveAs, cmd::ExportGraph, cmd::ExportTable, cmd::SaveRecipe, cmd::ApplyRecipe, cmd::AddReference}) {
            SCOPED_TRACE(command);
            EXPECT_EQ(startFolderOf(w, command).toStdString(), folder);
        }
        // Save As still proposes the name of the open file.
        w.withDialog<QFileDialog>(cmd::SaveAs, [&](QFileDialog& d) {
            EXPECT_EQ(d.selectedFiles().value(0).toStdString(), folder + "/open.raw");
            return int(QDialog::Rejected);
        });
    }
    Window next(standardIni(), true, false);
    for (int command : {cmd::FileOpen, cmd::AddReference}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(startFolderOf(next, command).toStdString(), folder);
    }
    // A folder that is gone by then gives way to the start folder.
    std::filesystem::remove_all(folder);
    Window third(standardIni(), true, false);
    EXPECT_EQ(startFolderOf(third, cmd::FileOpen).toStdString(), third.dir.string());
}

TEST(DesktopSettings, WindowSizeAndPlaceComeBackAndHalvenorIniIsNeverWritten) {
    std::string ini;
    std::filesystem::path iniPath;
    {
        Window w;
        iniPath = w.dir / "Halvenor.ini";
        ini = readAll(iniPath);
        ASSERT_TRUE(w.open("x.raw", goodFile()));
        w.frame().resize(900, 610);
        w.frame().move(37, 45);
        w.frame().show();
        w.frame().close();
        EXPECT_EQ(readAll(iniPath), ini);
    }
    const auto settingsFile = tempDir() / "user-settings" / "Tarvonel" / "Tarvonel.conf";
    EXPECT_TRUE(std::filesystem::exists(settingsFile));
    EXPECT_NE(readAll(settingsFile).find("geometry"), std::string::npos);

    Window next(standardIni(), true, false);
    EXPECT_EQ(next.frame().size(), QSize(900, 610));
    // A first run has the default size.
    Window fresh;
    EXPECT_EQ(fresh.frame().size(), QSize(1100, 760));
}

TEST(DesktopSettings, SaveRecipeKeepsRegionEndsAsDepthsWhenAskedAndRemembersTheChoice) {
    // Saves a recipe of two regions split after point 3, ticking the box or not, and
    // gives the document and whether the box came ticked.
    auto save = [](Window& w, const std::string& name, bool tick, bool& cameTicked) {
        w.withDialog<QFileDialog>(cmd::SaveRecipe, [&](QFileDialog& d) {
            auto* box = d.findChild<QCheckBox*>(QStringLiteral("endsAsDepths"));
            EXPECT_NE(box, nullptr);
            if (!box) return int(QDialog::Rejected);
            cameTicked = box->isChecked();
            box->setChecked(tick);
            d.selectFile(QString::fromStdString((w.dir / name).string()));
            static_cast<QDialog&>(d).accept();
            return d.result();
        });
        return readAll(w.dir / name);
    };
    auto split = [](Window& w) {
        ProfileSession& s = w.session();
        std::vector<Region> regions(2, s.state.regions[0]);
        regions[0].endPoint = 2;
        setRegions(s, regions);
        ASSERT_TRUE(s.recomputeProfile());
    };
    {
        Window w;
        ASSERT_TRUE(w.open("wafer.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 8)));
        split(w);
        bool ticked = true;
        const std::string byPoint = save(w, "points.json", false, ticked);
        EXPECT_FALSE(ticked);  // off on a first run
        EXPECT_NE(byPoint.find("\"end\": 3,"), std::string::npos) << byPoint;
        EXPECT_EQ(byPoint.find("endDepth"), std::string::npos);

        const float depth = w.session().data.points[2].depth;
        const std::string byDepth = save(w, "depths.json", true, ticked);
        Recipe read;
        std::string error;
        ASSERT_TRUE(parseRecipe(byDepth, read, error)) << error;
        ASSERT_EQ(read.regions.size(), 2u);
        ASSERT_TRUE(read.regions[0].endDepth);
        EXPECT_EQ(*read.regions[0].endDepth, depth);
        EXPECT_EQ(byDepth.find("\"end\": 3,"), std::string::npos);
        // Writing as depths left the profile as it was.
        EXPECT_EQ(w.session().data.points[2].depth, depth);
        EXPECT_EQ(w.session().state.regions[0].endPoint, 2);
    }
    Window next(standardIni(), true, false);
    ASSERT_TRUE(next.open("wafer.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 8)));
    split(next);
    bool ticked = false;
    save(next, "again.json", true, ticked);
    EXPECT_TRUE(ticked);
}
