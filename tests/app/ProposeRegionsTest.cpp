// Data > Propose Regions in the real window: the proposals listed and drawn while the
// dialog is open, nothing changed before they are accepted, and the accepted ones
// splitting their regions, parameters carried over, as one step of the edit history.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "AppTestSupport.h"
#include "app/AppText.h"
#include "app/CFunctionBar.h"
#include "app/CGraphWnd.h"
#include "app/CProposeDlg.h"
#include "app/Commands.h"
#include "app/EditHistory.h"
#include "data/NumberFormat.h"
#include "graph/GraphView.h"
#include "rawsim/RawWriter.h"
#include "rawsim/Simulator.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// A p cap on an n layer on an n+ substrate: a junction near point 29 and a step of
// more than ten near point 67.
std::string layeredFile(const std::filesystem::path& dir) {
    rawsim::SimParameters p;
    p.material = {"GaAs", "GaAs", 0};
    p.layers = {{0.5, 4e17, {}}, {0.6, -1.5e17, {}}, {1.0, -2e18, {}}};
    p.points = 121;
    p.depthStep = 0.015;
    rawsim::Simulator sim(p);
    EXPECT_EQ(sim.validate(), "");
    const std::string path = (dir / "layers.raw").string();
    std::string error;
    EXPECT_TRUE(rawsim::writeRawFile(path, sim.parameters(), sim.run(), error)) << error;
    return path;
}

class ProposeRegions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.frame().openRawFile(layeredFile(w.dir)));
        graph().resize(700, 450);
        graph().picture();
    }

    CGraphWnd& graph() { return w.frame().graph(); }
    AppState& state() { return w.session().state; }

    std::vector<std::int32_t> ends() const {
        std::vector<std::int32_t> out;
        for (const Region& r : const_cast<Window&>(w).session().state.regions) out.push_back(r.endPoint);
        return out;
    }

    // Pixels of the proposal colour in one column of the plot.
    int proposalPixelsIn(int x) {
        const Rect plot = graph().view().plotRect();
        const QImage& picture = graph().picture();
        const QColor colour(redOf(kProposalColor), greenOf(kProposalColor), blueOf(kProposalColor));
        int n = 0;
        for (int y = plot.top + 1; y < plot.bottom; ++y) n += picture.pixelColor(x, y) == colour;
        return n;
    }
    // ... in the columns of a line at x, two pixels wide on either side of it.
    int proposalPixelsNear(int x) { return proposalPixelsIn(x - 1) + proposalPixelsIn(x) + proposalPixelsIn(x + 1); }
    int proposalPixelsInPlot() {
        const Rect plot = graph().view().plotRect();
        int n = 0;
        for (int x = plot.left + 1; x < plot.right; ++x) n += proposalPixelsIn(x);
        return n;
    }
    int xOfDepth(double depth) {
        return graph().view().depthAxis.valueToPixel(depth) + graph().view().plotRect().left;
    }

    Window w;
};

