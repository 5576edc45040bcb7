// The command table at work in the real window: which items the menus offer in each
// state of the program, the accelerators, the plot-mode marks and the bar buttons.

#include <cstdint>
#include <limits>
#include <set>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "AppTestSupport.h"
#include "app/AppText.h"
#include "app/CFunctionBar.h"
#include "app/CGraphWnd.h"
#include "app/CRegionBar.h"
#include "app/Commands.h"
#include "app/EditHistory.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// The four program states the menu table covers. The enumerators must stay in the same order as
// the columns of Row::enabled, because the test loop casts 0 to 3 straight to State.
enum class State { NoFile, Version3, Version4, MaterialRefused };

// Brings a fresh Window into state s. NoFile does nothing, the two version states require the open
// to succeed, and MaterialRefused requires it to fail. An ASSERT inside a void helper only returns
// from the helper, so a failed open here still lets the calling test go on and report every later
// mismatch.
void enter(Window& w, State s) {
    switch (s) {
    case State::NoFile: break;
    case State::Version3: ASSERT_TRUE(w.open("v3.raw", v3File(v3Header()))); break;
    case State::Version4: ASSERT_TRUE(w.open("v4.raw", v4File())); break;
    case State::MaterialRefused: ASSERT_FALSE(w.open("xyz.raw", v3File(v3Header("XyZ 0")))); break;
    }
}

} // namespace

// Each command is checked twice per state: once through enabledInMenu, which re-evaluates the item
// as showing a menu would, and once through the frame's own rule isCommandEnabled. The menu item
// and the rule that runCommand consults therefore cannot drift apart.
TEST(Commands, MenusOfferWhatTheStateAllows) {
    // Columns: no file, a version-3 file, a version-4 file, a file whose material is
    // missing from the INI (the stream is closed again and the regions emptied).
    struct Row {
        int id;
        // Indexed by the State value, so enabled[2] is the expected answer with a version-4 file
        // open.
        bool enabled[4];
    };
    // Reading a row across: RSeries is true only in column 2, so the R-series mode is offered only
    // while a version-4 file is open.
    const Row rows[] = {
        {cmd::FileOpen, {true, true, true, true}},
        {cmd::SaveAs, {false, true, true, false}},
        {cmd::ExportTable, {false, true, true, false}},
        {cmd::Information, {false, true, true, false}},
        {cmd::PageSetup, {true, true, true, true}},
        {cmd::PrintGraph, {true, true, true, true}},
        {cmd::ExportGraph, {true, true, true, true}},
        {cmd::AddReference, {true, true, true, true}},
        {cmd::ShowReferences, {false, false, false, false}},  // until a reference is added
        {cmd::RemoveReferences, {false, false, false, false}},
        {cmd::DeleteComments, {true, true, true, true}},
        {cmd::CopyToClipboard, {true, true, true, true}},
        {cmd::SetScale, {true, true, true, true}},
        {cmd::AutoScale, {false, true, true, false}},
        {cmd::Gridlines, {true, true, true, true}},
        {modeCommand(PlotMode::LogNPoints), {true, true, true, true}},
        {modeCommand(PlotMode::FlatBand), {true, true, true, true}},
        {modeCommand(PlotMode::RSeries), {false, false, true, false}},
        {cmd::Reprocess, {false, true, true, false}},
        {cmd::Reset, {false, true, true, false}},
        {cmd::Global, {false, true, true, false}},
        {cmd::ProfileSummary, {false, true, true, false}},
        {cmd::RegionsPanel, {true, true, true, true}},  // an empty table before a file
        {cmd::ProposeRegions, {false, true, true, false}},
        {cmd::Version, {true, true, true, true}},
        {cmd::Instructions, {true, true, true, true}},
    };
    // A new Window for every state, so an opened or refused file from one column cannot leak into
    // the next.
    for (int s = 0; s < 4; ++s) {
        Window w;
        enter(w, static_cast<State>(s));
        for (const Row& row : rows) {
            // The state is printed as its number, 0 to 3 in State order.
            EXPECT_EQ(w.enabledInMenu(row.id), row.enabled[s]) << "command " << row.id << " in state " << s;
            EXPECT_EQ(w.frame().isCommandEnabled(row.id), row.enabled[s]) << "command " << row.id;
        }
    }
}

