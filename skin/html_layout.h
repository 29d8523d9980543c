#pragma once
// The layout engine of HTML-like captions: a caption is parsed into rows of
// items (text runs, font switches, images, gaps, a right-justify gap),
// measured on a canvas, optionally wrapped to a width and drawn into a
// rectangle with horizontal and vertical alignment.
//
// Rows split at "<br>". Tags: "font" (id, name, color, size, style), "img"
// (id, src, width, height, repeats, splits, split), "pad" and "justify"
// (width); any other tag names a font of the font list by ID, or is one of
// the style words U, /U, B, /B, S, /S. "<<" is a literal "<" (tags after it
// in the row are text). Fonts are found by ID in a TqzFontList, images by ID
// in a TpictureContainer and then a TqzImageList, or loaded from a file.
//
// Font items change the canvas font in place, so later items and rows
// inherit it; the measuring pass and every drawing pass start from the font
// the canvas had when the rows were measured, and the caller's font is
// restored after each. Parsed captions are kept in a bounded cache.
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/canvas.h"
#include "platform/drawing/graphics_types.h"

class TqzFontList;
class TqzImageList;
class TpictureContainer;
class ThtmlItemRow;

enum ThtmlDrawAlignH : uint8_t { dahLeft, dahRight, dahCenter };
enum ThtmlDrawAlignV : uint8_t { davMiddle, davTop, davBottom };

// Widths, heights and attribute values are held within this many pixels.
constexpr int kMaxHTMLExtent = 1 << 20;

// One run of a row: 1-based first and last positions in the row text; a tag
// run spans from its "<" to its ">".
struct TtagLocation {
    int StartPos = 0;
    int EndPos = 0;
    bool IsTag = false;
    bool operator==(const TtagLocation&) const = default;
};
using TtagLocationArray = std::vector<TtagLocation>;

// The runs of one row (see the header comment): a "<" followed by "<" ends
// the tags of the row, an unclosed tag and what follows it are dropped, an
// empty row is one empty text run.
TtagLocationArray FindTagLocations(const QString& Row);

// A tag cut into words at blanks outside double quotes ("" inside quotes is
// one quote); the first word is the tag's name, the others name=value pairs
// split at their first "=".
struct ThtmlTagAttribute {
    QString Name;
    QString Value;
};
struct ThtmlTagAttributes {
    QString TagName;
    std::vector<ThtmlTagAttribute> Attributes;
};
ThtmlTagAttributes SplitTagAttributes(const QString& Tag);
// The value of the first attribute of that name (ignoring case), else
// Default.
QString GetTagValue(const ThtmlTagAttributes& Tag, const QString& Name,
                    const QString& Default = QString());
bool HasTagValue(const ThtmlTagAttributes& Tag, const QString& Name);
// Default when absent; a present value that is not a number gives 0.
int GetTagIntValue(const ThtmlTagAttributes& Tag, const QString& Name, int Default);

class ThtmlItem {
public:
    explicit ThtmlItem(ThtmlItemRow* Row) : FRow(Row) {}
    virtual ~ThtmlItem() = default;
    ThtmlItem(const ThtmlItem&) = delete;
    ThtmlItem& operator=(const ThtmlItem&) = delete;

    // A parsed copy for another row (not measured, nothing looked up).
    virtual std::unique_ptr<ThtmlItem> Clone(ThtmlItemRow* Row) const = 0;
    virtual void Parse(const QString& Text) = 0;
    // Looks up what the item names in the row's lists.
    virtual void Resolve() {}
    virtual void Measure() {}
    // Items without a baseline (Ascent < 0) are centred in the row; the
    // others share the row's baseline.
    virtual int GetTop(const QRect& RowRect, int MaxAscent, int MaxDescent) const;
    // Draws at Rect's left edge; returns the x advance.
    virtual int Draw(const QRect& Rect);

