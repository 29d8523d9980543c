/*
 * Turns track tags into display text through a small tag language, and paints list-row
 * backgrounds. Format codes such as %1 become value and font tags. The fill step puts the track's
 * field in place of the first of each value tag and expands extra-field and run-time tags; the
 * font step swaps every font tag for an HTML font tag from the font container. TtrackTextRenderer
 * splits a simple format into tokens so a track renders in one pass, falls back to fill plus font
 * step otherwise, and caches texts per live tag in large character blocks. The caption builders
 * compose counts and durations, and the painters draw gradient rectangles and the row drop-down
 * button.
 */
#include "touch/tag_painting.h"

#include <QPainter>
#include <QPolygonF>
#include <QSet>
#include <algorithm>

#include "foundation/services/utils.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"
#include "library/dynamic_tag_info.h"
#include "platform/drawing/canvas.h"
#include "skin/font_container.h"
#include "skin/gfx.h"
#include "skin/global_prefs.h"
#include "skin/gradient_painter.h"
#include "skin/html_text.h"
#include "touch/jaxo_list_model.h"

namespace {

// Texts grow by filling; past this the fill stops adding run-time values.
constexpr int kMaxTrackTextLength = 65536;

// "<" + Name (ignoring case) at or after From, and the first ">" after it.
bool FindTag(const QString& Text, QLatin1String Name, qsizetype From, qsizetype& Start,
             qsizetype& Close) {
    // The name match is a prefix, so "<TI" also finds "<TITLE>". A "<" followed by another name is
    // skipped, and the search goes on one character later.
    for (;;) {
        Start = Text.indexOf(QLatin1Char('<'), From);
        if (Start < 0) return false;
        if (QStringView(Text).mid(Start + 1, Name.size()).compare(Name, Qt::CaseInsensitive) == 0)
            break;
        From = Start + 1;
    }
    // With no ">" after the name there is no tag, and the callers stop replacing.
    Close = Text.indexOf(QLatin1Char('>'), Start + 1 + Name.size());
    return Close >= 0;
}

// The parameter: from one character after the name up to the ">".
QStringView TagParameter(const QString& Text, qsizetype Start, qsizetype Close,
                         qsizetype NameLength) {
    // One character after the name is skipped: in "<TI-abc>" the parameter is "abc", and "<TI>"
    // has none.
    const qsizetype from = Start + 1 + NameLength + 1;
    return from < Close ? QStringView(Text).mid(from, Close - from) : QStringView();
}

void ReplaceFirstTag(QString& Text, QLatin1String Name, const QString& Value) {
    qsizetype start, close;
    if (!FindTag(Text, Name, 0, start, close)) return;
    // The tag becomes Value followed by its parameter, so "<TI-abc>" with Value "Song" turns into
    // "Songabc".
    const QString replacement = Value + TagParameter(Text, start, close, Name.size()).toString();
    Text.replace(start, close - start + 1, replacement);
}

// Every occurrence in one pass over Text.
void ReplaceEveryTag(QString& Text, QLatin1String Name, const QString& Value) {
    qsizetype start, close;
    if (!FindTag(Text, Name, 0, start, close)) return;
    QString out;
    // The search resumes after each ">" of the original text, so a Value that itself holds the tag
    // is never replaced again.
    out.reserve(Text.size() + Value.size() * 2);
    qsizetype pos = 0;
    do {
        out += QStringView(Text).mid(pos, start - pos);
        out += Value;
        out += TagParameter(Text, start, close, Name.size());
        pos = close + 1;
    } while (FindTag(Text, Name, pos, start, close));
    out += QStringView(Text).mid(pos);
    Text = std::move(out);
}

// Every occurrence of Tag (ignoring case) in one pass; returns the
// position just past the replacement of the occurrence at First.
qsizetype ReplaceEveryText(QString& Text, const QString& Tag, const QString& Value,
                           qsizetype First) {
    // For "a<RT:x>b<RT:x>" with Value "VV" and First 1, the text becomes "aVVbVV" and 3 is
    // returned, the position of "b", so the caller's scan skips the inserted value.
    QString out;
    qsizetype pos = 0, after = First;
    for (qsizetype at = Text.indexOf(Tag, 0, Qt::CaseInsensitive); at >= 0;
         at = Text.indexOf(Tag, pos, Qt::CaseInsensitive)) {
        out += QStringView(Text).mid(pos, at - pos);
        if (at == First) after = out.size() + Value.size();
        out += Value;
        pos = at + Tag.size();
    }
    out += QStringView(Text).mid(pos);
    Text = std::move(out);
    return after;
}

// The year of a date text: its first run of four digits, else the text.
QString YearOf(const QString& Date) {
    // Only a run of exactly four digits counts: in "ab1234c" it is "1234", while five digits in a
    // row never match, because the fifth follows the fourth.
    int run = 0;
    for (qsizetype i = 0; i < Date.size(); ++i) {
        run = Date[i].isDigit() ? run + 1 : 0;
        if (run == 4 && (i + 1 == Date.size() || !Date[i + 1].isDigit())) return Date.mid(i - 3, 4);
    }
    return Date.trimmed();
}

// A rating comes only from a live stats entry that is a TdynamicTagInfo with a rating of 0 or
// more; otherwise the stars tag carries x.
QString RatingTag(const TaudioTag& Tag) {
    if (auto entry = Tag.StatsEntry().lock())
        if (auto* info = dynamic_cast<const TdynamicTagInfo*>(entry.get()))
            if (info->Rating() >= 0) return QString("<stars:%1>").arg(info->Rating());
    return QStringLiteral("<stars:x>");
}

QString NumberText(int64_t Number, int Width) {
    Width = std::clamp(Width, 0, 20);
    // Width serves as both field width and precision, so 7 with Width 3 gives "007". With Width 0,
    // a number 0 prints as empty text, as printf does for precision 0.
    return QString::asprintf("%*.*lld", Width, Width, qlonglong(Number));
}

// The font tags in the order the font step replaces them; X takes the FXT font.
const QLatin1String kFontTagNames[11] = {
    QLatin1String("FTI"), QLatin1String("FAR"), QLatin1String("FCH"), QLatin1String("FDU"),
    QLatin1String("FTN"), QLatin1String("FAL"), QLatin1String("FGE"), QLatin1String("FCO"),
    QLatin1String("FYR"), QLatin1String("X"),   QLatin1String("FXT"),
};

QString FontTagFor(const TfontContainer* Fonts, const QString& Mask) {
    if (!Fonts) return QString();
    const TfontCollection& items = Fonts->Items();
    const TfontItem* first = items.Count() > 0 ? items.GetItem(0) : nullptr;
    // A mask that finds no font falls back to the collection's first font, or to a default
    // TFontData when the collection is empty.
    static const TFontData none;
    return FontToHTMLTag(items.GetFontByMask(Mask, first ? first->font() : none));
}

void FontTags(const TfontContainer* Fonts, QString (&Tags)[11]) {
    // Index 9 is the "X" tag of extra fields, which is painted with the FXT font.
    for (int i = 0; i < 11; ++i)
        Tags[i] = FontTagFor(Fonts, i == 9 ? QStringLiteral("FXT") : QString(kFontTagNames[i]));
}

QString RenderFonts(QString Text, const QString (&Tags)[11], bool ConvertBreaks) {
    // Every occurrence of each font tag is swapped; breaks are converted only when asked, after
    // the fonts.
    for (int i = 0; i < 11; ++i) ReplaceEveryTag(Text, kFontTagNames[i], Tags[i]);
    if (ConvertBreaks) ReplaceEveryTag(Text, QLatin1String("BR"), QStringLiteral("\r"));
    return Text;
}

QString ItemTag(const TfontContainer* Fonts, int Index) {
    if (!Fonts || Fonts->Items().Count() == 0 || Index < 0) return QString();
    return Fonts->Items().GetItem(Index)->HTMLTag();
}

// Any count but 1 takes the s, so 0 gives "Albums".
QString Plural(int Count, const char* One) {
    return Count == 1 ? QString(One) : QString(One) + "s";
}

QString Sep(bool NewLine, const char* Otherwise) {
    // A new line is CR LF; otherwise the given separator is used.
    return NewLine ? QStringLiteral("\r\n") : QString(Otherwise);
}

}  // namespace

