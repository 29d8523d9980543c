/*
 * Tests the tree-node painting helpers by painting onto a QImage through a TCanvas and then
 * sampling or counting pixels. The tests cover arrow geometry and fill, selected and shaded
 * backgrounds, the text rectangle and arrow centre of a tree node, and node text under prefixes,
 * selection and font lists. Tsurface owns the image, painter and canvas, and Done must be called
 * to end the painter before any pixel is read. Toptions fixes the display options so the expected
 * pixel values are exact.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "foundation/services/qz_font_list.h"
#include "platform/drawing/canvas.h"
#include "skin/gfx.h"
#include "skin/media_display_options.h"
#include "skin/node_painting.h"

namespace {

// A white image with a canvas on it.
struct Tsurface {
    // The constructor body runs after all three members exist, so the painter can begin on the
    // already filled image and then be handed to the canvas.
    Tsurface(int W, int H, Qt::GlobalColor Background = Qt::white)
        : Image(W, H, QImage::Format_ARGB32) {
        Image.fill(Background);
        Painter.begin(&Image);
        Canvas.SetPainter(&Painter);
    }
    QImage Done() {
        // The painter is ended before the image is returned, so all drawing is finished when
        // pixels are read.
        Painter.end();
        return Image;
    }
    QImage Image;
    QPainter Painter;
    TCanvas Canvas;
};

// Opaque navy selection, white selected text, square corners.
struct Toptions : TnewMediaDisplayOptions {
    Toptions() {
        TextOffset = 4;
        SelectionColor = clNavy;
        SelectedTextColor = clWhite;
        ShadeAlpha = 255;
        SelectionAlpha = 255;
        ItemHeight = 48;
        CornerRadius = 0;
    }
};

bool IsWhite(QRgb P) {
    // The threshold of 250 lets antialiased near-white pixels count as white.
    return qRed(P) > 250 && qGreen(P) > 250 && qBlue(P) > 250;
}

// The number of pixels of a region that are not white.
int Inked(const QImage& Image, const QRect& Region) {
    int n = 0;
    // QRect's bottom() and right() are inclusive, so every pixel of the region is visited.
    for (int y = Region.top(); y <= Region.bottom(); ++y)
        for (int x = Region.left(); x <= Region.right(); ++x)
            if (!IsWhite(Image.pixel(x, y))) ++n;
    return n;
}

}  // namespace

TEST(NodePainting, ArrowPolygon) {
    // Centre (10, 10), size 10, angle 0: the tip lies 3 to the right, the base 3 to the left and 5
    // up and down, giving (13, 10), (7, 15), (7, 5).
    const QPolygonF right = ArrowPolygon(QPointF(10, 10), 10, 0);
    EXPECT_EQ(right, (QPolygonF{QPointF(13, 10), QPointF(7, 15), QPointF(7, 5)}));
    // At 90 degrees the triangle turns so the tip points down in screen coordinates (y grows
    // downward).
    const QPolygonF down = ArrowPolygon(QPointF(10, 10), 10, 90);
    ASSERT_EQ(down.size(), 3);
    const QPointF expected[] = {QPointF(10, 13), QPointF(5, 7), QPointF(15, 7)};
    for (int i = 0; i < 3; ++i) {
        // The rotation uses floating-point trigonometry, so points are compared within a
        // tolerance.
        EXPECT_NEAR(down[i].x(), expected[i].x(), 1e-9);
        EXPECT_NEAR(down[i].y(), expected[i].y(), 1e-9);
    }
}

TEST(NodePainting, PaintArrowFillsTheTriangleInTheRectangle) {
    Tsurface s(20, 20);
    PaintArrow(QRect(0, 0, 20, 20), s.Canvas, 10, 0xFF000000u, 0);
    // Size 0 draws nothing, so no red appears.
    PaintArrow(QRect(0, 0, 20, 20), s.Canvas, 0, 0xFFFF0000u, 0);  // nothing
    const QImage img = s.Done();
    EXPECT_EQ(img.pixel(9, 10), qRgb(0, 0, 0));  // inside
    EXPECT_EQ(img.pixel(8, 7), qRgb(0, 0, 0));
    EXPECT_TRUE(IsWhite(img.pixel(14, 10)));  // past the tip
    EXPECT_TRUE(IsWhite(img.pixel(5, 10)));   // behind the base
    EXPECT_TRUE(IsWhite(img.pixel(12, 6)));   // beside the slope
    // The triangle spans rows 5 to 15, so the top four rows stay white.
    EXPECT_EQ(Inked(img, QRect(0, 0, 20, 4)), 0);
}

TEST(NodePainting, Backgrounds) {
    Toptions o;
    {
        Tsurface s(40, 20);
        PaintSelectedBackground(QRect(0, 0, 40, 20), s.Canvas, o);
        const QImage img = s.Done();
        // The single colour's gradient has navy at its middle.
        const QRgb mid = img.pixel(20, 10);
        EXPECT_GT(qBlue(mid), 80);
        EXPECT_LT(qRed(mid), 80);
    }
    {
        // Pressed: the same darkened colour at both ends.
        Tsurface s(40, 40);
        // The pressed colour samples as (100, 50, 0) at the middle, half of each channel of (200,
        // 100, 0).
        PaintShadedBackground(RGB(200, 100, 0), QRect(0, 0, 40, 40), s.Canvas, true, o);
        const QImage img = s.Done();
        EXPECT_EQ(img.pixel(20, 2), img.pixel(20, 37));
        EXPECT_EQ(img.pixel(20, 20), qRgb(100, 50, 0));
    }
    {
        Tsurface s(40, 40);
        PaintShadedBackground(RGB(200, 100, 0), QRect(0, 0, 40, 40), s.Canvas, false, o);
        const QImage img = s.Done();
        EXPECT_NE(img.pixel(20, 2), img.pixel(20, 37));
    }
    {
        // The shade alpha lets the background through.
        o.ShadeAlpha = 64;
        Tsurface s(40, 40);
        // Black at alpha 64 over white leaves 255 * (1 - 64 / 255) = 191.
        PaintShadedBackground(clBlack, QRect(0, 0, 40, 40), s.Canvas, true, o);
        const QImage img = s.Done();
        EXPECT_NEAR(qRed(img.pixel(20, 20)), 191, 2);
    }
}

TEST(NodePainting, TreeNodeGeometry) {
    Toptions o;
    TpaintedNode node;
    node.Level = 2;
    const QRect row(100, 50, 300, 48);
    // Level 2, not flat: the left edge moves by 12 + 32 + 4 = 48 and the width shrinks by the same
    // 48, so the right edge stays at 400.
    EXPECT_EQ(TreeNodeTextRect(node, row, o), QRect(100 + 12 + 32 + 4, 50, 300 - 48, 48));
    // The arrow honours the row's left edge.
    EXPECT_EQ(TreeNodeArrowCenter(node, row, o), QPointF(100 + 32 + 4 + 6, 50 + 24));
    o.Flat = true;
    // Flat drops the 12 pixels of the left offset: 136 to 400.
    EXPECT_EQ(TreeNodeTextRect(node, row, o), QRect(100 + 32 + 4, 50, 300 - 36, 48));
    o.NoIndent = true;
    // NoIndent leaves the rectangle equal to the whole row.
    EXPECT_EQ(TreeNodeTextRect(node, row, o), row);
}

TEST(NodePainting, ArrowsOnlyForNodesWithChildrenAndNotFlat) {
    const QRect row(30, 0, 200, 48);
    // The leftmost 24 pixels of the row, where an arrow would be drawn.
    const QRect arrowArea(30, 0, 24, 48);
    const struct {
        bool Children, Flat, Expanded;
        bool Arrow;
    } cases[] = {
        {true, false, false, true},
        {true, false, true, true},
        {false, false, false, false},
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        Toptions o;
        o.Flat = c.Flat;
        TpaintedNode node;
        node.HasChildren = c.Children;
        node.Expanded = c.Expanded;
        node.Selected = true;  // opaque grey arrow
        // A black background, so only the light arrow pixels pass the red > 200 test below.
        Tsurface s(260, 48, Qt::black);
        PaintTreeNode(&node, row, s.Canvas, o);
        // A null node is painted as well; every check below must still hold after it.
        PaintTreeNode(nullptr, row, s.Canvas, o);
        const QImage img = s.Done();
        int grey = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = arrowArea.left(); x <= arrowArea.right(); ++x)
                if (qRed(img.pixel(x, y)) > 200) ++grey;
        // More than 20 bright pixels in the arrow area count as an arrow.
        EXPECT_EQ(grey > 20, c.Arrow) << c.Children << c.Flat << c.Expanded;
        // Nothing is drawn left of the row.
        EXPECT_EQ(qRed(img.pixel(10, 24)), 0);
    }
}

TEST(NodePainting, TextIsPrefixedIndentedAndColouredWhenSelected) {
    Toptions o;
    o.CenterVertically = true;
    TpaintedNode node;
    node.Text = "Abba";
    node.Level = 1;
    const QRect row(0, 0, 300, 40);
    Tsurface plain(300, 40);
    PaintTreeNode(&node, row, plain.Canvas, o);
    const QImage a = plain.Done();
    const QRect text = TreeNodeTextRect(node, row, o);
    // Columns 0 to text.left() - 2 stay blank.
    EXPECT_EQ(Inked(a, QRect(0, 0, text.left() - 1, 40)), 0);
    EXPECT_GT(Inked(a, QRect(text.left(), 0, 60, 40)), 0);

    o.TextPrefix = "<pad width=80>";
    Tsurface prefixed(300, 40);
    PaintTreeNode(&node, row, prefixed.Canvas, o);
    const QImage b = prefixed.Done();
    // The 80-wide pad moves the ink 80 pixels right, so everything up to text.left() + 78 stays
    // blank.
    EXPECT_EQ(Inked(b, QRect(0, 0, text.left() + 79, 40)), 0);
    EXPECT_GT(Inked(b, QRect(text.left() + 80, 0, 60, 40)), 0);

    // A selected node's text takes the selected-text colour (white here,
    // so nothing shows on white).
    o.TextPrefix.clear();
    node.Selected = true;
    Tsurface selected(300, 40);
    PaintTreeNode(&node, row, selected.Canvas, o);
    // Selected text is white on a white surface, so it leaves no ink.
    EXPECT_EQ(Inked(selected.Done(), QRect(text.left(), 0, 60, 40)), 0);

    // Fonts named by the text are forced too.
    TqzFontList fonts;
    // Defines the font entry "row" in black, which the "<row>" prefix later names.
    fonts.SetFontValues("row", "Arial", {}, 14, clBlack);
    o.FontList = &fonts;
    o.TextPrefix = "<row>";
    Tsurface tagged(300, 40);
    PaintTreeNode(&node, row, tagged.Canvas, o);
    // The selected-text colour overrides the font's black, so still no ink.
    EXPECT_EQ(Inked(tagged.Done(), QRect(text.left(), 0, 100, 40)), 0);
    node.Selected = false;
    Tsurface unselected(300, 40);
    PaintTreeNode(&node, row, unselected.Canvas, o);
    // Unselected, the font's black shows.
    EXPECT_GT(Inked(unselected.Done(), QRect(text.left(), 0, 100, 40)), 0);
}
