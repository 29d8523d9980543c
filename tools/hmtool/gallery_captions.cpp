// hmtool gallery: sheets of HTML-like captions — both renderers with every
// tag, lines, alignment, wrapping, the labels and the list box.
#include <QPalette>
#include <QWidget>
#include <memory>

#include "foundation/services/qz_font_list.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/rects.h"
#include "skin/default_artwork.h"
#include "skin/font_container.h"
#include "skin/html_layout.h"
#include "skin/html_text.h"
#include "skin/picture_container.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/html_captions.h"
#include "ui/image_list.h"
#include "ui/new_html_label.h"

using namespace DefaultPalette;

namespace {

// Every example canvas is set to this font before drawing, so its metrics are the reference that
// DrawHTMLText lines are measured against.
const TFontData kCaptionFont{FontName, 12, Text, {}};  // 16 pixels

// The stars strip with its key colour made transparent, for image tags.
QImage Transparent(const QImage& Strip) {
    // The strip is converted to ARGB32 first so that writing 0 with setPixel gives a pixel with
    // alpha 0, which is fully transparent.
    QImage image = Strip.convertToFormat(QImage::Format_ARGB32);
    // The key is sampled from the bottom-left pixel, and every pixel exactly equal to it anywhere
    // in the strip is cleared; pixels that differ slightly are kept.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key) image.setPixel(x, y, 0);
    return image;
}

// The fonts and pictures captions name in these sheets.
struct Tresources {
    // Registers two font-container masks (HD and DT), three named fonts that DrawHTML tags such as
    // <global.windowtitle> select, and the named pictures that img id= tags look up.
    Tresources() {
        Fonts.AddFont("HD", FontName, Text, 14, {fsBold});
        Fonts.AddFont("DT", FontName, TextDim, 10, {});
        FontList.SetFont("global.windowtitle", TFontData{FontName, 18, Text, {fsBold}});
        FontList.SetFont("global.windowtext", TFontData{FontName, 12, TextDim, {}});
        FontList.SetFont("global.windowbutton", TFontData{FontName, 12, Accent, {fsBold}});
        // Appends a picture item to the container and names it; captions find it by that name
        // through img id=.
        auto add = [&](const char* name, const QImage& image) {
            TpictureItem* item = Pictures.Items().Add();
            item->SetName(name);
            item->SetPicture(image);
        };
        add("note", MakeCaptionIcon("note", 20));
        add("coin", MakeCaptionIcon("coin", 20));
        add("queue", MakeCaptionIcon("queue", 20));
        add("lock", MakeCaptionIcon("lock", 20));
        add("level", MakeLevelStrip(4, 20));
        // There are two copies of the strip: the picture named stars is the keyed one, while
        // SetStarsBitmap receives the strip unchanged.
        add("stars", Transparent(MakeStarsStrip(16)));
        SetStarsBitmap(MakeStarsStrip(16));
    }
    // Resets the global stars bitmap, set in the constructor, to an empty image; each sheet builds
    // and destroys its own Tresources.
    ~Tresources() { SetStarsBitmap(QImage()); }

