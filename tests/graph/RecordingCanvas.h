/*
 * Every drawing operation goes through record, which copies the current pen, brush, text, font,
 * clip and raster state into a Call, so later state changes leave earlier calls untouched. The
 * state setters only update private fields and record nothing. Tests then pick calls out with of,
 * texts and findText. Text metrics are fixed values rather than measured ones, and textMetrics is
 * virtual, so a subclass can make them follow the font.
 */
#pragma once
// A Canvas that keeps every drawing call with the state it was made in, so tests can
// say exactly which ticks, labels and markers a drawing produced.

#include <string>
#include <vector>

#include "graph/Canvas.h"

namespace tarvonel::test {

// These are the kinds of recorded call; moveTo and the state setters have none.
enum class Op { Line, Rectangle, Ellipse, Polygon, FillRect, Text, CenteredText, FocusRect, Bitmap };

struct Call {
    Op op = Op::Line;
    std::vector<Point> points;  // line: from, to; shapes: two corners; text: the anchor
    std::string text;
    ColorRef penColor = kBlack;
    int penWidth = 1;
    bool nullBrush = false;
    ColorRef brushColor = kWhite;
    ColorRef textColor = kBlack;
    unsigned align = 0;
    LogFont font;
    bool clipped = false;
    // The clip rectangle is copied even when clipped is false, so compare it only when clipped is
    // set.
    Rect clip;
    RasterMode raster = RasterMode::Copy;
};

class RecordingCanvas : public Canvas {
public:
    // Metrics every font reports here, so positions in tests are plain numbers.
    TextMetrics metrics{7, 16};
    // This is public so tests can clear it between steps; pointers returned by findText point into
    // it and dangle once it grows or is cleared.
    std::vector<Call> calls;

    void setPen(ColorRef color, int width) override { penColor_ = color, penWidth_ = width; }
    void setBrush(ColorRef color) override { nullBrush_ = false, brushColor_ = color; }
    void setNullBrush() override { nullBrush_ = true; }
    void moveTo(int x, int y) override { pos_ = {x, y}; }
    // Records a segment from the current position and then advances that position, so successive
    // lineTo calls form a connected path.
    void lineTo(int x, int y) override {
        record(Op::Line, {pos_, {x, y}});
        pos_ = {x, y};
    }
    void rectangle(int l, int t, int r, int b) override { record(Op::Rectangle, {{l, t}, {r, b}}); }
    void ellipse(int l, int t, int r, int b) override { record(Op::Ellipse, {{l, t}, {r, b}}); }
    void polygon(const Point* p, int n) override { record(Op::Polygon, std::vector<Point>(p, p + n)); }
    void fillRect(const Rect& r, ColorRef c) override {
        record(Op::FillRect, {{r.left, r.top}, {r.right, r.bottom}});
        // The fill colour goes into this call's brushColor only; the brush state used by later
        // shapes is unchanged.
        calls.back().brushColor = c;
    }
    void setTextAlign(unsigned a) override { align_ = a; }
    void setTextColor(ColorRef c) override { textColor_ = c; }
    // Background mode is not copied into a Call; read its latest value through background().
    void setBackgroundMode(BackgroundMode m) override { background_ = m; }
    void selectFont(const LogFont& f) override { font_ = f; }
    LogFont currentFont() const override { return font_; }
    TextMetrics textMetrics() override { return metrics; }
    void textOut(int x, int y, std::string_view t) override {
        // Only the anchor point is kept, so tests work out text extents from the metrics.
        record(Op::Text, {{x, y}});
        calls.back().text = std::string(t);
    }
    void drawCenteredLines(const Rect& r, std::string_view t) override {
        record(Op::CenteredText, {{r.left, r.top}, {r.right, r.bottom}});
        calls.back().text = std::string(t);
    }
    void setClipRect(const Rect& r) override { clipped_ = true, clip_ = r; }
    void clearClip() override { clipped_ = false; }
    void setRasterMode(RasterMode m) override { raster_ = m; }
    void drawFocusRect(const Rect& r) override { record(Op::FocusRect, {{r.left, r.top}, {r.right, r.bottom}}); }
    // The bitmap's pixels are ignored; only the destination rectangle is recorded.
    void stretchBitmap(const Bitmap&, const Rect& r) override {
        record(Op::Bitmap, {{r.left, r.top}, {r.right, r.bottom}});
    }

    BackgroundMode background() const { return background_; }

    // Returns copies of the matching calls, in call order.
    std::vector<Call> of(Op op) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.op == Op::Text) out.push_back(c.text);
        return out;
    }
    // Returns the first text call with exactly this string, or nullptr.
    const Call* findText(const std::string& t) const {
        for (const Call& c : calls)
            if (c.op == Op::Text && c.text == t) return &c;
        return nullptr;
    }

private:
    void record(Op op, std::vector<Point> pts) {
        Call c;
        c.op = op;
        c.points = std::move(pts);
        c.penColor = penColor_;
        c.penWidth = penWidth_;
        c.nullBrush = nullBrush_;
        c.brushColor = brushColor_;
        c.textColor = textColor_;
        c.align = align_;
        c.font = font_;
        c.clipped = clipped_;
        c.clip = clip_;
        c.raster = raster_;
        calls.push_back(std::move(c));
    }

    Point pos_;
    ColorRef penColor_ = kBlack;
    int penWidth_ = 1;
    bool nullBrush_ = false;
    ColorRef brushColor_ = kWhite;
    ColorRef textColor_ = kBlack;
    unsigned align_ = 0;
    BackgroundMode background_ = BackgroundMode::Opaque;
    LogFont font_;
    bool clipped_ = false;
    Rect clip_;
    RasterMode raster_ = RasterMode::Copy;
};

} // namespace tarvonel::test
