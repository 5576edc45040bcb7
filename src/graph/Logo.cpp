/*
 * Builds the logo picture once and hands out a reference to it. buildLogo fills a white buffer,
 * draws a square frame, then dots inside the frame, then the glyphs of kName side by side at twice
 * their cell size. programLogo keeps the result in a function-local static, so only the first call
 * builds it.
 */
#include "graph/Logo.h"

#include <cstddef>

namespace tarvonel {

namespace {

constexpr ColorRef kInk = rgb(0, 0, 128);
constexpr ColorRef kProfile = rgb(204, 0, 0);

// Letters of five by seven cells, drawn at twice that size.
struct Glyph {
    const char* rows[7];
};

constexpr Glyph kT{{"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}};
constexpr Glyph kA{{".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}};
constexpr Glyph kR{{"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}};
constexpr Glyph kV{{"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}};
constexpr Glyph kO{{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}};
constexpr Glyph kN{{"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}};
constexpr Glyph kE{{"#####", "#....", "#....", "####.", "#....", "#....", "#####"}};
constexpr Glyph kL{{"#....", "#....", "#....", "#....", "#....", "#....", "#####"}};
constexpr const Glyph* kName[] = {&kT, &kA, &kR, &kV, &kO, &kN, &kE, &kL};

constexpr int kGlyphScale = 2;
constexpr int kGlyphGap = 3;
constexpr int kNameLeft = 26;
constexpr int kNameTop = 4;

// The dots of a falling and levelling carrier profile inside the little frame.
constexpr Point kProfileDots[] = {{3, 4}, {5, 5}, {7, 7}, {9, 10}, {11, 12}, {13, 14}, {15, 15}, {17, 15}};

Bitmap buildLogo() {
    Bitmap b;
    b.width = kLogoWidth;
    b.height = kLogoHeight;
    // Rows are stored one after another, with pixel (x, y) at y * width + x: 133 x 21 gives 2793
    // entries.
    b.pixels.assign(static_cast<std::size_t>(b.width) * b.height, kWhite);
    auto set = [&](int x, int y, ColorRef c) {
        // Points past the bitmap are dropped rather than written outside the buffer.
        if (x >= 0 && y >= 0 && x < b.width && y < b.height) b.pixels[static_cast<std::size_t>(y) * b.width + x] = c;
    };

    // The frame is a square of side kLogoHeight at the left edge. Its far edges are at 20, and its
    // inner edge is at 19.
    for (int i = 0; i < kLogoHeight; ++i) {
        set(i, 0, kInk);
        set(i, kLogoHeight - 1, kInk);
        set(0, i, kInk);
        set(kLogoHeight - 1, i, kInk);
    }
    // Each dot fills a 2 x 2 block from its point, so the dot at (17, 15) reaches (18, 16), just
    // inside the frame.
    for (const Point& d : kProfileDots)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) set(d.x + dx, d.y + dy, kProfile);

    int left = kNameLeft;
    for (const Glyph* g : kName) {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (g->rows[row][col] != '#') continue;
                for (int sy = 0; sy < kGlyphScale; ++sy)
                    for (int sx = 0; sx < kGlyphScale; ++sx)
                        set(left + col * kGlyphScale + sx, kNameTop + row * kGlyphScale + sy, kInk);
            }
        // Each letter advances 5 * 2 + 3 = 13 pixels. The eighth letter starts at 26 + 7 * 13 =
        // 117 and ends at 126, inside the width of 133.
        left += 5 * kGlyphScale + kGlyphGap;
    }
    return b;
}

} // namespace

const Bitmap& programLogo() {
    static const Bitmap logo = buildLogo();
    return logo;
}

} // namespace tarvonel