    // The font container passed to DrawHTMLText, which holds the HD and DT masks.
    TfontContainer Fonts;
    // Named fonts passed to DrawHTML and BuildHTMLRows, and set as the global font list for
    // TnewHTMLLabel.
    TqzFontList FontList;
    // Named pictures for img tags, passed wherever the font list is.
    TpictureContainer Pictures;
};

// Fills R with a palette colour, Surface unless given, as the background of each example box.
void Box(Tsheet& S, const QRect& R, TColor Fill = Surface) {
    S.Painter().fillRect(R, ToQColor(Fill));
}

// A dotted guide line across a box.
void Guide(Tsheet& S, int X1, int X2, int Y, TColor Color = Border) {
    // save and restore keep the dotted pen from staying on the shared sheet painter for later
    // drawing.
    S.Painter().save();
    S.Painter().setPen(QPen(ToQColor(Color), 1, Qt::DotLine));
    S.Painter().drawLine(X1, Y, X2, Y);
    S.Painter().restore();
}

// One example of the line painter: its source on the left, drawn on the right.
struct TtextExample {
    QString Caption;
    // Passed unchanged to DrawHTMLText; examples add DT_CENTER to it.
    uint32_t Format = DT_NOPREFIX;
    // When set, DrawHTMLText receives ForceColor together with the flag.
    bool Force = false;
    TColor ForceColor = Text;
    TColor Fill = Surface;
    // An empty string means that no note row is drawn; the check reads only its first character.
    const char* Note = "";
};

// One row per example, 52 apart from y 80: the source is at x 16, and at x 460 a 520 x 40 box is
// filled and drawn into, inset 8 pixels on each side, so the text gets 504 pixels.
void DrawTextExamples(Tsheet& S, const std::vector<TtextExample>& Examples,
                      const TfontContainer* Fonts) {
    const int codeLeft = 16, codeWidth = 430, boxLeft = 460, boxWidth = 520, rowHeight = 52;
    S.Label(QRect(codeLeft, 52, codeWidth, 22), "caption", TextSmall, TextDim, DT_SINGLELINE);
    S.Label(QRect(boxLeft, 52, boxWidth, 22), "DrawHTMLText into a 520 x 40 box", TextSmall,
            TextDim, DT_SINGLELINE);
    int y = 80;
    for (const TtextExample& e : Examples) {
        S.Code(QRect(codeLeft, y, codeWidth, 30), e.Caption, Text);
        // The note goes right under the 30-pixel code box, at y + 31 and 16 tall, which still fits
        // inside the 52-pixel row.
        if (*e.Note)
            S.Label(QRect(codeLeft, y + 31, codeWidth, 16), e.Note, 12, Accent, DT_SINGLELINE);
        const QRect box(boxLeft, y, boxWidth, 40);
        Box(S, box, e.Fill);
        // Each row gets a new canvas over the sheet painter, reset to kCaptionFont; its metrics
        // become the reference passed to DrawHTMLText.
        TCanvas canvas(&S.Painter());
        canvas.SetFont(kCaptionFont);
        TtextMetrics ref = canvas.TextMetrics();
        DrawHTMLText(e.Caption, box.adjusted(8, 0, -8, 0), canvas, Fonts, ref, e.Format, e.Force,
                     e.ForceColor);
        y += rowHeight;
    }
}

// Rows of the layout engine: the source, then the rows drawn in a box.
void DrawLayoutExamples(Tsheet& S, const QStringList& Captions, Tresources& R) {
    // The same columns as DrawTextExamples, with rows of 48; captions go through DrawHTML,
    // left-aligned and centred vertically, using the resource font list and pictures.
    const int codeLeft = 16, codeWidth = 430, boxLeft = 460, boxWidth = 520, rowHeight = 48;
    S.Label(QRect(codeLeft, 52, codeWidth, 22), "caption", TextSmall, TextDim, DT_SINGLELINE);
    S.Label(QRect(boxLeft, 52, boxWidth, 22), "DrawHTML into a 520 x 40 box, left and middle",
            TextSmall, TextDim, DT_SINGLELINE);
    int y = 80;
    for (const QString& caption : Captions) {
        // The code box is rowHeight - 4 = 44 tall, so the 40-pixel drawing box beside it lines up
        // and 4 pixels separate the rows.
        S.Code(QRect(codeLeft, y, codeWidth, rowHeight - 4), caption, Text);
        const QRect box(boxLeft, y, boxWidth, 40);
        Box(S, box);
        TCanvas canvas(&S.Painter());
        canvas.SetFont(kCaptionFont);
        DrawHTML(caption, canvas, box.adjusted(8, 0, -8, 0), dahLeft, davMiddle, clBlack, false,
                 &R.FontList, &R.Pictures, nullptr);
        y += rowHeight;
    }
}

}  // namespace