// ---- Tag language

QString ConvertDisplayFormatCodes(const QString& Format, bool NoStars) {
    // Each code becomes a value tag between its font tag and FCH. %9 uses FCOM, which the FCO font
    // tag matches with M as the skipped character. "%1 - %2" becomes "<FAR><AR><FCH> -
    // <FTI><TI><FCH>".
    static const struct {
        const char* Code;
        const char* Tags;
    } codes[] = {
        {"%1", "<FAR><AR><FCH>"},  {"%2", "<FTI><TI><FCH>"}, {"%3", "<FAL><AL><FCH>"},
        {"%4", "<FYR><YR><FCH>"},  {"%5", "<FGE><GE><FCH>"}, {"%6", "<FTN><TN><FCH>"},
        {"%9", "<FCOM><CO><FCH>"}, {"%c", "\r\n"},           {"%t", "<FDU><DU><FCH>"},
    };
    QString text = Format;
    for (const auto& c : codes)
        text.replace(QLatin1String(c.Code), QLatin1String(c.Tags), Qt::CaseSensitive);
    // %* becomes the rating tag unless stars are off.
    text.replace(QLatin1String("%*"), NoStars ? QString() : QStringLiteral("<RA>"),
                 Qt::CaseSensitive);
    return text;
}

QString ConvertDisplayFormatCodes(const QString& Format) {
    // The stars setting comes from the global preferences.
    return ConvertDisplayFormatCodes(Format, GlobalNoStars());
}