TEST_F(ProposeRegions, TheDialogListsAndDrawsTheProposalsAndCancelChangesNothing) {
    ASSERT_TRUE(w.enabledInMenu(cmd::ProposeRegions));
    EXPECT_EQ(proposalPixelsInPlot(), 0);
    const std::vector<std::int32_t> before = ends();
    const int plotHeight = graph().view().plotRect().height();

    const int seen = w.withDialog<CProposeDlg>(cmd::ProposeRegions, [&](CProposeDlg& d) {
        QTableWidget* table = d.table();
        EXPECT_EQ(table->rowCount(), 2);
        if (table->rowCount() != 2) return int(QDialog::Rejected);
        EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("junction"));
        EXPECT_TRUE(table->item(1, 2)->text().startsWith(QStringLiteral("step \u00D7"))) << table->item(1, 2)->text().toStdString();
        const RegionProposal junction = d.proposals()[0], step = d.proposals()[1];
        EXPECT_EQ(table->item(0, 0)->text(), QString::number(junction.lastPoint + 1));
        EXPECT_EQ(table->item(1, 1)->text(), displayText(formatFixed(step.depth, 3)));

        // Both drawn, dashed, where the new regions would begin; nothing else changed.
        const DataSet& data = w.session().data;
        const int xJunction = xOfDepth(data.points[junction.nextPoint].depth);
        const int xStep = xOfDepth(data.points[step.nextPoint].depth);
        EXPECT_GT(proposalPixelsNear(xJunction), plotHeight / 2);
        EXPECT_GT(proposalPixelsNear(xStep), plotHeight / 2);
        EXPECT_EQ(proposalPixelsInPlot(), proposalPixelsNear(xJunction) + proposalPixelsNear(xStep));
        EXPECT_EQ(ends(), before);

        // An unchecked proposal leaves the graph; the other stays.
        table->item(0, 0)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(proposalPixelsNear(xJunction), 0);
        EXPECT_GT(proposalPixelsNear(xStep), plotHeight / 2);
        EXPECT_EQ(d.checkedProposals().size(), 1u);
        table->item(1, 0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(d.acceptButton()->isEnabled());  // nothing to accept
        EXPECT_EQ(proposalPixelsInPlot(), 0);
        table->item(1, 0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(d.acceptButton()->isEnabled());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(ends(), before);
    EXPECT_TRUE(graph().view().proposedBoundaries.empty());
    EXPECT_EQ(proposalPixelsInPlot(), 0);
    EXPECT_FALSE(w.frame().history().stack().canUndo());
}

TEST_F(ProposeRegions, TheFactorFieldLooksAgain) {
    w.withDialog<CProposeDlg>(cmd::ProposeRegions, [&](CProposeDlg& d) {
        EXPECT_EQ(d.factorField()->value(), 3.0);
        d.factorField()->setValue(50);
        d.proposeButton()->click();
        // A step of about thirteen is no step at a factor of 50; the junction stays.
        EXPECT_EQ(d.table()->rowCount(), 1);
        EXPECT_EQ(graph().view().proposedBoundaries.size(), 1u);
        // Enter in the field, or the focus leaving it, looks again only for a new factor:
        // the rows the user unchecked stay unchecked.
        d.factorField()->setValue(3);
        emit d.factorField()->editingFinished();
        EXPECT_EQ(d.table()->rowCount(), 2);
        d.table()->item(1, 0)->setCheckState(Qt::Unchecked);
        emit d.factorField()->editingFinished();
        EXPECT_EQ(d.table()->item(1, 0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(d.checkedProposals().size(), 1u);
        return int(QDialog::Rejected);
    });
}

TEST_F(ProposeRegions, AcceptingSplitsWithTheParametersOfEachRegionAsOneUndoStep) {
    // Two regions, 1-50 and 51-121, of different wetted areas; the second is current.
    Region second = state().regions[0];
    second.wettedArea = 0.2;
    state().regions[0].endPoint = 49;
    ASSERT_TRUE(state().regions.append(second));
    state().currentRegion = 1;
    w.frame().loadRegion(state().regions[1]);
    w.frame().history().clear();
    const std::vector<std::int32_t> before = ends();

    std::vector<RegionProposal> offered;
    w.withDialog<CProposeDlg>(cmd::ProposeRegions, [&](CProposeDlg& d) {
        offered = d.proposals();
        EXPECT_EQ(ends(), before);
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(offered.size(), 2u);
    ASSERT_LT(offered[0].lastPoint, 49);
    ASSERT_GT(offered[1].lastPoint, 49);
    const std::vector<std::int32_t> split{offered[0].lastPoint, 49, offered[1].lastPoint, 120};
    EXPECT_EQ(ends(), split);
    const double wetted[] = {0.1, 0.1, 0.2, 0.2};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(state().regions[k].wettedArea, wetted[k]) << k;
    // The current point, the last, lies in the last piece now.
    EXPECT_EQ(state().currentRegion, 3);
    EXPECT_EQ(w.frame().functionBar().regionReadout()->text(), QStringLiteral("4"));
    EXPECT_TRUE(graph().view().proposedBoundaries.empty());
    EXPECT_EQ(proposalPixelsInPlot(), 0);

    // One step, undone and redone whole.
    QUndoStack& stack = w.frame().history().stack();
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Proposed Regions"));
    ASSERT_TRUE(w.choose(cmd::Undo));
    EXPECT_EQ(ends(), before);
    EXPECT_EQ(state().regions[1].wettedArea, 0.2);
    EXPECT_EQ(state().currentRegion, 1);
    ASSERT_TRUE(w.choose(cmd::Redo));
    EXPECT_EQ(ends(), split);

    // Proposed again, the boundaries that exist now are not offered twice.
    int rows = -1;
    w.withDialog<CProposeDlg>(cmd::ProposeRegions, [&](CProposeDlg& d) {
        rows = d.table()->rowCount();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(stack.count(), 1);
}

} // namespace