// Examples that list only a caption keep the struct defaults (DT_NOPREFIX, no forcing, Surface
// fill, no note); the others give the fields in order: Format, Force, ForceColor, Fill, Note.
void HtmlTextSheet(Tsheet& S) {
    Tresources r;
    TFontData tagged{"Arial", 12, clRed, {fsBold}};
    // The tag text from FontToHTMLTag goes in front of a caption, so the sheet shows the generated
    // tag drawn by DrawHTMLText.
    const QString fontTag = FontToHTMLTag(tagged);
    DrawTextExamples(
        S,
        {
            {"Plain text without tags"},
            {"<b>Bold</b>, <i>italic</i>, <u>underlined</u>, plain again"},
            {"<font color=#2FC8A8 size=16>Accent colour, 16 points"},
            {"<font name=\"Times New Roman\" size=14>A serif face at 14 points"},
            {"<hd>Heading <dt>and details, by container masks", DT_NOPREFIX, false, Text, Surface,
             "masks HD and DT of a font container"},
            {"Waterloo<off 200>ABBA<rj:8>2:42", DT_NOPREFIX, false, Text, Surface,
             "off: from the left; rj: to the right"},
            {"<stars:0><off 110><stars:3><off 220><stars:5><off 330><stars:x>", DT_NOPREFIX, false,
             Text, Surface, "ratings 0, 3, 5 and unknown"},
            {fontTag + "FontToHTMLTag of Arial 12 bold red"},
            {"Selected <font color=#FFB020>row, <b>forced</b> to one colour", DT_NOPREFIX, true,
             Background, Accent, "ForceColor from the first tag on"},
            {"<font color=#FFFFFF><b>Up Next", DT_NOPREFIX | DT_CENTER, false, Text, Surface,
             "DT_CENTER"},
            {"Up <b>Next</b>, centred as one line", DT_NOPREFIX | DT_CENTER, false, Text, Surface,
             "DT_CENTER with text before the first tag"},
            {"<blink>unknown tags and </font> are drawn as text", DT_NOPREFIX, false, Text, Surface,
             "unknown tags are drawn"},
        },
        &r.Fonts);
}

void HtmlTextLinesSheet(Tsheet& S) {
    Tresources r;
    struct Tbox {
        QString Caption;
        QRect Rect;
        const char* Note;
    };
    QString many;
    // Builds 13 lines joined by CR, the separator DrawHTMLText splits on; a CR goes before every
    // line except the first, so there are 12 CRs.
    for (int i = 1; i <= 13; ++i) many += (i > 1 ? "\r" : "") + QString("<b>%1</b> line").arg(i);
    const Tbox boxes[] = {
        {"<hd>First line\r<dt>second line", QRect(16, 110, 240, 100), "2 lines in 100"},
        {"<hd>Queue\r12 tracks\r<dt>48 minutes", QRect(280, 110, 240, 140), "3 lines in 140"},
        {many, QRect(544, 110, 240, 300), "13 lines in 300: 11 laid out, the last three share one"},
    };
    // A canvas created without a painter, used here only to read the reference text height printed
    // in the legend.
    TCanvas reference;
    reference.SetFont(kCaptionFont);
    S.Label(QRect(16, 52, 760, 44),
            QString("DrawHTMLText splits at CR; n+1 lines have a margin of n * ((H - (n+1) * h) "
                    "div (3n + 1)) above "
                    "and below (h: the reference height, %1 here); dotted: the line boxes")
                .arg(reference.TextHeight()),
            TextSmall, TextDim, DT_WORDBREAK);
    for (const Tbox& b : boxes) {
        Box(S, b.Rect);
        TCanvas canvas(&S.Painter());
        canvas.SetFont(kCaptionFont);
        TtextMetrics ref = canvas.TextMetrics();
        // Lines are counted as CRs plus one and capped at kMaxHTMLTextLines, so the guides never
        // mark more line boxes than that cap.
        const int lines = std::min(int(b.Caption.count('\r')) + 1, kMaxHTMLTextLines);
        const int n = lines - 1, h = b.Rect.height();
        // Integer division throughout. With a reference height of 16, the 100-tall box with 2
        // lines gives n = 1 and margin = 1 * ((100 - 32) / 4) = 17; the 140-tall box with 3 lines
        // gives 2 * (92 / 7) = 2 * 13 = 26.
        const int margin = n * ((h - (n + 1) * ref.Height) / (3 * n + 1));
        // The height left after both margins is shared evenly: (100 - 34) / 2 = 33 and (140 - 52)
        // / 3 = 29 in the two examples above.
        const int lineHeight = (h - 2 * margin) / (n + 1);
        // Draws n + 2 guides: the top of the first line box, every boundary between boxes, and the
        // bottom at margin + (n + 1) * lineHeight.
        for (int k = 0; k <= n + 1; ++k)
            Guide(S, b.Rect.x(), RectRight(b.Rect) - 1, b.Rect.y() + margin + k * lineHeight);
        DrawHTMLText(b.Caption, b.Rect.adjusted(8, 0, -8, 0), canvas, &r.Fonts, ref, DT_NOPREFIX,
                     false, 0);
        // The note under each box reports the margin and line height computed above, for
        // comparison with where the text actually lands.
        S.Label(QRect(b.Rect.x(), RectBottom(b.Rect) + 6, b.Rect.width(), 40),
                QString("%1: margin %2, lines of %3").arg(b.Note).arg(margin).arg(lineHeight), 12,
                TextDim, DT_WORDBREAK);
    }
}

