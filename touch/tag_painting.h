#pragma once
// Track texts for the touch lists: the display-format codes ("%1" artist,
// "%2" title, "%3" album, "%4" year, "%5" genre, "%6" track number, "%9"
// comment, "%c" line break, "%t" duration, "%*" rating), the tag form they
// become ("<FTI><TI><FCH>" ...), the filling of value tags from a track,
// the font step that turns font tags into HTML font tags of a font
// container, the captions of tree nodes, and the row painters of lists.
//
// A tag is "<", a name, optionally a separator and a parameter, and ">";
// names match ignoring case. A replacement puts the new text in place of
// the whole tag and keeps the parameter behind it ("<FDU:[>" is the
// duration font followed by "["). A tag without a closing ">" is left
// alone. Replacing every occurrence is one pass over the text: text put in
// by the pass itself is never searched again, so a value that holds its own
// tag cannot loop.
#include <QHash>
#include <QRect>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/drawing/graphics_types.h"

class TaudioTag;
class TaudioTagList;
class TaudioTagListList;
class TfontContainer;
class TCanvas;
class TgradientRectParameters;
class TjaxoListModel;
struct TlistPaintStyle;

// ---- Tag language

// The tag form of a display format; "%*" becomes nothing with NoStars.
QString ConvertDisplayFormatCodes(const QString& Format, bool NoStars);
// The same, NoStars from the global preferences.
QString ConvertDisplayFormatCodes(const QString& Format);

// The value tags of Format filled from Tag: TI, AR (UnknownArtist when the
// artist is empty), DU ("m:ss"), TN (NumberWidth digits, DisplayNumber or
// TrackNo), AL, GE, CO, YR (the year of the tag's date), BR (a CR) and RA
// (the star tag) each at their first occurrence; extra fields "<X:id>"
// keep their tag around the value and add "<FCH>" at the end; run-time
// values "<RT:id>" are replaced everywhere.
QString FillTrackTagValues(const TaudioTag& Tag, const QString& Format, bool UseDisplayNumber,
                           int NumberWidth, const QString& UnknownArtist);
// The value step (when Tag is given), then the font tags FTI FAR FCH FDU FTN
// FAL FGE FCO FYR, the extra-field tag X (FXT font) and FXT, each the HTML
// font tag of the container's font of that mask (item 0's font when none
// has it; removed without a container); with ConvertBreaks every BR tag
// left becomes a CR.
QString RenderTrackText(const TaudioTag* Tag, const QString& Format, const TfontContainer* Fonts,
                        bool ConvertBreaks, bool UseDisplayNumber, int NumberWidth,
                        const QString& UnknownArtist);
// FillTrackTagValues, resp. RenderTrackText with ConvertBreaks, into the
// tag's DisplayText.
void UpdateTrackPlainText(TaudioTag& Tag, const QString& Format, bool UseDisplayNumber,
                          int NumberWidth, const QString& UnknownArtist);
void UpdateTrackRenderedText(TaudioTag& Tag, const QString& Format, const TfontContainer* Fonts,
                             bool UseDisplayNumber, int NumberWidth, const QString& UnknownArtist);

// Renders many tracks with one format: the font tags are looked up once,
// and each track's text is kept until the settings change or the track is
// invalidated. A cached text belongs to the tag object it was made for; a
// tag that is gone (or a new tag at the same address) is rendered afresh.
// Cached texts live in large shared blocks (one allocation per many
// tracks); a view of one is valid until the next Setup, Clear or the
// renderer's end (for a tag not held by a shared pointer, which is never
// kept, until the next Text).
class TtrackTextRenderer {
public:
    struct Tsettings {
        QString Format;  // tag form
        const TfontContainer* Fonts = nullptr;
        bool ConvertBreaks = false;
        bool UseDisplayNumber = false;
        int NumberWidth = 1;
        QString UnknownArtist;
    };

    TtrackTextRenderer() = default;
    explicit TtrackTextRenderer(const Tsettings& Settings) { Setup(Settings); }
    // New settings; forgets every cached text. Call again when the fonts change.
    void Setup(const Tsettings& Settings);
    const Tsettings& Settings() const { return FSettings; }