TEST(Commands, ItemsAreReEvaluatedWhenAMenuIsShown) {
    Window w;
    // With no file open, Reset starts out disabled in the menu.
    ASSERT_FALSE(w.enabledInMenu(cmd::Reset));
    ASSERT_TRUE(w.open("v3.raw", v3File(v3Header())));
    // Nothing has shown a menu since the file opened: the item still holds the old state.
    EXPECT_FALSE(w.frame().commandAction(cmd::Reset)->isEnabled());
    // Asking through the menu re-runs the rule, and only then does the item turn on.
    EXPECT_TRUE(w.enabledInMenu(cmd::Reset));
}

// runCommand returns false when the enabled rule refuses the command, and the command then has no
// effect.
TEST(Commands, DisabledCommandsAreIgnoredWhenRun) {
    Window w;
    // What an accelerator does before its command: ask the rule, and drop the command.
    EXPECT_FALSE(w.frame().runCommand(cmd::Reset));
    EXPECT_FALSE(w.frame().runCommand(cmd::AutoScale));
    ASSERT_TRUE(w.open("v3.raw", v3File(v3Header())));
    // RSeries needs a version-4 file, so on this version-3 file the mode stays at LogNPoints, the
    // mode an open leaves.
    EXPECT_FALSE(w.frame().runCommand(modeCommand(PlotMode::RSeries)));
    EXPECT_EQ(w.frame().graph().view().plotMode, PlotMode::LogNPoints);
    // IEtch is accepted for a version-3 file, so the same call switches the mode and returns true.
    EXPECT_TRUE(w.frame().runCommand(modeCommand(PlotMode::IEtch)));
    EXPECT_EQ(w.frame().graph().view().plotMode, PlotMode::IEtch);
}

// Lookups by id would be ambiguous with a repeated id. set::insert reports false in .second for an
// id already seen, and the message names it.
TEST(Commands, EveryCommandHasAnIdOfItsOwn) {
    std::set<int> ids;
    for (const Command& c : commandTable()) EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " used twice";
}

TEST(Commands, MenuTextsCarryTheirMnemonics) {
    Window w;
    // '&' marks the mnemonic letter and the text after the tab is the accelerator shown at the
    // right. Items such as Export Graph or Vm + Im deliberately have neither.
    const std::pair<int, const char*> texts[] = {
        {cmd::FileOpen, "&Open...\tCtrl+O"}, {cmd::SaveAs, "Save &As...\tCtrl+S"},   {cmd::Information, "&Information\ti"},
        {cmd::PageSetup, "Page &Setup..."}, {cmd::PrintGraph, "Print &Graph"}, {cmd::ExportGraph, "Export Graph..."},
        {cmd::ExportTable, "Export &Table..."},
        {cmd::AddReference, "Add &Reference Profile..."}, {cmd::ShowReferences, "Show References"},
        {modeCommand(PlotMode::VmIm), "Vm + Im"},
        {modeCommand(PlotMode::FlatBand), "Flat Band Pot."},            {cmd::PointStyle, "Point..."},  {cmd::Global, "Global"},
        {cmd::FitToData, "Fit to Data\tCtrl+F"}, {cmd::Reprocess, "Reprocess\tF5"},
    };
    // Compares the text of the live QAction, so the table text reached the menu unchanged.
    for (const auto& [id, text] : texts) EXPECT_EQ(w.frame().commandAction(id)->text().toStdString(), text);
    // Read straight from the command table through findCommand, not through a frame action.
    EXPECT_STREQ(findCommand(cmd::PointHide)->text, "Hide\tDel");  // the graph's popup menu
}

