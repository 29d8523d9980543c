/*
 * Tests the run-based HTML text drawing. It covers removing tags and ampersands, turning fonts and
 * colours into tag text and back, applying font tags, placing runs with offset and right-justify
 * markers, drawing star ratings from a strip picture, spreading lines over a rectangle and caching
 * parsed lines. It also tests the least-recently-used caption cache on its own. Drawing checks
 * paint into a Tpicture and locate ink with Ink. SetStarsBitmap sets a strip that later draws use,
 * so the stars tests reset it to an empty image when done.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>

#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "skin/caption_cache.h"
#include "skin/default_artwork.h"
#include "skin/default_palette.h"
#include "skin/font_container.h"
#include "skin/html_text.h"

namespace {

// The font each test canvas starts in, and the font DrawHTMLText must leave behind.
const TFontData kBase{"Arial", 12, clBlack, {}};

// The smallest rectangle holding the pixels that match, null when none.
QRect Ink(const QImage& Image, const std::function<bool(QRgb)>& Match, QRect Area = QRect()) {
    if (Area.isNull()) Area = Image.rect();
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Match(Image.pixel(x, y)))
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}
bool Dark(QRgb c) {
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool Reddish(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
// Text drawn in pure blue: strong blue with little red or green.
bool Bluish(QRgb c) {
    return qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90;
}
// A looser green threshold than for red or blue, so a darker green run still counts.
bool Greenish(QRgb c) {
    return qGreen(c) > 90 && qRed(c) < 60 && qBlue(c) < 60;
}

// A white picture with a painter and a canvas in the base font.
class Tpicture {
public:
    // Fills the image, begins the painter on it and sets up the canvas; the member order makes the
    // image exist before the painter begins.
    explicit Tpicture(QSize Size = QSize(300, 60), QColor Fill = Qt::white)
        : Image(Size, QImage::Format_RGB32) {
        Image.fill(Fill);
        Painter.begin(&Image);
        Canvas.SetPainter(&Painter);
        Canvas.SetFont(kBase);
    }
    // Ends painting so the pixels are final; call it before reading Image.
    const QImage& Done() {
        Painter.end();
        return Image;
    }
    QImage Image;
    QPainter Painter;
    TCanvas Canvas;
};

// Measures Text in Font on a canvas with no painter.
int Width(const TFontData& Font, const QString& Text) {
    TCanvas c;
    c.SetFont(Font);
    return c.TextWidth(Text);
}

// Copies Font and replaces its size, colour and style, keeping its name.
TFontData With(TFontData Font, int Size, TColor Color = clBlack, TFontStyles Style = {}) {
    Font.Size = Size;
    Font.Color = Color;
    Font.Style = Style;
    return Font;
}

}  // namespace

// RemoveTags keeps a stray ">" and a "<" with no ">" after it. StripTags also drops a lone ">" and
// everything from an unclosed "<" on. So "a<<b>c>d" loses "<<b>" to RemoveTags ("ac>d") and also
// "c>" to StripTags ("ad").
TEST(HtmlText, RemovingTagsAndAmpersands) {
    struct Tcase {
        const char* Text;
        const char* Removed;   // RemoveTags
        const char* Stripped;  // StripTags
    } cases[] = {
        {"a<b>c", "ac", "ac"},
        {"<font color=#FF0000>Red</font> text", "Red text", "Red text"},
        {"x>y<b>z", "x>yz", "xyz"},  // a ">" before any "<"
        {"a<b", "a<b", "a"},         // a "<" with no ">" after it
        {"1<2>3<4", "13<4", "13"},
        {"a<<b>c>d", "ac>d", "ad"},  // nested brackets
        {"", "", ""},
    };
    for (const Tcase& t : cases) {
        EXPECT_EQ(RemoveTags(t.Text), t.Removed) << t.Text;
        EXPECT_EQ(StripTags(t.Text), t.Stripped) << t.Text;
    }
    // Every ampersand goes, both of a doubled one too, so the spaces on each side of "&&" remain.
    EXPECT_EQ(StripAmpersands("&Play && Stop&"), "Play  Stop");
}

// The tag gives name, colour and size, then one tag each for bold, italic and underline: opening
// when the style is set, closing when not. Hexadecimal colours use two upper-case digits per
// channel.
TEST(HtmlText, FontsAndColoursAsText) {
    EXPECT_EQ(FontToHTMLTag(TFontData{"Arial", 12, clRed, {fsBold}}),
              "<font name=\"Arial\" color=#FF0000 size=12><b></i></u>");
    EXPECT_EQ(FontToHTMLTag(TFontData{"Tahoma", 8, clWindow, {fsItalic, fsUnderline}}),
              "<font name=\"Tahoma\" color=#FFFFFF size=8></b><i><u>");
    EXPECT_EQ(ColorToHTMLHex(RGB(1, 0xA2, 0xFF)), "#01A2FF");
    struct Tcase {
        const char* Text;
        TColor Expected;
    } cases[] = {{"#00FF00", clLime}, {"00ff00", clLime}, {"#ff8000", RGB(0xFF, 0x80, 0)},
                 {"#0F0", clGray},    {"", clGray},       {"zzzzzz", clBlack},
                 {"#12345", clBlack}};  // six characters with the "#": not hexadecimal
    for (const Tcase& t : cases) EXPECT_EQ(HTMLHexToColor(t.Text, clGray), t.Expected) << t.Text;
}

// ApplyFontTag returns whether it recognised the tag and edits the font in place. A container font
// matches its name in any case and replaces the whole font. Single style letters add one style,
// and "/" removes it. A name attribute is stored upper-cased. Unrecognised tags return false and
// leave the font alone.
TEST(HtmlText, FontTags) {
    TfontContainer fonts;
    fonts.AddFont("HD", "Tahoma", clGreen, 20, {fsItalic});
    struct Tcase {
        const char* Tag;
        bool Recognised;
        TFontData Expected;
    } cases[] = {
        {"hd", true, {"Tahoma", 20, clGreen, {fsItalic}}},
        {"b", true, With(kBase, 12, clBlack, {fsBold})},
        {"I", true, With(kBase, 12, clBlack, {fsItalic})},
        {"u", true, With(kBase, 12, clBlack, {fsUnderline})},
        {"/b", true, kBase},
        {"font color=#ff0000 size=16", true, With(kBase, 16, clRed)},
        {"font name=\"Times New Roman\" size=9", true, {"TIMES NEW ROMAN", 9, clBlack, {}}},
        {"FONT COLOR=zzzzzz", true, kBase},  // unreadable colour: black
        {"font size=0", true, kBase},        // sizes of 0 or less are ignored
        {"font size=-4", true, kBase},
        {"font size=big", true, kBase},
        {"font", true, kBase},
        {"/font", false, kBase},
        {"blink", false, kBase},
        {"", false, kBase},
    };
    for (const Tcase& t : cases) {
        TFontData f = kBase;
        EXPECT_EQ(ApplyFontTag(t.Tag, f, &fonts), t.Recognised) << t.Tag;
        EXPECT_EQ(f, t.Expected) << t.Tag;
    }
    TFontData bold = With(kBase, 12, clBlack, {fsBold, fsUnderline});
    // "/U" removes underline only, so bold stays.
    EXPECT_TRUE(ApplyFontTag("/U", bold, nullptr));
    EXPECT_EQ(bold.Style, TFontStyles({fsBold}));
    EXPECT_FALSE(ApplyFontTag("hd", bold, nullptr));  // no container

    TFontData f = kBase;
    ApplyFontAttribute("SIZE 14", f);  // no "=": nothing
    // The quotes around the value are stripped and the upper-case attribute name is read.
    ApplyFontAttribute("COLOR=\"#0000FF\"", f);
    EXPECT_EQ(f, With(kBase, 12, clBlue));
}

TEST(HtmlText, ColoursOfRuns) {
    // DrawHTMLText returns the width it drew and must restore the canvas font. With the forced
    // flag set, the given colour replaces the tag's red.
    const QString caption = "<font color=#ff0000 size=16>Red";
    {
        Tpicture p;
        TtextMetrics ref = p.Canvas.TextMetrics();
        const int w = DrawHTMLText(caption, QRect(0, 0, 300, 60), p.Canvas, nullptr, ref,
                                   DT_NOPREFIX, false, clBlack);
        EXPECT_EQ(w, Width(With(kBase, 16), "Red"));
        EXPECT_FALSE(Ink(p.Done(), Reddish).isNull());
        EXPECT_EQ(p.Canvas.Font(), kBase);  // restored
    }
    {
        Tpicture p;
        TtextMetrics ref = p.Canvas.TextMetrics();
        DrawHTMLText(caption, QRect(0, 0, 300, 60), p.Canvas, nullptr, ref, DT_NOPREFIX, true,
                     clBlue);
        const QImage& img = p.Done();
        EXPECT_TRUE(Ink(img, Reddish).isNull());
        EXPECT_FALSE(Ink(img, Bluish).isNull());
    }
    {  // a container's mask in another case
        TfontContainer fonts;
        fonts.AddFont("HD", "Arial", clGreen, 20, {fsBold});
        Tpicture p;
        TtextMetrics ref = p.Canvas.TextMetrics();
        const int w = DrawHTMLText("<hd>Big", QRect(0, 0, 300, 60), p.Canvas, &fonts, ref,
                                   DT_NOPREFIX, false, 0);
        EXPECT_EQ(w, Width(With(kBase, 20, clGreen, {fsBold}), "Big"));
        EXPECT_FALSE(Ink(p.Done(), Greenish).isNull());
    }
}

// "<off N>" starts the next run N pixels from the left, even with extra spaces. "<rj:N>" makes the
// next run end N pixels before the right edge, 300 − 10 = 290. An unrecognised tag such as
// "</font>" or "<blink>" is drawn as its text without the brackets, in the current font.
TEST(HtmlText, RunPositions) {
    const QRect rect(0, 0, 300, 40);
    struct Tcase {
        const char* Caption;
        uint32_t Format;
        int Expected;  // DrawHTMLText's width
    } cases[] = {
        {"<off 40>X", DT_NOPREFIX, 40 + Width(kBase, "X")},
        {"Song<off  100>X", DT_NOPREFIX, 100 + Width(kBase, "X")},
        {"Title<rj:10>3:45", DT_NOPREFIX, 290},  // ends 10 pixels before the right edge
        {"<b>A</font>B", DT_NOPREFIX,
         Width(With(kBase, 12, clBlack, {fsBold}), "A") +
             Width(With(kBase, 12, clBlack, {fsBold}), "/fontB")},
        {"<blink>x", DT_NOPREFIX, Width(kBase, "blinkx")},
        {"a<b", DT_NOPREFIX, Width(kBase, "a")},  // an unclosed tag ends the line
        // Centred as a whole, the text before the first tag with it.
        {"Up <b>Next", DT_NOPREFIX | DT_CENTER,
         (300 - Width(kBase, "Up Next")) / 2 + Width(kBase, "Up ") +
             Width(With(kBase, 12, clBlack, {fsBold}), "Next")},
    };
    for (const Tcase& t : cases) {
        Tpicture p;
        TtextMetrics ref = p.Canvas.TextMetrics();
        EXPECT_EQ(DrawHTMLText(t.Caption, rect, p.Canvas, nullptr, ref, t.Format, false, 0),
                  t.Expected)
            << t.Caption;
    }
    // "<off 10>" puts the run where a plain run drawn at x 10 is.
    Tpicture a, b;
    TtextMetrics ref = a.Canvas.TextMetrics();
    DrawHTMLText("<off 10>Waterloo", rect, a.Canvas, nullptr, ref, DT_NOPREFIX, false, 0);
    DrawHTMLText("Waterloo", QRect(10, 0, 290, 40), b.Canvas, nullptr, ref, DT_NOPREFIX, false, 0);
    // Same ink box means the offset counts from the rectangle's left and adds nothing else.
    EXPECT_EQ(Ink(a.Done(), Dark), Ink(b.Done(), Dark));
}

TEST(HtmlText, CentringAndBaseline) {
    {  // no tags: the system centres the text
        Tpicture p;
        TtextMetrics ref = p.Canvas.TextMetrics();
        EXPECT_EQ(DrawHTMLText("Waterloo", QRect(0, 0, 300, 40), p.Canvas, nullptr, ref,
                               DT_NOPREFIX | DT_CENTER, false, 0),
                  Width(kBase, "Waterloo"));
        const QRect ink = Ink(p.Done(), Dark);
        EXPECT_NEAR(ink.center().x(), 150, 3);
    }
    {  // white and bold, centred as a whole
        Tpicture p(QSize(300, 40), Qt::black);
        TtextMetrics ref = p.Canvas.TextMetrics();
        DrawHTMLText("<font color=#FFFFFF><b>Up Next", QRect(0, 0, 300, 40), p.Canvas, nullptr, ref,
                     DT_NOPREFIX | DT_CENTER, false, 0);
        const QRect ink = Ink(p.Done(), [](QRgb c) { return qGray(c) > 200; });
        EXPECT_NEAR(ink.center().x(), 150, 4);
    }
    {  // one line: runs of different sizes share the base font's baseline
        Tpicture p(QSize(300, 60));
        TtextMetrics ref = p.Canvas.TextMetrics();
        DrawHTMLText("ab<font size=24 color=#FF0000>AB", QRect(0, 0, 300, 60), p.Canvas, nullptr,
                     ref, DT_NOPREFIX, false, 0);
        const QImage& img = p.Done();
        const QRect small = Ink(img, Dark), big = Ink(img, Reddish);
        ASSERT_FALSE(small.isNull());
        ASSERT_FALSE(big.isNull());
        EXPECT_NEAR(small.bottom(), big.bottom(), 1);
        // The 24-point run reaches more than 5 pixels higher than the base run while sharing its
        // bottom.
        EXPECT_LT(big.top(), small.top() - 5);
    }
}

TEST(HtmlText, Stars) {
    // Cells of 10 x 10: full (red), empty (grey), unknown (blue) squares on
    // magenta, the transparent colour.
    QImage stars(30, 10, QImage::Format_RGB32);
    stars.fill(QColor(255, 0, 255));
    const QColor cells[] = {Qt::red, QColor(128, 128, 128), Qt::blue};
    for (int c = 0; c < 3; ++c)
        for (int y = 2; y < 8; ++y)
            for (int x = 2; x < 8; ++x) stars.setPixel(c * 10 + x, y, cells[c].rgb());
    // Draws into a 100-by-20 white picture and returns a copy, since the picture is destroyed when
    // the lambda returns.
    auto draw = [](const QString& caption, int& width) {
        Tpicture p(QSize(100, 20));
        TtextMetrics ref = p.Canvas.TextMetrics();
        width = DrawHTMLText(caption, QRect(0, 0, 100, 20), p.Canvas, nullptr, ref, DT_NOPREFIX,
                             false, 0);
        return p.Done().copy();
    };
    SetStarsBitmap(stars);
    int width = 0;
    // Five cells of 10 pixels give width 50: three full, then two empty. The border pixels stay
    // white because magenta is not drawn.
    QImage img = draw("<stars:3>", width);
    EXPECT_EQ(width, 50);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(QColor(img.pixel(i * 10 + 5, 10)), i < 3 ? cells[0] : cells[1]) << i;
        EXPECT_EQ(QColor(img.pixel(i * 10 + 1, 6)), QColor(Qt::white)) << i;  // transparent
    }
    // An unreadable count draws all five cells as unknown.
    img = draw("<stars:x>", width);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(QColor(img.pixel(i * 10 + 5, 10)), cells[2]) << i;
    // With no strip nothing is drawn and the width is 0.
    SetStarsBitmap(QImage());
    img = draw("<stars:3>", width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(Ink(img, [](QRgb c) { return qGray(c) < 250; }).isNull());
}

TEST(HtmlText, TheBuiltInStars) {
    // A 16-pixel strip is three 16-pixel cells, 48 wide. Its background is the key colour and a
    // full star is in the warning colour.
    const QImage stars = MakeStarsStrip(16);
    ASSERT_EQ(stars.size(), QSize(48, 16));
    EXPECT_EQ(QColor(stars.pixel(0, 15)), ToQColor(DefaultPalette::Background));  // the key colour
    EXPECT_EQ(QColor(stars.pixel(8, 8)), ToQColor(DefaultPalette::Warning));      // a full star
    SetStarsBitmap(stars);
    Tpicture p(QSize(100, 20), ToQColor(DefaultPalette::Surface));
    TtextMetrics ref = p.Canvas.TextMetrics();
    // Five cells of 16 pixels give 80, and x 24 lies in the second full star.
    EXPECT_EQ(DrawHTMLText("<stars:2>", QRect(0, 0, 100, 20), p.Canvas, nullptr, ref, 0, false, 0),
              80);
    const QImage& img = p.Done();
    EXPECT_EQ(QColor(img.pixel(24, 10)), ToQColor(DefaultPalette::Warning));
    EXPECT_EQ(QColor(img.pixel(1, 1)), ToQColor(DefaultPalette::Surface));  // no key colour drawn
    // The strip is shared state, so it is cleared for the tests that follow.
    SetStarsBitmap(QImage());
}

TEST(HtmlText, LinesSpreadOverTheRectangle) {
    // Where DrawText puts the top of an "H" of the base font.
    Tpicture probe;
    QRect at(0, 0, 100, 60);
    probe.Canvas.DrawText("H", at, DT_NOPREFIX);
    const int capOffset = Ink(probe.Done(), Dark).top();
    TCanvas base;
    base.SetFont(kBase);
    const int h = base.TextHeight();

    // Two lines in 100 pixels with a 16-pixel reference: margin 17, lines of 33.
    Tpicture p(QSize(100, 100));
    TtextMetrics ref;
    ref.Height = 16;
    ref.Ascent = 13;
    ref.Descent = 3;
    // "\r" separates lines, and each line sits centred in its 33-pixel slot, so its ink top is
    // slot top + (33 − h) / 2 + the offset of an H's top.
    DrawHTMLText("H\rH", QRect(0, 0, 100, 100), p.Canvas, nullptr, ref, DT_NOPREFIX, false, 0);
    const QImage& img = p.Done();
    const QRect first = Ink(img, Dark, QRect(0, 0, 100, 50));
    const QRect second = Ink(img, Dark, QRect(0, 50, 100, 50));
    EXPECT_EQ(first.top(), 17 + (33 - h) / 2 + capOffset);
    EXPECT_EQ(second.top(), 17 + 33 + (33 - h) / 2 + capOffset);
    EXPECT_EQ(ref.Height, h);  // each run's metrics became the reference

    // Thirteen lines: the last three share the eleventh.
    Tpicture q(QSize(200, 400));
    TtextMetrics ref2 = q.Canvas.TextMetrics();
    QString text;
    for (int i = 1; i <= 13; ++i)
        text += (i > 1 ? (i == 12 ? "\r\n" : "\r") : "") + QString::number(i);
    EXPECT_EQ(
        DrawHTMLText(text, QRect(0, 0, 200, 400), q.Canvas, nullptr, ref2, DT_NOPREFIX, false, 0),
        Width(kBase, "11 12 13"));
}

// The two lines of "A<b>B\rC" are cached apiece: the first draw parses both, and the next two find
// both, so 2 entries and 4 hits.
TEST(HtmlText, ParsedLinesAreCached) {
    ClearHTMLTextCache();
    Tpicture p;
    TtextMetrics ref = p.Canvas.TextMetrics();
    for (int i = 0; i < 3; ++i)
        DrawHTMLText("A<b>B\rC", QRect(0, 0, 300, 60), p.Canvas, nullptr, ref, 0, false, 0);
    EXPECT_EQ(HTMLTextCacheCount(), 2);
    EXPECT_EQ(HTMLTextCacheHits(), 4);
    // 5000 distinct captions must not grow the cache past 4096 entries.
    for (int i = 0; i < 5000; ++i)
        DrawHTMLText(QString("<b>%1").arg(i), QRect(0, 0, 300, 60), p.Canvas, nullptr, ref, 0,
                     false, 0);
    EXPECT_LE(HTMLTextCacheCount(), 4096);
}

// Room for 3 entries and texts of at most 10 characters. Get parses on a miss, returns a pointer
// to the value and marks the entry most recent. After "a" is read again, adding "dddd" drops "bb",
// the least recent. So "a" and "ccc" are found with no parse, and "bb" must be parsed again.
TEST(CaptionCache, DropsTheLeastRecentlyUsed) {
    TcaptionCache<int> cache(3, 10);
    int parses = 0;
    auto parse = [&](const QString& t) {
        ++parses;
        return int(t.size());
    };
    for (const char* t : {"a", "bb", "ccc"}) cache.Get(t, parse);
    EXPECT_EQ(*cache.Get("a", parse), 1);  // a is now the most recent
    cache.Get("dddd", parse);              // drops bb
    EXPECT_EQ(parses, 4);
    cache.Get("a", parse);
    cache.Get("ccc", parse);
    EXPECT_EQ(parses, 4);
    cache.Get("bb", parse);
    EXPECT_EQ(parses, 5);
    EXPECT_EQ(cache.Count(), 3);
    // Texts over the length limit are parsed each time and not kept.
    cache.Get("01234567890", parse);
    cache.Get("01234567890", parse);
    EXPECT_EQ(parses, 7);
    EXPECT_EQ(cache.Count(), 3);
}
