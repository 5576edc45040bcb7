// The mouse tools in the real window: zoom box, rubber line, comments and the cursor
// readouts, driven by mouse and key events on the graph window. The graph's own tests
// hold the full tables; here each path from the event to the picture is shown to work.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstdio>

#include "GraphWindowSupport.h"
#include "app/CCommentDlg.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

class GraphMouse : public ::testing::Test, protected ShownGraph {
protected:
    void SetUp() override {
        show();
        ASSERT_TRUE(open("v3.raw", v3File(v3Header(), 12)));
        before = graph().picture().copy();
        corner = QPoint(plot().left + 40, plot().top + 30);
    }
    struct Scales {
        double depthMin, depthMax;
        int minExponent, maxExponent;
        friend bool operator==(const Scales&, const Scales&) = default;
    };
    Scales scales() {
        return {view().depthAxis.min, view().depthAxis.max, view().concentrationAxis.minExponent,
                view().concentrationAxis.maxExponent};
    }
    // The pixels of the picture that differ from the first paint.
    int changedPixels() {
        const QImage& now = graph().picture();
        int n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) n += now.pixel(x, y) != before.pixel(x, y);
        return n;
    }

    int changedPixelsIn(const QRect& area) {
        const QImage& now = graph().picture();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += now.pixel(x, y) != before.pixel(x, y);
        return n;
    }

    QImage before;
    QPoint corner;
};

TEST_F(GraphMouse, ZoomNeedsADragOfSevenPixelsEachWayInEitherDirection) {
    tool(MouseFunction::ZoomScale);
    const Scales fitted = scales();
    struct Case {
        QPoint from, to;
        bool zooms;
    };
    const QPoint c = corner;
    const Case cases[] = {
        {c, c + QPoint(7, 7), true},    // a box 8 pixels each way, both corners inside
        {c, c + QPoint(6, 40), false},  // 7 pixels wide
        {c, c + QPoint(40, 6), false},  // 7 pixels high
        {c + QPoint(7, 7), c, true},    // the first box, dragged back to front
        {c + QPoint(0, 7), c + QPoint(7, 0), true},
    };
    std::optional<Scales> firstZoom;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "drag by " << (k.to - k.from).x() << "," << (k.to - k.from).y());
        // Auto Scale asks for a repaint; it is drawn before the press takes effect, so
        // it does not end the drag it precedes.
        w.frame().runCommand(cmd::AutoScale);
        ASSERT_TRUE(graph().repaintPending());
        ASSERT_EQ(scales(), fitted);
        drag(k.from, k.to);
        EXPECT_EQ(view().drag.state(), DragState::Idle);
        EXPECT_EQ(graph().mouseFunction(), MouseFunction::ZoomScale);  // the tool stays
        if (!k.zooms) {
            EXPECT_EQ(scales(), fitted);
            // The box drawn while dragging is gone again, and nothing was repainted.
            EXPECT_FALSE(graph().repaintPending());
            EXPECT_EQ(changedPixels(), 0);
            continue;
        }
        EXPECT_TRUE(graph().repaintPending());
        EXPECT_LT(view().depthAxis.max - view().depthAxis.min, fitted.depthMax - fitted.depthMin);
        if (!firstZoom) firstZoom = scales();
        EXPECT_EQ(scales(), *firstZoom);
    }
}

TEST_F(GraphMouse, WideZoomIsTheSameWhicheverCornerItStartsFrom) {
    tool(MouseFunction::ZoomScale);
    const QPoint a = corner, b = corner + QPoint(150, 120);
    std::optional<Scales> first;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}, std::pair{QPoint(a.x(), b.y()), QPoint(b.x(), a.y())}}) {
        w.frame().runCommand(cmd::AutoScale);
        graph().picture();
        drag(from, to);
        graph().picture();
        if (!first) first = scales();
        EXPECT_EQ(scales(), *first);
    }
    EXPECT_GT(first->depthMin, 0.0);
}

