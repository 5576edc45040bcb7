// Undo and redo in the real window, and recipes saved and applied through the File
// menu. Every kind of edit is made as the user makes it, undone and redone; the
// session (profile, regions, current region and point, bar, axes, comments) must come
// back bit for bit each time.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

#include "GraphWindowSupport.h"
#include "app/CCommentDlg.h"
#include "app/CGlobalParamsDlg.h"
#include "app/CRegionBar.h"
#include "app/CSetScaleDlg.h"
#include "app/Commands.h"
#include "batch/JsonWriter.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

std::string twelvePoints() { return v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 12); }

// A second file with the same header, other measurements and fewer points.
std::string ninePoints() {
    std::string bytes = v3Header("GaAs 0", 0, 0, "0.2 0.15");
    constexpr double w = 2 * 3.141592653589793 * 3000;
    for (int i = 0; i < 9; ++i) {
        V23Record r;
        r.etchCharge = 800000u * static_cast<std::uint32_t>(i + 1);
        r.omega = static_cast<float>(w);
        r.admittance = {1e-6, static_cast<double>(static_cast<float>(w)) * 1.3e-9 * (1 + 0.07 * i)};
        r.admittanceSlope = {0, static_cast<double>(static_cast<float>(w)) * -1.5e-10};
        bytes += recordBytes(r);
    }
    return bytes;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

int accept(QFileDialog& d) {
    static_cast<QDialog&>(d).accept();
    return d.result();
}

class EditHistoryTest : public ::testing::Test, protected ShownGraph {
protected:
    void SetUp() override {
        show();
        ASSERT_TRUE(open("twelve.raw", twelvePoints()));
    }

    // Everything an undo must return: the profile as the batch tool writes it, and
    // what the window holds beside it.
    std::string session() {
        std::ostringstream out;
        writeProfileJson(out, w.session());
        const AppState& s = state();
        out << "current " << s.currentRegion << " " << s.currentPoint << " force " << s.forceDepth << " "
            << s.forcedDepth << " resistance " << s.electrolyteResistance << " visible "
            << w.session().data.visibleCount << " description " << w.session().rawFile.header.description << "\n";
        // The bar's values as a store would read them: "0.3" typed and "0.3000" loaded
        // are the same value.
        const RegionBarModel bar = w.frame().regionBar().model();
        out << "bar " << bar.selection1 << " " << bar.selection2 << " " << leadingNumber(bar.compositionText, 9) << " "
            << leadingNumber(bar.wettedText, 9) << " " << leadingNumber(bar.illuminatedText, 9) << " "
            << bar.eacChecked << " " << bar.modelChecked << "\n";
        out << "readouts " << this->bar().regionReadout()->text().toStdString() << " "
            << this->bar().pointReadout()->text().toStdString() << "\n";
        const GraphView& v = view();
        out << "axes " << v.depthAxis.min << " " << v.depthAxis.max << " " << v.concentrationAxis.minExponent << " "
            << v.concentrationAxis.maxExponent << "\n";
        for (const GraphComment& c : v.comments) out << "comment " << c.text << " " << c.x << " " << c.y << "\n";
        out << "table " << w.session().regionTableText;
        return out.str();
    }

    // The Edit menu's item as it shows when the menu opens.
    std::string itemText(int id) {
        w.enabledInMenu(id);
        return w.frame().commandAction(id)->text().toStdString();
    }
    std::string undoText() { return itemText(cmd::Undo); }
    std::string redoText() { return itemText(cmd::Redo); }


    // Saves the session as a recipe through File > Save Recipe.
    std::string saveRecipe(const std::string& name) {
        const std::string path = (w.dir / name).string();
        EXPECT_EQ(w.withDialog<QFileDialog>(cmd::SaveRecipe,
                                            [&](QFileDialog& d) {
                                                EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
                                                d.selectFile(QString::fromStdString(path));
                                                return accept(d);
                                            }),
                  1);
        return path;
    }
    void applyRecipe(const std::string& path) {
        EXPECT_EQ(w.withDialog<QFileDialog>(cmd::ApplyRecipe,
                                            [&](QFileDialog& d) {
                                                d.selectFile(QString::fromStdString(path));
                                                return accept(d);
                                            }),
                  1);
    }
};

} // namespace