TEST(Commands, ModeItemsCarryTheRadioMarkAndResetReturnsToLogN) {
    Window w;
    ASSERT_TRUE(w.open("v3.raw", v3File(v3Header())));
    CGraphWnd& graph = w.frame().graph();
    // choose goes through the menu, as a user picking the item would.
    ASSERT_TRUE(w.choose(modeCommand(PlotMode::VmIm)));
    EXPECT_EQ(graph.view().plotMode, PlotMode::VmIm);
    // Vm+Im puts the measured current on a right-hand axis. Reset below clears it to nullptr and
    // returns the left axis to concentration.
    EXPECT_EQ(graph.view().rightAxis, &graph.view().measCurrentAxis);
    EXPECT_TRUE(w.frame().commandAction(modeCommand(PlotMode::VmIm))->isChecked());
    // The mode items act as a radio group: checking one clears the previous mark.
    EXPECT_FALSE(w.frame().commandAction(modeCommand(PlotMode::LogNPoints))->isChecked());
    // The mode's values were read from the records: Vm of every point.
    EXPECT_FLOAT_EQ(w.session().data.points[2].plotValue2, -0.5f);

    ASSERT_TRUE(w.choose(cmd::Reset));
    EXPECT_EQ(graph.view().plotMode, PlotMode::LogNPoints);
    EXPECT_EQ(graph.view().rightAxis, nullptr);
    EXPECT_EQ(graph.view().leftAxis, &graph.view().concentrationAxis);
    EXPECT_TRUE(w.frame().commandAction(modeCommand(PlotMode::LogNPoints))->isChecked());
    EXPECT_FALSE(w.frame().commandAction(modeCommand(PlotMode::VmIm))->isChecked());
}

TEST(Commands, OpeningAnotherFileLeavesTheModeForLogNPoints) {
    Window w;
    ASSERT_TRUE(w.open("a.raw", v3File(v3Header())));
    ASSERT_TRUE(w.choose(modeCommand(PlotMode::LogNRegions)));
    // The LogN regions mode also turns the region display on. The second open must clear that flag
    // as well as the mode.
    EXPECT_TRUE(w.frame().graph().view().showRegions);
    ASSERT_TRUE(w.open("b.raw", v3File(v3Header())));
    EXPECT_EQ(w.frame().graph().view().plotMode, PlotMode::LogNPoints);
    EXPECT_FALSE(w.frame().graph().view().showRegions);
    // The radio mark follows the mode back to LogNPoints without any menu being shown.
    EXPECT_TRUE(w.frame().commandAction(modeCommand(PlotMode::LogNPoints))->isChecked());
}

TEST(Commands, FunctionButtonsSelectTheMouseFunction) {
    Window w;
    CFunctionBar& bar = w.frame().functionBar();
    EXPECT_EQ(bar.checkedFunction(), MouseFunction::NoFunction);
    EXPECT_EQ(w.frame().graph().mouseFunction(), MouseFunction::NoFunction);
    // Ends on NoFunction, so clicking its button must also take a selected function back off.
    for (MouseFunction f : {MouseFunction::ZoomScale, MouseFunction::EnterComment, MouseFunction::MarkPoint,
                            MouseFunction::DrawLine, MouseFunction::NoFunction}) {
        // A real mouse click on the button; the graph's mode and the bar's checked button must
        // agree after each one.
        QTest::mouseClick(bar.functionButton(f), Qt::LeftButton);
        EXPECT_EQ(w.frame().graph().mouseFunction(), f);
        EXPECT_EQ(bar.checkedFunction(), f);
    }
    // Indexed by the numeric MouseFunction value, so this order (NoFunction, Zoom, Draw Line, Mark
    // Point, Enter Comment) is the enum order, unlike the click order above.
    const char* tips[] = {"No Function", "Zoom Scale", "Draw Line", "Mark Point", "Enter Comment"};
    for (int k = 0; k < kMouseFunctionCount; ++k) {
        QAbstractButton* b = bar.functionButton(static_cast<MouseFunction>(k));
        EXPECT_EQ(b->toolTip().toStdString(), tips[k]);
        EXPECT_FALSE(b->icon().isNull());
    }
}

