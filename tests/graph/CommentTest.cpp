/*
 * Tests text comments on the graph view. addComment converts a click into data coordinates, stores
 * the text and draws it at once; every later paint redraws stored comments from those coordinates.
 * SetUp paints once and clears the recorded calls, so each test sees only what its own actions
 * draw. commentTexts selects the recorded text calls with a given string.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graph/GraphFixture.h"

namespace tarvonel::test {
namespace {

class CommentTest : public GraphFixture {
protected:
    // The first paint's calls are cleared so that each test's counts start from zero.
    void SetUp() override {
        GraphFixture::SetUp();
        paint();
        dc.calls.clear();
    }
    std::vector<Call> commentTexts(const std::string& text) const {
        std::vector<Call> out;
        for (const Call& c : dc.of(Op::Text))
            if (c.text == text) out.push_back(c);
        return out;
    }
};

// The comment is stored in data units, so it can be redrawn after any change of view. Its text is
// drawn with the bottom-left corner at the click, in black Arial, unclipped.
TEST_F(CommentTest, EnteredCommentIsStoredInDataCoordinatesAndDrawnAtOnce) {
    // 100 pixels right of the plot's left edge and 220 up: 1 um and 10^16.
    const Point click{kPlot.left + 100, kPlot.bottom - 220};
    ASSERT_TRUE(view.addComment(dc, click, "peak"));
    ASSERT_EQ(view.comments.size(), 1u);
    EXPECT_NEAR(view.comments[0].x, 1.0, 1e-9);
    EXPECT_NEAR(view.comments[0].y, 1e16, 1e16 * 1e-9);
    EXPECT_STREQ(view.comments[0].text, "peak");

    const std::vector<Call> drawn = commentTexts("peak");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].points[0], click);  // bottom-left corner at the click
    EXPECT_EQ(drawn[0].align, AlignLeft | AlignBottom);
    EXPECT_EQ(drawn[0].textColor, kBlack);
    EXPECT_FALSE(drawn[0].clipped);
    EXPECT_EQ(drawn[0].font.face, "Arial");
    EXPECT_EQ(drawn[0].font.height, -14);
    EXPECT_EQ(drawn[0].font.escapement, 0);

    // Every repaint draws it again at the same place.
    paint();
    const std::vector<Call> repainted = commentTexts("peak");
    ASSERT_EQ(repainted.size(), 1u);
    EXPECT_EQ(repainted[0].points[0], click);
}

// Only the first 31 characters are kept, and that shortened text is what gets drawn.
TEST_F(CommentTest, FortyCharactersAreKeptAsTheFirstThirtyOne) {
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    ASSERT_EQ(forty.size(), 40u);
    ASSERT_TRUE(view.addComment(dc, {300, 300}, forty));
    EXPECT_EQ(std::string(view.comments[0].text), forty.substr(0, 31));
    EXPECT_EQ(commentTexts(forty.substr(0, 31)).size(), 1u);
}

TEST_F(CommentTest, EmptyTextAddsAndDrawsNothing) {
    EXPECT_FALSE(view.addComment(dc, {300, 300}, ""));
    // A string_view of length 7 that starts with NUL also counts as empty, since the text ends at
    // its first NUL.
    EXPECT_FALSE(view.addComment(dc, {300, 300}, std::string_view("\0hidden", 7)));
    EXPECT_TRUE(view.comments.empty());
    EXPECT_TRUE(dc.of(Op::Text).empty());
}

// A comment keeps its numbers: placed at 10^17 on the concentration axis, it is drawn
// at 1e17 mA/cm2 in the I-etch mode, far outside the plot, and not clipped away.
TEST_F(CommentTest, CommentFollowsTheLeftAxisOfTheModeShown) {
    // At 110 pixels a decade above 10^14, 330 pixels up is 10^17.
    ASSERT_TRUE(view.addComment(dc, {kPlot.left + 100, kPlot.bottom - 330}, "top"));
    EXPECT_NEAR(view.comments[0].y, 1e17, 1e17 * 1e-9);
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    paint();
    const std::vector<Call> drawn = commentTexts("top");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_LT(drawn[0].points[0].y, kClient.top);
    EXPECT_FALSE(drawn[0].clipped);
}

TEST_F(CommentTest, CommentsSurviveAResetAndGoOnlyWithDeleteComments) {
    view.addComment(dc, {300, 300}, "one");
    view.addComment(dc, {400, 200}, "two");
    // Neither resetView nor AutoScale removes comments; only DeleteComments does, and it requests
    // exactly one repaint.
    view.resetView();
    view.AutoScale();
    paint();
    EXPECT_EQ(view.comments.size(), 2u);
    EXPECT_EQ(commentTexts("one").size(), 1u);
    EXPECT_EQ(commentTexts("two").size(), 1u);

    // invalidations counts repaint requests; resetting it here isolates the one made by
    // DeleteComments.
    invalidations = 0;
    view.DeleteComments();
    EXPECT_TRUE(view.comments.empty());
    EXPECT_EQ(invalidations, 1);
    paint();
    EXPECT_TRUE(commentTexts("one").empty());
    EXPECT_TRUE(commentTexts("two").empty());
}

} // namespace
} // namespace tarvonel::test