void HtmlLayoutSheet(Tsheet& S) {
    Tresources r;
    // Each caption exercises one group of DrawHTML tags: colours, style letters, named fonts,
    // images with splits and repeats, pads, justify, and malformed input.
    DrawLayoutExamples(
        S,
        {
            "<font color=#a0a0a0>Title: <font color=#FFFFFF>Waterloo",
            "<font size=14 style=bu>Bold underlined <font style=i>italic <font style=s>struck",
            "<global.windowtitle>Window title <global.windowtext>and window text",
            "<B>bold <U>underline <S>strike-out <font color=#2FC8A8>plain accent",
            "<img id=note><pad width=8>Now playing<pad width=28><img id=coin><pad width=6>3 "
            "credits",
            "Volume <img id=level splits=4 split=0> <img id=level splits=4 split=1> <img id=level "
            "splits=4 split=2> <img id=level splits=4 split=3>",
            "Rating <img id=stars splits=3 split=0 repeats=3><img id=stars splits=3 split=1 "
            "repeats=2><pad width=12><img id=stars width=48 splits=3 split=2 repeats=5>",
            "ABBA<pad width=40>Waterloo<justify width=60><font color=#B4BCCC>2:42",
            "<global.windowbutton><img id=queue> Queue<justify width=28><img id=lock>",
            "a << b, and <b> after it is text",
            "<font size=x color=#GG0000>Size 10 (not a number), colour kept",
        },
        r);
}

// Draws one caption in a 3 x 3 grid that pairs each horizontal with each vertical alignment, then
// four boxes that show wrapping, end ellipsis, path ellipsis and an empty row.
void HtmlLayoutAlignSheet(Tsheet& S) {
    Tresources r;
    const char* namesH[] = {"dahLeft", "dahCenter", "dahRight"};
    const ThtmlDrawAlignH alignH[] = {dahLeft, dahCenter, dahRight};
    const char* namesV[] = {"davTop", "davMiddle", "davBottom"};
    const ThtmlDrawAlignV alignV[] = {davTop, davMiddle, davBottom};
    const QString caption =
        "<global.windowtitle><img id=queue> Queue<br><font color=#2FC8A8 size=12>12 tracks, 48 "
        "minutes";
    S.Code(QRect(16, 52, 960, 20), caption, Text);
    // Boxes are 270 x 110 with gaps of 14, from x 130; each is drawn inset by 8, giving 254 x 94
    // for the text.
    const int left = 130, top = 104, w = 270, h = 110, gap = 14;
    // Column headers sit 24 pixels above the first row of boxes.
    for (int c = 0; c < 3; ++c) S.Label(QRect(left + c * (w + gap), top - 24, w, 20), namesH[c]);
    for (int row = 0; row < 3; ++row) {
        // Rows start at y 104, 228 and 352.
        const int y = top + row * (h + gap);
        S.Label(QRect(16, y, 100, h), namesV[row], TextSmall, TextDim, DT_SINGLELINE | DT_VCENTER);
        for (int c = 0; c < 3; ++c) {
            const QRect box(left + c * (w + gap), y, w, h);
            Box(S, box);
            TCanvas canvas(&S.Painter());
            canvas.SetFont(kCaptionFont);
            // The caption is the same in every cell; only the two alignment values change.
            DrawHTML(caption, canvas, box.adjusted(8, 8, -8, -8), alignH[c], alignV[row], 0, false,
                     &r.FontList, &r.Pictures, nullptr);
        }
    }
    // Wrapped, shortened, and rows split at <br>.
    const int y = top + 3 * (h + gap) + 16;
    const QString longText =
        "<global.windowtext>Touch a title to hear it next; touch and hold to see the album, its "
        "artist and every "
        "track.";
    const QString path = "<font color=#B4BCCC>/music/ABBA/Arrival/01 When I Kissed the Teacher.mp3";
    // Wrap and Path go to the row object's setters; AlignH is used both when the rows are built
    // and when they are drawn.
    struct Tcase {
        const char* Note;
        QString Caption;
        bool Wrap, Path;
        ThtmlDrawAlignH AlignH;
    } cases[] = {
        {"wrapped to the box", longText, true, false, dahLeft},
        {"end ellipsis", longText, false, false, dahLeft},
        {"path ellipsis", path, false, true, dahLeft},
        {"<br><br>: an empty middle row",
         "There are no credits left.<br><br><font color=#FFB020>Please add credits.", false, false,
         dahCenter},
    };
    // Four boxes 230 wide and 14 apart, at x 16, 260, 504 and 748.
    const int boxWidth = 230, boxGap = 14;
    int x = 16;
    for (const Tcase& t : cases) {
        S.Label(QRect(x, y, boxWidth, 20), t.Note, TextSmall, TextDim, DT_SINGLELINE);
        const QRect box(x, y + 24, boxWidth, 130);
        Box(S, box);
        TCanvas canvas(&S.Painter());
        canvas.SetFont(kCaptionFont);
        const QRect inner = box.adjusted(8, 8, -8, -8);
        // The caption is parsed once into a rows object; the ellipsis, wrap and width settings are
        // applied to it afterwards, before Draw.
        auto rows = BuildHTMLRows(t.Caption, &canvas, t.AlignH, davTop, 0, false, &r.FontList,
                                  &r.Pictures, nullptr);
        rows->SetUsePathEllipsis(t.Path);
        rows->SetWrap(t.Wrap);
        // The width the rows are fitted to is the inset width, 230 - 16 = 214.
        rows->SetMaxWidth(inner.width());
        // Wrapped text is drawn from the top, and the single-line cases are centred vertically.
        rows->Draw(inner, t.AlignH, t.Wrap ? davTop : davMiddle);
        x += boxWidth + boxGap;
    }
}