QString FillTrackTagValues(const TaudioTag& Tag, const QString& Format, bool UseDisplayNumber,
                           int NumberWidth, const QString& UnknownArtist) {
    QString text = Format;
    // A format without "<" has no tags and is returned as it is.
    if (!text.contains(QLatin1Char('<'))) return text;
    // Only the first occurrence of each value tag is filled, in this order. A later step also
    // searches values already inserted, so a title holding "<AL>" gets the album put in.
    ReplaceFirstTag(text, QLatin1String("TI"), Tag.Title());
    ReplaceFirstTag(text, QLatin1String("AR"),
                    Tag.Artist().isEmpty() ? UnknownArtist : Tag.Artist());
    ReplaceFirstTag(text, QLatin1String("DU"), SecondsToMinSec(Tag.Duration()));
    ReplaceFirstTag(
        text, QLatin1String("TN"),
        NumberText(UseDisplayNumber ? int64_t(Tag.DisplayNumber()) : int64_t(Tag.TrackNo()),
                   NumberWidth));
    ReplaceFirstTag(text, QLatin1String("AL"), Tag.Album());
    ReplaceFirstTag(text, QLatin1String("GE"), Tag.GenreString());
    ReplaceFirstTag(text, QLatin1String("CO"), Tag.Comment());
    ReplaceFirstTag(text, QLatin1String("YR"), YearOf(Tag.Date()));
    ReplaceFirstTag(text, QLatin1String("BR"), QStringLiteral("\r"));
    ReplaceFirstTag(text, QLatin1String("RA"), RatingTag(Tag));

    // Extra fields keep their tag around the value for the font step.
    for (qsizetype pos = 0;;) {
        // Each "<X:name>" keeps its "<X:" prefix and its ">" around the field value, for the X
        // font tag, and "<FCH>" goes onto the end of the whole text. pos then points just past
        // that ">".
        const qsizetype at = text.indexOf(QLatin1String("<X:"), pos);
        if (at < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), at + 3);
        if (close < 0) break;
        const QString value = Tag.ExtraFields().Values(text.mid(at + 3, close - at - 3));
        text = text.left(at + 3) + value + text.mid(close) + QLatin1String("<FCH>");
        pos = at + 3 + value.size() + 1;
    }

    // Run-time values: each id once, every occurrence in one pass.
    QSet<QString> done;
    // No further ids are expanded once the text has reached kMaxTrackTextLength characters.
    for (qsizetype pos = 0; text.size() < kMaxTrackTextLength;) {
        const qsizetype at = text.indexOf(QLatin1String("<RT:"), pos);
        if (at < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), at + 4);
        if (close < 0) break;
        const QString id = text.mid(at + 4, close - at - 4);
        // Ids are compared ignoring case; an id seen before, such as one inside an inserted value,
        // is stepped over.
        if (done.contains(id.toUpper())) {
            pos = close + 1;
            continue;
        }
        done.insert(id.toUpper());
        const QString tag = text.mid(at, close - at + 1);
        // Scanning resumes just past the value inserted at the first occurrence.
        pos = ReplaceEveryText(text, tag, Tag.RunTimeValues().Values(id), at);
    }
    return text;
}

