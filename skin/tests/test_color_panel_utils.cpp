// The colour panels' own colour helpers, resampler, bevels, picture size
// and animation.
#include <gtest/gtest.h>

#include "skin/color_panel_utils.h"
#include "skin/zentrova_skin_utils.h"

// A factor of 0 returns the input unchanged both ways. A factor of 255 lightens (100, 200, 0) to
// white but darkens it to (1, 1, 0) rather than black.
TEST(ColorPanelUtils, LightenAndDarken) {
    struct Tcase {
        TColor In;
        int F;
        TColor Light, Dark;
    } cases[] = {
        {clWhite, 64, clWhite, RGB(192, 192, 192)},
        {clBlack, 128, RGB(128, 128, 128), clBlack},
        {RGB(100, 200, 0), 255, clWhite, RGB(1, 1, 0)},
        {RGB(10, 20, 30), 0, RGB(10, 20, 30), RGB(10, 20, 30)},
        {RGB(0x40, 0x80, 0xFF), 96, RGB(0x88, 0xB0, 0xFF), RGB(0x28, 0x50, 0xA0)},
    };
    for (const Tcase& c : cases) {
        EXPECT_EQ(ColorPanel::LightenColor(c.In, c.F), c.Light) << std::hex << c.In << " " << c.F;
        EXPECT_EQ(ColorPanel::DarkenColor(c.In, c.F), c.Dark) << std::hex << c.In << " " << c.F;
    }
    // A system colour is resolved first.
    EXPECT_EQ(ColorPanel::DarkenColor(clWindow, 0), ColorToRGB(clWindow));
    // Not the skin colours' percentages.
    EXPECT_NE(ColorPanel::DarkenColor(clWhite, 50), ::DarkenColor(clWhite, 50));
}

TEST(ColorPanelUtils, ResampleTwoByTwoToFourByFour) {
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 255, 255));
    source.setPixel(0, 1, qRgb(255, 255, 255));
    source.setPixel(1, 1, qRgb(0, 0, 0));
    QImage target(4, 4, QImage::Format_RGB32);
    ResampleBilinear(source, target);
    // The values fit sampling the source at quarter-pixel steps with fractions dropped. At (3, 3)
    // the point is (0.75, 0.75), whose two white neighbours weigh 0.75 × 0.25 each, so 255 × 0.375
    // = 95.6 gives 95. Row 2 lies halfway between the source rows and is 127 throughout.
    const int expected[4][4] = {
        {0, 63, 127, 191},
        {63, 95, 127, 159},
        {127, 127, 127, 127},
        {191, 159, 127, 95},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(qRed(target.pixel(x, y)), expected[y][x]) << x << "," << y;
            EXPECT_EQ(qBlue(target.pixel(x, y)), expected[y][x]) << x << "," << y;
        }
    // One row or column and empty bitmaps are safe.
    QImage row(3, 1, QImage::Format_RGB32);
    row.fill(Qt::red);
    QImage big(5, 5, QImage::Format_RGB32);
    ResampleBilinear(row, big);
    EXPECT_EQ(big.pixelColor(4, 4), QColor(Qt::red));
    QImage empty;
    ResampleBilinear(empty, big);
    ResampleBilinear(row, empty);
    EXPECT_TRUE(empty.isNull());
}

TEST(ColorPanelUtils, Bevels) {
    // A lowered bevel of width 2 on a 10 × 8 rectangle. One point each of the first and fourth
    // side is pinned. The first side is darkened by 96 and the fourth lightened by 128.
    const auto sides = BevelSides(QRect(0, 0, 10, 8), TbevelCut::bvLowered, clWhite, 2);
    EXPECT_EQ(sides[0].Points[2], QPoint(8, 1));
    EXPECT_EQ(sides[3].Points[0], QPoint(0, 7));
    EXPECT_EQ(sides[0].Color, ColorPanel::DarkenColor(clWhite, 96));
    EXPECT_EQ(sides[3].Color, ColorPanel::LightenColor(clWhite, 128));
    // A raised bevel lightens the second side by 96 and darkens the third by 64.
    const auto raised = BevelSides(QRect(0, 0, 10, 8), TbevelCut::bvRaised, clGray, 1);
    EXPECT_EQ(raised[1].Color, ColorPanel::LightenColor(clGray, 96));
    EXPECT_EQ(raised[2].Color, ColorPanel::DarkenColor(clGray, 64));
}

TEST(ColorPanelUtils, ImageSize) {
    TimagePanelMetrics m;
    m.Panel = QSize(200, 200);
    m.Image = QSize(400, 300);
    m.Style = TimageDrawStyle::idsScale;
    // Scaling keeps the aspect ratio. 400 × 300 into 200 × 200 is limited by width, a factor of
    // 0.5, giving 200 × 150.
    EXPECT_EQ(ComputeImageSize(m), QSize(200, 150));
    m.CaptionHeight = 30;  // the caption is added under the picture
    EXPECT_EQ(ComputeImageSize(m), QSize(200, 180));
    m.CaptionHeight = 0;
    m.ScaleImageWidth = 100;
    m.ScaleImageHeight = 100;
    EXPECT_EQ(ComputeImageSize(m), QSize(100, 75));
    m.Border = 60;  // the scale box no longer fits inside: the inner size
    // The inner size is 200 − 2 × 60 = 80 each way, and 400 × 300 scaled to width 80 is 80 × 60.
    EXPECT_EQ(ComputeImageSize(m), QSize(80, 60));
    m.Style = TimageDrawStyle::idsStretch;
    EXPECT_EQ(ComputeImageSize(m), QSize(80, 80));
    m.Image = QSize();  // no image: 300 x 100 is fitted
    m.Style = TimageDrawStyle::idsScale;
    m.Border = 0;
    m.ScaleImageWidth = 0;
    // 100 × 200 / 300 = 66.7, truncated to 66.
    EXPECT_EQ(ComputeImageSize(m), QSize(200, 66));

    TimagePanelMetrics a;
    a.Panel = QSize(400, 300);
    a.Image = QSize(64, 64);
    a.Animate = true;
    a.AnimateSize = 50;
    // The animated picture is 50 % of the panel's smaller side, 300, not the 64 × 64 image.
    EXPECT_EQ(ComputeImageSize(a), QSize(150, 150));
}

TEST(ColorPanelUtils, AnimationBounces) {
    TpanelAnimation anim;
    const QSize panel(400, 300), picture(150, 150);
    anim.Tick(panel, picture, 1);  // from (0, 0) moving up-left: bounced
    EXPECT_EQ(anim.X, 1);
    EXPECT_EQ(anim.DX, 1);
    // The picture can take 400 − 150 = 250 positions, 0 to 249, and 600 ticks cross that range
    // both ways.
    int minX = 1000, maxX = -1;
    for (int i = 0; i < 600; ++i) {
        anim.Tick(panel, picture, 1);
        minX = std::min(minX, anim.X);
        maxX = std::max(maxX, anim.X);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 249);
    // At the right limit the outward step is reversed, so X goes to 248 instead of 250.
    anim.X = 249;
    anim.DX = 1;
    anim.Tick(panel, picture, 1);
    EXPECT_EQ(anim.X, 248);
    EXPECT_EQ(anim.DX, -1);
}