void HtmlLabelSheet(Tsheet& S) {
    Tresources r;
    const char* names[] = {"lsNormal", "lsShadow", "lsBorder", "disabled"};
    // The fourth label uses lsNormal again, but it is disabled below.
    const TlabelStyle styles[] = {lsNormal, lsShadow, lsBorder, lsNormal};
    // The labels are created with new and given this stack widget as parent, so Qt deletes them
    // when parent goes out of scope.
    QWidget parent;
    for (int i = 0; i < 4; ++i) {
        auto* label = new ThtmlLabel(&parent);
        label->resize(420, 48);
        label->SetColor(SurfaceRaised);
        label->SetFont(TFontData{FontName, 18, Text, {fsBold}});
        label->SetCaption("Now playing: <font color=#2FC8A8>Waterloo<stars:4>");
        label->SetLabelStyle(styles[i]);
        // Only the fourth label, i == 3, is disabled.
        label->setEnabled(i != 3);
        const int y = 70 + i * 64;
        S.Label(QRect(16, y, 120, 48), names[i], TextSmall, TextDim, DT_SINGLELINE | DT_VCENTER);
        S.Painter().drawImage(QPoint(140, y), label->grab().toImage());
        // The label is grabbed first; RenderedWidth is read only after Render() has been called.
        label->Render();
        S.Label(QRect(580, y, 200, 48), QString("RenderedWidth %1").arg(label->RenderedWidth()),
                TextSmall, TextDim, DT_SINGLELINE | DT_VCENTER);
    }
    S.Label(QRect(16, 330, 760, 40),
            "disabled: highlight and shadow one pixel apart from the first tag on; the text before "
            "it keeps the "
            "font colour",
            TextSmall, TextDim, DT_WORDBREAK);
}

