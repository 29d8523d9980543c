/*
 * Exercises the bitmap skin helpers: the shaped-window region and image cut out by a key colour,
 * edge hit zones for resizing, the choice of button cell and caption colour, and hit testing
 * against a mask. Also covers stretching skin cells by tiles, caption encoding for ini text,
 * multi-button masks and rendering, and loading bitmap files. Images are built pixel by pixel, so
 * each expected value can be computed from coordinates.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "platform/drawing/rects.h"
#include "skin/bitmap_skin_artwork.h"
#include "skin/bitmap_skin_models.h"
#include "skin/default_artwork.h"
#include "skin/zentrova_skin_utils.h"

namespace {

// An opaque pure green pixel, compared against the key colour clLime.
constexpr QRgb kLime = 0xFF00FF00u;

// A 300 x 175 face with lime corner triangles (x + y < 12 from each corner).
QImage LimeCornered() {
    QImage image(300, 175, QImage::Format_RGB32);
    image.fill(QColor(40, 50, 60));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // dx and dy are the distances to the nearest vertical and horizontal edges. For
            // example, (3, 5) sums to 8, under 12, so it is lime, while (150, 80) stays grey.
            const int dx = std::min(x, image.width() - 1 - x), dy = std::min(y, image.height() - 1 - y);
            if (dx + dy < 12) image.setPixel(x, y, kLime);
        }
    return image;
}

}  // namespace

TEST(SkinForm, LimeCornersAreLeftOutOfTheShape) {
    const QImage image = LimeCornered();
    const QRegion region = SkinFormRegion(image, clLime);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 300, 175));
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            wrong += region.contains(QPoint(x, y)) == (image.pixel(x, y) == kLime);
    EXPECT_EQ(wrong, 0);
    // Equal rows make one band: far fewer rectangles than rows.
    EXPECT_LT(region.rectCount(), 3 * 24 + 2);

    const QImage shown = SkinFormImage(image, clLime);
    // Key pixels become transparent and the rest keep their colour: (40, 50, 60) is 0xFF28323C.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(299, 174)), 0);
    EXPECT_EQ(shown.pixel(150, 80), 0xFF28323Cu);

    // The built-in shaped-window picture has its key colour in the corners only.
    const QImage builtIn = MakeSkinFormBitmap(QSize(300, 175));
    const QRegion shape = SkinFormRegion(builtIn, clLime);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(299, 174)));
    EXPECT_TRUE(shape.contains(QPoint(150, 1)));
    EXPECT_TRUE(shape.contains(QPoint(150, 87)));

    // A null image and an image made only of the key colour both give an empty region.
    EXPECT_TRUE(SkinFormRegion(QImage(), clLime).isEmpty());
    QImage allKey(4, 4, QImage::Format_RGB32);
    allKey.fill(kLime);
    EXPECT_TRUE(SkinFormRegion(allKey, clLime).isEmpty());
}

TEST(SkinForm, EdgeHitZones) {
    struct Tcase {
        int X, Y;
        TskinFormHit Hit;
        Qt::CursorShape Cursor;
        Qt::Edges Edges;
    };
    // A 200 x 100 form with the 10-pixel edge.
    const Tcase cases[] = {
        {5, 5, sfhTopLeft, Qt::SizeFDiagCursor, Qt::TopEdge | Qt::LeftEdge},
        {10, 10, sfhTopLeft, Qt::SizeFDiagCursor, Qt::TopEdge | Qt::LeftEdge},
        {5, 95, sfhBottomLeft, Qt::SizeBDiagCursor, Qt::BottomEdge | Qt::LeftEdge},
        {5, 50, sfhLeft, Qt::SizeHorCursor, Qt::LeftEdge},
        {195, 5, sfhTopRight, Qt::SizeBDiagCursor, Qt::TopEdge | Qt::RightEdge},
        {190, 90, sfhBottomRight, Qt::SizeFDiagCursor, Qt::BottomEdge | Qt::RightEdge},
        {195, 50, sfhRight, Qt::SizeHorCursor, Qt::RightEdge},
        {100, 5, sfhTop, Qt::SizeVerCursor, Qt::TopEdge},
        {100, 95, sfhBottom, Qt::SizeVerCursor, Qt::BottomEdge},
        {100, 50, sfhNone, Qt::ArrowCursor, {}},
        {11, 11, sfhNone, Qt::ArrowCursor, {}},
        {189, 89, sfhNone, Qt::ArrowCursor, {}},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        // Per the cases, (10, 10) is still a corner but (11, 11) is not; on the far sides, (190,
        // 90) is a corner but (189, 89) is not.
        const TskinFormHit hit = SkinFormHitTest(c.X, c.Y, QSize(200, 100));
        EXPECT_EQ(hit, c.Hit);
        EXPECT_EQ(SkinFormHitCursor(hit), c.Cursor);
        // Top-left and bottom-right map to the FDiag cursor, the other two corners to BDiag.
        EXPECT_EQ(SkinFormHitEdges(hit), c.Edges);
    }
}

TEST(SkinButton, CellChoice) {
    struct Tcase {
        bool Check, Checked, Pressed, Down;
        int Cell;
    };
    // Cell 0 is up and cell 1 is pressed or down. A check button adds cell 2 for checked and cell
    // 3 for checked and pressed, but checked and down gives 2.
    const Tcase cases[] = {
        {false, false, false, false, 0}, {false, false, true, false, 1}, {false, false, false, true, 1},
        {false, true, false, false, 0},  // a plain button is never shown checked
        {true, false, false, false, 0},  {true, false, true, false, 1},  {true, true, false, false, 2},
        {true, true, true, false, 3},    {true, true, false, true, 2},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Check << c.Checked << c.Pressed << c.Down);
        EXPECT_EQ(SkinButtonCell(c.Check, c.Checked, c.Pressed, c.Down), c.Cell);
    }
    // For a panel button, the first flag adds 2 and the second adds 1.
    EXPECT_EQ(SkinPanelButtonCell(false, false), 0);
    EXPECT_EQ(SkinPanelButtonCell(false, true), 1);
    EXPECT_EQ(SkinPanelButtonCell(true, false), 2);
    EXPECT_EQ(SkinPanelButtonCell(true, true), 3);
    EXPECT_EQ(SkinButtonCellCount(false), 3);
    EXPECT_EQ(SkinButtonCellCount(true), 5);

    // Caption colours: font, checked, focus.
    EXPECT_EQ(SkinButtonCaptionColor(true, true, false, clBlack, clRed, clBlue), clRed);
    EXPECT_EQ(SkinButtonCaptionColor(false, true, false, clBlack, clRed, clBlue), clBlack);
    // Per these cases, the focus flag wins, the checked colour needs both the first two flags, and
    // otherwise the font colour is used.
    EXPECT_EQ(SkinButtonCaptionColor(true, true, true, clBlack, clRed, clBlue), clBlue);
    EXPECT_EQ(SkinButtonCaptionColor(false, false, true, clBlack, clRed, clBlue), clBlue);
}

TEST(SkinButton, MaskDecidesWhatIsTheFace) {
    const QImage skin = MakeGreyButtonSkin(48);  // mask: white rounded face, grey corners
    struct Tcase {
        QSize Control;
        QPoint At;
        bool Hit;
    };
    const Tcase cases[] = {
        {{48, 48}, {24, 24}, true},   {{48, 48}, {0, 0}, false},   {{48, 48}, {47, 47}, false},
        {{48, 48}, {3, 24}, true},    {{48, 48}, {48, 24}, false},  {{48, 48}, {-1, 24}, false},
        {{96, 96}, {48, 48}, true},   {{96, 96}, {1, 1}, false},   // scaled into the cell
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.At.x() << "," << c.At.y());
        // Points outside the control miss. At 96 x 96 the 48-pixel mask is scaled up, so (1, 1)
        // lands in a grey corner.
        EXPECT_EQ(SkinButtonMaskHit(skin, 3, c.Control, c.At), c.Hit);
    }
    // Without a skin image, every point is a hit.
    EXPECT_TRUE(SkinButtonMaskHit(QImage(), 3, QSize(48, 48), QPoint(0, 0)));
}

TEST(SkinButton, StretchedCellsRepeatTilesAndKeepCorners) {
    // A 90 x 30 skin of three 30 x 30 cells, 10 x 10 tiles: red names the
    // cell and the tile, green and blue the pixel inside the tile.
    QImage skin(90, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x) {
            // Each 30 x 30 cell is a 3 x 3 grid of 10 x 10 tiles, and red is cell * 60 + tile
            // index * 5. For example, cell 1 tile 4 has red 80.
            const int cell = x / 30, column = (x % 30) / 10, row = y / 10;
            skin.setPixel(x, y, qRgb(cell * 60 + (row * 3 + column) * 5, (x % 10) * 10, (y % 10) * 10));
        }
    const QImage work = StretchSkinCells(skin, 3, QSize(100, 40));
    // Three stretched cells of 100 x 40 sit side by side.
    ASSERT_EQ(work.size(), QSize(300, 40));
    // The first 10 pixels are the leading tile and the last 10 the trailing tile, and the middle
    // repeats the centre tile. For example, at 55 of 100 the point is in the middle tile with
    // offset 5.
    const auto place = [](int at, int size, int& part, int& offset) {
        if (at < 10) part = 0, offset = at;
        else if (at >= size - 10) part = 2, offset = at - (size - 10);
        else part = 1, offset = (at - 10) % 10;
    };
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) {
            int column, row, ox, oy;
            place(x % 100, 100, column, ox);
            place(y, 40, row, oy);
            wrong += work.pixel(x, y) != qRgb((x / 100) * 60 + (row * 3 + column) * 5, ox * 10, oy * 10);
        }
    EXPECT_EQ(wrong, 0);

    // Cells under 3 pixels cannot be cut into tiles.
    EXPECT_TRUE(StretchSkinCells(QImage(6, 30, QImage::Format_RGB32), 3, QSize(100, 40)).isNull());
    EXPECT_TRUE(StretchSkinCells(QImage(90, 2, QImage::Format_RGB32), 3, QSize(100, 40)).isNull());
    // A control of zero width also gives a null image.
    EXPECT_TRUE(StretchSkinCells(skin, 3, QSize(0, 40)).isNull());
    // A control smaller than two tiles still stays inside its cells.
    const QImage small = StretchSkinCells(skin, 3, QSize(5, 5));
    ASSERT_EQ(small.size(), QSize(15, 5));
    // Each result cell is 5 pixels wide, and its red must stay within its source cell's range,
    // cell * 60 up to that plus 40.
    for (int x = 0; x < 15; ++x) {
        const int red = qRed(small.pixel(x, 2));
        EXPECT_GE(red, (x / 5) * 60);
        EXPECT_LE(red, (x / 5) * 60 + 40);
    }
}

TEST(SkinButton, IniCaptionKeepsLineBreaksOnOneLine) {
    // "<br>" in ini text stands for a CRLF in the caption, and the conversion round-trips.
    EXPECT_EQ(IniToCaption("Play<br>now"), "Play\r\nnow");
    EXPECT_EQ(CaptionToIni("Play\r\nnow"), "Play<br>now");
    EXPECT_EQ(CaptionToIni(IniToCaption("a<br>b<br>c")), "a<br>b<br>c");
}

namespace {

// A four-cell multi-button skin of 20 x 20 cells: cells 0, 1, 2 grey 50,
// 100, 150; the mask cell splits into quadrants fuchsia (top left), blue
// (top right), lime (bottom left), red (bottom right), with a black cross
// between them.
QImage MultiSkin() {
    // Three state cells, then the mask cell starting at x 60.
    QImage skin(80, 20, QImage::Format_RGB32);
    for (int cell = 0; cell < 3; ++cell) {
        const int v = 50 * (cell + 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) skin.setPixel(cell * 20 + x, y, qRgb(v, v, v));
    }
    const QRgb quadrant[4] = {0xFFFF00FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool cross = x == 9 || x == 10 || y == 9 || y == 10;
            // The bottom half adds 2 and the right half adds 1: fuchsia is 0, blue 1, lime 2 and
            // red 3.
            skin.setPixel(60 + x, y, cross ? 0xFF000000u : quadrant[(y >= 10) * 2 + (x >= 10)]);
        }
    return skin;
}

}  // namespace

TEST(SkinMultiButton, MaskColoursNameTheSubButtons) {
    const QImage skin = MultiSkin();
    struct Tcase {
        QPoint At;
        int Button;
    };
    // Cross pixels, points past the 20-pixel cell and negative coordinates give -1.
    const Tcase cases[] = {{{2, 2}, 0},   {{15, 2}, 1},  {{2, 15}, 2}, {{15, 15}, 3}, {{9, 2}, -1},
                           {{20, 2}, -1}, {{-1, 2}, -1}, {{2, 20}, -1}};
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.At.x() << "," << c.At.y());
        EXPECT_EQ(MultiButtonHit(skin, c.At), c.Button);
    }
    EXPECT_EQ(MultiButtonHit(QImage(), QPoint(0, 0)), -1);
}

TEST(SkinMultiButton, RendersPressedAndOnSubButtons) {
    const QImage skin = MultiSkin();
    // The same image serves as both skin and mask here.
    const auto buttons = MultiButtonImages(skin, skin);
    // Each sub-button's image keeps only its own quadrant.
    EXPECT_EQ(qAlpha(buttons[1].pixel(15, 2)), 255);
    EXPECT_EQ(qAlpha(buttons[1].pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(buttons[1].pixel(20 + 15, 2)), 255);

    const auto grey = [](const QImage& image, QPoint at) { return qRed(image.pixel(at)); };
    QImage face = RenderMultiButtons(skin, buttons, -1, 0);
    ASSERT_EQ(face.size(), QSize(20, 20));
    // With nothing pressed or on, the face shows cell 0 (grey 50).
    EXPECT_EQ(grey(face, {15, 2}), 50);
    // State [mbButton2]: sub-button 2 (index 1) on; sub-button 4 pressed.
    face = RenderMultiButtons(skin, buttons, 3, 1u << 1);
    EXPECT_EQ(grey(face, {2, 2}), 50);
    EXPECT_EQ(grey(face, {15, 2}), 150);
    EXPECT_EQ(grey(face, {15, 15}), 100);
    EXPECT_EQ(grey(face, {9, 9}), 50);  // between the sub-buttons
    // The pressed look wins over the on look of the same sub-button.
    face = RenderMultiButtons(skin, buttons, 1, 1u << 1);
    EXPECT_EQ(grey(face, {15, 2}), 100);
    // A skin too small for its cells gives a null face.
    EXPECT_TRUE(RenderMultiButtons(QImage(3, 3, QImage::Format_RGB32), buttons, -1, 0).isNull());
}

TEST(SkinBitmapFile, LoadsOnlyWhatDecodesWithinBounds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage skin = MakeGreyButtonSkin(16);
    ASSERT_TRUE(skin.save(dir.filePath("button.bmp")));
    // A saved bitmap loads back at its saved size.
    EXPECT_EQ(LoadSkinBitmapFile(dir.filePath("button.bmp")).size(), skin.size());
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM not really a bitmap");
    junk.close();
    // Undecodable data gives a null image, as do the missing file and the directory below.
    EXPECT_TRUE(LoadSkinBitmapFile(junk.fileName()).isNull());
    EXPECT_TRUE(LoadSkinBitmapFile(dir.filePath("missing.bmp")).isNull());
    EXPECT_TRUE(LoadSkinBitmapFile(dir.path()).isNull());
}