TEST(FunctionBar, PointReadoutHoldsTheLargestPointNumber) {
    Window w;
    w.frame().resize(1024, 700);
    w.frame().show();
    CFunctionBar& bar = w.frame().functionBar();
    // The largest case, INT32_MAX, has ten digits, the widest number the readout can be given.
    for (int point : {100000, 1000000, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(point);
        bar.setPointReadout(point);
        // Lets the label lay out with the new text before its size is measured.
        QApplication::processEvents();
        QLabel* label = bar.pointReadout();
        const int text = label->fontMetrics().horizontalAdvance(label->text());
        // The text's pixel width in the label's own font must be strictly below the content width,
        // so no digit is clipped.
        EXPECT_LT(text, label->contentsRect().width());  // with room to spare on both sides
    }
}

// Fixture with a version-3 file split into two regions, shown and active with the graph focused.
// Key clicks then reach the graph as real accelerators would.
class Accelerators : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.open("v3.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
        // Two regions: points 0-2 and 3-4.
        Region second = w.session().state.regions[0];
        second.wettedArea = 0.3;
        // Region 0 now ends at point index 2, so the appended copy covers indices 3 and 4.
        w.session().state.regions[0].endPoint = 2;
        ASSERT_TRUE(w.session().state.regions.append(second));
        w.frame().show();
        QApplication::setActiveWindow(&w.frame());
        // The setup stops here if the window never becomes active, since the accelerator tests
        // would then test nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame()));
        w.frame().graph().setFocus();
    }
    void key(Qt::Key k) { QTest::keyClick(&w.frame().graph(), k); }
    // The readouts are 1-based: currentPoint 3 reads "4", and region 1 reads "2".
    QString pointText() { return w.frame().functionBar().pointReadout()->text(); }
    QString regionText() { return w.frame().functionBar().regionReadout()->text(); }

    Window w;
};

TEST_F(Accelerators, F9SwitchesGridlines) {
    EXPECT_FALSE(w.frame().graph().view().gridlines);
    key(Qt::Key_F9);
    EXPECT_TRUE(w.frame().graph().view().gridlines);
    // Switching gridlines also schedules a repaint of the graph.
    EXPECT_TRUE(w.frame().graph().repaintPending());
    key(Qt::Key_F9);
    EXPECT_FALSE(w.frame().graph().view().gridlines);
}