QString RenderTrackText(const TaudioTag* Tag, const QString& Format, const TfontContainer* Fonts,
                        bool ConvertBreaks, bool UseDisplayNumber, int NumberWidth,
                        const QString& UnknownArtist) {
    // One renderer per call, built from these settings and dropped afterwards.
    TtrackTextRenderer renderer(
        {Format, Fonts, ConvertBreaks, UseDisplayNumber, NumberWidth, UnknownArtist});
    return renderer.Render(Tag);
}

// Only the fill runs here, so font tags stay in the stored text.
void UpdateTrackPlainText(TaudioTag& Tag, const QString& Format, bool UseDisplayNumber,
                          int NumberWidth, const QString& UnknownArtist) {
    Tag.SetDisplayText(
        FillTrackTagValues(Tag, Format, UseDisplayNumber, NumberWidth, UnknownArtist));
}

void UpdateTrackRenderedText(TaudioTag& Tag, const QString& Format, const TfontContainer* Fonts,
                             bool UseDisplayNumber, int NumberWidth, const QString& UnknownArtist) {
    // Breaks are always turned into CRs here.
    Tag.SetDisplayText(
        RenderTrackText(&Tag, Format, Fonts, true, UseDisplayNumber, NumberWidth, UnknownArtist));
}

// ---- TtrackTextRenderer

namespace {
// Value tags in the order the fill takes them.
const QLatin1String kValueTagNames[10] = {
    QLatin1String("TI"), QLatin1String("AR"), QLatin1String("DU"), QLatin1String("TN"),
    QLatin1String("AL"), QLatin1String("GE"), QLatin1String("CO"), QLatin1String("YR"),
    QLatin1String("BR"), QLatin1String("RA"),
};
constexpr int kValueBR = 8;

// Which tag name "<" + name at Start begins: value tag (1), font tag (2) or none (0).
int TagAt(const QString& Text, qsizetype Start, int& Name, qsizetype& NameLength) {
    // Value names are tried first, so "<AR>" is value tag 1. No value name starts with F or X, so
    // font tags such as "<FAR>" still reach the second loop.
    const QStringView rest = QStringView(Text).mid(Start + 1);
    for (int i = 0; i < 10; ++i)
        if (rest.startsWith(kValueTagNames[i], Qt::CaseInsensitive)) {
            Name = i;
            NameLength = kValueTagNames[i].size();
            return 1;
        }
    for (int i = 0; i < 11; ++i)
        if (rest.startsWith(kFontTagNames[i], Qt::CaseInsensitive)) {
            Name = i;
            NameLength = kFontTagNames[i].size();
            return 2;
        }
    return 0;
}
}  // namespace

