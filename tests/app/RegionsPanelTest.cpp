// The Regions panel in the real window: its rows follow every change of the region
// table and the profile, a cell edits its region by the region bar's rules as one undo
// step, and choosing a row makes that region current.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cstring>

#include "GraphWindowSupport.h"
#include "app/CRegionBar.h"
#include "app/CRegionsPanel.h"
#include "app/Commands.h"
#include "app/EditHistory.h"
#include "data/NumberFormat.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

std::string twelvePoints() { return v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 12); }

// Columns of the panel, by their heads.
int column(const char* head) {
    const auto columns = regionColumns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (std::strcmp(columns[c].head, head) == 0) return static_cast<int>(c);
    ADD_FAILURE() << "no column " << head;
    return 0;
}

class RegionsPanelTest : public ::testing::Test, protected ShownGraph {
protected:
    void SetUp() override {
        show();
        ASSERT_TRUE(w.choose(cmd::RegionsPanel));
        ASSERT_TRUE(open("twelve.raw", twelvePoints()));
    }

    CRegionsPanel& panel() { return w.frame().regionsPanel(); }
    RegionTableModel& model() { return panel().model(); }
    QModelIndex cell(int region, const char* head) { return model().index(region, column(head)); }

    // The rows as the panel shows them: points, materials, areas, model and EAC.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int r = 0; r < model().rowCount(); ++r) {
            std::string line;
            for (int c = 0; c < model().columnCount(); ++c) {
                if (c == column("Start (\u00B5m)") || c == column("End (\u00B5m)")) continue;
                const QModelIndex i = model().index(r, c);
                line += (c ? " " : "") + (regionColumns()[static_cast<std::size_t>(c)].checkBox
                                             ? std::string(i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x]" : "[ ]")
                                             : i.data().toString().toStdString());
            }
            out.push_back(line);
        }
        return out;
    }

    // The depth cells against the profile itself: a region ends at the depth of its
    // last visible point and the next one starts there; the first starts at 0.
    void expectDepthsOfProfile() {
        const DataSet& d = w.session().data;
        std::string previous = "0.000";
        for (int r = 0; r < model().rowCount(); ++r) {
            SCOPED_TRACE("region " + std::to_string(r + 1));
            EXPECT_EQ(cell(r, "Start (\u00B5m)").data().toString().toStdString(), previous);
            const int last = cell(r, "Last").data().toInt() - 1;
            int k = last;
            while (k >= 0 && isHidden(d.points[k])) --k;
            if (k >= cell(r, "First").data().toInt() - 1) previous = formatFixed(d.points[k].depth, 3);
            EXPECT_EQ(cell(r, "End (\u00B5m)").data().toString().toStdString(), previous);
        }
    }

    // Three regions: points 1-4, 5-8 and 9-12, the middle one with AlAs and 0.25 cm²
    // (typed into the bar and stored as the current point leaves it). Region 1 is current.
    void threeRegions() {
        stepTo(8);
        popup("Insert New");
        stepTo(4);
        popup("Insert New");
        w.frame().regionBar().material1()->setCurrentIndex(1);  // AlAs
        w.frame().regionBar().wettedArea()->setText("0.25");
        stepTo(0);
        ASSERT_EQ(state().regions.count(), 3);
        ASSERT_STREQ(state().regions[1].material1, "AlAs");
    }
    std::string undoText() {
        w.enabledInMenu(cmd::Undo);
        return w.frame().commandAction(cmd::Undo)->text().toStdString();
    }
};

// The region table's bytes, to see that nothing at all changed.
std::string regionBytes(const AppState& s) {
    std::string bytes;
    for (const Region& r : s.regions) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return bytes;
}

} // namespace

