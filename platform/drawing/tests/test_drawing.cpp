/*
 * Tests the drawing helpers: system colours resolved through the fixed table, outside-edge
 * rectangles, point-to-pixel font sizes with Windows faces mapped to Liberation fonts, and the
 * DrawText family. The DrawText tests draw black on white into images and find the ink by scanning
 * pixels. Placement, clipping and underlines are therefore checked against real rendering, with a
 * couple of pixels of slack for glyph side bearings.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/graphics_types.h"
#include "platform/drawing/rects.h"

// ---- Colours ---------------------------------------------------------------

TEST(DrawingColors, SystemColoursComeFromTheFixedTable) {
    // SystemColor(200) lies beyond the 31-entry table and must come back black. clGray and RGB(1,
    // 2, 3) have the high bit clear and pass through unchanged.
    const struct {
        TColor In;
        TColor Out;
    } cases[] = {
        {clBtnFace, RGB(240, 240, 240)}, {clWindow, RGB(255, 255, 255)},  {clWindowText, RGB(0, 0, 0)},
        {clHighlight, RGB(51, 153, 255)}, {clHighlightText, RGB(255, 255, 255)},
        {clGray, RGB(128, 128, 128)},     {RGB(1, 2, 3), RGB(1, 2, 3)},       {SystemColor(200), clBlack},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Out) << std::hex << c.In;
    EXPECT_EQ(ToQColor(clHighlight), QColor(51, 153, 255));
    // Red sits in the low byte, so 0x12, 0x34, 0x56 packs to 0x563412.
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), TColor(0x563412));
}

TEST(DrawingRects, RightAndBottomLieOutside) {
    const QRect r = RectLTRB(10, 20, 30, 50);
    EXPECT_EQ(r.x(), 10);
    EXPECT_EQ(RectRight(r), 30);
    EXPECT_EQ(RectBottom(r), 50);
    EXPECT_EQ(RectWidth(r), 20);
    EXPECT_EQ(RectHeight(r), 30);
    // RectLTRB(0, 0, 0, 0) gives corners (0, 0) and (-1, -1), which is exactly the null QRect().
    EXPECT_EQ(RectLTRB(0, 0, 0, 0), QRect());
    // From Left 50 to Right 40 the QRect spans 50 to 39, so its width is 39 - 50 + 1 = -10 and
    // RectRight gives back 50 - 10 = 40.
    const QRect inverted = RectLTRB(50, 0, 40, 10);
    EXPECT_EQ(RectWidth(inverted), -10);
    EXPECT_EQ(RectRight(inverted), 40);
}

// ---- Fonts -----------------------------------------------------------------

TEST(DrawingFonts, PointsBecomePixelsAt96Dpi) {
    const struct {
        int Points, Pixels;
    } cases[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {18, 24}, {-10, 13}, {0, 1}};
    for (const auto& c : cases) EXPECT_EQ(PointsToPixels(c.Points), c.Pixels) << c.Points;
}

TEST(DrawingFonts, WindowsFacesResolveToLiberation) {
    // The lower-case "tahoma" shows that the face lookup does not depend on case. Every face must
    // come out at 13 px for 10 pt.
    for (const char* face : {"Arial", "Tahoma", "tahoma", "MS Sans Serif"}) {
        const QFont font = MakeFont(face, 10, {fsBold});
        EXPECT_EQ(QFontInfo(font).family(), QString("Liberation Sans")) << face;
        EXPECT_EQ(font.pixelSize(), 13);
        EXPECT_TRUE(font.bold());
    }
    EXPECT_EQ(ResolveFontFamily("Courier New"), QString("Liberation Mono"));
    EXPECT_EQ(ResolveFontFamily("DejaVu Sans"), QString("DejaVu Sans"));
}

TEST(DrawingFonts, MetricsDoNotDependOnTheDevice) {
    const QFont font = MakeFont("Arial", 10);
    QImage hiDpi(10, 10, QImage::Format_ARGB32_Premultiplied);
    // 3780 dots per metre is about 96 DPI, so doubling it gives an image of about 192 DPI. A
    // pixel-sized font must still measure the same on it.
    hiDpi.setDotsPerMeterX(3780 * 2);
    hiDpi.setDotsPerMeterY(3780 * 2);
    const QFontMetrics onDevice(font, &hiDpi);
    EXPECT_EQ(TextWidth(font, "Harmolina jukebox"), onDevice.horizontalAdvance("Harmolina jukebox"));
    EXPECT_EQ(TextHeight(font), onDevice.ascent() + onDevice.descent());
    const TtextMetrics m = GetTextMetrics(font);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    EXPECT_GE(m.Height, 13);
    EXPECT_LE(m.Height, 17);
}

// ---- DrawText --------------------------------------------------------------

class DrawTextTest : public ::testing::Test {
protected:
    QFont Font = MakeFont("Arial", 10);
    int LineHeight = TextHeight(Font);

    // Draws black text on white and returns the image.
    QImage Draw(const QString& text, QRect rect, uint32_t format, QSize size = QSize(200, 60)) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(Font);
        p.setPen(Qt::black);
        DrawText(p, text, rect, format);
        return img;
    }
    // The leftmost and rightmost columns and the top and bottom rows with ink.
    static QRect Ink(const QImage& img) {
        // l and t start past the far edges and r and b at -1, so each inked pixel tightens them.
        // If r is still -1 there was no ink, and a null rectangle is returned.
        int l = img.width(), r = -1, t = img.height(), b = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                }
        return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
    }
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesAndWrapping) {
    // A height of 0 is enough. Single-line measurement keeps Left and Top at 5 and 7 and sets
    // Right and Bottom from the text width and one line height.
    QRect r(5, 7, 1000, 0);
    EXPECT_EQ(CalcTextRect(Font, "Waterloo", r, DT_SINGLELINE), LineHeight);
    EXPECT_EQ(r, RectLTRB(5, 7, 5 + TextWidth(Font, "Waterloo"), 7 + LineHeight));

    r = QRect(0, 0, 1000, 0);
    // "\r\n" and "\n" each end a line, giving three lines, and the right edge is that of the
    // widest line, "two three".
    EXPECT_EQ(CalcTextRect(Font, "one\r\ntwo three\nfour", r, 0), 3 * LineHeight);
    EXPECT_EQ(RectRight(r), TextWidth(Font, "two three"));

    // Word break: the rectangle is just wide enough for two words.
    const int two = TextWidth(Font, "aaa bbb");
    // One pixel wider than "aaa bbb" fits two words but not three, so the four words wrap into two
    // lines.
    r = QRect(0, 0, two + 1, 0);
    EXPECT_EQ(CalcTextRect(Font, "aaa bbb ccc ddd", r, DT_WORDBREAK), 2 * LineHeight);
    EXPECT_EQ(DrawTextLines(Font, "aaa bbb ccc ddd", QRect(0, 0, two + 1, 0), DT_WORDBREAK),
              QStringList({"aaa bbb", "ccc ddd"}));
    // A word wider than the line stays whole; single-line ignores breaks.
    EXPECT_EQ(DrawTextLines(Font, "unbreakable x", QRect(0, 0, 10, 0), DT_WORDBREAK),
              QStringList({"unbreakable", "x"}));
    // With DT_SINGLELINE the line break is dropped rather than turned into a space, so the lines
    // join as "ab".
    EXPECT_EQ(DrawTextLines(Font, "a\r\nb", QRect(0, 0, 100, 0), DT_SINGLELINE | DT_WORDBREAK), QStringList({"ab"}));
    r = QRect(0, 0, 100, 0);
    EXPECT_EQ(CalcTextRect(Font, "", r, 0), 0);
}

TEST_F(DrawTextTest, PrefixCharacters) {
    EXPECT_EQ(DrawTextLines(Font, "Rock && Roll", QRect(0, 0, 500, 20), 0), QStringList({"Rock & Roll"}));
    EXPECT_EQ(DrawTextLines(Font, "&File", QRect(0, 0, 500, 20), 0), QStringList({"File"}));
    EXPECT_EQ(DrawTextLines(Font, "&File && more", QRect(0, 0, 500, 20), DT_NOPREFIX),
              QStringList({"&File && more"}));
    // The letter after a single "&" is underlined: ink below the baseline
    // under the F only.
    const QImage plain = Draw("File", QRect(0, 0, 200, 30), DT_SINGLELINE);
    const QImage marked = Draw("&File", QRect(0, 0, 200, 30), DT_SINGLELINE);
    const int fWidth = TextWidth(Font, "F");
    // Searching starts one row below the lowest ink of the unmarked text, so only an underline can
    // be found there. The text starts at x 0, so the F covers the columns below fWidth.
    const int below = Ink(plain).bottom() + 1;
    bool underlineUnderF = false, underlineElsewhere = false;
    for (int y = below; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(marked.pixel(x, y)) < 128) (x < fWidth ? underlineUnderF : underlineElsewhere) = true;
    EXPECT_TRUE(underlineUnderF);
    EXPECT_FALSE(underlineElsewhere);
}

TEST_F(DrawTextTest, PlacementAndClipping) {
    const QRect box(20, 10, 160, 40);
    const int w = TextWidth(Font, "MMM");
    const QRect left = Ink(Draw("MMM", box, DT_SINGLELINE));
    const QRect centre = Ink(Draw("MMM", box, DT_SINGLELINE | DT_CENTER | DT_VCENTER));
    const QRect right = Ink(Draw("MMM", box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM));
    EXPECT_NEAR(left.left(), 20, 2);
    // Centred text starts half the spare width in. If w were 60, it would start at 20 + (160 - 60)
    // / 2 = 70.
    EXPECT_NEAR(centre.left(), 20 + (160 - w) / 2, 2);
    EXPECT_NEAR(right.right(), 20 + 160 - 1, 2);
    EXPECT_LT(left.top(), centre.top());
    EXPECT_LT(centre.top(), right.top());
    // Vertical centring needs a single line.
    EXPECT_EQ(Ink(Draw("MMM", box, DT_VCENTER)).top(), left.top());
    // Clipped to the rectangle.
    const QRect clipped = Ink(Draw("MMMMMMMMMM", QRect(0, 0, 30, 40), DT_SINGLELINE));
    EXPECT_LT(clipped.right(), 30);
    // With DT_NOCLIP the same text runs past the 30 px box, which shows that the clipping in the
    // previous check comes from DrawText.
    EXPECT_GT(Ink(Draw("MMMMMMMMMM", QRect(0, 0, 30, 40), DT_SINGLELINE | DT_NOCLIP)).right(), 30);
}

TEST_F(DrawTextTest, Ellipses) {
    const QString path = "/music/Abba/Waterloo/01 Waterloo.mp3";
    // This is two pixels more than the expected shortened path, so the shortened result has room
    // and only the ellipsis decides the fit.
    const int width = TextWidth(Font, "/music/.../01 Waterloo.mp3") + 2;
    const QStringList byPath = DrawTextLines(Font, path, QRect(0, 0, width, 20), DT_SINGLELINE | DT_PATH_ELLIPSIS);
    ASSERT_EQ(byPath.size(), 1);
    EXPECT_TRUE(byPath[0].endsWith("/01 Waterloo.mp3")) << byPath[0].toStdString();
    EXPECT_TRUE(byPath[0].contains("...")) << byPath[0].toStdString();
    EXPECT_LE(TextWidth(Font, byPath[0]), width);

    const QStringList byEnd = DrawTextLines(Font, path, QRect(0, 0, width, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_TRUE(byEnd[0].startsWith("/music/Abba")) << byEnd[0].toStdString();
    EXPECT_TRUE(byEnd[0].endsWith("...")) << byEnd[0].toStdString();
    EXPECT_LE(TextWidth(Font, byEnd[0]), width);
    // Text that fits is left alone.
    EXPECT_EQ(DrawTextLines(Font, "Abba", QRect(0, 0, 200, 20), DT_END_ELLIPSIS), QStringList({"Abba"}));
    QRect r(0, 0, width, 0);
    CalcTextRect(Font, path, r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(RectWidth(r), width);
}