// The cache and its blocks are dropped, because cached texts were built with the old settings.
void TtrackTextRenderer::Setup(const Tsettings& Settings) {
    FSettings = Settings;
    FontTags(Settings.Fonts, FFontTags);
    Clear();
    FTokens.clear();
    const QString& f = Settings.Format;
    // Extra-field and run-time tags need the fill's search, so such formats are not tokenized.
    // "<AR> - <TI>" gives value AR, the literal " - " and value TI, each tag with its parameter in
    // Text and the tag itself in Whole.
    FTokenized = !f.contains(QLatin1String("<X:")) && !f.contains(QLatin1String("<RT:"));
    qsizetype pos = 0;
    while (FTokenized && pos < f.size()) {
        const qsizetype open = f.indexOf(QLatin1Char('<'), pos);
        if (open < 0) {
            FTokens.push_back({0, 0, f.mid(pos), QString()});
            break;
        }
        const qsizetype close = f.indexOf(QLatin1Char('>'), open);
        const qsizetype next = f.indexOf(QLatin1Char('<'), open + 1);
        // A missing ">", or a "<" before it, gives up the tokens, and Render takes the fill path.
        if (close < 0 || (next >= 0 && next < close)) {
            FTokenized = false;
            break;
        }
        if (open > pos) FTokens.push_back({0, 0, f.mid(pos, open - pos), QString()});
        int name = 0;
        qsizetype length = 0;
        const int kind = TagAt(f, open, name, length);
        const QString whole = f.mid(open, close - open + 1);
        // An unknown tag is kept literally.
        if (kind == 0)
            FTokens.push_back({0, 0, whole, QString()});
        else
            FTokens.push_back({kind, name, TagParameter(f, open, close, length).toString(), whole});
        pos = close + 1;
    }
}

bool TtrackTextRenderer::OnePass(const TaudioTag& Tag, QString& Out) const {
    const QString& artist = Tag.Artist().isEmpty() ? FSettings.UnknownArtist : Tag.Artist();
    // A field holding "<" could be taken for a tag by the fill's later replacements, which one
    // pass cannot follow, so such a track goes the slow way.
    for (const QString* text :
         {&Tag.Title(), &artist, &Tag.Album(), &Tag.GenreString(), &Tag.Comment(), &Tag.Date()})
        if (text->contains(QLatin1Char('<'))) return false;
    Out.resize(0);
    QString& Out2 = Out;
    unsigned used = 0;
    for (const Ttoken& t : FTokens) {
        if (t.Kind == 0) {
            Out2 += t.Text;
            continue;
        }
        if (t.Kind == 2) {
            Out2 += FFontTags[t.Name];
            Out2 += t.Text;
            continue;
        }
        // Bit Name marks the value tags already filled: as in the fill, only the first of each
        // gets a value, and later ones stay tags.
        if (used & (1u << t.Name)) {
            // Later occurrences stay tags; the font step turns breaks into CRs.
            if (t.Name == kValueBR && FSettings.ConvertBreaks)
                Out2 += QLatin1Char('\r') + t.Text;
            else
                Out2 += t.Whole;
            continue;
        }
        used |= 1u << t.Name;
        switch (t.Name) {
            case 0:
                Out2 += Tag.Title();
                break;
            case 1:
                Out2 += artist;
                break;
            case 2:
                Out2 += SecondsToMinSec(Tag.Duration());
                break;
            case 3:
                Out2 += NumberText(FSettings.UseDisplayNumber ? int64_t(Tag.DisplayNumber())
                                                              : int64_t(Tag.TrackNo()),
                                   FSettings.NumberWidth);
                break;
            case 4:
                Out2 += Tag.Album();
                break;
            case 5:
                Out2 += Tag.GenreString();
                break;
            case 6:
                Out2 += Tag.Comment();
                break;
            case 7:
                Out2 += YearOf(Tag.Date());
                break;
            case 8:
                Out2 += QLatin1Char('\r');
                break;
            default:
                Out2 += RatingTag(Tag);
                break;
        }
        // The parameter follows the value, as in ReplaceFirstTag.
        Out2 += t.Text;
    }
    return true;
}