    TCanvas* Canvas() const { return FCanvas; }
    ThtmlItemRow* Row() const { return FRow; }
    bool Wrap() const { return FWrap; }
    int MaxWidth() const { return FMaxWidth; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    // Each re-measures the item with the canvas font as it is.
    void SetWrap(bool Value);
    void SetMaxWidth(int Value);
    void SetCanvas(TCanvas* Value);

protected:
    friend class ThtmlItemRow;
    TCanvas* FCanvas = nullptr;
    ThtmlItemRow* FRow;
    bool FWrap = false;
    int FMaxWidth = 0;
    int FHeight = 0;
    int FWidth = 0;
    int FAscent = -1;
    int FDescent = -1;
};

class ThtmlTextItem : public ThtmlItem {
public:
    using ThtmlItem::ThtmlItem;
    std::unique_ptr<ThtmlItem> Clone(ThtmlItemRow* Row) const override;
    // The run with each "<<" made "<".
    void Parse(const QString& Text) override;
    // Wrapped: DrawText's extent in MaxWidth; else the text's width and the
    // font's height.
    void Measure() override;
    int Draw(const QRect& Rect) override;

    const QString& Text() const { return FText; }
    // DT_NOPREFIX with DT_WORDBREAK when wrapped, else DT_PATH_ELLIPSIS or
    // DT_END_ELLIPSIS.
    uint32_t DrawFlags() const;
    bool UsePathEllipsis() const { return FUsePathEllipsis; }
    void SetUsePathEllipsis(bool Value) { FUsePathEllipsis = Value; }

private:
    QString FText;
    bool FUsePathEllipsis = false;
};

class ThtmlFontItem : public ThtmlItem {
public:
    using ThtmlItem::ThtmlItem;
    std::unique_ptr<ThtmlItem> Clone(ThtmlItemRow* Row) const override;
    void Parse(const QString& Text) override;
    // ApplyTo on the canvas font; Width 0.
    void Measure() override;
    int Draw(const QRect& Rect) override;
    // The font of ID in the row's font list, else the item's own attributes
    // and Style; the forced colour; the style words when only an ID was
    // given.
    void ApplyTo(TFontData& Font) const;

    int Size() const { return FSize; }
    const QString& Name() const { return FName; }
    TColor Color() const { return FColor; }
    TFontStyles Style() const { return FStyle; }
    const QString& ID() const { return FID; }
    bool NoName() const { return FNoName; }
    TColor ForcedColor() const { return FForcedColor; }
    bool UseForcedColor() const { return FUseForcedColor; }
    void SetForcedColor(TColor Value) { FForcedColor = Value; }
    void SetUseForcedColor(bool Value) { FUseForcedColor = Value; }

private:
    int FSize = 0;  // 0 keeps the size
    QString FName;
    TColor FColor = -1;  // -1 keeps the colour
    TFontStyles FStyle;
    QString FID;
    TColor FForcedColor = clBlack;
    bool FUseForcedColor = false;
    bool FNoName = true;
};

class ThtmlImageItem : public ThtmlItem {
public:
    using ThtmlItem::ThtmlItem;
    std::unique_ptr<ThtmlItem> Clone(ThtmlItemRow* Row) const override;
    void Parse(const QString& Text) override;
    // The graphic of ImageID (picture container first, then image list) or
    // the picture of FileName; then ImgWidth and ImgHeight.
    void Resolve() override;
    // Height ImgHeight, Width (ImgWidth div Splits) * Repeats.
    void Measure() override;
    // Repeats copies of the cell, fitted into Rect without stretching, side
    // by side from Rect's left until Rect's right edge.
    int Draw(const QRect& Rect) override;