TEST_F(RegionsPanelTest, RowsFollowEveryEditOfTheRegionsAndTheProfile) {
    const std::string whole = "1 12 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]";
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> rows;
    };
    const std::vector<Step> steps = {
        {"open", [] {}, {whole}},
        {"insert", [&] { stepTo(5); popup("Insert New"); },
         {"1 5 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "6 12 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]"}},
        {"change start", [&] { stepTo(8); popup("Change Start Point"); },
         {"1 8 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "9 12 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]"}},
        {"change end", [&] { stepTo(2); popup("Change End Point"); },
         {"1 3 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "4 12 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]"}},
        // The bar's value goes into region 2 at Reprocess, and the depths move with it.
        {"reprocess", [&] {
             stepTo(6);
             w.frame().regionBar().wettedArea()->setText("0.3");
             w.frame().runCommand(cmd::Reprocess);
         },
         {"1 3 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "4 12 GaAs 0.0 GaAs 0.3000 0.1500 Parallel [ ]"}},
        {"hide the last point of region 1", [&] { stepTo(2); w.frame().runCommand(cmd::PointHide); },
         {"1 3 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "4 12 GaAs 0.0 GaAs 0.3000 0.1500 Parallel [ ]"}},
        {"delete", [&] { stepTo(6); popup("Delete"); }, {"1 12 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]"}},
        {"undo", [&] { w.frame().runCommand(cmd::Undo); },
         {"1 3 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "4 12 GaAs 0.0 GaAs 0.3000 0.1500 Parallel [ ]"}},
        {"undo twice more", [&] { w.frame().runCommand(cmd::Undo); w.frame().runCommand(cmd::Undo); },
         {"1 3 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "4 12 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]"}},
        {"redo", [&] { w.frame().runCommand(cmd::Redo); },
         {"1 3 GaAs 0.0 GaAs 0.2000 0.1500 Parallel [ ]", "4 12 GaAs 0.0 GaAs 0.3000 0.1500 Parallel [ ]"}},
        {"reset", [&] { w.frame().runCommand(cmd::Reset); }, {whole}},
        {"another file", [&] { ASSERT_TRUE(open("nine.raw", v3File(v3Header("InP 0", 1, 1, "0.3 0.2"), 9))); },
         {"1 9 InP 0.0 InP 0.3000 0.2000 Series [x]"}},
    };
    std::vector<std::string> depthsBefore;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(rows(), step.rows);
        expectDepthsOfProfile();
        // The row of the current region is the one selected.
        const QModelIndexList selected = panel().table()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0].row(), state().currentRegion);
    }
}

TEST_F(RegionsPanelTest, ChoosingARowMakesItsRegionCurrentAndTheKeysMoveTheChoice) {
    threeRegions();
    ASSERT_EQ(state().currentRegion, 0);
    // Typed into the bar for region 1 and not yet stored: leaving the region stores it,
    // as a click on the graph would.
    w.frame().regionBar().illuminatedArea()->setText("0.12");
    QTableView* table = panel().table();
    table->setCurrentIndex(cell(1, "Material 1"));
    EXPECT_EQ(state().currentRegion, 1);
    EXPECT_EQ(state().currentPoint, 4);  // its first point
    EXPECT_EQ(w.frame().regionBar().material1()->currentText(), "AlAs");
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0.2500");
    EXPECT_EQ(bar().regionReadout()->text(), "2");
    EXPECT_EQ(bar().pointReadout()->text(), "5");
    EXPECT_DOUBLE_EQ(state().regions[0].illuminatedArea, 0.12);
    EXPECT_EQ(cell(0, "Illuminated (cm\u00B2)").data().toString(), "0.1200");
    EXPECT_EQ(view().highlightedPoint, 4);
    // Choosing the current region's row again leaves the point where it is.
    key(Qt::Key_Right);
    table->setCurrentIndex(cell(1, "Model"));
    EXPECT_EQ(state().currentPoint, 5);
    // Moving the current point into another region moves the panel's choice, by key
    // and by a click with Mark Point.
    stepTo(0);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
    tool(MouseFunction::MarkPoint);
    click(pointOnScreen(9));
    ASSERT_EQ(state().currentPoint, 9);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 2);
    // Choosing is no edit.
    EXPECT_EQ(undoText(), "&Undo Insert Region\tCtrl+Z");
}

TEST_F(RegionsPanelTest, CellsEditTheirRegionByTheBarsRulesAsOneUndoStep) {
    threeRegions();  // region 1 is current; the edits are on region 2
    const double gaAsPermittivity = state().regions[0].permittivity;
    struct Case {
        const char* head;
        QVariant value;
        const char* message;  // the bar's refusal, or null
        std::function<void(const Region&)> check;
    };
    const std::vector<Case> cases = {
        {"Wetted (cm\u00B2)", "0.3", nullptr, [](const Region& r) { EXPECT_DOUBLE_EQ(r.wettedArea, 0.3); }},
        {"Wetted (cm\u00B2)", "0.001", nullptr, [](const Region& r) { EXPECT_DOUBLE_EQ(r.wettedArea, 0.001); }},
        {"Wetted (cm\u00B2)", "0.0009", "Wetted Area", nullptr},
        {"Illuminated (cm\u00B2)", "abc", "Illuminated Area", nullptr},
        {"Illuminated (cm\u00B2)", "0.1", nullptr, [](const Region& r) { EXPECT_DOUBLE_EQ(r.illuminatedArea, 0.1); }},
        // Per cent in the panel, the fraction in the region; the constants are mixed anew.
        {"+ %", "30", nullptr,
         [&](const Region& r) {
             EXPECT_DOUBLE_EQ(r.composition, 0.3);
             EXPECT_STREQ(r.material2, "GaAs");
         }},
        {"Material 1", "GaAs", nullptr,
         [&](const Region& r) {
             EXPECT_STREQ(r.material1, "GaAs");
             EXPECT_NEAR(r.permittivity, gaAsPermittivity, 1e-12);
         }},
        {"Material 2", "AlAs", nullptr,
         [&](const Region& r) {
             EXPECT_STREQ(r.material2, "AlAs");
             EXPECT_NEAR(r.permittivity, 0.7 * 12.9 + 0.3 * 10.1, 1e-9);
         }},
        {"Model", "3-Term", nullptr, [](const Region& r) { EXPECT_EQ(r.model, ThreeTerm); }},
        {"EAC", Qt::Checked, nullptr, [](const Region& r) { EXPECT_TRUE(r.eac); }},
    };
    int steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " = " + c.value.toString().toStdString());
        const std::string before = regionBytes(state());
        const QString shownBefore = cell(1, c.head).data().toString();
        w.sink.messages.clear();
        const int role = regionColumns()[static_cast<std::size_t>(column(c.head))].checkBox ? Qt::CheckStateRole : Qt::EditRole;
        const bool taken = model().setData(cell(1, c.head), c.value, role);
        if (c.message) {
            EXPECT_FALSE(taken);
            ASSERT_EQ(w.sink.messages.size(), 1u);
            EXPECT_EQ(w.sink.messages[0].caption, "Bad Parameter in Toolbar:");
            EXPECT_EQ(w.sink.messages[0].text, c.message);
            EXPECT_EQ(regionBytes(state()), before);
            EXPECT_EQ(cell(1, c.head).data().toString(), shownBefore);
            EXPECT_EQ(w.frame().history().stack().count(), 2 + steps);
        } else {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(w.sink.messages.empty());
            c.check(state().regions[1]);
            EXPECT_EQ(undoText(), "&Undo Edit Region 2\tCtrl+Z");
            EXPECT_EQ(w.frame().history().stack().count(), 2 + ++steps);
            // The other regions and the current one's bar are untouched.
            EXPECT_EQ(std::memcmp(&state().regions[0], before.data(), sizeof(Region)), 0);
            EXPECT_EQ(w.frame().regionBar().material1()->currentText(), "GaAs");
        }
    }
    // Each step undoes on its own, back to the region as the bar left it.
    EXPECT_EQ(rows()[1], "5 8 GaAs 30.0 AlAs 0.0010 0.1000 3-Term [x]");
    w.frame().runCommand(cmd::Undo);
    EXPECT_EQ(rows()[1], "5 8 GaAs 30.0 AlAs 0.0010 0.1000 3-Term [ ]");
    for (int k = 1; k < steps; ++k) w.frame().runCommand(cmd::Undo);
    EXPECT_EQ(rows()[1], "5 8 AlAs 0.0 GaAs 0.2500 0.1500 Parallel [ ]");
    // Cells the bar does not edit take nothing.
    for (const char* head : {"First", "Last", "Start (\u00B5m)"}) {
        SCOPED_TRACE(head);
        EXPECT_FALSE(model().flags(cell(1, head)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model().setData(cell(1, head), "3", Qt::EditRole));
    }
}

TEST_F(RegionsPanelTest, AnEndDepthTypedIntoTheCellEndsTheRegionThereAsOneUndoStep) {
    threeRegions();
    const DataSet& d = w.session().data;
    const std::string before = regionBytes(state());
    // A depth between points 6 and 7: region 1 then ends at point 6, whatever its
    // point end was, and region 2 (AlAs) starts at point 7.
    const double between = (d.points[5].depth + d.points[6].depth) / 2;
    ASSERT_TRUE(model().flags(cell(0, "End (\u00B5m)")) & Qt::ItemIsEditable);
    ASSERT_TRUE(model().setData(cell(0, "End (\u00B5m)"), QString::number(between, 'g', 9), Qt::EditRole));
    EXPECT_EQ(state().regions[0].endPoint, 5);
    EXPECT_EQ(cell(0, "Last").data().toInt(), 6);
    EXPECT_EQ(cell(1, "First").data().toInt(), 7);
    expectDepthsOfProfile();
    EXPECT_EQ(undoText(), "&Undo End Region 1 at " + QString::number(between).toStdString() + " \u00B5m\tCtrl+Z");

    // Refused: the last region, a negative depth, text that is no number.
    for (const auto& [region, typed] : std::vector<std::pair<int, QString>>{{2, "1.0"}, {0, "-0.5"}, {0, "deep"}}) {
        SCOPED_TRACE(typed.toStdString());
        const std::string now = regionBytes(state());
        EXPECT_FALSE(model().setData(cell(region, "End (\u00B5m)"), typed, Qt::EditRole));
        EXPECT_EQ(regionBytes(state()), now);
    }
    w.frame().runCommand(cmd::Undo);
    EXPECT_EQ(regionBytes(state()), before);
    expectDepthsOfProfile();
}

TEST_F(RegionsPanelTest, AnEditOfTheCurrentRegionStoresTheBarWithWhatIsTypedThere) {
    threeRegions();
    stepTo(5);
    ASSERT_EQ(state().currentRegion, 1);
    w.frame().regionBar().illuminatedArea()->setText("0.12");
    ASSERT_TRUE(model().setData(cell(1, "Model"), "Series", Qt::EditRole));
    EXPECT_EQ(state().regions[1].model, Series);
    EXPECT_DOUBLE_EQ(state().regions[1].illuminatedArea, 0.12);
    EXPECT_TRUE(w.frame().regionBar().modelButton(Series)->isChecked());
    EXPECT_EQ(w.frame().regionBar().illuminatedArea()->text(), "0.1200");
    // A refused value typed into the bar refuses the panel's edit too, with its message;
    // the bar keeps what was typed.
    w.frame().regionBar().wettedArea()->setText("0");
    w.sink.messages.clear();
    EXPECT_FALSE(model().setData(cell(1, "Model"), "Parallel", Qt::EditRole));
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].text, "Wetted Area");
    EXPECT_EQ(state().regions[1].model, Series);
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0");
}

TEST_F(RegionsPanelTest, TheCellEditorsCommitThroughTheSameEdit) {
    threeRegions();
    QTableView* table = panel().table();
    // A typed area, committed with Return.
    table->setCurrentIndex(cell(0, "Wetted (cm\u00B2)"));
    table->edit(cell(0, "Wetted (cm\u00B2)"));
    auto* line = table->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "0.2000");
    line->setText("0.35");
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits from the event loop
    EXPECT_DOUBLE_EQ(state().regions[0].wettedArea, 0.35);
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0.3500");
    // A material chosen from the list is taken at once.
    table->edit(cell(0, "Material 2"));
    auto* list = table->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "GaAs");
    list->setCurrentIndex(list->findText("InP"));
    emit list->activated(list->currentIndex());
    EXPECT_STREQ(state().regions[0].material2, "InP");
    EXPECT_EQ(undoText(), "&Undo Edit Region 1\tCtrl+Z");
    // Delete and the arrow keys stay in the table: no point is hidden or stepped.
    table->setFocus();
    const std::int32_t point = state().currentPoint;
    QTest::keyClick(table, Qt::Key_Delete);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(state().currentPoint, point);
    EXPECT_EQ(w.session().data.visibleCount, 12);
}

