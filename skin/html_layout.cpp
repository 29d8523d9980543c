/*
 * Parses HTML-like captions into rows of items, then measures and draws them on a TCanvas. Text is
 * split on "<br>" into rows. Each row is cut by FindTagLocations into text runs and tags, and
 * CreateHTMLItem turns each tag into a font, image, pad or justify item. Parsed captions are
 * cached by their text, and ThtmlItemRows::Parse clones the cached rows so each instance gets its
 * own canvas, font list and images. Measuring and drawing walk the items in order from a saved
 * start font, because font items change the canvas font for everything after them, across rows
 * too.
 */
#include "skin/html_layout.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/runtime/sysutils.h"
#include "foundation/services/qz_font_list.h"
#include "foundation/services/qz_image_list.h"
#include "platform/drawing/draw_text.h"
#include "platform/drawing/rects.h"
#include "skin/caption_cache.h"
#include "skin/html_text.h"
#include "skin/picture_container.h"
#include "skin/png_utils.h"

namespace {

// Narrows a 64-bit sum to int within ±kMaxHTMLExtent, so long rows or large repeat counts saturate
// rather than overflow.
int ClampExtent(long long Value) {
    return int(std::clamp<long long>(Value, -kMaxHTMLExtent, kMaxHTMLExtent));
}

// "font", "img", ...: the tag begins with Word, its first letter in either
// case and the rest as written.
bool BeginsWithWord(const QString& Tag, QLatin1String Word) {
    // Only the first letter is compared case-insensitively. "Font size=2" and "fontx" both match
    // "font", but "FONT" does not, because "ONT" differs from "ont". The size check also keeps
    // Tag[0] in range.
    if (Tag.size() < Word.size() || Tag[0].toLower() != QLatin1Char(Word[0])) return false;
    return QStringView(Tag).mid(1, Word.size() - 1) == Word.mid(1);
}

// ---- images loaded from files ----------------------------------------------

constexpr int kMaxImageSide = 8192;
// Files larger than 64 MiB are refused in LoadImageFile before any read.
constexpr qint64 kMaxImageFileSize = 64 * 1024 * 1024;

TcaptionCache<QImage>& ImageFileCache() {
    static TcaptionCache<QImage> cache(64, 8192);
    return cache;
}

QImage ReadImageFile(const QString& FileName) {
    QImageReader reader(FileName);
    // reader.size() reads only the header. When the format cannot tell, the size is invalid, and
    // the check after decoding rejects oversized images instead.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
        return QImage();
    QImage image;
    if (!reader.read(&image)) return QImage();
    if (image.width() > kMaxImageSide || image.height() > kMaxImageSide) return QImage();
    return image;
}

// The picture of a file, kept while the file keeps its time and size.
QImage LoadImageFile(const QString& FileName) {
    const QFileInfo info(FileName);
    if (!info.isFile() || info.size() > kMaxImageFileSize) return QImage();
    // The key has the form "<msecs>/<size>/<absolute path>". A rewritten file that changes its
    // time or size therefore gets a new key and is read again.
    const QString key = QString::number(info.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('/') + QString::number(info.size()) + QLatin1Char('/') +
                        info.absoluteFilePath();
    // The loader ignores the key it receives and reads the absolute path taken from info. A failed
    // read yields a null QImage.
    return *ImageFileCache().Get(
        key, [&](const QString&) { return ReadImageFile(info.absoluteFilePath()); });
}

// ---- parsed captions -------------------------------------------------------

TcaptionCache<ThtmlItemRows>& CaptionCache() {
    static TcaptionCache<ThtmlItemRows> cache(4096, 4096);
    return cache;
}

}  // namespace

// Builds rows with no canvas, font list or images, so the cached result holds only parsed items.
ThtmlItemRows ParseCaption(const QString& Text) {
    ThtmlItemRows rows;
    rows.ParseText(Text);
    return rows;
}

// ---- tag locations and attributes ------------------------------------------

TtagLocationArray FindTagLocations(const QString& Row) {
    // Returns runs as 1-based, inclusive [StartPos, EndPos] ranges, with tags including their
    // brackets. An empty row gets {1, 0}, which ThtmlItemRow::Parse turns into a single empty text
    // item.
    TtagLocationArray out;
    const qsizetype n = Row.size();
    if (n == 0) {
        out.push_back({1, 0, false});
        return out;
    }
    qsizetype i = 0;
    while (i < n) {
        qsizetype p = Row.indexOf(QLatin1Char('<'), i);
        // A '<' followed by '<' ends the scan. Everything from i to the end becomes one text run,
        // and ThtmlTextItem::Parse later reduces each "<<" to "<".
        if (p >= 0 && p + 1 < n && Row[p + 1] == QLatin1Char('<')) p = -1;
        if (p < 0) {
            // Example: "ab<b>cd" gives {1,2,text}, {3,5,tag}, {6,7,text}.
            out.push_back({int(i + 1), int(n), false});
            break;
        }
        // The text before the tag is skipped only when the row starts with '<'. Between two
        // adjacent tags this adds a run with EndPos = StartPos - 1, which yields an empty text
        // item.
        if (p > 0) out.push_back({int(i + 1), int(p), false});
        const qsizetype q = Row.indexOf(QLatin1Char('>'), p + 1);
        // A '<' with no closing '>' adds no run, so "ab<c" yields only {1,2}.
        if (q < 0) break;
        out.push_back({int(p + 1), int(q + 1), true});
        i = q + 1;
    }
    return out;
}

// Splits on spaces and tabs outside double quotes and drops the quote characters. The first
// non-empty word is the tag name, and each later word splits at its first '='. Example: img src="a
// b.png" width=10 gives TagName "img", src = "a b.png" and width = "10". A word without '=' gets
// an empty value.
ThtmlTagAttributes SplitTagAttributes(const QString& Tag) {
    std::vector<QString> words;
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < Tag.size(); ++i) {
        const QChar c = Tag[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes, a doubled quote adds one literal '"' and keeps the quoted state.
            if (quoted && i + 1 < Tag.size() && Tag[i + 1] == QLatin1Char('"')) {
                word += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word is pushed here. Empty words left by repeated blanks are skipped below.
    words.push_back(word);
    ThtmlTagAttributes out;
    bool first = true;
    for (QString& w : words) {
        w = w.trimmed();
        if (w.isEmpty()) continue;
        if (first) {
            out.TagName = w;
            first = false;
            continue;
        }
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        out.Attributes.push_back(eq < 0 ? ThtmlTagAttribute{w, QString()}
                                        : ThtmlTagAttribute{w.left(eq), w.mid(eq + 1)});
    }
    return out;
}

// The first attribute whose name matches by SameText wins; later duplicates are not seen.
QString GetTagValue(const ThtmlTagAttributes& Tag, const QString& Name, const QString& Default) {
    for (const ThtmlTagAttribute& a : Tag.Attributes)
        if (SameText(a.Name, Name)) return a.Value;
    return Default;
}

bool HasTagValue(const ThtmlTagAttributes& Tag, const QString& Name) {
    for (const ThtmlTagAttribute& a : Tag.Attributes)
        if (SameText(a.Name, Name)) return true;
    return false;
}

int GetTagIntValue(const ThtmlTagAttributes& Tag, const QString& Name, int Default) {
    for (const ThtmlTagAttribute& a : Tag.Attributes)
        if (SameText(a.Name, Name)) return StrToIntDef(a.Value, 0);
    return Default;
}

// ---- ThtmlItem -------------------------------------------------------------

int ThtmlItem::GetTop(const QRect& RowRect, int MaxAscent, int MaxDescent) const {
    // An item with negative FAscent is centred in the row. Other items share a baseline. Example:
    // row height 20, MaxAscent 12, MaxDescent 4, item ascent 10 gives top = y + 12 - 10 + (20 -
    // 16) / 2 = y + 4.
    const int rowHeight = RowRect.height();
    if (FAscent < 0) return RowRect.y() + (rowHeight - FHeight) / 2;
    return RowRect.y() + MaxAscent - FAscent + (rowHeight - MaxAscent - MaxDescent) / 2;
}

// The base item paints nothing and advances by its measured width.
int ThtmlItem::Draw(const QRect&) {
    return FWidth;
}

// Each setter re-measures at once, so the item's sizes follow the new setting.
void ThtmlItem::SetWrap(bool Value) {
    FWrap = Value;
    Measure();
}

void ThtmlItem::SetMaxWidth(int Value) {
    FMaxWidth = Value;
    Measure();
}

void ThtmlItem::SetCanvas(TCanvas* Value) {
    FCanvas = Value;
    Measure();
}

// ---- ThtmlTextItem ---------------------------------------------------------

std::unique_ptr<ThtmlItem> ThtmlTextItem::Clone(ThtmlItemRow* Row) const {
    // Only parsed state is copied. Sizes are measured again once the clone has a canvas.
    auto item = std::make_unique<ThtmlTextItem>(Row);
    item->FText = FText;
    item->FUsePathEllipsis = FUsePathEllipsis;
    return item;
}

void ThtmlTextItem::Parse(const QString& Text) {
    FText = Text;
    // Every "<<" becomes "<" (see FindTagLocations).
    FText.replace(QLatin1String("<<"), QLatin1String("<"));
}

uint32_t ThtmlTextItem::DrawFlags() const {
    // Wrapped text breaks at words and gets no ellipsis. Unwrapped text is cut with an end or path
    // ellipsis.
    if (FWrap) return DT_NOPREFIX | DT_WORDBREAK;
    return DT_NOPREFIX | (FUsePathEllipsis ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS);
}

// Without a canvas the previous sizes stay. The metrics come from the canvas's current font, which
// earlier font items in the row may have changed.
void ThtmlTextItem::Measure() {
    if (!FCanvas) return;
    const TtextMetrics& m = FCanvas->TextMetrics();
    FAscent = m.Ascent;
    FDescent = m.Descent;
    if (!FText.isEmpty() && FWrap && FMaxWidth > 0) {
        QRect r(0, 0, FMaxWidth, 0);
        // DT_CALCRECT fills in r with the wrapped extent for a box FMaxWidth wide.
        FCanvas->DrawText(FText, r, DrawFlags() | DT_CALCRECT);
        FWidth = ClampExtent(r.width());
        FHeight = ClampExtent(r.height());
    } else {
        FWidth = ClampExtent(FCanvas->TextWidth(FText));
        // A single line is as tall as the font line. An empty text therefore still gives the row a
        // height.
        FHeight = m.Height;
    }
}

int ThtmlTextItem::Draw(const QRect& Rect) {
    if (FCanvas && !FText.isEmpty()) {
        QRect r = Rect;
        // DrawText takes the rectangle by reference, so drawing on a copy leaves Rect unchanged.
        FCanvas->DrawText(FText, r, DrawFlags());
    }
    // Returns the measured width, not the width actually painted, so the row's x advance matches
    // the measurement.
    return FWidth;
}

// ---- ThtmlFontItem ---------------------------------------------------------

std::unique_ptr<ThtmlItem> ThtmlFontItem::Clone(ThtmlItemRow* Row) const {
    auto item = std::make_unique<ThtmlFontItem>(Row);
    item->FSize = FSize;
    item->FName = FName;
    item->FColor = FColor;
    item->FStyle = FStyle;
    item->FID = FID;
    item->FForcedColor = FForcedColor;
    item->FUseForcedColor = FUseForcedColor;
    item->FNoName = FNoName;
    return item;
}

void ThtmlFontItem::Parse(const QString& Text) {
    // Each parse starts with FColor = -1 (no colour) and no name. Text that does not begin with
    // "font" becomes the whole FID, such as "B", "/U" or a font-list name.
    FColor = -1;
    FNoName = true;
    if (!BeginsWithWord(Text, QLatin1String("font"))) {
        FID = Text;
        return;
    }
    const ThtmlTagAttributes tag = SplitTagAttributes(Text);
    // "fontx a=1" passes BeginsWithWord, but its tag name is not "font", so FID becomes "fontx".
    if (tag.TagName.compare(QLatin1String("font"), Qt::CaseInsensitive) != 0) {
        FID = tag.TagName;
        return;
    }
    FID = GetTagValue(tag, QStringLiteral("id"));
    for (const ThtmlTagAttribute& a : tag.Attributes) {
        // These names are compared with ==, so case must match exactly here, while id goes through
        // GetTagValue.
        if (a.Name == QLatin1String("name")) {
            FName = a.Value;
            FNoName = false;
        } else if (a.Name == QLatin1String("color")) {
            FColor = HTMLColorToColor(a.Value, -1);
        } else if (a.Name == QLatin1String("size")) {
            // A size that is not a number becomes 10.
            FSize = StrToIntDef(a.Value, 10);
        } else if (a.Name == QLatin1String("style") && !a.Value.isEmpty()) {
            // Letters may come in any order and case. style=bi sets bold and italic and clears any
            // style set before it.
            const QString s = a.Value.toUpper();
            FStyle = TFontStyles();
            if (s.contains(QLatin1Char('B'))) FStyle.Include(fsBold);
            if (s.contains(QLatin1Char('I'))) FStyle.Include(fsItalic);
            if (s.contains(QLatin1Char('U'))) FStyle.Include(fsUnderline);
            if (s.contains(QLatin1Char('S'))) FStyle.Include(fsStrikeOut);
        }
    }
}

// A FID found in the font list replaces the whole font. Otherwise the color, size and name
// attributes apply one by one. A forced colour wins in both cases.
void ThtmlFontItem::ApplyTo(TFontData& Font) const {
    bool found = false;
    if (!FID.isEmpty() && FRow && FRow->FontList())
        if (const TFontData* f = FRow->FontList()->GetFontByName(FID)) {
            Font = *f;
            found = true;
        }
    if (!found) {
        if (FColor != -1) Font.Color = FColor;
        if (FSize > 0) Font.Size = FSize;
        if (!FNoName && !FName.isEmpty()) Font.Name = FName;
        // Font.Style is replaced by FStyle whenever no font-list entry matched.
        Font.Style = FStyle;
    }
    if (FUseForcedColor) Font.Color = FForcedColor;
    // These shortcuts apply only to bare tags like <B> or </S>, with no font tag and no font-list
    // match.
    if (FNoName && !found && !FID.isEmpty()) {
        if (FID == QLatin1String("U"))
            Font.Style.Include(fsUnderline);
        else if (FID == QLatin1String("/U"))
            Font.Style.Exclude(fsUnderline);
        else if (FID == QLatin1String("B"))
            Font.Style.Include(fsBold);
        else if (FID == QLatin1String("/B"))
            Font.Style.Exclude(fsBold);
        else if (FID == QLatin1String("S"))
            Font.Style.Include(fsStrikeOut);
        else if (FID == QLatin1String("/S"))
            Font.Style.Exclude(fsStrikeOut);
    }
}

// A font item takes no width. It changes the canvas font so that the items after it measure, and
// later draw, with that font.
void ThtmlFontItem::Measure() {
    FWidth = 0;
    if (FCanvas) ApplyTo(FCanvas->Font());
}

int ThtmlFontItem::Draw(const QRect&) {
    if (FCanvas) ApplyTo(FCanvas->Font());
    return 0;
}

// ---- ThtmlImageItem --------------------------------------------------------

std::unique_ptr<ThtmlItem> ThtmlImageItem::Clone(ThtmlItemRow* Row) const {
    auto item = std::make_unique<ThtmlImageItem>(Row);
    item->FImageID = FImageID;
    item->FFileName = FFileName;
    item->FRepeats = FRepeats;
    item->FSplits = FSplits;
    item->FSplit = FSplit;
    item->FHasWidth = FHasWidth;
    item->FHasHeight = FHasHeight;
    item->FWidthValue = FWidthValue;
    item->FHeightValue = FHeightValue;
    item->FImgWidth = FImgWidth;
    item->FImgHeight = FImgHeight;
    return item;
}

void ThtmlImageItem::Parse(const QString& Text) {
    const ThtmlTagAttributes tag = SplitTagAttributes(Text);
    // An id takes priority: src is read only when id is empty.
    FImageID = GetTagValue(tag, QStringLiteral("id"));
    FFileName = FImageID.isEmpty() ? GetTagValue(tag, QStringLiteral("src")) : QString();
    FRepeats = std::max(0, GetTagIntValue(tag, QStringLiteral("repeats"), 1));
    FHasWidth = HasTagValue(tag, QStringLiteral("width"));
    FWidthValue = ClampExtent(GetTagIntValue(tag, QStringLiteral("width"), 0));
    FHasHeight = HasTagValue(tag, QStringLiteral("height"));
    FHeightValue = ClampExtent(GetTagIntValue(tag, QStringLiteral("height"), 0));
    // Splits below 1 become 1. A split outside 0..splits-1 becomes 0, and the default split is 1.
    // So splits=3 without a split attribute picks the middle strip, and splits=1 picks strip 0.
    FSplits = GetTagIntValue(tag, QStringLiteral("splits"), 1);
    if (FSplits <= 0) FSplits = 1;
    FSplit = GetTagIntValue(tag, QStringLiteral("split"), 1);
    if (FSplit < 0 || FSplit > FSplits - 1) FSplit = 0;
    // These are provisional sizes. Resolve replaces any dimension not given explicitly with the
    // graphic's own.
    FImgWidth = FHasWidth ? FWidthValue : 0;
    FImgHeight = FHasHeight ? FHeightValue : 0;
}

// Looks up the id first in the picture container, then in the image list. Without an id, it loads
// the src file. The rows call this when they get pictures or an image list.
void ThtmlImageItem::Resolve() {
    FGraphic = QImage();
    FPicture = QImage();
    if (!FImageID.isEmpty()) {
        const QImage* found =
            FRow && FRow->Pictures() ? FRow->Pictures()->GetGraphic(FImageID) : nullptr;
        if (found)
            FGraphic = *found;
        else if (FRow && FRow->Images())
            FRow->Images()->GetGraphic(FImageID, FGraphic);
    } else if (!FFileName.isEmpty()) {
        FPicture = LoadImageFile(FFileName);
    }
    const QImage& g = FPicture.isNull() ? FGraphic : FPicture;
    FImgWidth = FHasWidth ? FWidthValue : g.width();
    FImgHeight = FHasHeight ? FHeightValue : g.height();
}

void ThtmlImageItem::Measure() {
    FHeight = FImgHeight;
    // Width is one strip times the repeat count, in integer division. Example: a 90-pixel image
    // with splits=3 and repeats=2 gives 30 × 2 = 60.
    FWidth = ClampExtent(static_cast<long long>(FImgWidth / FSplits) * FRepeats);
}

int ThtmlImageItem::Draw(const QRect& Rect) {
    const QImage& g = FPicture.isNull() ? FGraphic : FPicture;
    if (!FCanvas || !FCanvas->Painter() || g.isNull()) return FWidth;
    QRect fitted = Rect;
    // Fits one strip's size into Rect with Stretch off. A strip that fits keeps its size; a larger
    // one is scaled down with its aspect kept.
    FitRect(QRect(0, 0, FImgWidth / FSplits, FImgHeight), fitted, false);
    if (fitted.width() <= 0 || fitted.height() <= 0) return FWidth;
    // The fitted strip is moved to the left edge of Rect, keeping the vertical centring from
    // FitRect.
    fitted.moveLeft(Rect.x());
    const int right = RectRight(Rect);
    // The strip width comes from the real graphic, not from FImgWidth, so the source rectangle
    // always indexes actual pixels.
    const int stripWidth = g.width() / FSplits;
    const QRect source(FSplit * stripWidth, 0, stripWidth, g.height());
    for (int i = 0; i < FRepeats && fitted.x() < right; ++i) {
        // With one split the whole graphic is stretched into place. With more, only the chosen
        // strip is drawn, and a graphic narrower than splits (stripWidth 0) draws nothing.
        if (FSplits == 1)
            FCanvas->StretchDraw(fitted, g);
        else if (stripWidth > 0)
            DrawGraphicPart(*FCanvas->Painter(), fitted, g, source);
        // Copies are placed side by side until the count is reached or x passes the right edge.
        fitted.translate(fitted.width(), 0);
    }
    return FWidth;
}

// ---- pad and justify -------------------------------------------------------

std::unique_ptr<ThtmlItem> ThtmlPadItem::Clone(ThtmlItemRow* Row) const {
    auto item = std::make_unique<ThtmlPadItem>(Row);
    item->FWidth = FWidth;
    return item;
}

void ThtmlPadItem::Parse(const QString& Text) {
    // A pad item is a fixed advance of width pixels and paints nothing.
    FWidth = ClampExtent(GetTagIntValue(SplitTagAttributes(Text), QStringLiteral("width"), 0));
}

int ThtmlPadItem::Draw(const QRect&) {
    return FWidth;
}

std::unique_ptr<ThtmlItem> ThtmlJustifyItem::Clone(ThtmlItemRow* Row) const {
    auto item = std::make_unique<ThtmlJustifyItem>(Row);
    item->FWidth = FWidth;
    return item;
}

void ThtmlJustifyItem::Parse(const QString& Text) {
    FWidth = ClampExtent(GetTagIntValue(SplitTagAttributes(Text), QStringLiteral("width"), 0));
}

int ThtmlJustifyItem::Draw(const QRect& Rect) {
    // Advances by the space in Rect minus FWidth, leaving FWidth pixels before its right edge for
    // the items that follow.
    return Rect.width() - FWidth;
}

std::unique_ptr<ThtmlItem> CreateHTMLItem(ThtmlItemRow* Row, const QString& Tag) {
    // The tag "<>" yields no item.
    if (Tag.isEmpty()) return nullptr;
    std::unique_ptr<ThtmlItem> item;
    if (BeginsWithWord(Tag, QLatin1String("font")))
        item = std::make_unique<ThtmlFontItem>(Row);
    else if (BeginsWithWord(Tag, QLatin1String("img")))
        item = std::make_unique<ThtmlImageItem>(Row);
    else if (BeginsWithWord(Tag, QLatin1String("pad")))
        item = std::make_unique<ThtmlPadItem>(Row);
    else if (BeginsWithWord(Tag, QLatin1String("justify")))
        item = std::make_unique<ThtmlJustifyItem>(Row);
    else
        item = std::make_unique<ThtmlFontItem>(Row);
    item->Parse(Tag);
    return item;
}

// ---- ThtmlItemRow ----------------------------------------------------------

void ThtmlItemRow::Add(std::unique_ptr<ThtmlItem> Item) {
    // The fields are set directly, so nothing is measured here. The rows measure afterwards.
    Item->FRow = this;
    Item->FCanvas = FCanvas;
    Item->FWrap = FWrap;
    Item->FMaxWidth = FMaxWidth;
    FItems.push_back(std::move(Item));
}

void ThtmlItemRow::Parse(const QString& Text) {
    for (const TtagLocation& run : FindTagLocations(Text)) {
        // Converts the 1-based inclusive range into QString::mid's 0-based start and length.
        const QString part = Text.mid(run.StartPos - 1, run.EndPos - run.StartPos + 1);
        if (!run.IsTag) {
            auto item = std::make_unique<ThtmlTextItem>(this);
            item->Parse(part);
            Add(std::move(item));
        } else if (auto item = CreateHTMLItem(this, part.mid(1, part.size() - 2))) {
            Add(std::move(item));
        }
    }
}

void ThtmlItemRow::CloneItemsFrom(const ThtmlItemRow& Source) {
    for (const auto& item : Source.FItems) Add(item->Clone(this));
}

void ThtmlItemRow::ResolveItems() {
    for (const auto& item : FItems) item->Resolve();
}

void ThtmlItemRow::SetCanvas(TCanvas* Value) {
    FCanvas = Value;
    for (const auto& item : FItems) item->FCanvas = Value;
}

void ThtmlItemRow::SetPictures(TpictureContainer* Value) {
    FPictures = Value;
    ResolveItems();
}

void ThtmlItemRow::SetImageList(TqzImageList* Value) {
    FImages = Value;
    ResolveItems();
}

void ThtmlItemRow::SetWrap(bool Value) {
    FWrap = Value;
    for (const auto& item : FItems) item->FWrap = Value;
}

// When wrapping and the width really changed, all items are re-measured against the space left to
// each. Otherwise the new width is only stored in the items.
void ThtmlItemRow::SetMaxWidth(int Value) {
    const bool changed = Value != FMaxWidth;
    FMaxWidth = Value;
    if (FWrap && changed)
        DistributeWidth();
    else
        for (const auto& item : FItems) item->FMaxWidth = Value;
}

void ThtmlItemRow::MeasureItems() {
    // Each wrapping item gets the width left after the items before it: with 200 available and a
    // first text of 120, the next text gets 80. When the space left is zero or less,
    // ThtmlTextItem::Measure falls back to a single line.
    long long left = FMaxWidth;
    for (const auto& item : FItems) {
        item->FMaxWidth = FWrap ? ClampExtent(left) : FMaxWidth;
        item->Measure();
        left -= item->FWidth;
    }
}

void ThtmlItemRow::DistributeWidth() {
    if (!FCanvas) return;
    // Measuring runs font items, which change the canvas font. Saving and restoring the font keeps
    // the caller's font for the drawing that follows.
    const TFontData saved = FCanvas->Font();
    MeasureItems();
    FCanvas->SetFont(saved);
}

int ThtmlItemRow::GetWidth() const {
    long long w = 0;
    for (const auto& item : FItems) w += item->FWidth;
    return ClampExtent(w);
}

int ThtmlItemRow::GetHeight() const {
    int h = 0;
    for (const auto& item : FItems) h = std::max(h, item->FHeight);
    return h;
}

int ThtmlItemRow::MaxAscent() const {
    int a = 0;
    for (const auto& item : FItems) a = std::max(a, item->FAscent);
    return a;
}

int ThtmlItemRow::MaxDescent() const {
    int d = 0;
    for (const auto& item : FItems) d = std::max(d, item->FDescent);
    return d;
}

int ThtmlItemRow::Draw(const QRect& Rect, ThtmlDrawAlignH AlignH, ThtmlDrawAlignV AlignV) {
    if (!FCanvas) return 0;
    // Re-measures wrapped items for this rectangle's width before any size is read.
    SetMaxWidth(Rect.width());
    const int w = GetWidth();
    const int maxHeight = GetHeight();
    const int maxAscent = MaxAscent();
    const int maxDescent = MaxDescent();
    const int left = Rect.x(), right = RectRight(Rect);
    int top = Rect.y();
    switch (AlignV) {
        case davMiddle:
            top = Rect.y() + (Rect.height() - maxHeight) / 2;
            break;
        case davTop:
            break;
        case davBottom:
            top = RectBottom(Rect) - maxHeight;
            break;
    }
    long long x = left;
    switch (AlignH) {
        case dahLeft:
            break;
        case dahRight:
            // x may end up left of Rect when the row is wider than the rectangle; it is not
            // clamped to left.
            x = right - w;
            break;
        case dahCenter:
            // Centring applies only when the row fits; a wider row stays left-aligned.
            if (w < Rect.width()) x = left + (Rect.width() - w) / 2;
            break;
    }
    const QRect rowRect = RectLTRB(left, top, right, top + maxHeight);
    for (const auto& item : FItems) {
        // Wrapped items sit at the row top. Otherwise items share a baseline through GetTop.
        const int itemTop = FWrap ? top : item->GetTop(rowRect, maxAscent, maxDescent);
        x += item->Draw(RectLTRB(int(x), itemTop, right, top + maxHeight));
        x = std::clamp<long long>(x, -kMaxHTMLExtent, kMaxHTMLExtent);
        // Items past the right edge are not drawn. The return value is the x after the last drawn
        // item.
        if (x > right) break;
    }
    return int(x);
}

// ---- ThtmlItemRows ---------------------------------------------------------

void ThtmlItemRows::ParseText(const QString& Text) {
    FRows.clear();
    // Splits on the exact text "<br>". A trailing "<br>" adds no row, so "a<br>b<br>" gives 2
    // rows, and "" gives one row with one empty text item.
    QStringList parts = Text.split(QStringLiteral("<br>"));
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    for (const QString& part : parts) {
        auto row = std::make_unique<ThtmlItemRow>();
        row->Parse(part);
        FRows.push_back(std::move(row));
    }
}

void ThtmlItemRows::Parse(const QString& Text) {
    // The cache is keyed by the whole text. The cached rows are only read: each one is cloned
    // below with this instance's canvas, fonts and images.
    const auto parsed = CaptionCache().Get(Text, ParseCaption);
    FRows.clear();
    for (const auto& source : parsed->FRows) {
        auto row = std::make_unique<ThtmlItemRow>();
        row->SetCanvas(FCanvas);
        row->SetFontList(FFontList);
        row->FPictures = FPictures;
        row->FImages = FImages;
        row->SetWrap(FWrap);
        row->FMaxWidth = FMaxWidth;
        row->CloneItemsFrom(*source);
        // Looks up images now that the clone knows its pictures and image list.
        row->ResolveItems();
        FRows.push_back(std::move(row));
    }
    if (FCanvas) Measure();
}

void ThtmlItemRows::Measure() {
    if (!FCanvas) return;
    const TFontData caller = FCanvas->Font();
    // Every measurement starts from FStartFont. Font changes carry from one row to the next, as
    // they do in Draw.
    FCanvas->SetFont(FStartFont);
    for (const auto& row : FRows) row->MeasureItems();
    FCanvas->SetFont(caller);
}

void ThtmlItemRows::SetCanvas(TCanvas* Value) {
    FCanvas = Value;
    for (const auto& row : FRows) row->SetCanvas(Value);
    if (FCanvas) {
        // Records the canvas's current font as the start font, so that font must be set before
        // calling SetCanvas.
        FStartFont = FCanvas->Font();
        Measure();
    }
}

void ThtmlItemRows::SetFontList(TqzFontList* Value) {
    FFontList = Value;
    for (const auto& row : FRows) row->SetFontList(Value);
    // Measure does nothing until a canvas is set.
    Measure();
}

void ThtmlItemRows::SetPictures(TpictureContainer* Value) {
    FPictures = Value;
    for (const auto& row : FRows) row->SetPictures(Value);
    Measure();
}

void ThtmlItemRows::SetImageList(TqzImageList* Value) {
    FImages = Value;
    for (const auto& row : FRows) row->SetImageList(Value);
    Measure();
}

void ThtmlItemRows::SetWrap(bool Value) {
    FWrap = Value;
    for (const auto& row : FRows) row->SetWrap(Value);
    Measure();
}

void ThtmlItemRows::SetMaxWidth(int Value) {
    FMaxWidth = Value;
    for (const auto& row : FRows) row->FMaxWidth = Value;
    // The width matters only to wrapped items, so rows are re-measured only when wrapping.
    if (FWrap) Measure();
}

void ThtmlItemRows::SetForcedColor(TColor Color) {
    // Forces the colour on every font item. Text before the first font item keeps the canvas
    // colour.
    for (const auto& row : FRows)
        for (int i = 0; i < row->Count(); ++i)
            if (auto* font = dynamic_cast<ThtmlFontItem*>(row->Items(i))) {
                font->SetForcedColor(Color);
                font->SetUseForcedColor(true);
            }
    Measure();
}

// No re-measure is needed: the ellipsis flag only enters DrawFlags when not wrapping, and then the
// width comes from TextWidth.
void ThtmlItemRows::SetUsePathEllipsis(bool Value) {
    for (const auto& row : FRows)
        for (int i = 0; i < row->Count(); ++i)
            if (auto* text = dynamic_cast<ThtmlTextItem*>(row->Items(i)))
                text->SetUsePathEllipsis(Value);
}

int ThtmlItemRows::GetWidth() const {
    int w = 0;
    // Width is the widest row. Height is the sum of the rows, clamped.
    for (const auto& row : FRows) w = std::max(w, row->GetWidth());
    return w;
}

int ThtmlItemRows::GetHeight() const {
    long long h = 0;
    for (const auto& row : FRows) h += row->GetHeight();
    return ClampExtent(h);
}

int ThtmlItemRows::Draw(const QRect& Rect, ThtmlDrawAlignH AlignH, ThtmlDrawAlignV AlignV) {
    if (!FCanvas || FRows.empty()) return 0;
    const TFontData caller = FCanvas->Font();
    FCanvas->SetFont(FStartFont);
    int result;
    // A single row takes the alignment directly, and the result is its final x. Several rows are
    // laid out as a block, and the result is the block width.
    if (FRows.size() == 1) {
        result = FRows[0]->Draw(Rect, AlignH, AlignV);
    } else {
        const int w = GetWidth(), h = GetHeight();
        int left = Rect.x(), right = RectRight(Rect), top = Rect.y();
        ThtmlDrawAlignH rowAlignH = dahLeft;
        switch (AlignH) {
            case dahLeft:
                break;
            case dahRight:
                left = right - w;
                break;
            case dahCenter:
                rowAlignH = dahCenter;
                // Example: a rect 300 wide and rows 100 wide give left = x + 100 and right = left
                // + 100. Each row is then centred inside that block.
                if (w < Rect.width()) {
                    left = Rect.x() + (Rect.width() - w) / 2;
                    right = left + w;
                }
                break;
        }
        // Each row's rectangle is exactly as tall as the row, so davMiddle shifts nothing. After
        // davBottom has placed the block, the rows stack from its top.
        ThtmlDrawAlignV rowAlignV = davMiddle;
        switch (AlignV) {
            case davMiddle:
                top = Rect.y() + (Rect.height() - h) / 2;
                break;
            case davTop:
                break;
            case davBottom:
                top = RectBottom(Rect) - h;
                rowAlignV = davTop;
                break;
        }
        int y = top;
        for (const auto& row : FRows) {
            const int rowHeight = row->GetHeight();
            row->Draw(RectLTRB(left, y, right, y + rowHeight), rowAlignH, rowAlignV);
            y += rowHeight;
        }
        result = right - left;
    }
    FCanvas->SetFont(caller);
    return result;
}

// ---- entry points ----------------------------------------------------------

std::unique_ptr<ThtmlItemRows> BuildHTMLRows(const QString& Text, TCanvas* Canvas, ThtmlDrawAlignH,
                                             ThtmlDrawAlignV, TColor Color, bool UseColor,
                                             TqzFontList* FontList, TpictureContainer* Pictures,
                                             TqzImageList* Images) {
    // Order matters. The font list and images are set before Parse so the clones get them and
    // Resolve finds the pictures. The colour is forced before SetCanvas, whose Measure then sees
    // the final fonts. The alignment arguments are not used.
    auto rows = std::make_unique<ThtmlItemRows>();
    rows->SetFontList(FontList);
    rows->SetPictures(Pictures);
    rows->SetImageList(Images);
    rows->Parse(Text);
    if (UseColor) rows->SetForcedColor(Color);
    rows->SetCanvas(Canvas);
    return rows;
}

int DrawHTML(const QString& Text, TCanvas& Canvas, const QRect& Rect, ThtmlDrawAlignH AlignH,
             ThtmlDrawAlignV AlignV, TColor Color, bool UseColor, TqzFontList* FontList,
             TpictureContainer* Pictures, TqzImageList* Images) {
    // The rows are built and discarded on each call; only the parsed caption and loaded files are
    // cached.
    return BuildHTMLRows(Text, &Canvas, AlignH, AlignV, Color, UseColor, FontList, Pictures, Images)
        ->Draw(Rect, AlignH, AlignV);
}

void MeasureHTMLText(const QString& Text, TCanvas& Canvas, TqzFontList* FontList,
                     TpictureContainer* Pictures, TqzImageList* Images, int& Width, int& Height) {
    // Colour and alignment do not affect the sizes, so fixed values are passed.
    const auto rows = BuildHTMLRows(Text, &Canvas, dahLeft, davMiddle, clBlack, false, FontList,
                                    Pictures, Images);
    Width = rows->GetWidth();
    Height = rows->GetHeight();
}

int GetHTMLTextWidth(const QString& Text, TCanvas& Canvas, TqzFontList* FontList,
                     TpictureContainer* Pictures, TqzImageList* Images) {
    int w, h;
    MeasureHTMLText(Text, Canvas, FontList, Pictures, Images, w, h);
    return w;
}

int GetHTMLTextHeight(const QString& Text, TCanvas& Canvas, TqzFontList* FontList,
                      TpictureContainer* Pictures, TqzImageList* Images) {
    int w, h;
    MeasureHTMLText(Text, Canvas, FontList, Pictures, Images, w, h);
    return h;
}

TColor HTMLColorToColor(const QString& Text, TColor Default) {
    QStringView s(Text);
    // Accepts "#RRGGBB" or six bare hex digits. Any other length or character returns Default.
    if (s.size() == 7 && s.startsWith(QLatin1Char('#'))) s = s.mid(1);
    if (s.size() != 6) return Default;
    uint32_t value = 0;
    for (int i = 0; i < 6; ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return Default;
        // The first hex pair goes into the low byte. Example: "#FF8000" gives 0x0080FF.
        value |= uint32_t(digit) << ((i / 2) * 8 + (i % 2 ? 0 : 4));
    }
    return TColor(value);
}

QString ColorToHTMLColor(TColor Color) {
    return ColorToHTMLHex(Color);
}

void FitRect(const QRect& Source, QRect& Destination, bool Stretch) {
    const int sw = Source.width(), sh = Source.height();
    const int dw = Destination.width(), dh = Destination.height();
    const int x = Destination.x(), y = Destination.y();
    // If either rectangle has no area, the result is an empty rect at the destination's origin.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        Destination = QRect(x, y, 0, 0);
        return;
    }
    // A source that fits is centred at its natural size unless Stretch is set.
    if (dw >= sw && dh >= sh && !Stretch) {
        Destination = QRect(x + (dw - sw) / 2, y + (dh - sh) / 2, sw, sh);
        return;
    }
    const double ratio = double(sw) / double(sh);
    // Otherwise the source is scaled to fit with its aspect kept and centred on the other axis.
    // Example: source 100x50 into 80x80 has ratio 2 > 1, so h = 40 and the result is (x, y + 20,
    // 80, 40).
    if (double(dw) / double(dh) < ratio) {
        const int h = int(std::nearbyint(dw / ratio));
        Destination = QRect(x, y + (dh - h) / 2, dw, h);
    } else {
        const int w = int(std::nearbyint(dh * ratio));
        Destination = QRect(x + (dw - w) / 2, y, w, dh);
    }
}

void FitGraphicRect(const QImage& Graphic, QRect& Rect, bool Stretch) {
    FitRect(QRect(0, 0, Graphic.width(), Graphic.height()), Rect, Stretch);
}

void GetFittedGraphicRect(const QImage& Graphic, const QRect& Rect, bool Stretch, QRect& Fitted) {
    Fitted = Rect;
    FitGraphicRect(Graphic, Fitted, Stretch);
}

// Empties both the parsed-caption cache and the image-file cache.
void ClearHTMLLayoutCache() {
    CaptionCache().Clear();
    ImageFileCache().Clear();
}

// Counts and hits come from the caption cache only.
int HTMLLayoutCacheCount() {
    return CaptionCache().Count();
}

long long HTMLLayoutCacheHits() {
    return CaptionCache().Hits();
}
