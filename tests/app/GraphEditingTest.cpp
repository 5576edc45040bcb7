// Point and region editing in the real window: Mark Point clicks, the right-button
// popup with its grayed items, and each of its commands. The graph's own tests hold
// the full rules; here each command is shown to reach them from the mouse.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdlib>

#include "GraphWindowSupport.h"
#include "app/CInfoDlg.h"
#include "app/CRegionBar.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

class GraphEditing : public ::testing::Test, protected ShownGraph {
protected:
    void SetUp() override { show(); }

    // A file of count points, split into regions ending at ends; region k has a wetted
    // area of 0.2 + 0.1 k. The last point is current, in the last region.
    void openWithRegions(int count, std::vector<std::int32_t> ends) {
        ASSERT_TRUE(open("v3.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), count)));
        RegionTable& regions = state().regions;
        const Region first = regions[0];
        for (std::size_t k = 1; k < ends.size(); ++k) {
            Region r = first;
            r.wettedArea = 0.2 + 0.1 * double(k);
            ASSERT_TRUE(regions.append(r));
        }
        for (std::size_t k = 0; k < ends.size(); ++k) regions[static_cast<std::int32_t>(k)].endPoint = ends[k];
        ASSERT_EQ(regions[regions.count() - 1].endPoint, count - 1);
        // A step back and forth brings the current region to the current point.
        key(Qt::Key_Left);
        key(Qt::Key_Right);
        ASSERT_EQ(state().currentRegion, regions.count() - 1);
    }
    std::vector<std::int32_t> ends() {
        std::vector<std::int32_t> out;
        for (std::int32_t k = 0; k < state().regions.count(); ++k) out.push_back(state().regions[k].endPoint);
        return out;
    }
    std::string regionText() { return bar().regionReadout()->text().toStdString(); }
    std::string pointText() { return bar().pointReadout()->text().toStdString(); }
};

TEST_F(GraphEditing, MarkPointTakesAPointWithinTwoPixels) {
    openWithRegions(12, {5, 11});
    tool(MouseFunction::MarkPoint);
    const QPoint target = pointOnScreen(3);
    // No other point so near that a click beside the target could take it instead.
    for (int i = 0; i < 12; ++i) {
        const QPoint d = pointOnScreen(i) - target;
        if (i != 3) {
            ASSERT_TRUE(std::abs(d.x()) > 5 || std::abs(d.y()) > 5) << "point " << i;
        }
    }
    struct Case {
        QPoint offset;
        bool takes;
    };
    const Case cases[] = {{{2, 0}, true}, {{-2, 2}, true}, {{0, -2}, true}, {{3, 0}, false}, {{0, 3}, false}, {{-3, -3}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.offset.x() << "," << k.offset.y());
        click(pointOnScreen(8));
        ASSERT_EQ(state().currentPoint, 8);
        ASSERT_EQ(state().currentRegion, 1);
        const QImage before = graph().picture().copy();
        click(target + k.offset);
        EXPECT_EQ(state().currentPoint, k.takes ? 3 : 8);
        EXPECT_EQ(pointText(), k.takes ? "4" : "9");
        EXPECT_EQ(state().currentRegion, k.takes ? 0 : 1);  // the region follows
        EXPECT_EQ(regionText(), k.takes ? "1" : "2");
        // The highlight square moved onto the point, drawn straight into the picture.
        EXPECT_FALSE(graph().repaintPending());
        EXPECT_EQ(graph().picture().pixel(target + QPoint(5, 5)) != before.pixel(target + QPoint(5, 5)), k.takes);
    }
    EXPECT_EQ(graph().mouseFunction(), MouseFunction::MarkPoint);  // the tool stays
}

TEST_F(GraphEditing, PopupGraysWhatCannotBeDone) {
    using Items = std::map<std::string, bool>;
    const auto items = [](bool del, bool insert, bool start, bool end) {
        return Items{{"Hide", true},           {"Information", true},        {"Delete", del},
                     {"Insert New", insert},   {"Change Start Point", start}, {"Change End Point", end}};
    };
    openWithRegions(12, {5, 11});
    struct Case {
        int point;
        Items expected;
    };
    const Case cases[] = {
        {11, items(true, true, true, false)},   // last point of the last region
        {6, items(true, false, false, false)},  // first point of the second region
        {3, items(false, true, false, true)},   // inside the first region
        {0, items(false, false, false, true)},  // first point of the first region
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.point);
        stepTo(k.point);
        const Popup popup = rightClick();
        ASSERT_TRUE(popup.shown);
        EXPECT_EQ(popup.submenus, "Point;Region;");
        EXPECT_EQ(popup.enabled, k.expected);
    }
    // Nothing of the regions changed by looking.
    EXPECT_EQ(ends(), (std::vector<std::int32_t>{5, 11}));

    ASSERT_TRUE(w.choose(modeCommand(PlotMode::IEtch)));  // I-etch: the points have no markers to act on
    EXPECT_FALSE(rightClick().shown);
}

TEST(GraphEditingEmpty, NoPopupWithoutAFile) {
    ShownGraph g;
    g.show();
    EXPECT_FALSE(g.rightClick().shown);
}

TEST_F(GraphEditing, InsertNewSplitsTheRegionAtTheCurrentPoint) {
    // The split of 0-20 at point 10, repainted in both modes that show regions.
    for (const int mode : {modeCommand(PlotMode::LogNPoints), modeCommand(PlotMode::LogNRegions)}) {
        SCOPED_TRACE(mode);
        openWithRegions(21, {20});
        ASSERT_TRUE(w.choose(mode));
        graph().picture();
        stepTo(10);
        const Popup popup = rightClick("Insert New");
        ASSERT_TRUE(popup.enabled.at("Insert New"));
        EXPECT_EQ(ends(), (std::vector<std::int32_t>{9, 20}));
        const Region& a = state().regions[0];
        const Region& b = state().regions[1];
        EXPECT_EQ(a.wettedArea, b.wettedArea);
        EXPECT_EQ(a.illuminatedArea, b.illuminatedArea);
        EXPECT_EQ(a.model, b.model);
        EXPECT_STREQ(a.material1, b.material1);
        EXPECT_EQ(state().currentRegion, 1);
        EXPECT_EQ(regionText(), "2");
        EXPECT_TRUE(graph().repaintPending());
    }
}

TEST_F(GraphEditing, DeleteHandsThePointsToThePreviousRegion) {
    openWithRegions(30, {9, 19, 29});
    stepTo(15);
    ASSERT_EQ(state().currentRegion, 1);
    ASSERT_EQ(w.frame().regionBar().wettedArea()->text(), "0.3000");
    w.frame().regionBar().wettedArea()->setText("0.9");  // typed for the region about to go
    rightClick("Delete");
    EXPECT_EQ(ends(), (std::vector<std::int32_t>{19, 29}));
    EXPECT_DOUBLE_EQ(state().regions[0].wettedArea, 0.2);
    EXPECT_DOUBLE_EQ(state().regions[1].wettedArea, 0.4);
    EXPECT_EQ(state().currentRegion, 0);
    EXPECT_EQ(regionText(), "1");
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0.2000");
    EXPECT_TRUE(w.sink.messages.empty());
}

TEST_F(GraphEditing, ChangeStartAndEndMoveTheBoundaryToTheCurrentPoint) {
    openWithRegions(12, {5, 11});
    stepTo(8);
    rightClick("Change Start Point");
    EXPECT_EQ(ends(), (std::vector<std::int32_t>{7, 11}));
    stepTo(3);
    rightClick("Change End Point");
    EXPECT_EQ(ends(), (std::vector<std::int32_t>{3, 11}));
    EXPECT_EQ(state().currentRegion, 0);
    // A grayed item chosen anyway does nothing: the first region has no start to move.
    rightClick("Change Start Point");
    EXPECT_EQ(ends(), (std::vector<std::int32_t>{3, 11}));
}

TEST_F(GraphEditing, HidePaintsThePointOutOnce) {
    openWithRegions(12, {11});
    stepTo(4);
    const QPoint at = pointOnScreen(4);
    ASSERT_NE(graph().picture().pixel(at), qRgb(255, 255, 255));
    rightClick("Hide");
    EXPECT_FLOAT_EQ(w.session().data.points[4].depth, -1.0f);
    EXPECT_EQ(w.session().data.visibleCount, 11);
    EXPECT_FALSE(graph().repaintPending());
    EXPECT_EQ(graph().picture().pixel(at), qRgb(255, 255, 255));

    rightClick("Hide");
    EXPECT_EQ(w.session().data.visibleCount, 11);
    // A hidden point can no longer be picked.
    tool(MouseFunction::MarkPoint);
    click(pointOnScreen(8));
    click(at);
    EXPECT_EQ(state().currentPoint, 8);
}

TEST_F(GraphEditing, HidingLeavesNothingOfTheHighlightSquare) {
    // The square is larger than a small marker and reaches past a round one.
    const PointStyle styles[] = {{Circle, 5, rgb(0, 0, 128), rgb(128, 128, 255)}, {Square, 2, rgb(0, 0, 0), rgb(0, 0, 0)}};
    for (const PointStyle& style : styles) {
        SCOPED_TRACE(style.size);
        openWithRegions(5, {4});
        graph().view().nStyle = style;
        graph().view().pStyle = style;
        graph().invalidate();
        stepTo(2);
        const QPoint at = pointOnScreen(2);
        // Nothing but white near the point, away from the other points.
        const auto whiteAround = [&] {
            const QImage& image = graph().picture();
            int marked = 0;
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    const QPoint q = at + QPoint(dx, dy);
                    bool nearOther = false;
                    for (int i : {0, 1, 3, 4})
                        nearOther = nearOther || (pointOnScreen(i) - q).manhattanLength() < 14;
                    if (!nearOther && image.pixel(q) != qRgb(255, 255, 255)) ++marked;
                }
            return marked;
        };
        ASSERT_GT(whiteAround(), 0);
        rightClick("Hide");
        EXPECT_EQ(whiteAround(), 0);
        // Moving on must not bring the old square back onto the white.
        key(Qt::Key_Right);
        EXPECT_EQ(state().currentPoint, 3);
        EXPECT_EQ(whiteAround(), 0);
        key(Qt::Key_Right);
        EXPECT_EQ(whiteAround(), 0);
    }
}

