/*
 * Tests the skin PNG helpers: cutting an image into a grid by white marker pixels, drawing that
 * grid into a larger rectangle, splitting strips into lists, extracting rectangles, the button
 * painter's cell layout and placement, and tinting of grey pixels. Each case builds its source in
 * memory. Marked places markers, Strip gives each cell its own red level so a cell can be
 * identified from one pixel, and Target gives a transparent canvas so undrawn pixels read back
 * with alpha 0.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/drawing/rects.h"
#include "skin/png_utils.h"

namespace {

// The marker colour; every fill used with Marked differs from it, so only the placed pixels can
// act as markers.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// An image of Size filled with Fill, with marker pixels on the top row at Xs
// and on the left column at Ys.
QImage Marked(QSize Size, QRgb Fill, std::initializer_list<int> Xs, std::initializer_list<int> Ys) {
    // ARGB32 keeps colour and alpha unpremultiplied, so pixel() returns exactly what setPixel()
    // stored, such as qRgba(1, 2, 3, 200).
    QImage img(Size, QImage::Format_ARGB32);
    img.fill(Fill);
    // Markers sit on row 0 and column 0 only, so (0, 0) stays the fill colour unless 0 is listed.
    for (int x : Xs) img.setPixel(x, 0, kWhite);
    for (int y : Ys) img.setPixel(0, y, kWhite);
    return img;
}

// A strip of Count cells of Size x Height, cell k filled with colour k + 1.
QImage Strip(int Count, int Width, int Height, bool Vertical = false) {
    // A horizontal strip is Width * Count wide, a vertical one Height * Count tall; the cell size
    // is the same either way.
    QImage img(Vertical ? QSize(Width, Height * Count) : QSize(Width * Count, Height), QImage::Format_ARGB32);
    for (int k = 0; k < Count; ++k) {
        // Cell k has red 10 * (k + 1): cell 0 is 10 and cell 2 is 30, which the split tests read
        // back with qRed.
        const QRgb c = qRgba(10 * (k + 1), 0, 0, 255);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) img.setPixel(Vertical ? x : k * Width + x, Vertical ? k * Height + y : y, c);
    }
    return img;
}

QImage Target(int w, int h) {
    // Premultiplied and transparent, so any pixel that Draw or Paint leaves alone has alpha 0.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

TEST(PngMatrix, MarkersCutNineCells) {
    TnewPngMatrix m;
    // Paint the areas so that the cells can be told apart.
    QImage img = Marked(QSize(80, 80), qRgba(50, 50, 50, 255), {4, 75}, {4, 75});
    // A half-transparent pixel inside the top left cell, used to check that loading keeps alpha.
    img.setPixel(2, 2, qRgba(1, 2, 3, 200));
    // Lies inside the middle cell, which starts at 5, so it is read back at local (35, 35).
    img.setPixel(40, 40, qRgba(9, 8, 7, 100));
    m.LoadFromGraphic(img);
    // Cell j runs from cols[j] + 1 to cols[j + 1], so the marker lines themselves belong to no
    // cell: columns 0..4, 5..75 and 76..80 give widths 4, 70 and 4.
    const int cols[4] = {-1, 4, 75, 80};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const QRect expected = RectLTRB(cols[j] + 1, cols[i] + 1, cols[j + 1], cols[i + 1]);
            EXPECT_EQ(m.Rects()[size_t(i)][size_t(j)], expected) << i << "," << j;
            EXPECT_EQ(m.Rows(i)->Cells(j)->Width(), expected.width());
            EXPECT_EQ(m.Rows(i)->Cells(j)->Height(), expected.height());
        }
    EXPECT_EQ(m.Rows(1)->Cells(1)->Width(), 70);
    EXPECT_EQ(m.Rows(0)->Cells(0)->Image().pixel(2, 2), qRgba(1, 2, 3, 200));
    EXPECT_EQ(m.Rows(1)->Cells(1)->Image().pixel(40 - 5, 40 - 5), qRgba(9, 8, 7, 100));
    EXPECT_EQ(m.ColumnWidth(0), 4);
    EXPECT_EQ(m.ColumnWidth(1), 70);
    // An index past the last column or row gives 0 rather than failing.
    EXPECT_EQ(m.ColumnWidth(3), 0);
    EXPECT_EQ(m.RowHeight(2), 4);
    EXPECT_EQ(m.RowHeight(3), 0);
    QRect client(0, 0, 200, 100);
    // The client is inset by the outer columns and rows, 4 pixels on each side here, so 200 x 100
    // becomes (4, 4)-(196, 96).
    m.AdjustRect(client);
    EXPECT_EQ(client, RectLTRB(4, 4, 196, 96));

    // No markers: one cell, the whole image, top left only.
    m.LoadFromGraphic(Marked(QSize(20, 10), qRgba(50, 50, 50, 255), {}, {}));
    EXPECT_EQ(m.Rects()[0][0], RectLTRB(0, 0, 20, 10));
    // Unused cells report the rectangle (-1, -1, -1, -1).
    EXPECT_EQ(m.Rects()[0][1], RectLTRB(-1, -1, -1, -1));
    EXPECT_EQ(m.Rects()[1][0], RectLTRB(-1, -1, -1, -1));
    EXPECT_TRUE(m.Rows(0)->Cells(1)->Empty());
    EXPECT_TRUE(m.Rows(1)->IsEmpty());
    // A null image only resets.
    m.LoadFromGraphic(QImage());
    // The cell filled by the load above is empty again after the null image.
    EXPECT_TRUE(m.Rows(0)->Cells(0)->Empty());
}

TEST(PngMatrix, DrawsCornersAtTheirSizeAndStretchesTheRest) {
    TnewPngMatrix m;
    // Corners red, edges green, middle blue, in a 3 x 3 layout of 10-pixel cells.
    QImage img(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Markers at 10 and 21 cut columns 0..9, 11..20 and 22..31, so each cell is 10 x 10
            // and the marker lines fall between the colour bands.
            const int cx = x < 10 ? 0 : x < 21 ? 1 : 2, cy = y < 10 ? 0 : y < 21 ? 1 : 2;
            const bool corner = cx != 1 && cy != 1, middle = cx == 1 && cy == 1;
            img.setPixel(x, y, corner ? qRgb(255, 0, 0) : middle ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
        }
    for (int v : {10, 21}) img.setPixel(v, 0, kWhite), img.setPixel(0, v, kWhite);
    m.LoadFromGraphic(img);
    QImage target = Target(100, 60);
    {
        QPainter p(&target);
        m.Draw(p, QRect(0, 0, 100, 60));
    }
    // Corners keep their 10 x 10 size: the top right corner covers 90..99, so 89 still hits the
    // top edge.
    EXPECT_EQ(target.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(10, 5), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(89, 5), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(90, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(50, 30), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(99, 59), qRgb(255, 0, 0));
    // The left edge is stretched from 10 down to 49, between the two left corners.
    EXPECT_EQ(target.pixel(5, 49), qRgb(0, 255, 0));

    // Lower than the top and bottom rows together: the middle row keeps its
    // own height and the bottom row moves up over it.
    QImage low = Target(50, 16);
    {
        QPainter p(&low);
        m.Draw(p, QRect(0, 0, 50, 16));
    }
    EXPECT_EQ(low.pixel(5, 3), qRgb(255, 0, 0));
    // The bottom row is drawn from 16 - 10 = 6, so row 15 is bottom-corner red.
    EXPECT_EQ(low.pixel(5, 15), qRgb(255, 0, 0));

    // NoMiddle skips only the centre cell.
    m.SetNoMiddle(true);
    QImage hollow = Target(100, 60);
    {
        QPainter p(&hollow);
        m.Draw(p, QRect(0, 0, 100, 60));
    }
    EXPECT_EQ(qAlpha(hollow.pixel(50, 30)), 0);
    EXPECT_EQ(hollow.pixel(5, 30), qRgb(0, 255, 0));

    // Any other shape than 3 x 3 draws nothing.
    TnewPngMatrix two;
    two.SetRowCount(2);
    two.SetColCount(2);
    two.LoadFromGraphic(img);
    // A 2 x 2 matrix still loads its cells; only Draw refuses the shape.
    EXPECT_FALSE(two.Rows(0)->Cells(0)->Empty());
    QImage none = Target(40, 40);
    {
        QPainter p(&none);
        two.Draw(p, QRect(0, 0, 40, 40));
    }
    // Nothing was painted, so the canvas equals a fresh transparent one.
    EXPECT_EQ(none, Target(40, 40));
}

TEST(PngStrip, SplitsAndExtracts) {
    TjaxoPNGList list;
    for (int i = 0; i < 3; ++i) list.AddPNG();
    // Copying 22 columns out of the 21-wide strip adds one zero-filled column; 22 / 3 = 7 per
    // item.
    SplitGraphic(list, Strip(3, 7, 5).copy(0, 0, 22, 5), false);  // one pixel left over
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(list.Items(k)->Width(), 7);
        EXPECT_EQ(qRed(list.Items(k)->Image().pixel(0, 0)), 10 * (k + 1));
    }
    // The split fills only the three items already in the list and adds none.
    EXPECT_EQ(list.Items(3), nullptr);
    SplitGraphic(list, Strip(3, 4, 6, true), true);
    EXPECT_EQ(list.Items(2)->Height(), 6);
    EXPECT_EQ(qRed(list.Items(2)->Image().pixel(3, 5)), 30);

    TjaxoPNG target;
    target.SetSize(2, 2);
    // A zero-width rectangle leaves the target unchanged.
    ExtractRect(target, Strip(1, 5, 5), QRect(1, 1, 0, 3));
    EXPECT_EQ(target.Width(), 2);  // untouched
    // The 4 x 4 rectangle starting at (3, 3) reaches past the 5 x 5 source; the target takes the
    // full requested size.
    ExtractRect(target, Strip(1, 5, 5), QRect(3, 3, 4, 4));  // partly outside
    EXPECT_EQ(target.Width(), 4);
    EXPECT_EQ(qAlpha(target.Image().pixel(1, 1)), 255);
    // Target (3, 3) maps to source (6, 6), outside the image, so it comes out transparent.
    EXPECT_EQ(qAlpha(target.Image().pixel(3, 3)), 0);
}

TEST(PngButtonPainter, StripsAndCellIndexes) {
    // Each case gives the strip size, the painter flags and the cell count and width expected from
    // them.
    const struct {
        int Width, Height, States;
        bool Down, Disabled, Border;
        int Cells, CellWidth;
    } cases[] = {
        {172, 43, 1, true, true, true, 4, 43},
        {96, 16, 2, true, true, false, 6, 16},
        {40, 20, 2, false, false, false, 2, 20},
    };
    // The counts follow states * (1 + down + disabled) + border: 1 * 3 + 1 = 4 cells of 172 / 4 =
    // 43, 2 * 3 = 6 cells of 96 / 6 = 16, and 2 * 1 = 2 cells of 40 / 2 = 20.
    for (const auto& c : cases) {
        TnewPngButtonPainter p;
        p.SetStateCount(c.States);
        p.SetHasDownImages(c.Down);
        p.SetHasDisabledImages(c.Disabled);
        p.SetHasBorderImage(c.Border);
        int changes = 0;
        p.SetOnChange([&](TObject*) { ++changes; });
        p.SetGraphic(QImage(c.Width, c.Height, QImage::Format_ARGB32), false);
        // Setting the graphic raises OnChange once.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(p.CellCount(), c.Cells);
        EXPECT_EQ(p.CellWidth(), c.CellWidth);
        EXPECT_EQ(p.CellHeight(), c.Height);
        EXPECT_EQ(p.CellRect(c.Cells - 1), QRect((c.Cells - 1) * c.CellWidth, 0, c.CellWidth, c.Height));
        // An index one past the last cell gives an empty rectangle.
        EXPECT_EQ(p.CellRect(c.Cells), QRect());
        if (c.Border) {  // the 172 x 43 strip: cell 2 the disabled face, cell 3 the border
            EXPECT_EQ(p.CellIndex(false, true, 0), 2);
            EXPECT_EQ(p.CellIndex(true, false, 0), 1);
            EXPECT_EQ(p.StripCellCount() - 1, 3);
        }
    }
    TnewPngButtonPainter p;
    p.SetStateCount(2);
    p.SetHasDownImages(true);
    p.SetHasDisabledImages(true);
    // With down and disabled images each state has three cells, so state 1 starts at 3.
    EXPECT_EQ(p.CellIndex(false, false, 1), 3);
    EXPECT_EQ(p.CellIndex(true, false, 1), 4);  // state 1 pressed
    EXPECT_EQ(p.CellIndex(false, true, 1), 5);
    EXPECT_EQ(p.CellIndex(true, true, 0), 2);  // disabled wins, stays in its state
    EXPECT_EQ(p.CellIndex(true, true, 1), 5);
    p.SetHasDisabledImages(false);
    // Without disabled images each state has two cells; a pressed, disabled button of state 1 gets
    // cell 3, the pressed face, and a disabled button that is not pressed gets the normal face at
    // 2.
    EXPECT_EQ(p.CellIndex(true, true, 1), 3);
    EXPECT_EQ(p.CellIndex(false, true, 1), 2);
    p.SetHasDownImages(false);
    p.SetHasDisabledImages(true);
    // Without down images each state has a normal and a disabled cell, so state 1 disabled is 2 +
    // 1.
    EXPECT_EQ(p.CellIndex(true, true, 1), 3);

    TnewPngButtonPainter s;
    s.SetStateCount(3);
    s.SetStateIndex(2);
    EXPECT_EQ(s.StateIndex(), 2);
    s.SetStateIndex(3);
    // An index equal to the state count reads back as 0.
    EXPECT_EQ(s.StateIndex(), 0);
    s.SetStateIndex(2);
    s.NextState();
    // NextState from the last state wraps to 0.
    EXPECT_EQ(s.StateIndex(), 0);
}

TEST(PngButtonPainter, PaintsBorderThenFacePlaced) {
    // Normal, pressed, disabled, border: 10 x 10 cells; the face cells hold a
    // 4 x 4 opaque square in their middle, the border is opaque all over.
    QImage strip(40, 10, QImage::Format_ARGB32);
    strip.fill(0);
    const QRgb colours[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(90, 90, 90)};
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (k == 3 || (x >= 3 && x < 7 && y >= 3 && y < 7)) strip.setPixel(k * 10 + x, y, colours[k]);
    TnewPngButtonPainter p;
    p.SetHasDownImages(true);
    p.SetHasDisabledImages(true);
    p.SetHasBorderImage(true);
    p.SetGraphic(strip, false);
    auto paint = [&](bool down, bool disabled) {
        QImage img = Target(30, 20);
        QPainter painter(&img);
        p.Paint(painter, down, disabled, 0, QRect(0, 0, 30, 20));
        painter.end();
        return img;
    };
    QImage normal = paint(false, false);
    // The face goes to x = (30 - 10) / 2 = 10 and y = (20 - 10) / 2 = 5, so (15, 10) is its local
    // (5, 5), inside the square.
    EXPECT_EQ(normal.pixel(15, 10), colours[0]);  // centred: (30 - 10) / 2 = 10
    // (10, 5) is the face's transparent corner, so the border drawn beneath it shows through.
    EXPECT_EQ(normal.pixel(10, 5), colours[3]);   // border under the face
    // The border takes the face's place and size, not the whole rectangle, so (5, 5) stays empty.
    EXPECT_EQ(qAlpha(normal.pixel(5, 5)), 0);
    EXPECT_EQ(paint(true, false).pixel(15, 10), colours[1]);
    EXPECT_EQ(paint(false, true).pixel(15, 10), colours[2]);
    // A pressed and disabled button shows the disabled face.
    EXPECT_EQ(paint(true, true).pixel(15, 10), colours[2]);
    p.SetNoBorder(true);
    EXPECT_EQ(qAlpha(paint(false, false).pixel(10, 5)), 0);
    // Left with a margin, bottom with a margin.
    p.SetAlignH(0);
    p.SetMarginH(2);
    p.SetAlignV(1);
    p.SetMarginV(1);
    QImage placed = paint(false, false);
    // The face starts at x = 2 and y = 20 - 1 - 10 = 9, so the square's first row, local 3, is at
    // y 12.
    EXPECT_EQ(placed.pixel(2 + 3, 20 - 1 - 10 + 3), colours[0]);
    EXPECT_EQ(qAlpha(placed.pixel(2 + 3, 20 - 1 - 10 + 2)), 0);
    // Stretched over the whole rectangle.
    p.SetStretchDraw(true);
    QImage stretched = paint(false, false);
    // The 10 x 10 cell is scaled to 30 x 20, so the square lands near the centre and the corners
    // stay transparent.
    EXPECT_EQ(stretched.pixel(15, 10), colours[0]);
    EXPECT_EQ(qAlpha(stretched.pixel(2, 2)), 0);

    // LoadMatrixFromCell cuts the painter's cell.
    TnewPngMatrix m;
    LoadMatrixFromCell(m, p, 3);
    // Cell 3 is the opaque border with no white markers, so it loads as a single 10-pixel cell.
    EXPECT_EQ(m.Rows(0)->Cells(0)->Width(), 10);
    LoadMatrixFromCell(m, p, 9);
    // Cell 9 does not exist; the matrix is left empty.
    EXPECT_TRUE(m.Rows(0)->Cells(0)->Empty());
}

TEST(PngTint, OnlyGreyPixelsChangeAndAlphaStays) {
    TjaxoPNG b;
    b.SetSize(3, 2);
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(128, 128, 128, 77));
    img.setPixel(1, 0, qRgba(10, 20, 30, 255));
    img.setPixel(2, 0, qRgba(128, 128, 128, 255));
    img.setPixel(0, 1, qRgba(128, 128, 128, 255));
    img.setPixel(1, 1, qRgba(255, 255, 255, 255));
    img.setPixel(2, 1, qRgba(0, 0, 0, 255));
    b.Assign(img);
    // With 2 and -1, columns 0 and 1 are tinted and column 2 is not.
    TintBitmap(b, clRed, 2, -1);
    // Grey 128 becomes the tint itself, and its alpha of 77 is kept.
    EXPECT_EQ(b.Image().pixel(0, 0), qRgba(255, 0, 0, 77));
    EXPECT_EQ(b.Image().pixel(1, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(b.Image().pixel(2, 0), qRgba(128, 128, 128, 255));  // outside the area
    EXPECT_EQ(b.Image().pixel(0, 1), qRgba(255, 0, 0, 255));
    // White is grey too but stays white; only mid greys take the colour.
    EXPECT_EQ(b.Image().pixel(1, 1), qRgba(255, 255, 255, 255));
    TjaxoPNGList list;
    list.AddPNG()->Assign(img);
    list.TintAll(clBlue);
    EXPECT_EQ(list.Items(0)->Image().pixel(2, 1), qRgba(0, 0, 0, 255));
    // TintAll covers the whole image, so column 2's grey turns blue while black stays black.
    EXPECT_EQ(list.Items(0)->Image().pixel(2, 0), qRgba(0, 0, 255, 255));
    TjaxoPNG empty;
    TintBitmap(empty, clRed);
    EXPECT_TRUE(empty.Empty());
}
