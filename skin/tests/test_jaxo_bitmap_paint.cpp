/*
 * Checks two things. The first is how a picture is fitted, aligned, stretched or tiled inside a
 * control. The second is how a bitmap container finds and copies its named items. JaxoFitRect is
 * checked against a table of expected rectangles. PaintJaxoBitmap paints onto a 40 x 40 white
 * canvas, and the test samples single pixels from it. The container tests cover lookup without
 * regard to case, the items keeping their own copies, and the errors thrown for a bad index or a
 * bad assignment.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "foundation/runtime/exceptions.h"
#include "platform/drawing/rects.h"
#include "skin/bitmap_container.h"
#include "skin/jaxo_bitmap_paint.h"

// The picture is scaled to fill the control's width or its height, whichever limits it first, and
// the alignment places it on the other axis. For example, 100 x 50 in 200 x 200 takes the width
// branch, giving a height of 100. Centred, the top is (200 - 100) / 2 = 50, giving (0, 50, 200,
// 150). Right-bottom puts it at 100..200 and left-top at 0..100.
TEST(JaxoBitmap, FittedPictureRectangles) {
    struct Tcase {
        QSize Picture, Control;
        TjaxoBitmapAlignment Align, VAlign;
        QRect Expected;  // left, top, right, bottom
    };
    // For the 50 x 100 rows the height limits, so the width becomes 100 and the horizontal
    // alignment chooses a left edge of 100 or 0.
    const Tcase cases[] = {
        {{100, 50}, {200, 200}, jbaCenter, jbaCenter, RectLTRB(0, 50, 200, 150)},
        {{100, 50}, {200, 200}, jbaCenter, jbaRightBottom, RectLTRB(0, 100, 200, 200)},
        {{100, 50}, {200, 200}, jbaCenter, jbaLeftTop, RectLTRB(0, 0, 200, 100)},
        {{50, 100}, {200, 200}, jbaRightBottom, jbaCenter, RectLTRB(100, 0, 200, 200)},
        {{50, 100}, {200, 200}, jbaLeftTop, jbaCenter, RectLTRB(0, 0, 100, 200)},
        // The same ratio takes the width branch; small pictures are enlarged.
        {{30, 20}, {300, 200}, jbaCenter, jbaCenter, RectLTRB(0, 0, 300, 200)},
        // Half-to-even rounding: 200 / 3 = 66.67 -> 67; (200 - 67) / 2 = 66.5 -> 66.
        {{300, 100}, {200, 200}, jbaCenter, jbaCenter, RectLTRB(0, 66, 200, 133)},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Picture.width() << "x" << c.Picture.height());
        EXPECT_EQ(JaxoFitRect(c.Picture, c.Control, c.Align, c.VAlign), c.Expected);
    }
    // A zero width in the picture or a zero height in the control gives an empty rectangle rather
    // than a division by zero.
    EXPECT_TRUE(JaxoFitRect(QSize(0, 10), QSize(10, 10), jbaCenter, jbaCenter).isEmpty());
    EXPECT_TRUE(JaxoFitRect(QSize(10, 10), QSize(10, 0), jbaCenter, jbaCenter).isEmpty());
}

TEST(JaxoBitmap, PaintsBackgroundFittedStretchedAndTiled) {
    // The single blue pixel at (0, 0) marks where each copy of the picture starts, so tiling can
    // be checked at the next tile's origin.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(0, 0, qRgb(0, 0, 255));
    const auto paint = [&](const QImage& pic, TjaxoBitmapStyle style) {
        QImage out(40, 40, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        // clGreen is the background, and the tests expect it to come out as qRgb(0, 128, 0).
        PaintJaxoBitmap(p, out.size(), pic, style, jbaCenter, jbaCenter, clGreen);
        p.end();
        return out;
    };
    const QRgb green = qRgb(0, 128, 0);
    // With a null picture, only the background is painted, from corner to corner.
    QImage out = paint(QImage(), jbsMaintainAspect);
    EXPECT_EQ(out.pixel(0, 0), green);
    EXPECT_EQ(out.pixel(39, 39), green);
    out = paint(picture, jbsMaintainAspect);  // (0, 7, 40, 33)
    // (20, 3) lies above the fitted band, so it keeps the background. The centre shows the
    // picture.
    EXPECT_EQ(out.pixel(20, 3), green);
    EXPECT_EQ(out.pixel(20, 20), qRgb(255, 0, 0));
    out = paint(picture, jbsStretch);
    // Stretching ignores the aspect, so the far corner is covered by the picture.
    EXPECT_EQ(out.pixel(39, 39), qRgb(255, 0, 0));
    out = paint(picture, jbsTile);
    // Tiles repeat every 30 x 20 pixels, so the second tile's blue origin lands at (30, 20).
    EXPECT_EQ(out.pixel(30, 20), qRgb(0, 0, 255));  // second tile's corner
    // A tile larger than the control is drawn once at (0, 0), cut at the edges.
    QImage big(100, 100, QImage::Format_RGB32);
    big.fill(Qt::red);
    big.setPixel(0, 0, qRgb(0, 0, 255));
    out = paint(big, jbsTile);
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(39, 39), qRgb(255, 0, 0));
}

// GetBitmapByName matches names without regard to case and returns the first match. Both
// "SmallStars" and "SMALLSTARS" match, and the result is the first item's bitmap.
TEST(BitmapContainer, FindsByNameAndCopiesItsItems) {
    TbitmapContainer container;
    QImage stars(48, 16, QImage::Format_RGB32);
    stars.fill(Qt::yellow);
    TbitmapItem* first = container.Items().Add();
    first->SetNiceName("SmallStars");
    first->SetBitmap(stars);
    TbitmapItem* second = container.Items().Add();
    second->SetNiceName("SMALLSTARS");
    second->SetBitmap(QImage(8, 8, QImage::Format_RGB32));
    // The item keeps its own copy.
    stars.fill(Qt::black);
    ASSERT_NE(container.GetBitmapByName("smallstars"), nullptr);
    EXPECT_EQ(container.GetBitmapByName("smallstars"), &first->Bitmap());
    EXPECT_EQ(first->Bitmap().pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_EQ(container.GetBitmapByName("arrows"), nullptr);
    EXPECT_EQ(container.Items().GetItem(1), second);
    // Index 2 is one past the last of the two items, so GetItem throws instead of returning null.
    EXPECT_THROW(container.Items().GetItem(2), EListError);

    TbitmapContainer other;
    // SetItems copies the items. A pixel written through the other container's pointer therefore
    // leaves the first container's bitmap unchanged.
    other.SetItems(container.Items());
    ASSERT_EQ(other.Items().Count(), 2);
    EXPECT_EQ(other.Items().GetItem(0)->NiceName(), "SmallStars");
    other.GetBitmapByName("SmallStars")->setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(first->Bitmap().pixel(0, 0), QColor(Qt::yellow).rgb());

    // Into anything but another bitmap item: the conversion error.
    TPersistent plain;
    EXPECT_THROW(plain.Assign(first), EConvertError);
}