    const QImage& Picture() const { return FPicture; }
    const QImage& Graphic() const { return FGraphic; }
    const QString& ImageID() const { return FImageID; }
    const QString& FileName() const { return FFileName; }
    int ImgWidth() const { return FImgWidth; }
    int ImgHeight() const { return FImgHeight; }
    int Repeats() const { return FRepeats; }
    int Splits() const { return FSplits; }
    int Split() const { return FSplit; }

private:
    QImage FPicture;  // loaded from FileName
    QImage FGraphic;  // found by ID
    QString FImageID;
    int FImgHeight = 0;
    int FImgWidth = 0;
    QString FFileName;
    int FRepeats = 1;
    int FSplits = 1;
    int FSplit = 1;
    bool FHasWidth = false;
    bool FHasHeight = false;
    int FWidthValue = 0;
    int FHeightValue = 0;
};

// A gap of Width pixels.
class ThtmlPadItem : public ThtmlItem {
public:
    using ThtmlItem::ThtmlItem;
    std::unique_ptr<ThtmlItem> Clone(ThtmlItemRow* Row) const override;
    void Parse(const QString& Text) override;
    int Draw(const QRect& Rect) override;
};

// Moves the following items to Width pixels before the right edge.
class ThtmlJustifyItem : public ThtmlItem {
public:
    using ThtmlItem::ThtmlItem;
    std::unique_ptr<ThtmlItem> Clone(ThtmlItemRow* Row) const override;
    void Parse(const QString& Text) override;
    int Draw(const QRect& Rect) override;
};

// The item of a tag's text (without brackets); nullptr for an empty tag.
std::unique_ptr<ThtmlItem> CreateHTMLItem(ThtmlItemRow* Row, const QString& Tag);

class ThtmlItemRow {
public:
    ThtmlItemRow() = default;
    ThtmlItemRow(const ThtmlItemRow&) = delete;
    ThtmlItemRow& operator=(const ThtmlItemRow&) = delete;

    // Appends the items of one row's text (no "<br>" inside).
    void Parse(const QString& Text);
    int Count() const { return int(FItems.size()); }
    ThtmlItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    void Add(std::unique_ptr<ThtmlItem> Item);

    TCanvas* Canvas() const { return FCanvas; }
    TqzFontList* FontList() const { return FFontList; }
    TpictureContainer* Pictures() const { return FPictures; }
    TqzImageList* Images() const { return FImages; }
    bool Wrap() const { return FWrap; }
    int MaxWidth() const { return FMaxWidth; }
    // Store and hand on to the items (the lists are read through the row);
    // Pictures and Images look the images up again.
    void SetCanvas(TCanvas* Value);
    void SetFontList(TqzFontList* Value) { FFontList = Value; }
    void SetPictures(TpictureContainer* Value);
    void SetImageList(TqzImageList* Value);
    void SetWrap(bool Value);
    // With Wrap, a new width is distributed over the items.
    void SetMaxWidth(int Value);

    // Measures the items in order; the canvas font ends as the row leaves it.
    void MeasureItems();
    // Each item, in order, gets the width left after the items before it and
    // is measured again; the canvas font is restored afterwards.
    void DistributeWidth();
    // Sum of the item widths, the largest item height, ascent and descent.
    int GetWidth() const;
    int GetHeight() const;
    int MaxAscent() const;
    int MaxDescent() const;
    // Draws the items on one line (see the source); returns x after the last
    // item drawn. Nothing and 0 without a canvas.
    int Draw(const QRect& Rect, ThtmlDrawAlignH AlignH, ThtmlDrawAlignV AlignV);

    void ResolveItems();
    void CloneItemsFrom(const ThtmlItemRow& Source);

private:
    friend class ThtmlItemRows;
    std::vector<std::unique_ptr<ThtmlItem>> FItems;
    TCanvas* FCanvas = nullptr;
    TqzFontList* FFontList = nullptr;
    TpictureContainer* FPictures = nullptr;
    TqzImageList* FImages = nullptr;
    bool FWrap = false;
    int FMaxWidth = 0;
};

class ThtmlItemRows {
public:
    ThtmlItemRows() = default;
    ThtmlItemRows(ThtmlItemRows&&) = default;
    ThtmlItemRows(const ThtmlItemRows&) = delete;
    ThtmlItemRows& operator=(const ThtmlItemRows&) = delete;

    // Replaces the rows by those of Text (split at "<br>"; a final "<br>"
    // adds no row; an empty text is one row with one empty text item).
    // Parsed texts come from the caption cache.
    void Parse(const QString& Text);
    int Count() const { return int(FRows.size()); }
    ThtmlItemRow* GetRow(int Index) const { return FRows.at(size_t(Index)).get(); }

