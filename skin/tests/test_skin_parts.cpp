/*
 * Tests the slicing of a skin image into nine parts by white marker pixels on row 0 and column 0,
 * and the size and fit helpers that read those parts. It also tests DrawSkinParts, which paints
 * the parts stretched or tiled. Skin builds synthetic images in which each area has its own grey
 * level, so a painted pixel shows which part it came from. SliceSkinBitmap writes a recoloured
 * work image and the part rectangles, and the drawing test then paints from that work image.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/drawing/rects.h"
#include "skin/skin_parts.h"

namespace {

// Opaque white is the marker colour; a row or column that is all white is not read as markers.
constexpr QRgb kMarker = 0xFFFFFFFFu;

// A grey skin of Size with markers on row 0 at Xs and on column 0 at Ys;
// each of the nine areas has its own grey level: 20 * (row * 3 + column + 1).
QImage Skin(QSize Size, std::initializer_list<int> Xs, std::initializer_list<int> Ys) {
    QImage img(Size, QImage::Format_RGB32);
    const std::vector<int> xs(Xs), ys(Ys);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x) {
            int col = 0, row = 0;
            // An area index counts the markers strictly before the pixel: with markers at 10 and
            // 19, x = 10 is column 0, x = 11 to 19 are column 1, and x = 20 onward is column 2.
            for (int m : xs) col += x > m;
            for (int m : ys) row += y > m;
            const int v = 20 * (row * 3 + col + 1);
            img.setPixel(x, y, qRgb(v, v, v));
        }
    // Markers are written after the fill, so they overwrite the grey of the pixel they sit on.
    for (int x : xs) img.setPixel(x, 0, kMarker);
    for (int y : ys) img.setPixel(0, y, kMarker);
    return img;
}

}  // namespace

TEST(SkinParts, SlicesByMarkers) {
    TskinColors colors;  // grey 128: grey levels stay as they are
    QImage work;
    TskinParts parts;
    // The marker pixels at 10 and 19 belong to no part, so each part ends just before a marker and
    // the next starts just after it.
    SliceSkinBitmap(Skin(QSize(30, 30), {10, 19}, {10, 19}), work, parts, colors, 1, nullptr);
    EXPECT_EQ(work.format(), QImage::Format_RGB32);
    EXPECT_EQ(parts.TopLeft, RectLTRB(0, 0, 10, 10));
    EXPECT_EQ(parts.Top, RectLTRB(11, 0, 19, 10));
    EXPECT_EQ(parts.TopRight, RectLTRB(20, 0, 30, 10));
    EXPECT_EQ(parts.Left, RectLTRB(0, 11, 10, 19));
    EXPECT_EQ(parts.Middle, RectLTRB(11, 11, 19, 19));
    EXPECT_EQ(parts.Right, RectLTRB(20, 11, 30, 19));
    EXPECT_EQ(parts.BottomLeft, RectLTRB(0, 20, 10, 30));
    EXPECT_EQ(parts.Bottom, RectLTRB(11, 20, 19, 30));
    EXPECT_EQ(parts.BottomRight, RectLTRB(20, 20, 30, 30));
    EXPECT_TRUE(parts.MiddleValid && parts.TopValid && parts.LeftValid);
    // A full nine-slice stretches both ways, so the measured size is the panel's own 200 x 100.
    EXPECT_EQ(GetSkinPartsWidth(QSize(200, 100), parts), 200);
    EXPECT_EQ(GetSkinPartsHeight(QSize(200, 100), parts), 100);
    // The client area is the panel inset by the 10-pixel corners: 10 to 200 - 10 = 190 across and
    // 10 to 90 down; the width-only and height-only variants keep the control's other axis.
    EXPECT_EQ(FitControlInSkinPanel(QRect(3, 4, 5, 6), QSize(200, 100), parts), RectLTRB(10, 10, 190, 90));
    EXPECT_EQ(FitControlWidthInSkinPanel(QRect(3, 4, 5, 6), QSize(200, 100), parts), RectLTRB(10, 4, 190, 10));
    EXPECT_EQ(FitControlHeightInSkinPanel(QRect(3, 4, 5, 6), QSize(200, 100), parts), RectLTRB(3, 10, 8, 90));

    // Only the first of several cells is sliced.
    SliceSkinBitmap(Skin(QSize(60, 30), {10, 19, 35}, {10, 19}), work, parts, colors, 2, nullptr);
    EXPECT_EQ(parts.TopRight, RectLTRB(20, 0, 30, 10));
}

TEST(SkinParts, SkinsWithoutMarkersOrWithMarkersOneWay) {
    TskinColors colors;
    QImage work;
    TskinParts parts;
    SliceSkinBitmap(Skin(QSize(12, 8), {}, {}), work, parts, colors, 1, nullptr);
    // Without markers the whole image serves as both the top-left and the middle part, and the
    // other parts stay invalid.
    EXPECT_EQ(parts.TopLeft, RectLTRB(0, 0, 12, 8));
    EXPECT_EQ(parts.Middle, RectLTRB(0, 0, 12, 8));
    for (const QRect* r : {&parts.Top, &parts.TopRight, &parts.Left, &parts.Right, &parts.BottomLeft, &parts.Bottom,
                           &parts.BottomRight})
        EXPECT_FALSE(IsValidRect(*r));

    // Row 0 only: a horizontal three-slice that does not stretch vertically.
    SliceSkinBitmap(Skin(QSize(30, 12), {10, 19}, {}), work, parts, colors, 1, nullptr);
    EXPECT_EQ(parts.TopLeft, RectLTRB(0, 0, 10, 12));
    EXPECT_EQ(parts.Top, RectLTRB(11, 0, 19, 12));
    EXPECT_EQ(parts.TopRight, RectLTRB(20, 0, 30, 12));
    EXPECT_FALSE(IsValidRect(parts.Middle));
    // A horizontal three-slice keeps the skin's own height of 12 and follows the panel's width.
    EXPECT_EQ(GetSkinPartsHeight(QSize(200, 100), parts), 12);
    EXPECT_EQ(GetSkinPartsWidth(QSize(200, 100), parts), 200);

    // Column 0 only: a vertical three-slice.
    SliceSkinBitmap(Skin(QSize(12, 30), {}, {10, 19}), work, parts, colors, 1, nullptr);
    EXPECT_EQ(parts.Left, RectLTRB(0, 11, 12, 19));
    // A vertical three-slice keeps the skin's own width of 12 and follows the panel's height.
    EXPECT_EQ(GetSkinPartsWidth(QSize(200, 100), parts), 12);
    EXPECT_EQ(GetSkinPartsHeight(QSize(200, 100), parts), 100);

    // White edges are not markers: the skin is not sliced.
    QImage edge = Skin(QSize(6, 6), {}, {});
    // Every pixel of row 0 and column 0 is white.
    for (int i = 0; i < 6; ++i) edge.setPixel(i, 0, kMarker), edge.setPixel(0, i, kMarker);
    SliceSkinBitmap(edge, work, parts, colors, 1, nullptr);
    EXPECT_EQ(parts.TopLeft, RectLTRB(0, 0, 6, 6));
    EXPECT_FALSE(IsValidRect(parts.Middle));

    // An empty source empties the work bitmap and zeroes the parts.
    SliceSkinBitmap(QImage(), work, parts, colors, 1, nullptr);
    EXPECT_TRUE(work.isNull());
    EXPECT_EQ(parts.TopLeft, RectLTRB(0, 0, 0, 0));
    EXPECT_EQ(parts.Middle, RectLTRB(0, 0, 0, 0));
}

TEST(SkinParts, DrawsStretchedOrTiled) {
    TskinColors colors;
    colors.SetColor1(clRed);  // tinted: grey levels become shades of red
    QImage work;
    TskinParts parts;
    const QImage skin = Skin(QSize(30, 30), {10, 19}, {10, 19});
    SliceSkinBitmap(skin, work, parts, colors, 1, nullptr);
    // Gives the expected colour of an area after the red tint: its grey level from Skin, shaded
    // with red.
    auto level = [&](int row, int col) {
        const int v = 20 * (row * 3 + col + 1);
        const TBGRTriple t = ShadeTriple(v, ColorToBGRTriple(clRed));
        return qRgb(t.R, t.G, t.B);
    };
    // (15, 15) lies in the middle area, which shows that the work image holds the tinted copy.
    EXPECT_EQ(work.pixel(15, 15), level(1, 1));

    // Both modes must give the same pixels on a 200 x 100 panel: the corners stay 10 pixels, so x
    // = 190 is the first top-right pixel and x = 189 the last top-edge pixel.
    for (bool stretch : {true, false}) {
        QImage panel(200, 100, QImage::Format_RGB32);
        panel.fill(Qt::black);
        {
            QPainter p(&panel);
            DrawSkinParts(200, 100, 0, stretch, parts, p, work, 0);
        }
        // Corners unscaled.
        EXPECT_EQ(panel.pixel(9, 9), level(0, 0)) << stretch;
        EXPECT_EQ(panel.pixel(190, 5), level(0, 2)) << stretch;
        EXPECT_EQ(panel.pixel(189, 5), level(0, 1)) << stretch;
        EXPECT_EQ(panel.pixel(5, 95), level(2, 0)) << stretch;
        EXPECT_EQ(panel.pixel(199, 99), level(2, 2)) << stretch;
        // Edges and middle fill the rest.
        EXPECT_EQ(panel.pixel(100, 5), level(0, 1)) << stretch;
        EXPECT_EQ(panel.pixel(5, 50), level(1, 0)) << stretch;
        EXPECT_EQ(panel.pixel(195, 50), level(1, 2)) << stretch;
        EXPECT_EQ(panel.pixel(100, 95), level(2, 1)) << stretch;
        EXPECT_EQ(panel.pixel(100, 50), level(1, 1)) << stretch;
        // (10, 10) is the first pixel past the top-left corner, so the middle starts right there.
        EXPECT_EQ(panel.pixel(10, 10), level(1, 1)) << stretch;
    }

    // Drawn into a rectangle inside a larger canvas: tiles that run past the
    // rectangle do not reach the canvas around it.
    for (bool stretch : {true, false}) {
        QImage canvas(100, 60, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            QPainter p(&canvas);
            // The corners land at (20, 5) and end at (86, 52), so here the first two arguments act
            // as the right and bottom edges of the painted rectangle.
            DrawSkinParts(87, 53, 20, stretch, parts, p, work, 5);
        }
        EXPECT_EQ(canvas.pixel(19, 30), qRgb(0, 0, 0)) << stretch;
        EXPECT_EQ(canvas.pixel(20, 5), level(0, 0)) << stretch;
        EXPECT_EQ(canvas.pixel(86, 52), level(2, 2)) << stretch;
        EXPECT_EQ(canvas.pixel(50, 30), level(1, 1)) << stretch;
        // ASSERT_EQ stops at the first stray pixel, so a tile that leaks past the right edge or
        // onto row 53 gives one failure and not thousands.
        for (int y = 0; y < 60; ++y)
            for (int x = 87; x < 100; ++x) ASSERT_EQ(canvas.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
        for (int x = 0; x < 100; ++x) ASSERT_EQ(canvas.pixel(x, 53), qRgb(0, 0, 0)) << x << " " << stretch;
    }
}
