/*
 * Tests gradient-rectangle parameters and their painter. The colour helpers darken and lighten
 * 0xAARRGGBB values by a percentage and keep the alpha. The parameter object derives its from, to
 * and outline colours from SingleColor, SolidFill and CustomOutlineColor. It sets blend factors
 * and positions from presets and notifies on change. The drawing tests paint into transparent
 * images through TjaxoGDI and check pixels for corners, outline, circle shape and the direction
 * and shape of the blend.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "foundation/objects/published_properties.h"
#include "skin/gradient_painter.h"

namespace {

// Packs the channels as 0xAARRGGBB, the layout the colour helpers return.
uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The image is premultiplied and fully transparent, so any pixel the painter leaves alone reads
// alpha 0.
QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

TEST(GradientColors, DarkenAndLightenRoundHalfToEven) {
    const uint32_t c = Argb(128, 200, 100, 0);
    EXPECT_EQ(DarkenARGB(c, 50), Argb(128, 100, 50, 0));
    // Lightening moves each channel toward 255 by the percentage. 200 + 55 × 0.5 = 227.5 and 100 +
    // 155 × 0.5 = 177.5 round to the even 228 and 178, and 0 + 127.5 gives 128. Alpha stays 128.
    EXPECT_EQ(LightenARGB(c, 50), Argb(128, 228, 178, 128));
    EXPECT_EQ(DarkenARGB(c, 0), c);
    EXPECT_EQ(LightenARGB(c, 100), Argb(128, 255, 255, 255));
    EXPECT_EQ(DarkenARGB(c, 100), Argb(128, 0, 0, 0));
    // A system colour is resolved to RGB. The second argument supplies the alpha, which is 255
    // when left out.
    EXPECT_EQ(ColorToARGB(clBtnFace, 7), Argb(7, 240, 240, 240));
    EXPECT_EQ(ColorToARGB(clRed), Argb(255, 255, 0, 0));
}

TEST(GradientParameters, ReadRules) {
    TgradientRectParameters p;
    // The default colour is (128, 128, 255) with alpha 128.
    EXPECT_EQ(p.Color(), Argb(128, 128, 128, 255));
    EXPECT_EQ(p.Alpha(), 128u);
    EXPECT_EQ(p.SimpleColor(), RGB(128, 128, 255));
    // SingleColor derives both gradient colours, whatever was stored.
    p.SetFromColor(Argb(255, 1, 2, 3));
    p.SetToColor(Argb(255, 4, 5, 6));
    p.SetOutlineColor(Argb(10, 7, 8, 9));
    // From is Color lightened by 50 % and To is Color darkened by 50 %. The outline falls back to
    // Color until CustomOutlineColor is set.
    EXPECT_EQ(p.FromColor(), LightenARGB(p.Color(), 50));
    EXPECT_EQ(p.ToColor(), DarkenARGB(p.Color(), 50));
    EXPECT_EQ(p.OutlineColor(), p.Color());
    p.SetCustomOutlineColor(true);
    EXPECT_EQ(p.OutlineColor(), Argb(10, 7, 8, 9));
    // SolidFill wins over SingleColor.
    p.SetSolidFill(true);
    EXPECT_EQ(p.FromColor(), p.Color());
    EXPECT_EQ(p.ToColor(), p.Color());
    p.SetSolidFill(false);
    p.SetSingleColor(false);
    // With both flags off, the stored from and to colours come through unchanged.
    EXPECT_EQ(p.FromColor(), Argb(255, 1, 2, 3));
    EXPECT_EQ(p.ToColor(), Argb(255, 4, 5, 6));
    // Alpha replaces the alpha of Color, FromColor and ToColor, not of the outline.
    p.SetAlpha(64);
    EXPECT_EQ(p.Color(), Argb(64, 128, 128, 255));
    EXPECT_EQ(p.FromColor(), Argb(64, 1, 2, 3));
    EXPECT_EQ(p.ToColor(), Argb(64, 4, 5, 6));
    EXPECT_EQ(p.OutlineColor(), Argb(10, 7, 8, 9));
    // SimpleColor keeps the alpha.
    p.SetSimpleColor(RGB(1, 2, 3));
    EXPECT_EQ(p.Color(), Argb(64, 1, 2, 3));
}

TEST(GradientParameters, PresetsNotificationsAndAssign) {
    TgradientRectParameters p;
    int changes = 0;
    p.SetOnChange([&](TObject*) { ++changes; });
    p.SetGradientIntensities(giButton);
    EXPECT_EQ(p.BlendFactors(), (std::vector<float>{0.3f, 1.0f, 0.1f, 0.1f, 0.6f, 0.0f}));
    EXPECT_EQ(p.BlendPositions(), (std::vector<float>{0.0f, 0.1f, 0.3f, 0.7f, 0.9f, 1.0f}));
    p.SetGradientIntensities(giShinyPanel);
    EXPECT_EQ(p.BlendFactors(), (std::vector<float>{0.0f, 0.015f, 0.985f, 1.0f}));
    p.SetGradientIntensities(giCustom);
    EXPECT_EQ(p.BlendFactors().size(), 4u);
    p.SetGradientIntensities(giNone);
    EXPECT_TRUE(p.BlendFactors().empty());
    // Each of the four preset calls raises OnChange once.
    EXPECT_EQ(changes, 4);

    TgradientRectParameters src;
    src.SetCornerRadius(3);
    src.SetSolidFill(true);
    src.SetGradientIntensities(giShinyPanel);
    src.SetAngle(45);
    int destChanges = 0;
    TgradientRectParameters dst;
    dst.SetOnChange([&](TObject*) { ++destChanges; });
    dst.Assign(&src);
    // Assign notifies once for the whole copy. Corner radius, angle and blend factors arrive, but
    // SolidFill and the preset stay at their defaults.
    EXPECT_EQ(destChanges, 1);
    EXPECT_EQ(dst.CornerRadius(), 3);
    EXPECT_EQ(dst.Angle(), 45.0);
    EXPECT_FALSE(dst.SolidFill());
    EXPECT_EQ(dst.GradientIntensities(), giNone);
    EXPECT_EQ(dst.BlendFactors(), src.BlendFactors());

    // The published properties in declaration order.
    std::vector<std::string> names;
    for (const TpropInfo* info : GetPropList(&TgradientRectParameters::Table())) names.push_back(info->Name);
    EXPECT_EQ(names.front(), "SingleColor");
    EXPECT_EQ(names.back(), "GradientIntensities");
    // 20 properties are published.
    EXPECT_EQ(names.size(), 20u);
}

TEST(GradientDrawing, RoundedRectangleHasTransparentCorners) {
    QImage img = Canvas(40, 20);
    TgradientRectParameters p;
    p.SetSolidFill(true);
    p.SetColor(Argb(255, 200, 40, 40));
    p.SetCornerRadius(10);
    {
        // The painter lives in its own block, so painting ends before the image is read.
        QPainter painter(&img);
        TjaxoGDI(painter).DrawGradientRect(0, 0, 40, 20, p);
    }
    for (QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19)})
        EXPECT_EQ(qAlpha(img.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // A radius of 10 on a rectangle 20 high leaves each corner pixel transparent, while the centre
    // and (5, 10) are solid.
    EXPECT_EQ(img.pixel(20, 10), qRgba(200, 40, 40, 255));
    EXPECT_EQ(qAlpha(img.pixel(5, 10)), 255);
}

TEST(GradientDrawing, SquareWithoutOutlineAndCircle) {
    TgradientRectParameters p;
    p.SetSolidFill(true);
    p.SetColor(Argb(255, 0, 128, 255));
    p.SetCornerRadius(0);
    p.SetOutlineWidth(0);
    p.SetOutlineColor(Argb(255, 255, 0, 0));
    p.SetCustomOutlineColor(true);
    QImage square = Canvas(30, 30);
    {
        QPainter painter(&square);
        // Drawn at (5, 5) with size 20, the fill covers pixels 5 to 24 inclusive. With
        // OutlineWidth 0, the red custom outline never shows.
        TjaxoGDI(painter).DrawGradientRect(5, 5, 20, 20, p);
    }
    // Filled exactly, no outline colour anywhere.
    EXPECT_EQ(square.pixel(5, 5), qRgba(0, 128, 255, 255));
    EXPECT_EQ(square.pixel(24, 24), qRgba(0, 128, 255, 255));
    EXPECT_EQ(qAlpha(square.pixel(4, 4)), 0);
    EXPECT_EQ(qAlpha(square.pixel(25, 25)), 0);

    // The circle is inscribed in the 41 × 41 box. (2, 2) falls outside it, and (20, 1), near the
    // top, falls inside.
    p.SetCircle(true);
    QImage circle = Canvas(41, 41);
    {
        QPainter painter(&circle);
        TjaxoGDI(painter).DrawGradientRect(0, 0, 41, 41, p);
    }
    EXPECT_EQ(qAlpha(circle.pixel(2, 2)), 0);
    EXPECT_EQ(circle.pixel(20, 20), qRgba(0, 128, 255, 255));
    EXPECT_EQ(circle.pixel(20, 1), qRgba(0, 128, 255, 255));
}

TEST(GradientDrawing, GradientRunsAlongTheAngleAndFollowsTheBlend) {
    TgradientRectParameters p;
    p.SetSingleColor(false);
    p.SetFromColor(Argb(255, 255, 255, 255));
    p.SetToColor(Argb(255, 0, 0, 0));
    p.SetCornerRadius(0);
    p.SetOutlineWidth(0);
    // Each call paints a fresh 100 × 100 canvas with the current parameters and ends the painter
    // before returning the image.
    auto draw = [&] {
        QImage img = Canvas(100, 100);
        QPainter painter(&img);
        TjaxoGDI(painter).DrawGradientRect(0, 0, 100, 100, p);
        painter.end();
        return img;
    };
    // 90 degrees: from colour at the top, to colour at the bottom.
    QImage down = draw();
    EXPECT_GT(qRed(down.pixel(50, 2)), 230);
    EXPECT_LT(qRed(down.pixel(50, 97)), 25);
    // Pixels along a row match, so the colour varies only in the gradient's direction.
    EXPECT_EQ(down.pixel(10, 50), down.pixel(90, 50));
    // 0 degrees: left to right.
    p.SetAngle(0);
    QImage across = draw();
    EXPECT_GT(qRed(across.pixel(2, 50)), 230);
    EXPECT_LT(qRed(across.pixel(97, 50)), 25);
    EXPECT_EQ(across.pixel(50, 10), across.pixel(50, 90));
    // The shiny-panel blend keeps the first colour up to 30 % and reaches the
    // second from 70 %.
    p.SetAngle(90);
    p.SetGradientIntensities(giShinyPanel);
    QImage shiny = draw();
    EXPECT_GT(qRed(shiny.pixel(50, 20)), 245);
    EXPECT_LT(qRed(shiny.pixel(50, 80)), 10);
    // The button blend starts at 30 % of the way and is darkest at 10 %.
    p.SetGradientIntensities(giButton);
    QImage button = draw();
    // Reading each factor as the share of the to colour fits both checks. At y 9, about 9 % down,
    // the share is about 0.3 + 0.7 × 0.9 = 0.93, so red is near 18. At 50 % the share is 0.1, so
    // red is near 230.
    EXPECT_LT(qRed(button.pixel(50, 9)), 40);
    EXPECT_GT(qRed(button.pixel(50, 50)), 200);
}