QString TtrackTextRenderer::Render(const TaudioTag* Tag) const {
    QString fast;
    // The one pass runs only for a real tag with a tokenized format; a null Tag renders the bare
    // format through the font step.
    if (Tag && FTokenized && OnePass(*Tag, fast)) return QString(fast.constData(), fast.size());
    const QString filled =
        Tag ? FillTrackTagValues(*Tag, FSettings.Format, FSettings.UseDisplayNumber,
                                 FSettings.NumberWidth, FSettings.UnknownArtist)
            : FSettings.Format;
    return RenderFonts(filled, FFontTags, FSettings.ConvertBreaks);
}

void TtrackTextRenderer::Clear() {
    FCache.clear();
    FBlocks.clear();
    FBlockUsed = FBlockSize = 0;
}

// Copies Text into the current block or a new one. Earlier blocks are kept, so every view handed
// out stays valid until Clear. A text of 300000 characters gets a block of exactly that size.
QStringView TtrackTextRenderer::Store(QStringView Text) {
    constexpr qsizetype kBlock = 256 * 1024;
    if (FBlockSize - FBlockUsed < Text.size()) {
        FBlockSize = std::max(kBlock, Text.size());
        // The storage is left uninitialized, because the copy below fills the part that is used.
        FBlocks.push_back(std::make_unique_for_overwrite<QChar[]>(size_t(FBlockSize)));
        FBlockUsed = 0;
    }
    QChar* at = FBlocks.back().get() + FBlockUsed;
    std::copy(Text.begin(), Text.end(), at);
    FBlockUsed += Text.size();
    return QStringView(at, Text.size());
}

QStringView TtrackTextRenderer::Text(const TaudioTag& Tag) {
    // A tag that is not owned by a shared pointer gives an empty weak pointer here.
    std::weak_ptr<const TaudioTag> owner = Tag.weak_from_this();
    auto it = FCache.find(&Tag);
    if (it != FCache.end()) {
        // The same tag object still alive: not a later tag at a freed address.
        if (!it->second.Owner.expired() && !it->second.Owner.owner_before(owner) &&
            !owner.owner_before(it->second.Owner))
            return it->second.Text;
        FCache.erase(it);
    }
    // A text that is not cached is returned as a view into this per-thread buffer, valid only
    // until the next call on the same thread.
    static thread_local QString buffer;
    if (!(FTokenized && OnePass(Tag, buffer))) buffer = Render(&Tag);
    // A tag not held by a shared pointer cannot be told apart from a later
    // tag at the same address: its text is not kept.
    if (owner.expired()) return buffer;
    // The cached view points into Store's blocks, not into the buffer.
    return FCache.emplace(&Tag, Tentry{std::move(owner), Store(buffer)}).first->second.Text;
}

// ---- Captions

namespace {
QString FduTag(const TfontContainer* Fonts) {
    return FontTagFor(Fonts, QStringLiteral("FDU"));
}
}  // namespace

QString FormatArtistCaption(const TaudioTagListList& Artist, const QString& Name,
                            const QString& Extra, bool Emphasis, const TfontContainer* Fonts) {
    const int albums = Artist.GetCount();
    // The font item tag, Name, a space and the FDU font tag come first, then "(2 Albums" + Extra +
    // ")" for 2 albums. Emphasis picks font item 1 instead of 0.
    return ItemTag(Fonts, Emphasis ? 1 : 0) + Name + " " + FduTag(Fonts) + "(" +
           QString::number(albums) + " " + Plural(albums, "Album") + Extra + ")";
}

QString FormatArtistTracksCaption(const TaudioTagListList& Artist, const QString& Name,
                                  const QString& Extra, bool Emphasis,
                                  const TfontContainer* Fonts) {
    const int albums = Artist.GetCount();
    const int tracks = Artist.GetTagCount();
    QString counts;
    // The album count appears only when there are albums: 0 albums and 1 track give "(1 Track" +
    // Extra + ")".
    if (albums > 0) counts = QString::number(albums) + " " + Plural(albums, "Album") + ", ";
    return ItemTag(Fonts, Emphasis ? 1 : 0) + Name + " " + FduTag(Fonts) + "(" + counts +
           QString::number(tracks) + " " + Plural(tracks, "Track") + Extra + ")";
}