TEST_F(GraphMouse, RubberLineStaysUntilTheNextLineOrARepaint) {
    tool(MouseFunction::DrawLine);
    const QPoint a = corner, b = corner + QPoint(200, 90);
    drag(a, b);
    EXPECT_EQ(view().drag.state(), DragState::LineShown);
    const QImage withLine = graph().picture().copy();
    EXPECT_GT(changedPixels(), 150);
    // Inverted in red over the background: the start pixel is no longer the first paint's.
    EXPECT_NE(withLine.pixel(a), before.pixel(a));

    // The next line takes the first away; a second line lies elsewhere.
    const QPoint c = corner + QPoint(0, 150), d = corner + QPoint(200, 150);
    drag(c, d);
    EXPECT_EQ(graph().picture().pixel(a), before.pixel(a));
    EXPECT_EQ(graph().picture().pixel((a + b) / 2), before.pixel((a + b) / 2));
    EXPECT_NE(graph().picture().pixel(c), before.pixel(c));

    w.frame().runCommand(cmd::Redraw);
    EXPECT_EQ(changedPixels(), 0);
    EXPECT_EQ(view().drag.state(), DragState::Idle);
}

TEST_F(GraphMouse, ARepaintDuringADragEndsIt) {
    for (MouseFunction f : {MouseFunction::DrawLine, MouseFunction::ZoomScale}) {
        SCOPED_TRACE(static_cast<int>(f));
        w.frame().runCommand(cmd::AutoScale);
        graph().picture();
        const double depthMax = view().depthAxis.max;
        tool(f);
        press(corner);
        moveTo(corner + QPoint(60, 40));
        EXPECT_GT(changedPixels(), 0);
        w.frame().runCommand(cmd::Redraw);
        moveTo(corner + QPoint(120, 80));
        release(corner + QPoint(120, 80));
        EXPECT_EQ(view().drag.state(), DragState::Idle);
        EXPECT_EQ(changedPixels(), 0);
        EXPECT_EQ(view().depthAxis.max, depthMax);
    }
}

TEST_F(GraphMouse, ReadoutsCoverThePlotAndItsFrameLinesOnly) {
    const Rect r = plot();
    hover(QPoint(r.left, r.bottom));  // the origin: the lower ends of both axes
    char depth[64];
    std::snprintf(depth, sizeof depth, "X= %.3f \u00B5m", view().depthAxis.min);
    EXPECT_EQ(readout(0), depth);
    EXPECT_EQ(readout(1), "N= 1.00e" + std::to_string(view().concentrationAxis.minExponent));
    EXPECT_EQ(readout(2), "");

    struct Case {
        QPoint at;
        bool inside;
    };
    const Case cases[] = {
        {{r.right, r.bottom}, true},       {{r.right + 1, r.bottom}, false}, {{r.right, r.bottom + 1}, false},
        {{r.left, r.top}, true},           {{r.left - 1, r.top}, false},     {{r.left, r.top - 1}, false},
        {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, true},
    };
    for (const Case& k : cases) {
        hover(QPoint(r.left + 5, r.top + 5));  // something to be replaced
        hover(k.at);
        SCOPED_TRACE(testing::Message() << k.at.x() << "," << k.at.y());
        EXPECT_EQ(readout(0).rfind("X= ", 0) == 0, k.inside) << readout(0);
        EXPECT_EQ(readout(1).rfind("N= ", 0) == 0, k.inside) << readout(1);
        if (!k.inside) {
            EXPECT_EQ(readout(0) + readout(1) + readout(2), "");
        }
    }

    // A mode with a right axis shows its value too; a drag updates the readouts as well.
    w.frame().runCommand(modeCommand(PlotMode::VmIm));
    graph().picture();
    tool(MouseFunction::ZoomScale);
    press(corner);
    moveTo(corner + QPoint(3, 3));
    EXPECT_EQ(readout(1).rfind("Vm= ", 0), 0u) << readout(1);
    EXPECT_EQ(readout(2).rfind("Im= ", 0), 0u) << readout(2);
    release(corner + QPoint(3, 3));

    // Another mode: the readouts of the previous one go at the repaint, without waiting
    // for the mouse to move.
    w.frame().runCommand(modeCommand(PlotMode::IEtch));
    graph().picture();
    EXPECT_EQ(readout(1).rfind("Vm= ", 0), std::string::npos) << readout(1);
    EXPECT_EQ(readout(2), "");
}