TEST_F(GraphEditing, PointInformationShowsTheRecordOfTheCurrentPoint) {
    struct Case {
        std::string bytes;
        const char* vm;
        const char* freq;
        const char* last;
    };
    const Case cases[] = {
        {v3File(v3Header()), "Vm = -0.500 V", "Freq = 3000 Hz", "FBP = "},
        {v4File(), "Vm = +0.000 V", "Freq = 3183 Hz", "Rs = 40 ohms"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.last);
        ASSERT_TRUE(open("info.raw", k.bytes));
        key(Qt::Key_Left);
        const int point = state().currentPoint;
        QString caption, text;
        w.onDialog = [&](QDialog& d) {
            if (auto* box = qobject_cast<CInfoDlg*>(&d)) {
                caption = box->windowTitle();
                text = box->textBox()->toPlainText();
            }
            return int(QDialog::Accepted);
        };
        rightClick("Information");
        EXPECT_EQ(caption.toStdString(), "Point Information");
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 7) << text.toStdString();
        char depth[64];
        std::snprintf(depth, sizeof depth, "X = %.3f \u00B5m", double(w.session().data.points[point].depth));
        EXPECT_EQ(lines.front().toStdString(), depth);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("N = -")) && lines[1].endsWith(QStringLiteral(" /cm\u00B3")))
            << lines[1].toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(k.vm))) << text.toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(k.freq))) << text.toStdString();
        EXPECT_TRUE(lines.back().startsWith(QString::fromUtf8(k.last))) << text.toStdString();
    }
}

} // namespace

// A region boundary moved from the popup shows on the graph at once: the grey line of a
// region's start goes where the region now starts, without a Redraw.
TEST_F(GraphEditing, RegionEditsFromThePopupMoveTheBoundaryLineOnTheScreen) {
    openWithRegions(12, {11});
    const Rect plot = view().plotRect();
    const auto greyInColumn = [&](int point) {
        const int x = pointOnScreen(point).x();
        int n = 0;
        for (int y = plot.top + 1; y < plot.bottom; ++y) n += graph().picture().pixelColor(x, y) == QColor(192, 192, 192);
        return n;
    };
    const int plotHeight = plot.bottom - plot.top;
    ASSERT_EQ(greyInColumn(6), 0);
    stepTo(6);
    rightClick("Insert New");
    ASSERT_EQ(state().regions.count(), 2);
    const int start = state().regions[0].endPoint + 1;
    EXPECT_GT(greyInColumn(start), plotHeight / 2) << "region 2 starts at point " << start + 1;
    stepTo(9);
    rightClick("Change Start Point");
    EXPECT_GT(greyInColumn(9), plotHeight / 2);
    EXPECT_EQ(greyInColumn(start), 0);
    rightClick("Delete");
    EXPECT_EQ(greyInColumn(9), 0);
}