TEST(RegionsPanel, ShownOrHiddenFromTheDataMenuAndSoInTheNextRun) {
    {
        Window w;
        CRegionsPanel& panel = w.frame().regionsPanel();
        // Hidden on a first run, below the graph when shown.
        EXPECT_TRUE(panel.isHidden());
        EXPECT_FALSE(w.frame().commandAction(cmd::RegionsPanel)->isChecked());
        ASSERT_TRUE(w.choose(cmd::RegionsPanel));
        EXPECT_FALSE(panel.isHidden());
        EXPECT_TRUE(w.frame().commandAction(cmd::RegionsPanel)->isChecked());
        EXPECT_EQ(w.frame().dockWidgetArea(&panel), Qt::BottomDockWidgetArea);
        // Before any file the table is empty; the file's region appears as it opens.
        EXPECT_EQ(panel.model().rowCount(), 0);
        ASSERT_TRUE(w.open("a.raw", twelvePoints()));
        EXPECT_EQ(panel.model().rowCount(), 1);
    }
    {
        Window next(standardIni(), true, false);
        CRegionsPanel& panel = next.frame().regionsPanel();
        EXPECT_FALSE(panel.isHidden());
        EXPECT_TRUE(next.frame().commandAction(cmd::RegionsPanel)->isChecked());
        // The dock's own close button hides it as the menu does.
        next.frame().show();
        panel.close();
        EXPECT_TRUE(panel.isHidden());
        EXPECT_FALSE(next.frame().commandAction(cmd::RegionsPanel)->isChecked());
    }
    Window third(standardIni(), true, false);
    EXPECT_TRUE(third.frame().regionsPanel().isHidden());
}

