/*
 * Tests the HTML-like caption layout: finding tags in a row, splitting tag attributes, turning
 * tags into items, applying font items, building rows, measuring them and drawing them. Most
 * expected sizes come from painter-less canvases in a given font, so a check survives font changes
 * while pinning down how runs combine. Drawing tests paint into a Tpicture, call Done to end
 * painting, then use Ink to find where matching pixels landed. Tests compare these places rather
 * than exact pixels, since anti-aliasing makes exact colours vary.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <functional>

#include "foundation/services/qz_font_list.h"
#include "foundation/services/qz_image_list.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "skin/html_layout.h"
#include "skin/html_text.h"
#include "skin/picture_container.h"

namespace {

// The font every test canvas starts in; several tests compare the canvas font with it afterwards
// to show that layout and drawing leave the caller's font as it was.
const TFontData kBase{"Arial", 12, clBlack, {}};

// Scans every pixel of Area (the whole image when Area is null) and keeps the smallest and largest
// x and y that match; r still at -1 means nothing matched, so a null QRect is returned.
QRect Ink(const QImage& Image, const std::function<bool(QRgb)>& Match, QRect Area = QRect()) {
    if (Area.isNull()) Area = Image.rect();
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Match(Image.pixel(x, y)))
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}
// Anti-aliased black text leaves grey edges, so any pixel with all three channels below 100 counts
// as ink.
bool Dark(QRgb c) {
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}
// Picks out text drawn in #FF0000 from black text: a strong red with little green or blue.
bool Reddish(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

// Owns an image filled with one colour, a painter begun on it and a canvas in the base font that
// draws through that painter. The members are declared image, painter, canvas, so they are built
// in that order and the image exists before the painter begins on it.
class Tpicture {
public:
    explicit Tpicture(QSize Size = QSize(300, 60), QColor Fill = Qt::white)
        : Image(Size, QImage::Format_RGB32) {
        Image.fill(Fill);
        Painter.begin(&Image);
        Canvas.SetPainter(&Painter);
        Canvas.SetFont(kBase);
    }
    // Ends the painter so every pixel is written; call it before reading Image, and draw nothing
    // through Canvas after it.
    const QImage& Done() {
        Painter.end();
        return Image;
    }
    QImage Image;
    QPainter Painter;
    TCanvas Canvas;
};

// A canvas with a font but no painter, good only for measuring; Width and Height below use it to
// compute expected values.
TCanvas Measuring(const TFontData& Font = kBase) {
    TCanvas c;
    c.SetFont(Font);
    return c;
}
int Width(const TFontData& Font, const QString& Text) {
    return Measuring(Font).TextWidth(Text);
}
int Height(const TFontData& Font) {
    return Measuring(Font).TextHeight();
}

// A picture of Count equal vertical strips, strip k in Colors[k].
QImage Strips(int Count, int StripWidth, int StripHeight, const std::vector<QColor>& Colors) {
    // ARGB32 keeps each colour's alpha, and setPixel is given rgba() to match.
    QImage img(Count * StripWidth, StripHeight, QImage::Format_ARGB32);
    for (int k = 0; k < Count; ++k)
        for (int y = 0; y < StripHeight; ++y)
            for (int x = 0; x < StripWidth; ++x)
                img.setPixel(k * StripWidth + x, y, Colors[size_t(k)].rgba());
    return img;
}

// Builds rows with left and middle alignment and the forced colour turned off; the font list,
// picture container and image list stay null unless a test passes them.
std::unique_ptr<ThtmlItemRows> Build(const QString& Text, TCanvas& Canvas,
                                     TqzFontList* Fonts = nullptr,
                                     TpictureContainer* Pictures = nullptr,
                                     TqzImageList* Images = nullptr) {
    return BuildHTMLRows(Text, &Canvas, dahLeft, davMiddle, clBlack, false, Fonts, Pictures,
                         Images);
}

}  // namespace

// Each location is a 1-based inclusive span of the row plus whether it is a tag, and a tag's span
// covers its brackets. In "<b>x" the tag is 1..3 and the text is 4..4. Two adjacent tags get an
// empty text span between them ({5, 4}), an empty row gives one empty text span {1, 0}, and a row
// ending in a tag gets no empty span after it.
TEST(HtmlLayout, TagLocations) {
    using L = TtagLocationArray;
    struct Tcase {
        const char* Row;
        L Expected;
    } cases[] = {
        {"", L{{1, 0, false}}},
        {"abc", L{{1, 3, false}}},
        {"<b>x", L{{1, 3, true}, {4, 4, false}}},
        {"a<b><i>c", L{{1, 1, false}, {2, 4, true}, {5, 4, false}, {5, 7, true}, {8, 8, false}}},
        {"x<b>", L{{1, 1, false}, {2, 4, true}}},
        {"a<<b>c", L{{1, 6, false}}},   // "<<": no more tags in the row
        {"ab<font", L{{1, 2, false}}},  // an unclosed tag is dropped
    };
    for (const Tcase& t : cases) EXPECT_EQ(FindTagLocations(t.Row), t.Expected) << t.Row;
}

// Spaces around and between attributes are skipped, a quoted value may hold spaces, and a doubled
// quote inside quotes gives one quote. Lookups ignore case (ID finds id, width finds WIDTH). An
// attribute with no "=" is present with an empty value, so the default "x" is not used for it.
TEST(HtmlLayout, TagAttributes) {
    const ThtmlTagAttributes tag =
        SplitTagAttributes(" img  id=\"a b\" WIDTH=20 title=\"say \"\"hi\"\"\" flag ");
    EXPECT_EQ(tag.TagName, "img");
    ASSERT_EQ(tag.Attributes.size(), 4u);
    EXPECT_EQ(GetTagValue(tag, "ID"), "a b");
    EXPECT_EQ(GetTagValue(tag, "title"), "say \"hi\"");
    EXPECT_TRUE(HasTagValue(tag, "flag"));
    EXPECT_EQ(GetTagValue(tag, "flag", "x"), "");
    EXPECT_EQ(GetTagValue(tag, "none", "x"), "x");
    EXPECT_EQ(GetTagIntValue(tag, "width", 7), 20);
    EXPECT_EQ(GetTagIntValue(tag, "title", 7), 0);  // present, not a number
    EXPECT_EQ(GetTagIntValue(tag, "height", 7), 7);
}

// The tag's name chooses the item kind. A tag with an id attribute takes that id. Unrecognised
// tags ("FONT x", "font2", "IMG", "BR") become font items whose ID is the tag text as written. A
// null ID marks the cases that are not font items, so the static_cast below is only reached for
// font items.
TEST(HtmlLayout, ItemsOfTags) {
    ThtmlItemRow row;
    struct Tcase {
        const char* Tag;
        const char* Kind;
        const char* ID;
    } cases[] = {
        {"font color=#ff0000", "font", ""},
        {"Font size=3", "font", ""},
        {"FONT x", "font", "FONT x"},
        {"font2 size=3", "font", "font2"},
        {"font id=caption", "font", "caption"},
        {"global.windowtitle", "font", "global.windowtitle"},
        {"img id=x", "img", nullptr},
        {"Img", "img", nullptr},
        {"IMG", "font", "IMG"},
        {"pad width=5", "pad", nullptr},
        {"padding", "pad", nullptr},
        {"justify width=30", "justify", nullptr},
        {"BR", "font", "BR"},
    };
    for (const Tcase& t : cases) {
        const auto item = CreateHTMLItem(&row, t.Tag);
        ASSERT_TRUE(item) << t.Tag;
        const char* kind = dynamic_cast<ThtmlFontItem*>(item.get())      ? "font"
                           : dynamic_cast<ThtmlImageItem*>(item.get())   ? "img"
                           : dynamic_cast<ThtmlPadItem*>(item.get())     ? "pad"
                           : dynamic_cast<ThtmlJustifyItem*>(item.get()) ? "justify"
                                                                         : "?";
        EXPECT_STREQ(kind, t.Kind) << t.Tag;
        if (t.ID) {
            EXPECT_EQ(static_cast<ThtmlFontItem*>(item.get())->ID(), t.ID) << t.Tag;
        }
    }
    // An empty tag makes no item at all.
    EXPECT_FALSE(CreateHTMLItem(&row, ""));
    EXPECT_EQ(CreateHTMLItem(&row, "pad width=5")->Width(), 5);
}

TEST(HtmlLayout, FontItems) {
    ThtmlItemRow row;
    // Parses the tag into a fresh item and applies it to a green, italic, underlined Arial 12, so
    // each check shows only what the tag changed.
    auto font = [&](const char* tag) {
        ThtmlFontItem item(&row);
        item.Parse(tag);
        TFontData f{"Arial", 12, clGreen, {fsItalic, fsUnderline}};
        item.ApplyTo(f);
        return f;
    };
    // A size that is not a number still changes the size, here to 10.
    EXPECT_EQ(font("font size=big").Size, 10);
    EXPECT_EQ(font("font color=#12345").Color, clGreen);  // unreadable: unchanged
    EXPECT_EQ(font("font color=#GG0000").Color, clGreen);
    EXPECT_EQ(font("font color=#a0a0a0").Color, RGB(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(font("font Size=20").Size, 12);  // font attributes in lower case only
    // The style letters replace the font's styles rather than adding to them: italic and underline
    // become bold and italic.
    EXPECT_EQ(font("font name=\"Times New Roman\" style=bi"),
              (TFontData{"Times New Roman", 12, clGreen, {fsBold, fsItalic}}));
    EXPECT_EQ(font("font size=14").Style, TFontStyles());  // no style: plain
    // The style words leave exactly their own style; there is no italic word.
    EXPECT_EQ(font("U").Style, TFontStyles({fsUnderline}));
    EXPECT_EQ(font("B").Style, TFontStyles({fsBold}));
    EXPECT_EQ(font("/B").Style, TFontStyles());
    EXPECT_EQ(font("S").Style, TFontStyles({fsStrikeOut}));
    EXPECT_EQ(font("I").Style, TFontStyles());
    EXPECT_EQ(font("b").Style, TFontStyles());  // upper case only
}

// Each <br> ends a row, so two in a row leave an empty middle row holding one empty text item that
// still has the base font's height. The block's height sums its rows and its width is the widest
// row.
TEST(HtmlLayout, RowsAndTheirHeights) {
    TCanvas c = Measuring();
    const int h = Height(kBase);
    auto rows = Build("There are no credits left.<br><br>Please add more credits.", c);
    ASSERT_EQ(rows->Count(), 3);
    ASSERT_EQ(rows->GetRow(1)->Count(), 1);
    EXPECT_EQ(static_cast<ThtmlTextItem*>(rows->GetRow(1)->Items(0))->Text(), "");
    EXPECT_EQ(rows->GetRow(1)->GetHeight(), h);
    EXPECT_EQ(rows->GetHeight(), 3 * h);
    EXPECT_EQ(rows->GetWidth(), Width(kBase, "Please add more credits."));

    EXPECT_EQ(Build("a<br>", c)->Count(), 1);  // a final <br> adds no row
    // The upper-case "<BR>" is not a break, so "a" and "b" stay on one row.
    EXPECT_EQ(Build("a<BR>b", c)->Count(), 1);
    // An empty caption still gives one row with one item, one line high.
    auto empty = Build("", c);
    ASSERT_EQ(empty->Count(), 1);
    EXPECT_EQ(empty->GetRow(0)->Count(), 1);
    EXPECT_EQ(empty->GetHeight(), h);

    // After "<<" the rest of the row is literal text, with the doubled bracket shown as one "<".
    auto literal = Build("a<<b<font color=#ff0000>c", c);
    ASSERT_EQ(literal->GetRow(0)->Count(), 1);
    EXPECT_EQ(static_cast<ThtmlTextItem*>(literal->GetRow(0)->Items(0))->Text(),
              "a<b<font color=#ff0000>c");
    EXPECT_EQ(Build("a<>b", c)->GetRow(0)->Count(), 2);  // an empty tag makes no item
    // Building only measures, so the canvas must end in the font it started with.
    EXPECT_EQ(c.Font(), kBase);
}

TEST(HtmlLayout, LabelAndValueOnOneBaseline) {
    // Grey 12-point label and white 16-point value on black; the label's area is the width of
    // "Title: " in the base font, and the value's area is the rest.
    Tpicture p(QSize(300, 40), Qt::black);
    DrawHTML("<font color=#a0a0a0>Title: <font color=#FFFFFF size=16>Waterloo", p.Canvas,
             QRect(0, 0, 300, 40), dahLeft, davMiddle, clBlack, false, nullptr, nullptr, nullptr);
    const QImage& img = p.Done();
    const int label = Width(kBase, "Title: ");
    const QRect labelArea(0, 0, label, 40), valueArea(label, 0, 300 - label, 40);
    const QRect grey = Ink(
        img, [](QRgb c) { return qGray(c) > 60; }, labelArea);
    const QRect white = Ink(
        img, [](QRgb c) { return qGray(c) > 240; }, valueArea);
    ASSERT_FALSE(grey.isNull());
    ASSERT_FALSE(white.isNull());
    // Grey #a0a0a0 has a grey level of 160, so nothing above 170 in the label's area shows that no
    // white ink from the value starts inside it.
    EXPECT_TRUE(Ink(
                    img, [](QRgb c) { return qGray(c) > 170; }, labelArea)
                    .isNull());                     // never white
    EXPECT_NEAR(grey.bottom(), white.bottom(), 1);  // "Title:" and "Waterloo" have no descenders
    // The bigger value reaches higher while its bottom matches the label's, which is what a shared
    // baseline looks like.
    EXPECT_LT(white.top(), grey.top());
}

TEST(HtmlLayout, EachPassStartsFromTheSameFont) {
    Tpicture p(QSize(300, 60));
    // The width must be the sum of each run in its own font, so the 40-point font applies only
    // from its tag on.
    auto rows = Build("iii<font size=40 color=#FF0000>M", p.Canvas);
    EXPECT_EQ(p.Canvas.Font(), kBase);  // measuring leaves the caller's font
    EXPECT_EQ(rows->GetWidth(),
              Width(kBase, "iii") + Width(TFontData{"Arial", 40, clRed, {}}, "M"));
    // Font() returns a reference, so this changes the canvas font; drawing must still start from
    // the base font and then put 30 back.
    p.Canvas.Font().Size = 30;  // whatever the canvas holds when drawing
    rows->Draw(QRect(0, 0, 300, 60), dahLeft, davMiddle);
    EXPECT_EQ(p.Canvas.Font().Size, 30);
    const QImage& img = p.Done();
    const QRect small = Ink(img, Dark);
    ASSERT_FALSE(small.isNull());
    // The small run fits in one base-font line, so the 30-point font set before drawing was not
    // used.
    EXPECT_LE(small.height(), Height(kBase));
    EXPECT_LE(small.right(), Width(kBase, "iii"));
    // The red "M" starts no earlier than one pixel before the end of "iii"; the pixel allows for
    // anti-aliasing.
    EXPECT_GE(Ink(img, Reddish).left(), Width(kBase, "iii") - 1);
}

// A tag naming a list entry takes that entry's whole font. An id attribute that matches an entry
// also overrides the item's own size. Entries "a" and "b" name each other through "$" font names;
// the test only checks that building "<a>" finishes with some width.
TEST(HtmlLayout, FontsFromTheFontList) {
    TqzFontList fonts;
    fonts.SetFontValues("global.windowtitle", "Arial", {fsBold}, 24, clWhite);
    fonts.SetFontValues("a", "Arial", {}, 10, clRed)->SetFontName("$b");
    fonts.SetFontValues("b", "Arial", {}, 11, clRed)->SetFontName("$a");  // a loop
    TCanvas c = Measuring();
    const TFontData title{"Arial", 24, clWhite, {fsBold}};
    auto rows = Build("<global.windowtitle>Title", c, &fonts);
    EXPECT_EQ(rows->GetWidth(), Width(title, "Title"));
    EXPECT_EQ(rows->GetHeight(), Height(title));
    EXPECT_EQ(Build("<font id=global.windowtitle size=8>Title", c, &fonts)->GetWidth(),
              Width(title, "Title"));
    // Not in the list: the item's own attributes.
    EXPECT_EQ(Build("<font id=none size=8>Title", c, &fonts)->GetWidth(),
              Width(TFontData{"Arial", 8, 0, {}}, "Title"));
    EXPECT_GT(Build("<a>x", c, &fonts)->GetWidth(), 0);  // the loop ends
}

// The container's "strip" is 40 by 10 in four 10-pixel colours, and the image list holds 12-by-8
// green pictures. When both have "strip", the container's is used.
TEST(HtmlLayout, Images) {
    const QColor red(Qt::red), green(Qt::green), blue(Qt::blue), yellow(Qt::yellow);
    TpictureContainer pictures;
    TpictureItem* strip = pictures.Items().Add();
    strip->SetName("strip");
    strip->SetPicture(Strips(4, 10, 10, {red, green, blue, yellow}));
    TqzImageList images;
    images.GetOrAdd("listed")->SetPicture(Strips(1, 12, 8, {green}));
    images.GetOrAdd("strip")->SetPicture(Strips(1, 12, 8, {green}));  // the container comes first
    TCanvas c = Measuring();
    struct Tcase {
        const char* Caption;
        int Width, Height;
    } cases[] = {
        {"<img id=strip>", 40, 10},
        {"<img id=STRIP splits=4 split=2>", 10, 10},
        {"<img id=strip width=20 repeats=3>", 60, 10},
        {"<img id=strip repeats=x>", 0, 10},
        {"<img id=listed>", 12, 8},
        {"<img id=none width=15>", 15, 0},
        {"<img id=strip repeats=100000000>", kMaxHTMLExtent, 10},
    };
    for (const Tcase& t : cases) {
        auto rows = Build(t.Caption, c, nullptr, &pictures, &images);
        EXPECT_EQ(rows->GetWidth(), t.Width) << t.Caption;
        EXPECT_EQ(rows->GetHeight(), t.Height) << t.Caption;
    }
    // Draws the caption into a 120-by-20 white picture, inside a 100-by-20 rectangle unless told
    // otherwise, and returns the colour at one point.
    auto pixel = [&](const QString& caption, QPoint at, QRect rect = QRect(0, 0, 100, 20)) {
        Tpicture p(QSize(120, 20));
        DrawHTML(caption, p.Canvas, rect, dahLeft, davMiddle, clBlack, false, nullptr, &pictures,
                 &images);
        return QColor(p.Done().pixel(at));
    };
    EXPECT_EQ(pixel("<img id=strip splits=4 split=2>", QPoint(5, 10)), blue);  // the third quarter
    EXPECT_EQ(pixel("<img id=strip splits=4 split=4>", QPoint(5, 10)),
              red);  // out of range: the first
    // split=1 is the green part; each copy is 10 pixels wide, so x 25 falls in the third green
    // copy.
    EXPECT_EQ(pixel("<img id=strip splits=4 split=1 repeats=3>", QPoint(25, 10)), green);
    // Copies stop at the right edge (split defaults to 1).
    EXPECT_EQ(
        pixel("<img id=strip splits=4 repeats=100000000>", QPoint(45, 10), QRect(0, 0, 50, 20)),
        green);
    EXPECT_EQ(
        pixel("<img id=strip splits=4 repeats=100000000>", QPoint(55, 10), QRect(0, 0, 50, 20)),
        QColor(Qt::white));
    // No height: nothing to fit, nothing drawn.
    EXPECT_EQ(pixel("<img id=strip height=0>", QPoint(5, 10)), QColor(Qt::white));
    EXPECT_EQ(pixel("<img id=strip height=0>", QPoint(5, 0)), QColor(Qt::white));

    // A picture file named by src.
    QTemporaryDir dir;
    const QString file = dir.filePath("dot.png");
    ASSERT_TRUE(Strips(1, 6, 6, {blue}).save(file));
    EXPECT_EQ(Build("<img src=\"" + file + "\">", c)->GetWidth(), 6);
    EXPECT_EQ(pixel("<img src=\"" + file + "\">", QPoint(3, 10)), blue);
    EXPECT_EQ(Build("<img src=\"" + dir.filePath("none.png") + "\" width=9>", c)->GetWidth(), 9);
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\x89PNG not really");
    junk.close();
    EXPECT_EQ(Build("<img src=\"" + junk.fileName() + "\">", c)->GetWidth(), 0);
}

// <justify width=30> moves the next item to start 30 pixels before the rectangle's right edge, 200
// − 30 = 170. The return value is the x after the last item, 170 plus the width of "B". Ink is
// searched only in the right half so the "A" is left out.
TEST(HtmlLayout, GapsAndTheRightEdge) {
    TCanvas measure = Measuring();
    const int wb = Width(kBase, "B");
    {
        Tpicture p(QSize(200, 30));
        EXPECT_EQ(DrawHTML("A<justify width=30>B", p.Canvas, QRect(0, 0, 200, 30), dahLeft,
                           davMiddle, 0, false, nullptr, nullptr, nullptr),
                  170 + wb);
        const QRect ink = Ink(p.Done(), Dark, QRect(100, 0, 100, 30));
        EXPECT_GE(ink.left(), 170);
        EXPECT_LE(ink.right(), 170 + wb);
    }
    // A row wider than the rectangle stops after the first item past its edge.
    Tpicture p(QSize(200, 30));
    EXPECT_EQ(DrawHTML("<pad width=60>A<pad width=60><pad width=5>", p.Canvas, QRect(0, 0, 100, 30),
                       dahLeft, davMiddle, 0, false, nullptr, nullptr, nullptr),
              60 + Width(kBase, "A") + 60);
}

TEST(HtmlLayout, Alignment) {
    // Result is the x just after the row, and Top is how far the row's top is moved down inside
    // the 40-pixel rectangle. Middle alignment gives (40 − h) / 2. Right alignment ends at the
    // rectangle's right, 10 + 200 = 210.
    const int w = Width(kBase, "Waterloo"), h = Height(kBase);
    const QRect rect(10, 0, 200, 40);
    struct Tcase {
        ThtmlDrawAlignH H;
        ThtmlDrawAlignV V;
        int Result;  // x after the row
        int Top;     // where the row's top is drawn
    } cases[] = {
        {dahLeft, davMiddle, 10 + w, (40 - h) / 2},
        {dahRight, davTop, 210, 0},
        {dahCenter, davBottom, 10 + (200 - w) / 2 + w, 40 - h},
    };
    // Plain DrawText at the origin gives the ink offsets of "Waterloo" itself; each case's ink
    // must be this reference moved right by the row's left edge (Result − w) and down by Top.
    Tpicture probe(QSize(220, 40));
    QRect at(0, 0, 220, 40);
    probe.Canvas.DrawText("Waterloo", at, DT_NOPREFIX);
    const QRect reference = Ink(probe.Done(), Dark);
    for (const Tcase& t : cases) {
        Tpicture p(QSize(220, 40));
        EXPECT_EQ(
            DrawHTML("Waterloo", p.Canvas, rect, t.H, t.V, 0, false, nullptr, nullptr, nullptr),
            t.Result);
        const QRect ink = Ink(p.Done(), Dark);
        EXPECT_EQ(ink.top(), reference.top() + t.Top);
        EXPECT_EQ(ink.right(), reference.right() + t.Result - w);
    }
    // Two rows aligned right: the block against the right edge, both rows
    // starting at its left.
    const QString text = "Much longer row<br>Short";
    const int wide = Width(kBase, "Much longer row");
    Tpicture p(QSize(300, 60));
    // With two rows aligned right, the returned value equals the wider row's width.
    EXPECT_EQ(DrawHTML(text, p.Canvas, QRect(0, 0, 300, 60), dahRight, davMiddle, 0, false, nullptr,
                       nullptr, nullptr),
              wide);
    const QImage& img = p.Done();
    // Two rows centred vertically start at (60 − 2h) / 2, and each row's ink is searched only in
    // its own band of h pixels.
    const int top = (60 - 2 * h) / 2;
    const QRect first = Ink(img, Dark, QRect(0, top, 300, h)),
                second = Ink(img, Dark, QRect(0, top + h, 300, h));
    EXPECT_NEAR(first.left(), 300 - wide, 2);
    EXPECT_NEAR(second.left(), 300 - wide, 2);
    // Centred: each row in the middle.
    Tpicture q(QSize(300, 60));
    DrawHTML(text, q.Canvas, QRect(0, 0, 300, 60), dahCenter, davTop, 0, false, nullptr, nullptr,
             nullptr);
    const QImage& centred = q.Done();
    EXPECT_NEAR(Ink(centred, Dark, QRect(0, h, 300, h)).center().x(), 150, 2);
    EXPECT_NEAR(Ink(centred, Dark, QRect(0, 0, 300, h)).center().x(), 150, 2);
}

// With wrapping on and a 70-pixel maximum, words break across rows. The height must match what
// DT_WORDBREAK gives for a 70-pixel-wide rectangle, which is checked to be more than two lines.
TEST(HtmlLayout, Wrapping) {
    TCanvas c = Measuring();
    const QString text = "one two three four five six seven";
    auto rows = Build(text, c);
    rows->SetWrap(true);
    rows->SetMaxWidth(70);
    QRect r(0, 0, 70, 0);
    const int expected = CalcTextRect(c.QtFont(), text, r, DT_NOPREFIX | DT_WORDBREAK);
    EXPECT_GT(expected, 2 * Height(kBase));
    EXPECT_EQ(rows->GetHeight(), expected);
    EXPECT_LE(rows->GetWidth(), 70);
    // Drawn in another width, the row wraps again to it.
    Tpicture p(QSize(300, 200));
    auto drawn = Build(text, p.Canvas);
    drawn->SetWrap(true);
    drawn->SetMaxWidth(70);
    drawn->Draw(QRect(0, 0, 300, 200), dahLeft, davTop);
    // The 300-pixel rectangle holds the whole text on one row, so after drawing the height falls
    // to a single line.
    EXPECT_EQ(drawn->GetHeight(), Height(kBase));
}

// FitRect scales the source to fit Dest with its aspect ratio kept and centres it. Without Stretch
// a smaller source keeps its own size (50 × 50 sits at 25, 25). With Stretch it grows: 3 × 2 into
// 5 × 5 scales by 5/3, so 2 becomes 3.33, rounded to 3, at y 10 + (5 − 3) / 2 = 11. A source or
// destination with no area gives an empty rectangle at Dest's top-left.
TEST(HtmlLayout, FitRect) {
    struct Tcase {
        QSize Source;
        QRect Dest;
        bool Stretch;
        QRect Expected;
    } cases[] = {
        {{200, 100}, {0, 0, 100, 100}, false, {0, 25, 100, 50}},
        {{50, 50}, {0, 0, 100, 100}, false, {25, 25, 50, 50}},
        {{50, 50}, {0, 0, 100, 100}, true, {0, 0, 100, 100}},
        {{3, 2}, {10, 10, 5, 5}, false, {11, 11, 3, 2}},
        {{3, 2}, {10, 10, 5, 5}, true, {10, 11, 5, 3}},  // 3.33 rounds to 3
        {{4, 1}, {0, 0, 10, 10}, true, {0, 4, 10, 2}},   // 2.5 rounds to even
        {{1, 4}, {0, 0, 10, 10}, true, {4, 0, 2, 10}},
        {{200, 0}, {5, 6, 100, 100}, false, {5, 6, 0, 0}},  // no area: empty
        {{200, 100}, {5, 6, 100, 0}, false, {5, 6, 0, 0}},
    };
    for (const Tcase& t : cases) {
        QRect d = t.Dest;
        FitRect(QRect(QPoint(0, 0), t.Source), d, t.Stretch);
        EXPECT_EQ(d, t.Expected) << t.Source.width() << "x" << t.Source.height();
    }
    const QImage graphic(200, 100, QImage::Format_RGB32);
    const QRect rect(0, 0, 100, 100);
    QRect fitted;
    // The fitted rectangle is written to the last argument and the passed rectangle is left
    // unchanged.
    GetFittedGraphicRect(graphic, rect, false, fitted);
    EXPECT_EQ(fitted, QRect(0, 25, 100, 50));
    EXPECT_EQ(rect, QRect(0, 0, 100, 100));
}

TEST(HtmlLayout, ColourText) {
    // Six hexadecimal digits are read with or without "#"; bad digits or the three-digit short
    // form give the default colour.
    EXPECT_EQ(HTMLColorToColor("#a0a0a0", clRed), RGB(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(HTMLColorToColor("FF8000", clRed), RGB(0xFF, 0x80, 0));
    EXPECT_EQ(HTMLColorToColor("#GG0000", clRed), clRed);
    EXPECT_EQ(HTMLColorToColor("#FFF", clRed), clRed);
    EXPECT_EQ(ColorToHTMLColor(clHighlight), "#3399FF");
}

// Parsed captions are cached by text. The forced build parses, and the plain build and the
// measurement are the two hits, so only one entry exists. The forced-colour flag is not part of
// the key, yet each build gets items of its own, so the flag differs between them.
TEST(HtmlLayout, ParsedCaptionsAreCached) {
    ClearHTMLLayoutCache();
    TCanvas c = Measuring();
    const QString caption = "<font color=#a0a0a0>Title: <font color=#FFFFFF>Waterloo";
    auto forced =
        BuildHTMLRows(caption, &c, dahLeft, davMiddle, clRed, true, nullptr, nullptr, nullptr);
    auto plain =
        BuildHTMLRows(caption, &c, dahLeft, davMiddle, clRed, false, nullptr, nullptr, nullptr);
    int w = 0, h = 0;
    MeasureHTMLText(caption, c, nullptr, nullptr, nullptr, w, h);
    EXPECT_EQ(w, forced->GetWidth());
    EXPECT_EQ(HTMLLayoutCacheCount(), 1);
    EXPECT_EQ(HTMLLayoutCacheHits(), 2);
    // Each build has items of its own.
    EXPECT_TRUE(static_cast<ThtmlFontItem*>(forced->GetRow(0)->Items(0))->UseForcedColor());
    EXPECT_FALSE(static_cast<ThtmlFontItem*>(plain->GetRow(0)->Items(0))->UseForcedColor());
    // 5000 distinct captions must not grow the cache past 4096 entries.
    for (int i = 0; i < 5000; ++i)
        GetHTMLTextWidth(QString("<b>%1").arg(i), c, nullptr, nullptr, nullptr);
    EXPECT_LE(HTMLLayoutCacheCount(), 4096);
    EXPECT_EQ(GetHTMLTextHeight("a<br>b", c, nullptr, nullptr, nullptr), 2 * Height(kBase));
}

// Captions with extreme integers, thousands of brackets or tags, and unbalanced quotes. Each must
// build within kMaxHTMLExtent, wrap and draw, then draw again through DrawHTMLText, and leave the
// canvas in the base font.
TEST(HtmlLayout, HostileCaptionsAreHarmless) {
    const QStringList captions = {
        "<img id=strip width=2147483647 height=2147483647 repeats=2147483647 splits=-5 split=99>x",
        "<img id=strip splits=2147483647 split=2147483646 repeats=999999999>",
        "<pad width=99999999999><pad width=2147483647><pad width=2147483647><justify "
        "width=-2147483647>x",
        "<font size=2147483647>big<font size=-2147483648>small<font style=bius color=#>x",
        "<off 2147483647>a<off -2147483648>b<rj:2147483647>c<rj:-2147483647>d<stars:2147483647>",
        QString(5000, '<') + QString(5000, '>') + "<br>" + QString(3000, 'x'),
        "<font name=\"" + QString(300, '"') + "\">unbalanced \"quotes<img src=\"/dev/null\">",
        QString("<b>").repeated(2000) + "<br>" + QString("a<br>").repeated(500),
    };
    TpictureContainer pictures;
    TpictureItem* item = pictures.Items().Add();
    item->SetName("strip");
    item->SetPicture(Strips(4, 10, 10, {Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    for (const QString& caption : captions) {
        Tpicture p(QSize(200, 60));
        auto rows = BuildHTMLRows(caption, &p.Canvas, dahCenter, davBottom, clRed, true, nullptr,
                                  &pictures, nullptr);
        EXPECT_LE(rows->GetWidth(), kMaxHTMLExtent);
        EXPECT_LE(rows->GetHeight(), kMaxHTMLExtent);
        rows->SetWrap(true);
        rows->SetMaxWidth(150);
        rows->Draw(QRect(0, 0, 200, 60), dahRight, davMiddle);
        TtextMetrics ref = p.Canvas.TextMetrics();
        DrawHTMLText(caption, QRect(0, 0, 200, 60), p.Canvas, nullptr, ref, DT_NOPREFIX | DT_CENTER,
                     true, 0);
        EXPECT_EQ(p.Canvas.Font(), kBase);
    }
}
