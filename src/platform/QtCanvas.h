#pragma once
// The Canvas on a QPainter: one drawing serves the window's backing image, PNG, SVG,
// PDF and the printer alike.

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "graph/Canvas.h"

class QPainter;
class QPainterPath;

namespace tarvonel {

// Windows-1252 bytes, as the graph stores its texts, to a QString.
QString fromCp1252(std::string_view text);

// The Qt font for a LogFont, sized in device pixels. A height of 0 asks for the
// device's own size, which keeps one physical size: 13 pixels on a screen of 96 dots
// per inch, proportionally more on a printer page of deviceDpi.
QFont toQFont(const LogFont& font, int deviceDpi = 96);

class QtCanvas : public Canvas {
public:
    // The painter must be active. Antialiasing is switched off, so lines and markers
    // fall on whole pixels as the graph places them.
    explicit QtCanvas(QPainter& painter);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    // Draws a pending polyline; call before using the painter directly.
    void flush();

    void setPen(ColorRef color, int width) override;
    void setBrush(ColorRef color) override;
    void setNullBrush() override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void polygon(const Point* points, int count) override;
    void fillRect(const Rect& r, ColorRef color) override;
    void setTextAlign(unsigned align) override;
    void setTextColor(ColorRef color) override;
    void setBackgroundMode(BackgroundMode mode) override;
    void selectFont(const LogFont& font) override;
    LogFont currentFont() const override { return font_; }
    TextMetrics textMetrics() override;
    int textWidth(std::string_view text) override;
    void textOut(int x, int y, std::string_view text) override;
    void drawCenteredLines(const Rect& r, std::string_view text) override;
    void setClipRect(const Rect& r) override;
    void clearClip() override;
    void setRasterMode(RasterMode mode) override;
    void drawFocusRect(const Rect& r) override;
    void stretchBitmap(const Bitmap& bitmap, const Rect& target) override;

private:
    int deviceDpi() const;
    void applyPenAndBrush();
    void applyComposition();
    // Where the device ignores clipping (SVG), the canvas clips what it draws itself.
    bool clipsInSoftware() const { return softwareClip_ && clip_.has_value(); }
    // A shape that only partly lies inside the clip: its fill and its outline, each cut
    // to the clip, as filled paths. Returns false when the shape lies wholly inside.
    bool drawClippedShape(const QPainterPath& shape, bool outline);
    void drawClippedPolyline();

    QPainter& painter_;
    bool rasterOps_;  // false on SVG and PDF, which cannot invert what lies beneath
    bool softwareClip_;  // the SVG generator ignores the painter's clip
    std::optional<QRectF> clip_;  // the clip in pixel-centre coordinates, when one is set

    ColorRef penColor_ = kBlack;
    int penWidth_ = 1;
    bool nullBrush_ = false;
    ColorRef brushColor_ = kWhite;
    bool penDirty_ = true;

    ColorRef textColor_ = kBlack;
    unsigned align_ = AlignLeft | AlignTop;
    BackgroundMode background_ = BackgroundMode::Opaque;
    LogFont font_;
    QFont qfont_;
    RasterMode raster_ = RasterMode::Copy;

    QPoint position_;
    std::vector<QPoint> pending_;  // the polyline being built by lineTo
};

} // namespace tarvonel
