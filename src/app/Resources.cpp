/*
 * Draws the program's pictures from bundled SVG files. Icons go through an engine that renders on
 * each request at the size asked for. Logo images are rendered once into a transparent bitmap; for
 * printing they are then flattened onto white and copied pixel by pixel into the canvas's Bitmap.
 */
#include "app/Resources.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "graph/Logo.h"

namespace tarvonel {

namespace {

// Renders an SVG at whatever size and scale the icon is asked for, without depending
// on the SVG icon plugin being installed.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QSvgRenderer renderer(path_);
        // Disabled icons are drawn at 40% opacity rather than greyed.
        if (mode == QIcon::Disabled) painter->setOpacity(0.4);
        renderer.render(painter, rect);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        return QPixmap::fromImage(image);
    }
    QIconEngine* clone() const override { return new SvgIconEngine(path_); }

private:
    QString path_;
};

QImage renderSvg(const QString& path, QSize size, qreal dpr) {
    // The image holds device pixels and is then tagged with dpr, so a 133 x 21 request at 2.0
    // gives 266 x 42 pixels drawn as 133 x 21.
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(path).render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

QIcon applicationIcon() { return QIcon(new SvgIconEngine(QStringLiteral(":/tarvonel/tarvonel.svg"))); }

QIcon toolIcon(MouseFunction function) {
    static const char* const kFiles[kMouseFunctionCount] = {
        ":/tarvonel/tool-none.svg", ":/tarvonel/tool-zoom.svg", ":/tarvonel/tool-line.svg",
        ":/tarvonel/tool-mark.svg", ":/tarvonel/tool-comment.svg",
    };
    // The enum value indexes kFiles, whose order follows the enumerators 0 to 4; anything outside
    // that range gives an empty icon.
    const int k = static_cast<int>(function);
    if (k < 0 || k >= kMouseFunctionCount) return QIcon();
    return QIcon(new SvgIconEngine(QString::fromLatin1(kFiles[k])));
}

QPixmap logoPixmap(QSize size, qreal devicePixelRatio) {
    return QPixmap::fromImage(renderSvg(QStringLiteral(":/tarvonel/logo.svg"), size, devicePixelRatio));
}

QImage logoImage(QSize size) {
    QImage image = renderSvg(QStringLiteral(":/tarvonel/logo.svg"), size, 1.0);
    // On paper the logo sits on white, as a bitmap would.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

Bitmap printLogo(int dpi) {
    // Two fifths of dpi approximates dots per centimetre. The scale is the whole-number factor,
    // rounded up, that makes kLogoWidth reach 3 cm: at 600 dpi that is 240 per cm and 720 pixels
    // for 3 cm.
    const int pixelsPerCm = (2 * dpi) / 5;
    const int scale = std::max(1, (3 * pixelsPerCm + kLogoWidth - 1) / kLogoWidth);
    const QImage image = logoImage(QSize(kLogoWidth * scale, kLogoHeight * scale));
    Bitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    bitmap.pixels.reserve(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < image.height(); ++y) {
        // logoImage returns RGB32, so each scan line is 32-bit QRgb values, and only the colour
        // channels are kept.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) bitmap.pixels.push_back(rgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return bitmap;
}

} // namespace tarvonel