QString FormatCompilationCaption(const TaudioTagListList& Group, const QString& Name,
                                 const QString& Extra, bool NewLine, const TfontContainer* Fonts,
                                 bool ShowAlbums) {
    const int albums = Group.GetCount();
    const int tracks = Group.GetTagCount();
    QString counts;
    // Albums show only when asked for and present; NewLine puts CR LF between the name and the
    // counts instead of a space.
    if (albums > 0 && ShowAlbums)
        counts = QString::number(albums) + " " + Plural(albums, "Album") + ", ";
    return FontTagFor(Fonts, QStringLiteral("FAR")) + Name + Sep(NewLine, " ") + FduTag(Fonts) +
           "(" + counts + QString::number(tracks) + " " + Plural(tracks, "Track") + Extra + ")";
}

QString FormatAlbumCaption(const TaudioTagList& Album, const QString& Name, const QString& Extra,
                           bool NewLine, const TfontContainer* Fonts) {
    const int tracks = Album.GetCount();
    const int64_t total = Album.GetTotalDuration();
    return FontTagFor(Fonts, QStringLiteral("FAL")) + Name + Sep(NewLine, " ") + FduTag(Fonts) +
           "(" + QString::number(tracks) + " " + Plural(tracks, "Track") + " [" +
           QString::asprintf("%lld:%2.2lld", qlonglong(total / 60), qlonglong(total % 60)) + Extra +
           "])";
}

QString FormatQueryCaption(const QString& QueryName, const TfontContainer* Fonts, int FontIndex) {
    const QString font =
        FontIndex < 0 ? FontTagFor(Fonts, QStringLiteral("FAR")) : ItemTag(Fonts, FontIndex);
    return font + QueryName;
}

QString FormatTagListCaption(const TaudioTagList& List, bool ShowDuration,
                             const TfontContainer* Fonts, bool NewLine, int FontIndex) {
    const QString font =
        FontIndex < 0 ? FontTagFor(Fonts, QStringLiteral("FAR")) : ItemTag(Fonts, FontIndex);
    const int tracks = List.GetCount();
    // With NewLine, the title is followed by a space and then CR LF.
    QString text = font + List.Title() + " " + Sep(NewLine, "") + FduTag(Fonts) + "(" +
                   QString::number(tracks) + " " + Plural(tracks, "Track");
    if (ShowDuration) {
        const int64_t total = List.GetTotalDuration();
        // Hours, minutes and seconds: 3725 gives " [1:02:05]".
        text += QString::asprintf(" [%lld:%2.2lld:%2.2lld]", qlonglong(total / 3600),
                                  qlonglong(total % 3600 / 60), qlonglong(total % 60));
    }
    return text + ")";
}

QString FormatNodeCaption(const QString& Text, const QString& Details, const TfontContainer* Fonts,
                          bool NewLine, bool Emphasis) {
    QString caption = ItemTag(Fonts, Emphasis ? 1 : 0) + Text + " ";
    // Details, when present, follow on a new line or directly, in the FDU font.
    if (!Details.isEmpty()) caption += Sep(NewLine, "") + FduTag(Fonts) + Details;
    return caption;
}

// ---- Row painters

namespace {

// Without an override the style's own radius stays; with one, the radius, outline width and angle
// all come from it.
void ApplyOverride(TgradientRectParameters& Params, const TlistPaintStyle& Style) {
    if (const TgradientOverride* o = Style.GradientOverride) {
        Params.SetCornerRadius(o->CornerRadius);
        Params.SetOutlineWidth(o->OutlineWidth);
        Params.SetAngle(o->Angle);
    }
}

void DrawParams(TCanvas& Canvas, const QRect& Rect, const TgradientRectParameters& Params) {
    if (!Canvas.Painter()) return;
    TjaxoGDI(*Canvas.Painter())
        .DrawGradientRect(Rect.x(), Rect.y(), Rect.width(), Rect.height(), Params);
}

}  // namespace

