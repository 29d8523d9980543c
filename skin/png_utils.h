#pragma once
// TjaxoPNG and TjaxoPNGList, the nine-part cut and drawing of skin images
// (TnewPngRow, TnewPngMatrix, TnewPngMatrixList) and the state-strip painter
// TnewPngButtonPainter, on QImage and QPainter.
//
// A nine-part image is cut into a 3 x 3 grid by marker pixels (red, green
// and blue all 255) on its top row and left column; the marker lines belong
// to no cell. Corners keep their size when drawn, edges and the middle are
// stretched. A state strip holds equal cells side by side (or stacked), per
// state a normal cell, then a pressed and a disabled cell when the strip has
// them, and at the end an optional border cell.
#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "foundation/lists/qz_object_list.h"
#include "platform/drawing/graphics_types.h"
#include "skin/memory_bitmap.h"

class QPainter;

// A picture that came from a skin image.
class TjaxoPNG : public TmemoryBitmap {};

class TjaxoPNGList : public TqzObjectList {
public:
    TjaxoPNGList() : TqzObjectList(true) {}
    // Appends a new empty picture.
    TjaxoPNG* AddPNG();
    // Nullptr outside the list.
    TjaxoPNG* Items(int Index) const;
    void TintAll(TColor Color);
};

// Copies Rect of Graphic into Target (sized to the rectangle) with alpha;
// pixels outside Graphic stay transparent. A rectangle narrower or lower than
// one pixel leaves Target untouched.
void ExtractRect(TmemoryBitmap& Target, const QImage& Graphic, const QRect& Rect);
// Cuts Graphic into as many equal cells as List holds, side by side (or
// stacked); a remainder is dropped at the right (bottom) end.
void SplitGraphic(TjaxoPNGList& List, const QImage& Graphic, bool Vertical);
// ExtractRect of Source into a temporary picture drawn into Target.
void DrawGraphicPart(QPainter& Canvas, const QRect& Target, const QImage& Graphic, const QRect& Source);
// Shades the grey pixels (red = green = blue) of the top-left Width x Height
// area (-1: the whole width or height) with Color; alpha is kept.
void TintBitmap(TmemoryBitmap& Bitmap, TColor Color, int Width = -1, int Height = -1);

// One row of a nine-part matrix: three cells by default.
class TnewPngRow : public TObject {
public:
    TnewPngRow() { SetCellCount(3); }

    // Frees the cells and makes Count empty ones.
    void SetCellCount(int Count);
    int CellCount() const { return int(FCells.size()); }
    // An index outside the row gives cell 0 (nullptr when the row has none).
    TjaxoPNG* Cells(int Index) const;
    // True unless the row has exactly three cells and one is not empty.
    bool IsEmpty() const;
    // Cell 0's height, 0 when empty.
    int RowHeight() const;
    bool NoMiddle() const { return FNoMiddle; }
    void SetNoMiddle(bool Value) { FNoMiddle = Value; }
    void Tint(TColor Color);
    // Cell 0 at X at its own width, the middle cell stretched up to cell 2,
    // cell 2 at its own width at the right end; every cell stretched to
    // Height (a negative Height means the row's own height).
    void Draw(QPainter& Canvas, int X, int Y, int Width, int Height) const;

private:
    std::vector<std::unique_ptr<TjaxoPNG>> FCells;
    bool FNoMiddle = false;
};

using TnewRectRow = std::vector<QRect>;
using TnewRectMatrix = std::vector<TnewRectRow>;

class TnewPngMatrix : public TObject {
public:
    TnewPngMatrix() { SetRowCount(3); }

    // Frees the rows, makes Count rows of three empty cells, then Reset.
    void SetRowCount(int Count);
    int RowCount() const { return int(FRows.size()); }
    // Gives every row Count new empty cells (the rectangles follow at the
    // next Reset).
    void SetColCount(int Count);
    int ColCount() const { return FColCount; }
    TnewPngRow* Rows(int Index) const;
    const TnewRectMatrix& Rects() const { return FRects; }
    bool NoMiddle() const { return FNoMiddle; }
    // Also sets NoMiddle of row 1: only the centre cell is skipped.
    void SetNoMiddle(bool Value);