// The comment box as the user fills it: keys typed into its edit line.
struct CommentKeys {
    QString typed;
    Qt::Key end;  // Return confirms, Escape cancels
};

int fillCommentBox(QDialog& d, const CommentKeys& keys, int& boxes) {
    auto* box = qobject_cast<CCommentDlg*>(&d);
    if (!box) return QDialog::Rejected;
    ++boxes;
    box->show();
    QTest::keyClicks(box->edit(), keys.typed);
    QTest::keyClick(box->edit(), keys.end);
    return box->result();
}

TEST_F(GraphMouse, CommentIsTypedPlacedAndTheToolFallsBack) {
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    struct Case {
        CommentKeys keys;
        const char* stored;  // null: nothing stored
    };
    const Case cases[] = {
        {{QString::fromStdString(forty), Qt::Key_Return}, "0123456789abcdefghijklmnopqrstu"},
        {{QStringLiteral("n+ cap \u00B5"), Qt::Key_Return}, "n+ cap \xB5"},  // stored as Windows-1252
        {{QStringLiteral("never mind"), Qt::Key_Escape}, nullptr},
        {{QString(), Qt::Key_Return}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys.typed.toStdString());
        view().comments.clear();
        w.frame().runCommand(cmd::Redraw);
        graph().picture();
        tool(MouseFunction::EnterComment);
        ASSERT_EQ(bar().checkedFunction(), MouseFunction::EnterComment);
        int boxes = 0;
        w.onDialog = [&](QDialog& d) { return fillCommentBox(d, k.keys, boxes); };
        click(corner);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(graph().mouseFunction(), MouseFunction::NoFunction);
        EXPECT_EQ(bar().checkedFunction(), MouseFunction::NoFunction);
        if (!k.stored) {
            EXPECT_TRUE(view().comments.empty());
            EXPECT_EQ(changedPixels(), 0);
            continue;
        }
        ASSERT_EQ(view().comments.size(), 1u);
        EXPECT_STREQ(view().comments[0].text, k.stored);
        // Placed where clicked, in data coordinates, and drawn at once, before any
        // repaint: dark text above and right of the click, nothing anywhere else.
        EXPECT_NEAR(view().comments[0].x, view().depthAxis.pixelToValue(corner.x() - plot().left), 1e-9);
        EXPECT_FALSE(graph().repaintPending());
        const QImage& now = graph().picture();
        int dark = 0;
        for (int y = corner.y() - 20; y < corner.y(); ++y)
            for (int x = corner.x(); x < corner.x() + 80; ++x) dark += qGray(now.pixel(x, y)) < 96;
        EXPECT_GT(dark, 10);
        EXPECT_EQ(changedPixels(), changedPixelsIn(QRect(corner.x(), corner.y() - 30, 500, 30)));
        // The next click with the tool fallen back opens nothing.
        click(corner + QPoint(30, 30));
        EXPECT_EQ(boxes, 1);
    }
}

TEST_F(GraphMouse, CommentsOutliveAnotherFileAndGoWithDeleteComments) {
    tool(MouseFunction::EnterComment);
    int boxes = 0;
    w.onDialog = [&](QDialog& d) { return fillCommentBox(d, {QStringLiteral("first layer"), Qt::Key_Return}, boxes); };
    click(corner);
    ASSERT_EQ(view().comments.size(), 1u);

    ASSERT_TRUE(open("other.raw", v3File(v3Header(), 7)));
    ASSERT_EQ(view().comments.size(), 1u);
    EXPECT_STREQ(view().comments[0].text, "first layer");

    // Back on the first file, the repaint draws the comment where it was placed.
    ASSERT_TRUE(open("v3.raw", v3File(v3Header(), 12)));
    EXPECT_GT(changedPixels(), 10);
    ASSERT_TRUE(w.choose(cmd::DeleteComments));
    EXPECT_TRUE(view().comments.empty());
    EXPECT_EQ(changedPixels(), 0);
}

} // namespace
