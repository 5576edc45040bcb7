/*
 * Draws through QtCanvas onto a QImage and checks the resulting pixels. The checks cover the
 * drawing rules (a line leaves out its end pixel, and right and bottom edges are exclusive for
 * rectangles, ellipses and clips), the NotXor, Black and focus-rectangle modes, text alignment,
 * rotation and metrics, and the cp1252 conversion. The fixture paints on a white 64 x 48 image
 * through a QPainter it owns. Pixels are read only through at() or snapshot(), which flush the
 * canvas first so any held drawing reaches the image. The text tests make their own image and let
 * the painter and canvas go out of scope before inkBox reads the pixels.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/GuiApplication.h"
#include "platform/QtCanvas.h"

namespace tarvonel {
namespace {

// A white image with a canvas on it; the canvas is flushed before pixels are read.
class QtCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGuiApplication(), nullptr);
        image = QImage(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        // The canvas keeps the painter it is given. The painter is declared first, so the canvas
        // is destroyed before it.
        canvas = std::make_unique<QtCanvas>(*painter);
    }
    QRgb at(int x, int y) {
        canvas->flush();
        // The alpha byte of an RGB32 pixel is masked off so results compare with plain 0xRRGGBB
        // values.
        return image.pixel(x, y) & 0xFFFFFF;
    }
    QImage snapshot() {
        canvas->flush();
        return image.copy();
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QtCanvas> canvas;
};

constexpr QRgb kWhiteRgb = 0xFFFFFF;
constexpr QRgb kBlackRgb = 0x000000;

TEST_F(QtCanvasTest, LinesLeaveTheirEndPixelOut) {
    canvas->moveTo(10, 5);
    canvas->lineTo(20, 5);   // horizontal
    canvas->moveTo(5, 10);
    canvas->lineTo(5, 20);   // vertical
    // Each lineTo continues from the previous end. Only the final point of the polyline is left
    // out, so the corner at (40, 10) is drawn.
    canvas->moveTo(30, 10);  // a polyline: only its very end is left out
    canvas->lineTo(40, 10);
    canvas->lineTo(40, 20);
    EXPECT_EQ(at(10, 5), kBlackRgb);
    EXPECT_EQ(at(19, 5), kBlackRgb);
    EXPECT_EQ(at(20, 5), kWhiteRgb);
    EXPECT_EQ(at(5, 19), kBlackRgb);
    EXPECT_EQ(at(5, 20), kWhiteRgb);
    EXPECT_EQ(at(40, 10), kBlackRgb);
    EXPECT_EQ(at(40, 19), kBlackRgb);
    EXPECT_EQ(at(40, 20), kWhiteRgb);
}

TEST_F(QtCanvasTest, RectangleOutlinesInsideItsExclusiveEdgesAndFills) {
    canvas->setPen(rgb(255, 0, 0), 1);
    canvas->setBrush(rgb(0, 0, 255));
    // The outline covers x 10..19 and y 10..15, and the brush fills the inside.
    canvas->rectangle(10, 10, 20, 16);
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    EXPECT_EQ(at(19, 15), 0xFF0000u);
    EXPECT_EQ(at(20, 15), kWhiteRgb);
    EXPECT_EQ(at(19, 16), kWhiteRgb);
    EXPECT_EQ(at(15, 12), 0x0000FFu);

    // With no brush, only the outline is drawn and the inside keeps the white background.
    canvas->setNullBrush();
    canvas->rectangle(30, 10, 40, 20);
    EXPECT_EQ(at(35, 15), kWhiteRgb);
    EXPECT_EQ(at(39, 19), 0xFF0000u);
}

TEST_F(QtCanvasTest, MarkerShapesStayInsideTheirBox) {
    canvas->setBrush(rgb(0, 255, 0));
    // The box is exclusive at 19, so the circle fits in 10..18 around 14. Its outline uses the
    // default black pen, and its fill is green.
    canvas->ellipse(10, 10, 19, 19);  // a size-4 circle around (14, 14)
    EXPECT_EQ(at(14, 14), 0x00FF00u);
    EXPECT_EQ(at(14, 10), kBlackRgb);
    EXPECT_EQ(at(14, 9), kWhiteRgb);
    EXPECT_EQ(at(19, 14), kWhiteRgb);
    // The diamond spans x 29..39, with its left vertex at (29, 14) drawn in the pen colour.
    const Point diamond[] = {{29, 14}, {34, 19}, {39, 14}, {34, 9}};
    canvas->polygon(diamond, 4);
    EXPECT_EQ(at(34, 14), 0x00FF00u);
    EXPECT_EQ(at(29, 14), kBlackRgb);
}

TEST_F(QtCanvasTest, ClipKeepsLeftAndTopButNotRightAndBottomEdge) {
    // The clip covers pixels 10..19 on both axes.
    canvas->setClipRect({10, 10, 20, 20});
    canvas->fillRect({0, 0, 64, 48}, rgb(0, 0, 0));
    EXPECT_EQ(at(10, 10), kBlackRgb);
    EXPECT_EQ(at(19, 19), kBlackRgb);
    EXPECT_EQ(at(20, 15), kWhiteRgb);
    EXPECT_EQ(at(15, 20), kWhiteRgb);
    EXPECT_EQ(at(9, 15), kWhiteRgb);
    canvas->clearClip();
    canvas->fillRect({30, 30, 31, 31}, rgb(0, 0, 0));
    EXPECT_EQ(at(30, 30), kBlackRgb);
}

TEST_F(QtCanvasTest, NotXorAndFocusRectangleUndoThemselves) {
    canvas->setBrush(rgb(200, 100, 50));
    canvas->rectangle(5, 5, 40, 30);  // something to draw over
    const QImage before = snapshot();

    // Under NotXor the result is ~(src ^ dst), so drawing the same line twice gives ~(src ^ ~(src
    // ^ dst)) = dst, which restores the image.
    canvas->setRasterMode(RasterMode::NotXor);
    canvas->setPen(rgb(255, 0, 0), 1);
    canvas->moveTo(0, 0);
    canvas->lineTo(60, 40);
    EXPECT_NE(snapshot(), before);
    canvas->moveTo(0, 0);
    canvas->lineTo(60, 40);
    EXPECT_EQ(snapshot(), before);
    // Copy mode is restored so the focus rectangles below are drawn normally.
    canvas->setRasterMode(RasterMode::Copy);

    canvas->drawFocusRect({3, 3, 50, 35});
    EXPECT_NE(snapshot(), before);
    canvas->drawFocusRect({3, 3, 50, 35});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(QtCanvasTest, BlackRasterModeDrawsBlackWhateverThePen) {
    canvas->setRasterMode(RasterMode::Black);
    canvas->setPen(rgb(255, 0, 0), 1);
    canvas->setNullBrush();
    canvas->rectangle(10, 10, 21, 21);
    EXPECT_EQ(at(10, 10), kBlackRgb);
    EXPECT_EQ(at(15, 15), kWhiteRgb);  // hollow
    canvas->setRasterMode(RasterMode::Copy);
    canvas->moveTo(30, 30);
    canvas->lineTo(40, 30);
    EXPECT_EQ(at(35, 30), 0xFF0000u);
}

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(QtCanvasText, AlignmentPlacesTheTextCellAroundTheAnchor) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    struct Case {
        unsigned align;
        bool inkLeftOfX, inkAboveY;
    };
    // A left or top anchor puts the ink right of or below (100, 50). A right or bottom anchor puts
    // it left of or above.
    const Case cases[] = {
        {AlignLeft | AlignTop, false, false},
        {AlignRight | AlignTop, true, false},
        {AlignLeft | AlignBottom, false, true},
        {AlignRight | AlignBottom, true, true},
    };
    for (const Case& c : cases) {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            QtCanvas dc(p);
            dc.selectFont({-14, 0, 0, false, "Arial"});
            // A transparent background keeps the text cell's background out of the ink box, so
            // only the glyphs count.
            dc.setBackgroundMode(BackgroundMode::Transparent);
            dc.setTextAlign(c.align);
            dc.textOut(100, 50, "Mm 12");
        }
        const QRect ink = inkBox(img);
        ASSERT_FALSE(ink.isNull()) << c.align;
        EXPECT_EQ(ink.right() < 100, c.inkLeftOfX) << c.align;
        EXPECT_EQ(ink.left() >= 100, !c.inkLeftOfX) << c.align;
        EXPECT_EQ(ink.bottom() < 50, c.inkAboveY) << c.align;
        EXPECT_EQ(ink.top() >= 50, !c.inkAboveY) << c.align;
    }

    // Centred text straddles its anchor.
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        QtCanvas dc(p);
        dc.setTextAlign(AlignCenter | AlignTop);
        dc.textOut(100, 50, "MMMM");
    }
    const QRect ink = inkBox(img);
    EXPECT_LT(ink.left(), 100);
    EXPECT_GT(ink.right(), 100);
    // The middle of the ink must lie within 2 pixels of the anchor.
    EXPECT_LE(std::abs((ink.left() + ink.right()) / 2 - 100), 2);
}

TEST(QtCanvasText, EscapementTurnsTheTextToReadUpwards) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        QtCanvas dc(p);
        dc.selectFont({-14, 900, 0, false, "Arial"});
        dc.setTextAlign(AlignCenter | AlignTop);
        dc.setBackgroundMode(BackgroundMode::Transparent);
        dc.textOut(20, 100, "Depth of the profile");
    }
    const QRect ink = inkBox(img);
    // Ink more than three times taller than it is wide shows that the text was turned.
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_GE(ink.left(), 20);  // the top of the text faces the anchor's left edge...
    EXPECT_LT(ink.top(), 100);  // ... and the text is centred on the anchor's height
    EXPECT_GT(ink.bottom(), 100);
}

TEST(QtCanvasText, MetricsGrowWithTheFontHeight) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    QtCanvas dc(p);
    dc.selectFont({-14, 0, 0, false, "Arial"});
    const TextMetrics small = dc.textMetrics();
    dc.selectFont({-28, 0, 0, false, "Arial"});
    const TextMetrics large = dc.textMetrics();
    // The cell must be at least 14 pixels high, and an average character must be wider than 3
    // pixels.
    EXPECT_GE(small.height, 14);
    EXPECT_GT(small.avgCharWidth, 3);
    // Doubling the requested height doubles the cell height to within 2 pixels of rounding.
    EXPECT_NEAR(large.height, 2 * small.height, 2);
    dc.selectFont({20, 0, 0, false, "Arial"});  // a positive height is the whole cell
    EXPECT_NEAR(dc.textMetrics().height, 20, 1);
}

TEST(Cp1252, HighBytesBecomeTheirCharacters) {
    // As the expected strings show, bytes 0x80 to 0x9F map to characters such as the euro sign
    // rather than control codes. Bytes from 0xA0 upwards keep their Latin-1 meaning.
    EXPECT_EQ(fromCp1252("Depth (\xB5m)"), QString::fromUtf8("Depth (\u00B5m)"));
    EXPECT_EQ(fromCp1252("cm\xB2 cm\xB3"), QString::fromUtf8("cm\u00B2 cm\u00B3"));
    EXPECT_EQ(fromCp1252("\x80\x85\x96\x9F"), QString::fromUtf8("\u20AC\u2026\u2013\u0178"));
    EXPECT_EQ(fromCp1252("\xE9\xFF"), QString::fromUtf8("\u00E9\u00FF"));
}

} // namespace
} // namespace tarvonel