TEST_F(Accelerators, CtrlFFitsTheAxesOfTheMode) {
    // I-etch starts at 0 to 5 mA/cm2; the file's etch currents are far below that.
    ASSERT_TRUE(w.frame().runCommand(modeCommand(PlotMode::IEtch)));
    const LinearAxis& axis = w.frame().graph().view().etchCurrentAxis;
    const double before = axis.max;
    // Ctrl+F is the Fit to Data accelerator.
    QTest::keyClick(&w.frame().graph(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_NE(axis.max, before);
    // Starting from extreme bounds, so the first point sets both lo and hi.
    double lo = 1e300, hi = -1e300;
    const DataSet& data = w.session().data;
    for (int i = 0; i < data.pointCount; ++i) {
        lo = std::min(lo, double(data.points[i].plotValue1));
        hi = std::max(hi, double(data.points[i].plotValue1));
    }
    // Strict: the fitted axis leaves a margin below and above the data.
    EXPECT_LT(axis.min, lo);
    EXPECT_GT(axis.max, hi);
}

TEST_F(Accelerators, ArrowsStepThePointAndTheRegionFollows) {
    AppState& st = w.session().state;
    // An open makes the last of the five points, index 4, current.
    ASSERT_EQ(st.currentPoint, 4);
    ASSERT_EQ(st.currentRegion, 0);  // Reset made region 0 current before the split
    // Right at the last point is a no-op rather than a wrap or an error.
    key(Qt::Key_Right);              // already the last point
    EXPECT_EQ(st.currentPoint, 4);

    // The values typed into the bar belong to the region that is left.
    key(Qt::Key_Left);
    EXPECT_EQ(st.currentPoint, 3);
    EXPECT_EQ(pointText(), "4");
    // Index 3 lies past region 0's end at 2, so the current region follows to index 1.
    EXPECT_EQ(st.currentRegion, 1);
    EXPECT_EQ(regionText(), "2");
    // The bar shows the new region's wetted area with four decimals.
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0.3000");

    // Only typed, not applied. Stepping into region 0 commits it to regions[1] before the bar
    // loads region 0's value.
    w.frame().regionBar().wettedArea()->setText("0.25");
    key(Qt::Key_Left);
    EXPECT_EQ(st.currentPoint, 2);
    EXPECT_EQ(st.currentRegion, 0);
    EXPECT_EQ(regionText(), "1");
    EXPECT_DOUBLE_EQ(st.regions[1].wettedArea, 0.25);
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0.2000");

    // Five steps from index 2 overshoot; the point stops at 0 instead of going negative.
    for (int i = 0; i < 5; ++i) key(Qt::Key_Left);
    EXPECT_EQ(st.currentPoint, 0);
    EXPECT_EQ(pointText(), "1");
    // Stopping at either end raises no message.
    EXPECT_TRUE(w.sink.messages.empty());
}

TEST_F(Accelerators, ArrowsInAnEditFieldMoveTheCaretNotThePoint) {
    QLineEdit* field = w.frame().regionBar().wettedArea();
    field->setFocus();
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Left);
    // The caret moves from 3 to 2 while the current point stays at index 4.
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(w.session().state.currentPoint, 4);
}

TEST_F(Accelerators, DeleteHidesTheCurrentPointAsAnUndoStep) {
    AppState& st = w.session().state;
    key(Qt::Key_Left);
    ASSERT_EQ(st.currentPoint, 3);
    key(Qt::Key_Delete);
    EXPECT_TRUE(isHidden(w.session().data.points[3]));
    // Five points with one hidden leaves four visible.
    EXPECT_EQ(w.session().data.visibleCount, 4);
    // The undo label uses the 1-based number, so index 3 reads "Point 4".
    EXPECT_EQ(w.frame().history().stack().undoText(), "Hide Point 4");
    // Only the current point was hidden, not the one after it.
    EXPECT_FALSE(isHidden(w.session().data.points[4]));
}

TEST_F(Accelerators, DeleteInAnEditFieldDeletesACharacterNotThePoint) {
    QLineEdit* field = w.frame().regionBar().wettedArea();
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete);
    // Delete at caret 0 removed the leading "0" of "0.2000".
    EXPECT_EQ(field->text(), ".2000");
    // The field had the focus, so no point was hidden.
    EXPECT_EQ(w.session().data.visibleCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(isHidden(w.session().data.points[i])) << i;
}

TEST_F(Accelerators, F5ReprocessesWithTheBarsValuesAndKeepsHiddenPoints) {
    // The current point after the open is index 4.
    key(Qt::Key_Delete);  // point 5, the current one
    const float before = w.session().data.points[0].depth;
    // Not committed by typing alone; F5 reads the bar's value before reprocessing.
    w.frame().regionBar().wettedArea()->setText("0.25");  // the current region is the first
    key(Qt::Key_F5);
    EXPECT_DOUBLE_EQ(w.session().state.regions[0].wettedArea, 0.25);
    // The new wetted area changes the computed depths.
    EXPECT_NE(w.session().data.points[0].depth, before);
    // The hidden flag survives the recomputation.
    EXPECT_TRUE(isHidden(w.session().data.points[4]));
    // The reprocess is recorded as one undo step named "Reprocess".
    EXPECT_EQ(w.frame().history().stack().undoText(), "Reprocess");
}

TEST_F(Accelerators, CtrlOOpensAndCtrlSSavesThroughTheirFileDialogs) {
    const struct {
        Qt::Key key;
        const char* title;
    } cases[] = {{Qt::Key_O, "Open"}, {Qt::Key_S, "Save As"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QStringList titles;
        // Each modal dialog is caught here, its title recorded and the dialog rejected, so no file
        // is opened or written.
        w.onDialog = [&](QDialog& d) {
            titles << d.windowTitle();
            return int(QDialog::Rejected);
        };
        QTest::keyClick(&w.frame().graph(), c.key, Qt::ControlModifier);
        // Exactly one dialog per key, with the expected title.
        EXPECT_EQ(titles, QStringList{QString::fromLatin1(c.title)});
    }
}

TEST(FunctionBar, PointValuesText) {
    const auto point = [](float depth, float n) {
        ProfilePoint p;
        p.depth = depth;
        p.concentration = n;
        return p;
    };
    ProfilePoint hidden = point(0.5f, 1e17f);
    // Hidden regardless of its values, so the text must come from the hidden mark alone.
    hidePoint(hidden);
    // Depth with three decimals, "\xB5m", two spaces, then N with three significant digits. For
    // example -1.0234e17 keeps its sign as "-1.02e17", 9.996e16 rounds up to "1.00e17", and zero
    // prints as a bare "0".
    const struct {
        const char* what;
        ProfilePoint p;
        const char* text;
    } cases[] = {
        {"n-type", point(0.5123f, -1.0234e17f), "0.512 \xB5m  -1.02e17"},
        {"p-type, deep", point(12.3456f, 3e15f), "12.346 \xB5m  3.00e15"},
        {"rounds up a decade", point(1, 9.996e16f), "1.000 \xB5m  1.00e17"},
        {"below one", point(0, 4.5e-3f), "0.000 \xB5m  4.50e-3"},
        {"zero", point(0.25f, 0), "0.250 \xB5m  0"},
        {"not finite", point(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()),
         "inf \xB5m  nan"},
        {"hidden", hidden, "hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pointValuesText(&c.p), c.text);
    }
    // A null point gives an empty string rather than a crash.
    EXPECT_EQ(pointValuesText(nullptr), "");
}

TEST_F(Accelerators, TheBarShowsTheCurrentPointsDepthAndN) {
    const auto values = [&] { return w.frame().functionBar().pointValuesReadout()->text(); };
    // Passes the byte string through displayText, the conversion the label's text gets, so the
    // readout can be compared directly.
    const auto expected = [&](int k) { return displayText(pointValuesText(&w.session().data.points[k])); };
    EXPECT_EQ(values(), expected(4));  // after the open
    // The micro sign must arrive as U+00B5, not as a stray byte.
    EXPECT_TRUE(values().contains(QStringLiteral(" \u00B5m  "))) << values().toStdString();
    key(Qt::Key_Left);
    EXPECT_EQ(values(), expected(3));
    EXPECT_NE(values(), expected(4));
    // A Reprocess moves the point, not the current point: the readout follows.
    w.frame().regionBar().wettedArea()->setText("0.25");
    const QString before = values();
    key(Qt::Key_F5);
    // The same index after F5, but with recomputed values, so the text differs from before.
    EXPECT_EQ(values(), expected(3));
    EXPECT_NE(values(), before);
    key(Qt::Key_Delete);
    EXPECT_EQ(values(), QStringLiteral("hidden"));
}

TEST(GraphCommands, RegionStartsShowAsGreyLinesOnTheScreen) {
    Window w;
    ASSERT_TRUE(w.open("v3.raw", v3File(v3Header())));
    CGraphWnd& graph = w.frame().graph();
    graph.resize(600, 400);
    // Drawing the picture lays the plot out, which plotRect needs.
    graph.picture();  // lays the plot out
    const Rect plot = graph.view().plotRect();
    ASSERT_GT(plot.bottom - plot.top, 100);
    const auto greyInColumn = [&](int x) {
        int n = 0;
        // Counts exact (192,192,192) pixels strictly inside the plot's top and bottom.
        for (int y = plot.top + 1; y < plot.bottom; ++y) n += graph.picture().pixelColor(x, y) == QColor(192, 192, 192);
        return n;
    };
    const int x = w.session().data.points[2].screenX;
    // With one region there is no boundary line at point 2.
    EXPECT_EQ(greyInColumn(x), 0);

    Region second = w.session().state.regions[0];
    // Region 0 now ends at point 1, so the second region starts at point 2 and its line stands at
    // that point's x.
    w.session().state.regions[0].endPoint = 1;
    ASSERT_TRUE(w.session().state.regions.append(second));
    w.frame().runCommand(cmd::Redraw);
    // The split must not move the point sideways, or the column checked would be the wrong one.
    ASSERT_EQ(w.session().data.points[2].screenX, x);
    // Down the whole plot but where the number and the markers stand over it.
    EXPECT_GT(greyInColumn(x), (plot.bottom - plot.top) * 3 / 4);
    // Two pixels to the right there is no grey, so the line is a single pixel wide.
    EXPECT_EQ(greyInColumn(x + 2), 0);  // one pixel wide on the screen
}

TEST(GraphCommands, RedrawGridlinesAndCommentsRepaintTheWholeGraph) {
    Window w;
    ASSERT_TRUE(w.open("v3.raw", v3File(v3Header())));
    CGraphWnd& graph = w.frame().graph();
    graph.resize(600, 400);
    const QImage before = graph.picture().copy();
    // After the open the picture is current and no repaint waits.
    ASSERT_FALSE(graph.repaintPending());

    w.frame().runCommand(cmd::Redraw);
    EXPECT_TRUE(graph.repaintPending());
    // Redraw only schedules a repaint; nothing in the content changed, so the image is the same.
    EXPECT_EQ(graph.picture(), before);

    w.frame().runCommand(cmd::Gridlines);
    const QImage withGrid = graph.picture().copy();
    // Across the middle of the plot the grey gridlines cross; before, nothing grey.
    const Rect plot = graph.view().plotRect();
    auto greyPixels = [&](const QImage& image) {
        int n = 0;
        const int y = (plot.top + plot.bottom) / 2;
        for (int x = plot.left + 1; x < plot.right; ++x) n += image.pixelColor(x, y) == QColor(192, 192, 192);
        return n;
    };
    EXPECT_EQ(greyPixels(before), 0);
    // More than two grey crossings along the middle row once gridlines are on.
    EXPECT_GT(greyPixels(withGrid), 2);

    graph.view().comments.emplace_back(0.5, 1e17, "note");
    w.frame().runCommand(cmd::DeleteComments);
    EXPECT_TRUE(graph.view().comments.empty());
    // Deleting comments clears the list and schedules a repaint.
    EXPECT_TRUE(graph.repaintPending());
}

TEST(GraphCommands, CopyToClipboardTakesTheWindowsPicture) {
    Window w;
    CGraphWnd& graph = w.frame().graph();
    graph.resize(320, 240);
    // No file is open; the empty graph's picture is still what gets copied.
    w.frame().runCommand(cmd::CopyToClipboard);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(320, 240));
    // Both are converted to RGB32, so a difference in pixel format alone does not fail the
    // comparison.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), graph.picture().convertToFormat(QImage::Format_RGB32));
}