TEST_F(EditHistoryTest, EveryKindOfEditIsUndoneAndRedoneBitForBit) {
    const std::string recipe = w.write("steps.json", R"({"format":"tarvonel-recipe","version":1,"regions":[
        {"end":6,"model":"series","eac":true,"mat1":"AlAs","mat2":"GaAs","x":0.1,"wet":0.25,"ill":0.2},
        {"end":12,"model":"parallel","eac":false,"mat1":"GaAs","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15}],
        "forcedDepth":null,"hidden":[2],"comments":[{"text":"from recipe","x":0.1,"y":16.5}]})");
    const QPoint corner(plot().left + 60, plot().top + 50);
    // Moving the current point is no step: each edit's point is reached first.
    struct Step {
        const char* undoText;
        int point;  // -1: where it is
        std::function<void()> edit;
    };
    const std::vector<Step> steps = {
        {"Insert Region", 5, [&] { popup("Insert New"); }},
        {"Change Region Start", 8, [&] { popup("Change Start Point"); }},
        {"Change Region End", 3, [&] { popup("Change End Point"); }},
        {"Reprocess", -1,
         [&] {
             w.frame().regionBar().wettedArea()->setText("0.3");
             w.frame().runCommand(cmd::Reprocess);
         }},
        {"Hide Point 7", 6, [&] { popup("Hide"); }},
        {"Global Parameters", -1,
         [&] {
             w.withDialog<CGlobalParamsDlg>(cmd::Global, [](CGlobalParamsDlg& d) {
                 d.forceTo()->setChecked(true);
                 d.forcedDepth()->setText("2.5");
                 d.resistance()->setText("40");
                 d.accept();
                 return d.result();
             });
         }},
        // The recompute shows point 7 again; undoing it must hide it once more.
        {"Reprocess", -1, [&] { w.frame().runCommand(cmd::Reprocess); }},
        {"Zoom", -1,
         [&] {
             tool(MouseFunction::ZoomScale);
             drag(corner, corner + QPoint(80, 60));
         }},
        {"Set Scale", -1,
         [&] {
             w.withDialog<CSetScaleDlg>(cmd::SetScale, [](CSetScaleDlg& d) {
                 d.upperEdit()->setText("18");
                 d.lowerEdit()->setText("13");
                 d.depthEdit()->setText("5");
                 d.accept();
                 return d.result();
             });
         }},
        {"Auto Scale", -1, [&] { w.frame().runCommand(cmd::AutoScale); }},
        {"Add Comment", -1,
         [&] {
             tool(MouseFunction::EnterComment);
             w.onDialog = [](QDialog& d) {
                 auto* box = qobject_cast<CCommentDlg*>(&d);
                 if (!box) return int(QDialog::Rejected);
                 box->edit()->setText("cap");
                 box->accept();
                 return box->result();
             };
             click(corner);
             w.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
         }},
        {"Delete Comments", -1, [&] { w.frame().runCommand(cmd::DeleteComments); }},
        {"Delete Region", 8, [&] { popup("Delete"); }},
        {"Apply Recipe", -1, [&] { applyRecipe(recipe); }},
    };

    EXPECT_EQ(undoText(), "&Undo\tCtrl+Z");
    EXPECT_FALSE(w.enabledInMenu(cmd::Undo));
    std::vector<std::string> befores, afters;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.undoText);
        if (step.point >= 0) stepTo(step.point);
        const std::string before = session();
        step.edit();
        graph().picture();
        const std::string after = session();
        ASSERT_NE(after, before);
        EXPECT_EQ(undoText(), std::string("&Undo ") + step.undoText + "\tCtrl+Z");
        ASSERT_TRUE(w.choose(cmd::Undo));
        EXPECT_EQ(session(), before);
        EXPECT_EQ(redoText(), std::string("&Redo ") + step.undoText + "\tCtrl+Y");
        ASSERT_TRUE(w.choose(cmd::Redo));
        EXPECT_EQ(session(), after);
        befores.push_back(before);
        afters.push_back(after);
    }
    EXPECT_TRUE(w.sink.messages.empty());
    // All the way back with the keys, and forward again with both redo keys. Each
    // step returns to where its edit was made, the current point included.
    for (std::size_t k = steps.size(); k-- > 0;) {
        QTest::keyClick(&graph(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(session(), befores[k]) << "after undoing " << steps[k].undoText;
    }
    EXPECT_FALSE(w.enabledInMenu(cmd::Undo));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        QTest::keyClick(&graph(), k % 2 ? Qt::Key_Y : Qt::Key_Z,
                        k % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(session(), afters[k]) << "after redoing " << steps[k].undoText;
    }
    EXPECT_EQ(session(), afters.back());
}

TEST_F(EditHistoryTest, WhatChangesNothingIsNoStepAndAnotherFileStartsAfresh) {
    // Arrow keys, a mode change and an Auto Scale on a fitted graph edit nothing.
    key(Qt::Key_Left);
    w.frame().runCommand(modeCommand(PlotMode::LogNRegions));
    w.frame().runCommand(cmd::AutoScale);
    EXPECT_FALSE(w.enabledInMenu(cmd::Undo));

    stepTo(4);
    popup("Insert New");
    EXPECT_TRUE(w.enabledInMenu(cmd::Undo));
    // A file that cannot be opened leaves the open one, and its history, as they were.
    EXPECT_FALSE(w.frame().openRawFile((w.dir / "missing.raw").string()));
    EXPECT_EQ(undoText(), "&Undo Insert Region\tCtrl+Z");
    ASSERT_TRUE(open("nine.raw", ninePoints()));
    EXPECT_FALSE(w.enabledInMenu(cmd::Undo));
    EXPECT_FALSE(w.enabledInMenu(cmd::Redo));
    EXPECT_EQ(undoText(), "&Undo\tCtrl+Z");

    // A refused header changes nothing either: the open file stays, with its history.
    stepTo(4);
    popup("Insert New");
    EXPECT_FALSE(open("bad.raw", "not a profiler file at all"));
    EXPECT_TRUE(w.enabledInMenu(cmd::Undo));
    EXPECT_EQ(undoText(), "&Undo Insert Region\tCtrl+Z");
}

TEST_F(EditHistoryTest, RecipeRoundTripThroughTheWindowAndTheBatchTool) {
    // Edits on the first file, saved as a recipe.
    stepTo(4);
    popup("Insert New");
    w.frame().regionBar().material1()->setCurrentIndex(1);  // AlAs
    w.frame().regionBar().wettedArea()->setText("0.22");
    w.frame().runCommand(cmd::Reprocess);
    stepTo(7);
    popup("Hide");
    const std::string recipe = saveRecipe("window");
    ASSERT_EQ(recipe.substr(recipe.size() - 6), "window");
    const std::string saved = slurp(recipe + ".json");
    ASSERT_NE(saved.find("\"hidden\": [\n    8\n  ]"), std::string::npos) << saved;

    // The recipe on the second file, in the window and in the batch tool.
    const std::string nine = w.write("nine.raw", ninePoints());
    ASSERT_TRUE(w.frame().openRawFile(nine));
    applyRecipe(recipe + ".json");
    EXPECT_TRUE(w.sink.messages.empty());
    std::ostringstream window;
    writeProfileJson(window, w.session());
    const std::string again = saveRecipe("again.json");

    auto batch = [&](const std::string& format) {
        const std::string out = (w.dir / ("batch." + format)).string();
        const std::string cmd = std::string(TARVONEL_BATCH_EXE) + " --ini " + (w.dir / "Halvenor.ini").string() +
                                " --recipe " + recipe + ".json -f " + format + " -o " + out + " " + nine;
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        return slurp(out);
    };
    EXPECT_EQ(batch("json"), window.str());
    EXPECT_EQ(batch("recipe"), slurp(again));
}

TEST_F(EditHistoryTest, ARecipeTheWindowCannotUseChangesNothing) {
    stepTo(4);
    popup("Insert New");
    const std::string before = session();
    struct Case {
        const char* what;
        std::string text;
        const char* caption;
        std::string message;
    };
    const std::string region = R"({"end":12,"model":"series","eac":false,"mat1":"GaN","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15})";
    const Case cases[] = {
        {"material missing from the INI", R"({"format":"tarvonel-recipe","version":1,"regions":[)" + region + "]}",
         "Database Error", "GaN is not in list, \nEdit Halvenor.ini"},
        {"newer version", R"({"format":"tarvonel-recipe","version":7,"regions":[]})", "Recipe Error",
         ": version: 7 is newer than this program reads (1)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        w.sink.messages.clear();
        const std::string path = w.write("bad.json", k.text);
        applyRecipe(path);
        ASSERT_EQ(w.sink.messages.size(), 1u);
        EXPECT_EQ(w.sink.messages[0].caption, k.caption);
        const std::string& text = w.sink.messages[0].text;
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), k.message.size())), k.message);
        EXPECT_EQ(session(), before);
        EXPECT_EQ(undoText(), "&Undo Insert Region\tCtrl+Z");  // no step for it
    }
}

TEST_F(EditHistoryTest, UndoingHidePointShowsThePointWithoutARecompute) {
    stepTo(6);
    const std::string before = session();
    popup("Hide");
    const std::string after = session();
    ASSERT_NE(after, before);
    // With the records out of reach a recompute would fail and say so.
    w.session().rawFile.close();
    ASSERT_TRUE(w.choose(cmd::Undo));
    EXPECT_EQ(session(), before);
    ASSERT_TRUE(w.choose(cmd::Redo));
    EXPECT_EQ(session(), after);
    EXPECT_TRUE(w.sink.messages.empty());
}