std::unique_ptr<TgradientRectParameters> CreateSelectionGradient(const TlistPaintStyle& Style) {
    auto params = std::make_unique<TgradientRectParameters>();
    params->SetSimpleColor(Style.SelectionColor);
    params->SetCornerRadius(Style.CornerRadius);
    ApplyOverride(*params, Style);
    return params;
}

std::unique_ptr<TgradientRectParameters> CreateMenuGradient(const TlistPaintStyle& Style) {
    auto params = std::make_unique<TgradientRectParameters>();
    params->SetSimpleColor(Style.MenuColor);
    ApplyOverride(*params, Style);
    return params;
}

void PaintSelectionRect(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style) {
    DrawParams(Canvas, Rect, *CreateSelectionGradient(Style));
}

// Only with AlternateRows: a fade from 10 to 15 lighter than the list colour, with the selection's
// corner radius so both row shapes match.
void PaintModBackground(TColor ListColor, const QRect& Rect, TCanvas& Canvas,
                        const TlistPaintStyle& Style) {
    if (!Style.AlternateRows) return;
    TgradientRectParameters params;
    const uint32_t base = ColorToARGB(ListColor, 255);
    params.SetSingleColor(false);
    params.SetFromColor(LightenARGB(base, 10));
    params.SetToColor(LightenARGB(base, 15));
    params.SetFadeFromVal(10);
    params.SetFadeToVal(10);
    params.SetAngle(-90.0);
    params.SetOutlineWidth(0);
    params.SetCornerRadius(CreateSelectionGradient(Style)->CornerRadius());
    DrawParams(Canvas, Rect, params);
}

void PaintMenuBackground(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style) {
    DrawParams(Canvas, Rect, *CreateMenuGradient(Style));
}

void PaintMenuSelBackground(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style) {
    auto params = CreateMenuGradient(Style);
    // The menu colour darkened by 20 marks the selected menu row.
    params->SetColor(DarkenARGB(params->Color(), 20));
    DrawParams(Canvas, Rect, *params);
}

void PaintDropDownButton(TjaxoListModel& List, const QRect& Rect, TCanvas& Canvas,
                         const TlistPaintStyle& Style) {
    const int index = List.ItemIndex();
    // ItemIndex is read again after GetButtonCount, so a count query that moves the focused row
    // stops this paint; no buttons means no drop-down.
    if (List.GetButtonCount() == 0 || List.ItemIndex() != index || !Canvas.Painter()) return;
    QRect r = Rect;
    // A square of side ItemHeight at the right edge: with ItemHeight 40 and a full-width row 40
    // high, it is 40 wide, 32 after the 4-pixel inset and 18 for the arrow after 7 more.
    r.setLeft(List.Width() - List.ItemHeight());
    r.adjust(4, 4, -4, -4);
    auto params = CreateSelectionGradient(Style);
    params->SetGradientOutline(true);
    DrawParams(Canvas, r, *params);
    r.adjust(7, 7, -7, -7);
    // Rows too small for the second inset get the button without an arrow.
    if (r.width() <= 0 || r.height() <= 0) return;
    const double left = r.left(), top = r.top(), right = r.left() + r.width(),
                 bottom = r.top() + r.height();
    QPolygonF triangle;
    // A downward triangle across the top of the inner square, with its tip at the bottom centre,
    // each point kept 1 pixel in.
    triangle << QPointF(left, top + 1) << QPointF(right, top + 1)
             << QPointF(left + (right - left) / 2.0, bottom - 1);
    QPainter& p = *Canvas.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(0x80000000u));
    p.setPen(QPen(QColor::fromRgba(LightenARGB(ColorToARGB(Style.SelectionColor, 200), 20)), 1.0));
    p.drawPolygon(triangle);
    p.restore();
}
