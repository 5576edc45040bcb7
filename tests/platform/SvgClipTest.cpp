// The SVG generator ignores the painter's clip, so the canvas clips what it draws on an
// SVG itself. The same scene goes to an image and to an SVG, which a real renderer
// (rsvg-convert) rasterises: outside the clip both must stay blank, inside both must
// show the data.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/GuiApplication.h"
#include "platform/QtCanvas.h"

namespace tarvonel {
namespace {

constexpr int kWidth = 200, kHeight = 160;
constexpr Rect kClip{50, 40, 150, 120};

using Scene = std::function<void(Canvas&)>;

QImage drawToImage(const Scene& scene) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        QtCanvas canvas(painter);
        scene(canvas);
    }
    return image;
}

QImage drawToSvgAndRasterise(const Scene& scene) {
    // Tests run in parallel processes: each gets a folder of its own.
    static const QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    static int count = 0;
    const std::string name = "scene" + std::to_string(++count);
    const std::string svg = (dir / (name + ".svg")).string(), png = (dir / (name + ".png")).string();
    {
        QSvgGenerator generator;
        generator.setFileName(QString::fromStdString(svg));
        generator.setSize(QSize(kWidth, kHeight));
        generator.setViewBox(QRect(0, 0, kWidth, kHeight));
        QPainter painter(&generator);
        painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::white);
        QtCanvas canvas(painter);
        scene(canvas);
    }
    // At the picture's own size in pixels, whatever physical size the SVG states.
    const std::string command = "rsvg-convert -b white -w " + std::to_string(kWidth) + " -h " +
                                std::to_string(kHeight) + " '" + svg + "' -o '" + png + "'";
    if (std::system(command.c_str()) != 0) return {};
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
}

bool blank(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

// Pixels outside the clip that are not blank; the clip's one-pixel rim is left out, since
// a renderer may spread an edge into it.
int markedOutside(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= kClip.left - 1 && x <= kClip.right && y >= kClip.top - 1 && y <= kClip.bottom;
            if (!inside && !blank(image.pixel(x, y))) ++n;
        }
    return n;
}

int markedInside(const QImage& image) {
    int n = 0;
    for (int y = kClip.top + 1; y < kClip.bottom - 1; ++y)
        for (int x = kClip.left + 1; x < kClip.right - 1; ++x)
            if (!blank(image.pixel(x, y))) ++n;
    return n;
}

TEST(SvgClip, NothingOfTheDataLeavesTheClipOnAnSvgAsOnAnImage) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";

    struct Case {
        const char* name;
        Scene scene;
    };
    const Case cases[] = {
        {"polyline through and far past the clip",
         [](Canvas& dc) {
             dc.setPen(rgb(255, 0, 0), 2);
             dc.moveTo(-4000, 150);
             dc.lineTo(100, 80);
             dc.lineTo(190, 10);
             dc.lineTo(4000000, 4000000);
         }},
        {"a series wholly below the clip, as an axis range above the values gives",
         [](Canvas& dc) {
             dc.moveTo(0, 140);
             dc.lineTo(199, 140);
             dc.moveTo(60, 60);  // and one segment inside, so the clip is not just empty
             dc.lineTo(140, 100);
         }},
        {"markers astride the edges",
         [](Canvas& dc) {
             dc.setPen(rgb(0, 0, 255), 1);
             dc.setBrush(rgb(0, 200, 0));
             dc.rectangle(44, 60, 56, 72);
             dc.ellipse(144, 70, 160, 86);
             const Point triangle[] = {{100, 34}, {108, 48}, {92, 48}};
             dc.polygon(triangle, 3);
             dc.rectangle(90, 80, 100, 90);  // wholly inside
             dc.ellipse(2, 2, 20, 20);       // wholly outside
         }},
        {"region numbers astride the edges",
         [](Canvas& dc) {
             dc.setTextAlign(AlignCenter | AlignTop);
             dc.setBackgroundMode(BackgroundMode::Transparent);
             dc.textOut(150, 70, "12");
             dc.textOut(100, 115, "3");
             dc.textOut(100, 80, "4");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene = [&](Canvas& dc) {
            dc.setClipRect(kClip);
            c.scene(dc);
            dc.clearClip();
        };
        const QImage image = drawToImage(scene);
        const QImage svg = drawToSvgAndRasterise(scene);
        ASSERT_FALSE(svg.isNull()) << "rsvg-convert failed";
        EXPECT_EQ(markedOutside(image), 0);
        EXPECT_EQ(markedOutside(svg), 0);
        EXPECT_GT(markedInside(svg), 0);
        // Inside, the two show the same marks, the SVG's widened by its renderer's
        // antialiasing.
        EXPECT_GE(markedInside(svg) * 2, markedInside(image));
        EXPECT_LE(markedInside(svg), markedInside(image) * 3);
    }
}

TEST(SvgClip, WithoutAClipTheSvgDrawsEverything) {
    ASSERT_NE(ensureGuiApplication(), nullptr);
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const QImage svg = drawToSvgAndRasterise([](Canvas& dc) {
        dc.setClipRect(kClip);
        dc.clearClip();
        dc.moveTo(0, 10);
        dc.lineTo(199, 10);
    });
    ASSERT_FALSE(svg.isNull());
    EXPECT_GT(markedOutside(svg), 150);
}

} // namespace
} // namespace tarvonel