    TCanvas* Canvas() const { return FCanvas; }
    TqzFontList* FontList() const { return FFontList; }
    TpictureContainer* Pictures() const { return FPictures; }
    TqzImageList* Images() const { return FImages; }
    bool Wrap() const { return FWrap; }
    int MaxWidth() const { return FMaxWidth; }
    // Each is handed to every row and item. Setting the canvas measures
    // every item, starting from the canvas's current font, which becomes the
    // start font of the later passes; the other setters measure again when
    // there is a canvas.
    void SetCanvas(TCanvas* Value);
    void SetFontList(TqzFontList* Value);
    void SetPictures(TpictureContainer* Value);
    void SetImageList(TqzImageList* Value);
    void SetWrap(bool Value);
    void SetMaxWidth(int Value);
    // Forces Color on every font item.
    void SetForcedColor(TColor Color);
    void SetUsePathEllipsis(bool Value);
    // The font every pass starts from.
    const TFontData& StartFont() const { return FStartFont; }

    // The widest row (sum of its item widths); the sum of the row heights.
    int GetWidth() const;
    int GetHeight() const;
    // One row: that row's Draw. Several: the block of rows aligned in Rect,
    // each row drawn in a rectangle of its own height; returns the block's
    // width. 0 without a canvas or rows.
    int Draw(const QRect& Rect, ThtmlDrawAlignH AlignH, ThtmlDrawAlignV AlignV);

    // Measures every row from the start font.
    void Measure();

private:
    void ParseText(const QString& Text);
    friend ThtmlItemRows ParseCaption(const QString& Text);

    std::vector<std::unique_ptr<ThtmlItemRow>> FRows;
    TCanvas* FCanvas = nullptr;
    TqzFontList* FFontList = nullptr;
    TpictureContainer* FPictures = nullptr;
    TqzImageList* FImages = nullptr;
    bool FWrap = false;
    int FMaxWidth = 0;
    TFontData FStartFont;
};

// Rows of Text parsed, looked up in the lists and measured on Canvas;
// UseColor forces Color on every font item. AlignH and AlignV are taken
// again by Draw.
std::unique_ptr<ThtmlItemRows> BuildHTMLRows(const QString& Text, TCanvas* Canvas,
                                             ThtmlDrawAlignH AlignH, ThtmlDrawAlignV AlignV,
                                             TColor Color, bool UseColor, TqzFontList* FontList,
                                             TpictureContainer* Pictures, TqzImageList* Images);
// BuildHTMLRows, then Draw.
int DrawHTML(const QString& Text, TCanvas& Canvas, const QRect& Rect, ThtmlDrawAlignH AlignH,
             ThtmlDrawAlignV AlignV, TColor Color, bool UseColor, TqzFontList* FontList,
             TpictureContainer* Pictures, TqzImageList* Images);
// The widest row and the sum of the row heights, unwrapped.
void MeasureHTMLText(const QString& Text, TCanvas& Canvas, TqzFontList* FontList,
                     TpictureContainer* Pictures, TqzImageList* Images, int& Width, int& Height);
int GetHTMLTextWidth(const QString& Text, TCanvas& Canvas, TqzFontList* FontList,
                     TpictureContainer* Pictures, TqzImageList* Images);
int GetHTMLTextHeight(const QString& Text, TCanvas& Canvas, TqzFontList* FontList,
                      TpictureContainer* Pictures, TqzImageList* Images);

// "#RRGGBB" or "RRGGBB" (any case) to a colour; anything else, or digits
// that are not hexadecimal, give Default.
TColor HTMLColorToColor(const QString& Text, TColor Default);
// "#RRGGBB", system colours resolved.
QString ColorToHTMLColor(TColor Color);

// Shrinks Destination to Source's size centred in it when it fits and
// Stretch is off; else to the largest area of Source's aspect centred in
// it (sizes rounded half to even). A source or destination without area
// leaves an empty Destination at its top-left corner.
void FitRect(const QRect& Source, QRect& Destination, bool Stretch);
void FitGraphicRect(const QImage& Graphic, QRect& Rect, bool Stretch);
void GetFittedGraphicRect(const QImage& Graphic, const QRect& Rect, bool Stretch, QRect& Fitted);

// Empties the parsed-caption cache and the cache of images loaded from
// files (tests, benchmarks, a skin change).
void ClearHTMLLayoutCache();
// Parsed captions currently cached, and lookups answered from the cache.
int HTMLLayoutCacheCount();
long long HTMLLayoutCacheHits();