// The window with the panel shown at a large and at the smallest size: the table shows
// its head and rows, and the graph keeps room to work in. The pictures are kept for a
// look (regions-panel-WxH.png in the tests' folder).
TEST(RegionsPanel, FitsTheWindowFromLargeToTheSmallestSize) {
    for (const QSize size : {QSize(1600, 1000), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        ShownGraph g;
        g.show();
        g.w.frame().resize(size);
        ASSERT_TRUE(g.w.choose(cmd::RegionsPanel));
        ASSERT_TRUE(g.open("twelve.raw", twelvePoints()));
        // Three regions, the middle one of other materials.
        for (int k = 0; k < 4; ++k) g.key(Qt::Key_Left);
        g.rightClick("Insert New");
        for (int k = 0; k < 4; ++k) g.key(Qt::Key_Left);
        g.rightClick("Insert New");
        g.w.frame().regionsPanel().model().setData(g.w.frame().regionsPanel().model().index(1, column("Material 2")),
                                                   "AlAs", Qt::EditRole);
        g.w.frame().regionsPanel().model().setData(g.w.frame().regionsPanel().model().index(1, column("+ %")), "30",
                                                   Qt::EditRole);
        QApplication::processEvents();
        QTableView* table = g.w.frame().regionsPanel().table();
        EXPECT_GE(table->viewport()->height(), 2 * table->verticalHeader()->defaultSectionSize()) << "two rows at least";
        EXPECT_GE(g.graph().height(), 150);
        const auto path = tempDir() / ("regions-panel-" + std::to_string(size.width()) + "x" +
                                       std::to_string(size.height()) + ".png");
        EXPECT_TRUE(g.w.frame().grab().save(QString::fromStdString(path.string())));
    }
}
