/*
 * Tests the track-text pipeline and its helpers. ConvertDisplayFormatCodes turns %-codes into
 * field tags wrapped in font tags, and FillTrackTagValues puts a track's values in place of the
 * field tags. RenderTrackText then swaps font tags for HTML font tags taken from a TfontContainer.
 * TtrackTextRenderer does the fill and the font pass in one step, caches the text per tag, and one
 * test checks that it matches the two-step result. The caption formatters and row painters are
 * checked the same way, the painters by reading pixels back from QImage canvases.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "library/audio_tag.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"
#include "library/dynamic_tag_info.h"
#include "platform/drawing/canvas.h"
#include "skin/font_container.h"
#include "skin/global_prefs.h"
#include "skin/html_text.h"
#include "touch/jaxo_list_model.h"
#include "touch/tag_painting.h"

namespace {

// Artist defaults to empty, so the filler's placeholder for a missing artist can be tested, and
// duration and track number default to zero.
TaudioTagPtr MakeTag(const QString& Title, const QString& Artist = QString(), uint32_t Duration = 0,
                     uint32_t TrackNo = 0) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetTitle(Title);
    tag->SetArtist(Artist);
    tag->SetDuration(Duration);
    tag->SetTrackNo(TrackNo);
    return tag;
}

// Fonts with masks, item 0 the default.
struct Tfonts : TfontContainer {
    Tfonts() {
        AddFont("Default", "Arial", clBlack, 10, {});
        AddFont("FTI", "Arial", clRed, 12, {});
        AddFont("FDU", "Arial", clGray, 9, {});
        AddFont("FXT", "Arial", clBlue, 8, {});
        AddFont("FYR", "Arial", clGreen, 11, {});
    }
    // Builds expected outputs from the same font the renderer would pick; FindByMask's result is
    // dereferenced, so the mask must be one added above.
    QString Tag(const QString& Mask) const {
        return FontToHTMLTag(Items().FindByMask(Mask)->font());
    }
};

// Each field code becomes its field tag inside its font tag, closed by <FCH>: %2 title, %1 artist,
// %6 track, %3 album, %4 year, %5 genre, %9 comment, %t duration. %c becomes a CRLF, and %*
// becomes <RA> unless NoStars is set. Codes the converter does not map, such as %C, %T and %7,
// pass through unchanged.
TEST(DisplayFormatCodes, ConvertToTags) {
    const struct {
        const char* Format;
        bool NoStars;
        const char* Expected;
    } cases[] = {
        {"%2 - %1", false, "<FTI><TI><FCH> - <FAR><AR><FCH>"},
        {"%6. %3%c%t", false, "<FTN><TN><FCH>. <FAL><AL><FCH>\r\n<FDU><DU><FCH>"},
        {"%4 %5 %9", false, "<FYR><YR><FCH> <FGE><GE><FCH> <FCOM><CO><FCH>"},
        {"%2%*", false, "<FTI><TI><FCH><RA>"},
        {"%2%*", true, "<FTI><TI><FCH>"},
        {"%C %T %7", false, "%C %T %7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertDisplayFormatCodes(c.Format, c.NoStars), c.Expected) << c.Format;
}

// The empty artist becomes the placeholder, and duration 125 becomes 2:05. The track number is
// padded to the width argument, giving 05 at width 2 and 5 at width 1. Tag names match in any
// case, and only the first <TI> is filled. With the flag set, display number 42 replaces track 5,
// padded to width 3, and the text after the colon follows it. A date yields its first four digits
// unless it has no such year, as with "ca. 83". <BR> becomes CR, and an unclosed <AR is left as
// is.
TEST(TrackTagValues, FillFirstOccurrences) {
    auto tag = MakeTag("T", "", 125, 5);
    EXPECT_EQ(FillTrackTagValues(*tag, "<TI>|<AR>|<DU>|<TN>", false, 2, "[no artist]"),
              "T|[no artist]|2:05|05");
    EXPECT_EQ(FillTrackTagValues(*tag, "<tn>", false, 1, ""), "5");
    EXPECT_EQ(FillTrackTagValues(*tag, "<TI> <TI>", false, 1, ""), "T <TI>");
    tag->SetDisplayNumber(42);
    EXPECT_EQ(FillTrackTagValues(*tag, "<TN:.>", true, 3, ""), "042.");
    tag->SetAlbum("Al");
    tag->SetGenreString("Pop");
    tag->SetComment("Co");
    tag->SetDate("1997-05-02");
    EXPECT_EQ(FillTrackTagValues(*tag, "<AL>,<GE>,<CO>,<YR>,<BR>,<AR", false, 1, "?"),
              "Al,Pop,Co,1997,\r,<AR");
    tag->SetDate("ca. 83");
    EXPECT_EQ(FillTrackTagValues(*tag, "<YR>", false, 1, ""), "ca. 83");
}

// A tag with no stats entry and a rating of -1 both give the unknown-star marker; only a set
// rating gives a digit.
TEST(TrackTagValues, Rating) {
    auto tag = MakeTag("T");
    EXPECT_EQ(FillTrackTagValues(*tag, "<RA>", false, 1, ""), "<stars:x>");
    auto info = std::make_shared<TdynamicTagInfo>("/m/t.mp3");
    tag->SetStatsEntry(info);
    EXPECT_EQ(FillTrackTagValues(*tag, "<RA>", false, 1, ""), "<stars:x>");  // rating -1
    info->SetRating(4);
    EXPECT_EQ(FillTrackTagValues(*tag, "<RA>", false, 1, ""), "<stars:4>");
    // Once the test drops its pointer to the stats entry, the tag again reports the unknown
    // marker.
    info.reset();
    EXPECT_EQ(FillTrackTagValues(*tag, "<RA>", false, 1, ""), "<stars:x>");
}

// An extra-field tag keeps its <X:...> wrapper with the value inside, and a missing field leaves
// it empty. One <FCH> is added at the end for each filled X tag, which is why two tags give two
// closers. The font pass turns <X:value> into the FXT font, the value and the default font.
TEST(TrackTagValues, ExtraFieldsAndRunTimeValues) {
    auto tag = MakeTag("T");
    tag->ExtraFields().SetValues("Mood", "Happy");
    EXPECT_EQ(FillTrackTagValues(*tag, "<X:Mood> <X:None>!", false, 1, ""),
              "<X:Happy> <X:>!<FCH><FCH>");
    EXPECT_EQ(FillTrackTagValues(*tag, "<X:Mood", false, 1, ""), "<X:Mood");
    Tfonts fonts;
    EXPECT_EQ(RenderTrackText(tag.get(), "<X:Mood>", &fonts, false, false, 1, ""),
              fonts.Tag("FXT") + "Happy" + fonts.Tag("Default"));

    // Run-time value names match in any case. An unclosed <RT:...> is left as is, and values that
    // refer to themselves or to each other are put in without re-expanding, so the output stays
    // short.
    tag->RunTimeValues().SetValues("CreditCost", "2");
    EXPECT_EQ(FillTrackTagValues(*tag, "<rt:creditcost>/<RT:CreditCost>", false, 1, ""), "2/2");
    EXPECT_EQ(FillTrackTagValues(*tag, "<RT:CreditCost", false, 1, ""), "<RT:CreditCost");
    // A value holding its own tag is put in once.
    tag->RunTimeValues().SetValues("Loop", "x<RT:Loop>y");
    EXPECT_EQ(FillTrackTagValues(*tag, "<RT:Loop>-<RT:Loop>", false, 1, ""),
              "x<RT:Loop>y-x<RT:Loop>y");
    tag->RunTimeValues().SetValues("A", "<RT:B>");
    tag->RunTimeValues().SetValues("B", "<RT:A><RT:A>");
    const QString filled = FillTrackTagValues(*tag, "<RT:A><RT:B><RT:A>", false, 1, "");
    EXPECT_LT(filled.size(), 200);
}

// With a null tag only font tags are processed. <FDU:[> emits the FDU font followed by "[". Breaks
// of either case become CR only when ConvertBreaks is set. With no font container, font tags are
// dropped, leaving the bare text.
TEST(TrackText, RenderFontsAndBreaks) {
    Tfonts fonts;
    auto tag = MakeTag("Song", "Band", 61, 1);
    tag->SetDate("2001");
    const QString format = ConvertDisplayFormatCodes("%2 (%4)", false);
    EXPECT_EQ(RenderTrackText(tag.get(), format, &fonts, false, false, 1, ""),
              fonts.Tag("FTI") + "Song" + fonts.Tag("Default") + " (" + fonts.Tag("FYR") + "2001" +
                  fonts.Tag("Default") + ")");
    // No tag: fonts only; breaks with ConvertBreaks.
    EXPECT_EQ(RenderTrackText(nullptr, "<FDU:[>RANDOM<FDU:]><BR><br>", &fonts, true, false, 1, ""),
              fonts.Tag("FDU") + "[RANDOM" + fonts.Tag("FDU") + "]\r\r");
    EXPECT_EQ(RenderTrackText(nullptr, "<FDU>a<BR>", &fonts, false, false, 1, ""),
              fonts.Tag("FDU") + "a<BR>");
    EXPECT_EQ(RenderTrackText(nullptr, "<FTI>a", nullptr, false, false, 1, ""), "a");
    // A title that looks like a font tag is still a title after the fonts.
    UpdateTrackRenderedText(*tag, "<TI>", &fonts, false, 1, "");
    EXPECT_EQ(tag->DisplayText(), "Song");
    UpdateTrackPlainText(*tag, "<AR><BR>", false, 1, "");
    EXPECT_EQ(tag->DisplayText(), "Band\r");
}

// Text is cached per tag and stays stale after a title change until Invalidate. Setup with new
// options empties the cache, and the "?" placeholder then shows for the empty artist.
TEST(TrackText, RendererCachesPerTag) {
    Tfonts fonts;
    TtrackTextRenderer renderer({"<TI>", &fonts, false, false, 1, ""});
    auto a = MakeTag("A");
    auto b = MakeTag("B");
    EXPECT_EQ(renderer.Text(*a).toString(), "A");
    EXPECT_EQ(renderer.Text(*b).toString(), "B");
    EXPECT_EQ(renderer.CachedCount(), 2);
    a->SetTitle("A2");
    EXPECT_EQ(renderer.Text(*a).toString(), "A");  // kept until invalidated
    renderer.Invalidate(*a);
    EXPECT_EQ(renderer.Text(*a).toString(), "A2");
    // A gone tag's text is not handed to a new tag at the same place.
    const TaudioTag* old = b.get();
    b.reset();
    auto c = std::make_shared<TaudioTag>();
    c->SetTitle("C");
    // Address reuse by the allocator is not certain, so the stale-text check only runs when it
    // happens; the new tag must never get B's cached text.
    if (c.get() == old) {
        EXPECT_EQ(renderer.Text(*c).toString(), "C");
    }
    EXPECT_EQ(renderer.Text(*c).toString(), "C");
    TaudioTag unshared;
    unshared.SetTitle("U");
    EXPECT_EQ(renderer.Text(unshared).toString(), "U");
    // Texts spread over several blocks stay where they were put.
    std::vector<TaudioTagPtr> many;
    std::vector<QStringView> views;
    // Every seventh title is 300 characters long and the rest are 100, enough to spill over
    // several storage blocks. Views taken early must still read correctly after later insertions.
    for (int i = 0; i < 3000; ++i) {
        many.push_back(
            MakeTag(QString(i % 7 == 0 ? 300 : 100, QChar('a' + i % 26)) + QString::number(i)));
        views.push_back(renderer.Text(*many.back()));
    }
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(views[size_t(i)], many[size_t(i)]->Title()) << i;
    renderer.Setup({"<AR>", &fonts, false, false, 1, "?"});
    EXPECT_EQ(renderer.CachedCount(), 0);
    EXPECT_EQ(renderer.Text(*a).toString(), "?");
}

TEST(TrackText, RendererGivesTheStepByStepResult) {
    Tfonts fonts;
    auto plain = MakeTag("Song", "", 61, 7);
    plain->SetDate("1984-02-01");
    auto tagged = MakeTag("<AR> <FTI>", "A<BR>", 5, 1);  // texts that look like tags
    auto info = std::make_shared<TdynamicTagInfo>("/m/x.mp3");
    info->SetRating(3);
    plain->SetStatsEntry(info);
    tagged->ExtraFields().SetValues("Mood", "Calm");
    const char* formats[] = {
        "<FTI><TI><FCH> - <FAR><AR><FCH>",
        "<TN:.> <TI> <ti> <BR>x<br:y><DU><RA>",
        "<FDU:[>RANDOM<FDU:]>",
        "<YR><FYR>%<TITLE> <b>bold</b> <Xq>",
        "<X:Mood> <TI>",
        "<TI <AR>",
        "<AR",
        "",
        "plain text",
        "<FCOM><CO><fch><GE><AL><stars:2>",
    };
    // Every format, tag and break setting must give the same text in one pass as in two. This
    // includes values that look like tags, empty, unclosed and unknown formats, and text with no
    // tags at all.
    for (bool breaks : {false, true})
        for (const char* format : formats)
            for (const TaudioTag* tag : {plain.get(), tagged.get()}) {
                TtrackTextRenderer renderer({format, &fonts, breaks, false, 2, "?"});
                // The step-by-step fill and font passes, without the renderer's one pass.
                QString expected = FillTrackTagValues(*tag, format, false, 2, "?");
                expected = RenderTrackText(nullptr, expected, &fonts, breaks, false, 2, "?");
                EXPECT_EQ(renderer.Render(tag), expected) << format << " " << breaks;
            }
}

// Eleven tracks of 300 s plus one of 425 s total 3725 s. The list caption shows that as 1:02:05,
// while the album caption shows 62:05 with the suffix inside the brackets. One track gives the
// singular "Track", and a null font container gives captions without font tags.
TEST(Captions, ListsAlbumsArtistsAndNodes) {
    Tfonts fonts;
    const QString fdu = fonts.Tag("FDU");
    TaudioTagList list;
    list.SetTitle("Party");
    for (int i = 0; i < 12; ++i)
        list.AddTag(MakeTag("t" + QString::number(i), "a", i < 11 ? 300 : 425));
    EXPECT_EQ(FormatTagListCaption(list, true, &fonts, false, 0),
              fonts.Tag("Default") + "Party " + fdu + "(12 Tracks [1:02:05])");
    EXPECT_EQ(FormatTagListCaption(list, false, &fonts, true, 1),
              fonts.Tag("FTI") + "Party \r\n" + fdu + "(12 Tracks)");
    EXPECT_EQ(FormatAlbumCaption(list, "Live", " new", false, &fonts),
              fonts.Tag("Default") + "Live " + fdu + "(12 Tracks [62:05 new])");
    TaudioTagList one;
    one.AddTag(MakeTag("x", "a", 65));
    EXPECT_EQ(FormatAlbumCaption(one, "S", "", true, nullptr), "S\r\n(1 Track [1:05])");

    TaudioTagListList artist;
    EXPECT_EQ(FormatArtistCaption(artist, "Abba", "", false, nullptr), "Abba (0 Albums)");
    EXPECT_EQ(FormatArtistTracksCaption(artist, "Abba", "", true, nullptr), "Abba (0 Tracks)");
    EXPECT_EQ(FormatQueryCaption("Top 40", &fonts, -1), fonts.Tag("Default") + "Top 40");
    EXPECT_EQ(FormatNodeCaption("Genres", "", &fonts, true, true), fonts.Tag("FTI") + "Genres ");
    EXPECT_EQ(FormatNodeCaption("Genres", "(3)", &fonts, true, false),
              fonts.Tag("Default") + "Genres \r\n" + fdu + "(3)");
}

// The mod background paints only when AlternateRows is set. The drop-down button paints only when
// the button count is -1, touching the right end of the row but not its middle.
TEST(RowPainters, ModBackgroundOnlyWithAlternateRowsAndDropDown) {
    QImage image(100, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    TlistPaintStyle style;
    style.SelectionColor = clNavy;
    PaintModBackground(clBlack, QRect(0, 0, 100, 20), canvas, style);
    EXPECT_EQ(image.pixel(50, 10), qRgb(255, 255, 255));
    style.AlternateRows = true;
    PaintModBackground(clBlack, QRect(0, 0, 100, 20), canvas, style);
    EXPECT_NE(image.pixel(50, 10), qRgb(255, 255, 255));

    QImage button(200, 40, QImage::Format_ARGB32);
    button.fill(Qt::white);
    QPainter bp(&button);
    TCanvas bc(&bp);
    TjaxoListModel list;
    list.SetSize(200, 100);
    list.SetItemHeight(40);
    PaintDropDownButton(list, QRect(0, 0, 200, 40), bc, style);
    EXPECT_EQ(button.pixel(180, 20), qRgb(255, 255, 255));
    list.OnGetButtonCount = [](int& n) { n = -1; };
    PaintDropDownButton(list, QRect(0, 0, 200, 40), bc, style);
    // The painter on the button image is ended before its pixels are read.
    bp.end();
    EXPECT_NE(button.pixel(165, 8), qRgb(255, 255, 255));
    EXPECT_EQ(button.pixel(100, 20), qRgb(255, 255, 255));
}

}  // namespace