    // Every rectangle (-1, -1, -1, -1), every cell empty.
    void Reset();
    // The nine-part cut of Graphic (a null image only resets).
    void LoadFromGraphic(const QImage& Graphic);
    void LoadFromGraphic(const TmemoryBitmap& Graphic) { LoadFromGraphic(Graphic.Image()); }
    void Tint(TColor Color);
    // Only a 3 x 3 matrix draws: the top row at its height, the bottom row at
    // its height, the middle row stretched between them.
    void Draw(QPainter& Canvas, const QRect& Rect) const;
    // Insets Rect by the corner cells (the client area inside the frame).
    void AdjustRect(QRect& Rect) const;
    // Width of cell Index of row 0 (0 without rows or outside the row).
    int ColumnWidth(int Index) const;
    // RowHeight of row Index, 0 beyond the rows.
    int RowHeight(int Index) const;

private:
    std::vector<std::unique_ptr<TnewPngRow>> FRows;
    TnewRectMatrix FRects;
    int FColCount = 3;
    bool FNoMiddle = false;
};

class TnewPngMatrixList : public TqzObjectList {
public:
    TnewPngMatrixList() : TqzObjectList(true) {}
    TnewPngMatrix* AddMatrix();
    // Nullptr outside the list.
    TnewPngMatrix* Items(int Index) const;
    // Clears, then adds Count new matrices.
    void SetMatrixCount(int Count);
};

class TnewPngButtonPainter : public TObject {
public:
    TnewPngButtonPainter() = default;

    // Vertical := Vertical; the cell list is refilled with CellCount empty
    // pictures, cut from Graphic when it is not null; then OnChange.
    void SetGraphic(const QImage& Graphic, bool Vertical);
    void SetGraphic(const TmemoryBitmap& Graphic, bool Vertical) { SetGraphic(Graphic.Image(), Vertical); }
    // StateCount x (1 + HasDownImages + HasDisabledImages) + HasBorderImage.
    int StripCellCount() const;
    // The number of cells of the last cut.
    int CellCount() const { return FCellCount; }
    const TjaxoPNGList& Cells() const { return FCells; }
    // The cell's place in the strip; empty for a missing or empty cell.
    QRect CellRect(int Index) const;
    // Of cell 0; 0 when there is none.
    int CellWidth() const;
    int CellHeight() const;

    // The cell that shows State when down and/or disabled; a disabled cell
    // wins over a pressed one.
    int CellIndex(bool Down, bool Disabled, int State) const;
    // The border cell first (unless NoBorder), then the face cell, stretched
    // over Rect or placed by AlignH/AlignV and the margins.
    void Paint(QPainter& Canvas, bool Down, bool Disabled, int State, const QRect& Rect) const;

    void NextState() { SetStateIndex(FStateIndex + 1); }
    // Values of StateCount and above become 0.
    void SetStateIndex(int Value);
    int StateIndex() const { return FStateIndex; }

    bool HasDownImages() const { return FHasDownImages; }
    void SetHasDownImages(bool Value) { FHasDownImages = Value; }
    bool HasDisabledImages() const { return FHasDisabledImages; }
    void SetHasDisabledImages(bool Value) { FHasDisabledImages = Value; }
    bool HasBorderImage() const { return FHasBorderImage; }
    void SetHasBorderImage(bool Value) { FHasBorderImage = Value; }
    int StateCount() const { return FStateCount; }
    void SetStateCount(int Value) { FStateCount = Value; }
    // 0 top (left) at the margin, 1 bottom (right) with the margin, 2 centred.
    uint8_t AlignV() const { return FAlignV; }
    void SetAlignV(uint8_t Value) { FAlignV = Value; }
    uint8_t AlignH() const { return FAlignH; }
    void SetAlignH(uint8_t Value) { FAlignH = Value; }
    int MarginV() const { return FMarginV; }
    void SetMarginV(int Value) { FMarginV = Value; }
    int MarginH() const { return FMarginH; }
    void SetMarginH(int Value) { FMarginH = Value; }
    bool StretchDraw() const { return FStretchDraw; }
    void SetStretchDraw(bool Value) { FStretchDraw = Value; }
    bool Vertical() const { return FVertical; }
    bool NoBorder() const { return FNoBorder; }
    void SetNoBorder(bool Value) { FNoBorder = Value; }

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

private:
    void PaintCell(QPainter& Canvas, const TjaxoPNG* Cell, const QRect& Rect) const;

    TjaxoPNGList FCells;
    TNotifyEvent FOnChange;
    bool FHasDownImages = false;
    uint8_t FAlignV = 2;
    uint8_t FAlignH = 2;
    int FMarginV = 0;
    int FMarginH = 0;
    int FStateCount = 1;
    int FStateIndex = 0;
    bool FHasDisabledImages = false;
    bool FStretchDraw = false;
    bool FHasBorderImage = false;
    bool FVertical = false;
    int FCellCount = 0;
    bool FNoBorder = false;
};

// LoadFromGraphic of Matrix with the painter's cell Index (reset only when
// there is no such cell).
void LoadMatrixFromCell(TnewPngMatrix& Matrix, const TnewPngButtonPainter& Painter, int Index);
