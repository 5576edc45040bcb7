// The Data Style dialog: its custom controls hit-tested with real clicks, the size
// limits, and its changes surviving any way of closing it.

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/CDataStyleDlg.h"
#include "app/CGraphWnd.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Two PointStyle values the dialog edits in place. Their colours differ, so a change applied to
// the wrong class shows.
struct Styles {
    PointStyle n{Circle, 5, rgb(0, 0, 128), rgb(128, 128, 255)};
    PointStyle p{Circle, 5, rgb(128, 0, 0), rgb(255, 128, 128)};
};

// Builds a QColor from the ColorRef's channels, for comparing grabbed pixels.
QColor colorOf(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

} // namespace

TEST(DataStyle, ShapeRowIsHitInCellsOf18Pixels) {
    qtApp();
    // The shape is x / 18 + 1: x = 53 gives 3, and x = 143 gives 8, so the eight cells span 144
    // pixels.
    const std::pair<int, int> cases[] = {{0, 1}, {17, 1}, {18, 2}, {53, 3}, {90, 6}, {126, 8}, {143, 8}};
    for (const auto& [x, shape] : cases) {
        Styles s;
        // A value outside the row, so every click result is visible.
        s.n.shape = 9;
        CDataStyleDlg d(s.n, s.p);
        // y = 9 is the middle of the 18-pixel row.
        QTest::mouseClick(d.shapePicker(), Qt::LeftButton, {}, QPoint(x, 9));
        EXPECT_EQ(s.n.shape, shape) << "x = " << x;
        EXPECT_EQ(s.p.shape, Circle);
    }
}

TEST(DataStyle, ColourGridsAreHitInCellsOf18By10) {
    qtApp();
    struct Case {
        int x, y, index;
    };
    // (0, 0) would be taken for "no point given", which clicks the centre.
    const Case cases[] = {{0, 1, 0}, {17, 9, 0}, {0, 10, 1}, {20, 12, 3}, {18, 0, 2}, {143, 19, 15}, {126, 5, 14}};
    for (const Case& c : cases) {
        Styles s;
        CDataStyleDlg d(s.n, s.p);
        QTest::mouseClick(d.colorPicker(kLineColorPicker), Qt::LeftButton, {}, QPoint(c.x, c.y));
        // The N sample is selected by default, so both clicks change s.n.
        QTest::mouseClick(d.colorPicker(kFillColorPicker), Qt::LeftButton, {}, QPoint(c.x, c.y));
        EXPECT_EQ(s.n.lineColor, kLineColors[static_cast<std::size_t>(c.index)]) << c.x << "," << c.y;
        EXPECT_EQ(s.n.fillColor, kFillColors[static_cast<std::size_t>(c.index)]) << c.x << "," << c.y;
    }
    // Entry 3 is grey in both tables; entry 4 differs: red lines, light red fills.
    EXPECT_EQ(kLineColors[3], rgb(128, 128, 128));
    EXPECT_EQ(kFillColors[3], rgb(128, 128, 128));
    EXPECT_EQ(kLineColors[4], rgb(255, 0, 0));
    EXPECT_EQ(kFillColors[4], rgb(255, 128, 128));
}

TEST(DataStyle, GridsShowEvenEntriesOnTopAndOddBelow) {
    qtApp();
    Styles s;
    CDataStyleDlg d(s.n, s.p);
    const QImage fill = d.colorPicker(kFillColorPicker)->grab().toImage();
    for (int k = 0; k < 8; ++k) {
        // Column k is centred at x = 18k + 9. The top row, y = 5, holds entry 2k and the bottom
        // row, y = 15, holds entry 2k + 1.
        EXPECT_EQ(fill.pixelColor(18 * k + 9, 5), colorOf(kFillColors[static_cast<std::size_t>(2 * k)])) << k;
        EXPECT_EQ(fill.pixelColor(18 * k + 9, 15), colorOf(kFillColors[static_cast<std::size_t>(2 * k + 1)])) << k;
    }
}

TEST(DataStyle, TheSelectedSampleIsFramedAndOnlyItsStyleChanges) {
    qtApp();
    Styles s;
    CDataStyleDlg d(s.n, s.p);
    // The framed sample has a black top-left pixel.
    auto framed = [&](int id) { return d.sample(id)->grab().toImage().pixelColor(0, 0) == QColor(Qt::black); };
    EXPECT_EQ(d.selectedClass(), kSampleN);
    EXPECT_TRUE(framed(kSampleN));
    EXPECT_FALSE(framed(kSampleP));

    QTest::mouseClick(d.sample(kSampleP), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_EQ(d.selectedClass(), kSampleP);
    EXPECT_TRUE(framed(kSampleP));
    EXPECT_FALSE(framed(kSampleN));

    // x = 60 falls in the fourth cell of the shape row.
    QTest::mouseClick(d.shapePicker(), Qt::LeftButton, {}, QPoint(60, 9));  // square
    // (130, 2) is column 7, top row, so entry 14.
    QTest::mouseClick(d.colorPicker(kFillColorPicker), Qt::LeftButton, {}, QPoint(130, 2));  // magenta-ish
    EXPECT_EQ(s.p.shape, Square);
    EXPECT_EQ(s.p.fillColor, kFillColors[14]);
    // With P selected, N stays exactly as it began.
    EXPECT_EQ(s.n, (Styles{}.n));
    // The sample shows the new marker: its centre is in the new fill colour.
    EXPECT_EQ(d.sample(kSampleP)->grab().toImage().pixelColor(9, 9), colorOf(kFillColors[14]));
}

TEST(DataStyle, SizeArrowsStopAtOneAndEight) {
    qtApp();
    Styles s;
    CDataStyleDlg d(s.n, s.p);
    QToolButton* up = d.sizeArrows()->upButton();
    QToolButton* down = d.sizeArrows()->downButton();
    // Three clicks take the size from 5 to 8; the other two are ignored at the limit.
    for (int i = 0; i < 5; ++i) QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(s.n.size, 8);
    // Seven clicks reach 1; the last two stop there.
    for (int i = 0; i < 9; ++i) QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(s.n.size, 1);
    // The keys work as the arrows do when the control has the focus.
    QTest::keyClick(d.sizeArrows(), Qt::Key_Up);
    QTest::keyClick(d.sizeArrows(), Qt::Key_Up);
    EXPECT_EQ(s.n.size, 3);
    QTest::keyClick(d.sizeArrows(), Qt::Key_Down);
    EXPECT_EQ(s.n.size, 2);
    EXPECT_EQ(s.p.size, 5);
}

TEST(DataStyle, EscapeKeepsTheChangesAndTheGraphIsRepainted) {
    Window w;
    CGraphWnd& graph = w.frame().graph();
    graph.picture();
    const PointStyle before = graph.view().pStyle;
    const int seen = w.withDialog<CDataStyleDlg>(cmd::PointStyle, [](CDataStyleDlg& d) {
        d.show();
        QTest::mouseClick(d.sample(kSampleP), Qt::LeftButton, {}, QPoint(9, 9));
        // x = 140 falls in the last cell of the shape row.
        QTest::mouseClick(d.shapePicker(), Qt::LeftButton, {}, QPoint(140, 9));
        // Escape closes the dialog, yet the result is 1 and the change stays.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(graph.view().pStyle.shape, Diamond);
    EXPECT_EQ(graph.view().pStyle.size, before.size);
    // Closing the dialog schedules a repaint with the new P style.
    EXPECT_TRUE(graph.repaintPending());
}