// The global lists must stay valid while the labels lay out, so they are set from this sheet's
// resources first and cleared again before r is destroyed.
void NewHtmlLabelSheet(Tsheet& S) {
    Tresources r;
    TnewHTMLLabel::SetGlobalLists(&r.FontList, nullptr, &r.Pictures);
    QWidget parent;
    parent.resize(900, 600);
    // The labels paint no background: the parent's shows through.
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, ToQColor(Surface));
    parent.setPalette(palette);
    struct Tcase {
        const char* Note;
        QString FontID, Caption;
        TAlign Align;
        bool Wrap;
        QSize Size;  // before sizing to the text
    } cases[] = {
        {"FontID global.windowtitle", "global.windowtitle", "Choose a track", alNone, false,
         QSize(10, 10)},
        {"no FontID: the label font", "", "Choose a track", alNone, false, QSize(10, 10)},
        {"two rows, alNone", "global.windowtext",
         "<img id=coin> <font color=#FFB020>3 credits<br>1 credit per track", alNone, false,
         QSize(10, 10)},
        {"alTop: height only", "global.windowtext", "Width kept, height from the text", alTop,
         false, QSize(380, 10)},
        {"wrapped in 220, alNone", "global.windowtext",
         "Touch a title to hear it next; touch and hold to see the whole album.", alNone, true,
         QSize(220, 10)},
    };
    int y = 70;
    for (const Tcase& t : cases) {
        auto* label = new TnewHTMLLabel(&parent);
        // Every setter runs between BeginLoading and Loaded, with resize last; the width and
        // height printed afterwards are read only after Loaded.
        label->BeginLoading();
        label->SetFont(TFontData{FontName, 12, Text, {}});
        label->SetFontID(t.FontID);
        label->SetCaption(t.Caption);
        label->SetAlign(t.Align);
        label->SetAllowWrap(t.Wrap);
        label->resize(t.Size);
        label->Loaded();
        S.Label(QRect(16, y, 260, 24), t.Note, TextSmall, TextDim, DT_SINGLELINE);
        S.Label(QRect(16, y + 22, 260, 24),
                QString("%1 x %2").arg(label->width()).arg(label->height()), 12, TextDim,
                DT_SINGLELINE);
        // The label's frame at x 300 uses the size it has after Loaded.
        const QRect bounds(300, y, label->width(), label->height());
        S.Painter().save();
        S.Painter().setPen(QPen(ToQColor(Border), 1, Qt::DashLine));
        // The rect is grown by one pixel at the top and left, so the 1-pixel dashed frame
        // surrounds the grabbed label instead of covering its edge.
        S.Painter().drawRect(bounds.adjusted(-1, -1, 0, 0));
        S.Painter().restore();
        S.Painter().drawImage(bounds.topLeft(), label->grab().toImage());
        // Rows advance by the larger of 56 and the label height plus 24; a 100-tall wrapped label
        // moves y by 124.
        y += std::max(56, label->height() + 24);
    }
    // Clears the global lists so that no TnewHTMLLabel keeps pointers into r after it is
    // destroyed.
    TnewHTMLLabel::SetGlobalLists(nullptr, nullptr, nullptr);
}

void HtmlListBoxSheet(Tsheet& S) {
    Tresources r;
    QWidget parent;
    auto* list = new ThtmlListBox(&parent);
    list->resize(520, 300);
    list->SetColor(Surface);
    list->SetLFont(TFontData{FontName, 14, Text, {}});
    // An image list of 20 x 20 icons: index 0 is the note and index 1 is the queue.
    TImageList images(20, 20);
    images.Add(MakeCaptionIcon("note", 20));
    images.Add(MakeCaptionIcon("queue", 20));
    list->SetImages(&images);
    list->SetOnGetImageIndex(
        [](ThtmlListBox*, int Index, int& Image) { Image = Index % 3 == 0 ? 0 : -1; });
    // The selected row always gets image 1.
    list->SetOnGetSelectedImageIndex([](ThtmlListBox*, int, int& Image) { Image = 1; });
    const char* titles[][3] = {{"Waterloo", "ABBA", "2:42"},
                               {"Song 2", "Blur", "2:02"},
                               {"Crossroads", "Cream", "4:13"},
                               {"Heroes", "David Bowie", "6:07"},
                               {"Dancing Queen", "ABBA", "3:51"},
                               {"Parklife", "Blur", "3:07"},
                               {"Sunshine of Your Love", "Cream", "4:10"},
                               {"Ashes to Ashes", "David Bowie", "4:23"},
                               {"Fernando", "ABBA", "4:14"},
                               {"Girls & Boys", "Blur", "4:50"}};
    const char* ratings[] = {"5", "4", "3", "x", "2", "5", "1", "0", "4", "3"};
    QStringList items;
    // Each item shows a bold title and a dimmed artist, then stars at offset 300 and the duration
    // right-justified with 8; rating "x" is not a number.
    for (int i = 0; i < 10; ++i)
        items << QString("<b>%1</b> <font color=#B4BCCC>%2<off 300><stars:%3><rj:8>%4")
                     .arg(titles[i][0], titles[i][1])
                     .arg(ratings[i])
                     .arg(titles[i][2]);
    list->SetItems(items);
    // Row 2 (Crossroads) is selected, and the list is scrolled to the top before the grab.
    list->SetItemIndex(2);
    list->SetTopIndex(0);
    S.Painter().drawImage(QPoint(16, 70), list->grab().toImage());
    // The row height in the note is Round(14 * 1.6) from the 14-point list font.
    S.Label(QRect(16, 380, 520, 40),
            "rows of 22 (Round(14 * 1.6)); icons from OnGetImageIndex, the selected row's from "
            "OnGetSelectedImageIndex",
            12, TextDim, DT_WORDBREAK);
}