    // Rendered without the cache.
    QString Render(const TaudioTag* Tag) const;
    // Rendered once per tag, then from the cache.
    QStringView Text(const TaudioTag& Tag);
    void Invalidate(const TaudioTag& Tag) { FCache.erase(&Tag); }
    void Clear();
    int CachedCount() const { return int(FCache.size()); }

private:
    struct Tentry {
        std::weak_ptr<const TaudioTag> Owner;
        QStringView Text;
    };
    // A copy of Text in the blocks.
    QStringView Store(QStringView Text);
    Tsettings FSettings;
    // The format cut into literal text, value tags and font tags, when it
    // has no extra-field or run-time tags and every "<" closes before the
    // next: a track whose texts hold no "<" is then filled in one pass with
    // the same result as the step-by-step fill.
    struct Ttoken {
        int Kind;       // 0 literal, 1 value tag, 2 font tag
        int Name;       // index of the value or font tag
        QString Text;   // literal, or the tag's parameter
        QString Whole;  // the tag as written
    };
    // Into Out (cleared first); false when the track needs the step-by-step fill.
    bool OnePass(const TaudioTag& Tag, QString& Out) const;
    QString FFontTags[11];
    std::vector<Ttoken> FTokens;
    bool FTokenized = false;
    std::unordered_map<const TaudioTag*, Tentry> FCache;
    std::vector<std::unique_ptr<QChar[]>> FBlocks;
    qsizetype FBlockUsed = 0;
    qsizetype FBlockSize = 0;
};

// ---- Tree-node captions (HTML-like, for the tree painters)

QString FormatArtistCaption(const TaudioTagListList& Artist, const QString& Name,
                            const QString& Extra, bool Emphasis, const TfontContainer* Fonts);
QString FormatArtistTracksCaption(const TaudioTagListList& Artist, const QString& Name,
                                  const QString& Extra, bool Emphasis, const TfontContainer* Fonts);
QString FormatCompilationCaption(const TaudioTagListList& Group, const QString& Name,
                                 const QString& Extra, bool NewLine, const TfontContainer* Fonts,
                                 bool ShowAlbums);
QString FormatAlbumCaption(const TaudioTagList& Album, const QString& Name, const QString& Extra,
                           bool NewLine, const TfontContainer* Fonts);
// FontIndex < 0: the FAR font, else the font of that item.
QString FormatQueryCaption(const QString& QueryName, const TfontContainer* Fonts, int FontIndex);
QString FormatTagListCaption(const TaudioTagList& List, bool ShowDuration,
                             const TfontContainer* Fonts, bool NewLine, int FontIndex);
QString FormatNodeCaption(const QString& Text, const QString& Details, const TfontContainer* Fonts,
                          bool NewLine, bool Emphasis);

// ---- Row painters (gradient rectangles in the list paint style)

std::unique_ptr<TgradientRectParameters> CreateSelectionGradient(const TlistPaintStyle& Style);
std::unique_ptr<TgradientRectParameters> CreateMenuGradient(const TlistPaintStyle& Style);
void PaintSelectionRect(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style);
inline void PaintSelBackground(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style) {
    PaintSelectionRect(Rect, Canvas, Style);
}
// Alternate rows (only with AlternateRows): ListColor lightened by 10 % to
// 15 %, top to bottom.
void PaintModBackground(TColor ListColor, const QRect& Rect, TCanvas& Canvas,
                        const TlistPaintStyle& Style);
void PaintMenuBackground(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style);
// MenuColor darkened by 20 %.
void PaintMenuSelBackground(const QRect& Rect, TCanvas& Canvas, const TlistPaintStyle& Style);
// The drop-down square at the right end of Rect with its triangle; nothing
// when the list has no row buttons.
void PaintDropDownButton(TjaxoListModel& List, const QRect& Rect, TCanvas& Canvas,
                         const TlistPaintStyle& Style);
