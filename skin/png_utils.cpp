/*
 * Cuts skin images into cells and draws them. TnewPngMatrix finds white markers on the left column
 * and top row of an image, cuts it into rows of TnewPngRow cells, and draws a 3 by 3 matrix with
 * fixed corners and a stretched middle. TnewPngButtonPainter cuts a strip into equal cells, one
 * group per state plus an optional border cell, and chooses one per paint. The tint functions
 * recolour only grey pixels, so accent faces keep their colour. SetColCount reaches only rows that
 * already exist, so call SetRowCount first.
 */
#include "skin/png_utils.h"

#include <QPainter>

#include "platform/drawing/rects.h"
#include "skin/gfx.h"

namespace {

// An image already in ARGB32 is returned as it is, without a conversion.
QImage AsArgb32(const QImage& Image) {
    return Image.format() == QImage::Format_ARGB32 ? Image : Image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// ---- Pictures and cuts -----------------------------------------------------

TjaxoPNG* TjaxoPNGList::AddPNG() {
    auto* png = new TjaxoPNG;
    Add(png);
    return png;
}

TjaxoPNG* TjaxoPNGList::Items(int Index) const {
    // Out-of-range indexes give nullptr rather than a list error.
    return Index < 0 || Index >= Count() ? nullptr : static_cast<TjaxoPNG*>(TqzObjectList::Items(Index));
}

void TjaxoPNGList::TintAll(TColor Color) {
    for (int i = 0; i < Count(); ++i) TintBitmap(*Items(i), Color);
}

void ExtractRect(TmemoryBitmap& Target, const QImage& Graphic, const QRect& Rect) {
    // An empty rect or a null image leaves Target as it was.
    if (Rect.width() < 1 || Rect.height() < 1 || Graphic.isNull()) return;
    Target.Assign(AsArgb32(Graphic).copy(Rect));
}

void SplitGraphic(TjaxoPNGList& List, const QImage& Graphic, bool Vertical) {
    const int count = List.Count();
    if (count == 0 || Graphic.isNull()) return;
    const QImage source = AsArgb32(Graphic);
    // Integer division drops leftover pixels at the end: a strip 130 wide cut into 4 gives cells
    // 32 wide, and the last 2 columns are unused.
    const int size = (Vertical ? source.height() : source.width()) / count;
    for (int k = 0; k < count; ++k) {
        const QRect cell = Vertical ? QRect(0, k * size, source.width(), size) : QRect(k * size, 0, size, source.height());
        ExtractRect(*List.Items(k), source, cell);
    }
}

void DrawGraphicPart(QPainter& Canvas, const QRect& Target, const QImage& Graphic, const QRect& Source) {
    // The part is copied out on each call, so each draw copies the source pixels.
    TjaxoPNG part;
    ExtractRect(part, Graphic, Source);
    part.Draw(Canvas, Target);
}

void TintBitmap(TmemoryBitmap& Bitmap, TColor Color, int Width, int Height) {
    if (Bitmap.Empty()) return;
    // A negative or too large Width or Height means the whole bitmap.
    const int w = Width < 0 || Width > Bitmap.Width() ? Bitmap.Width() : Width;
    const int h = Height < 0 || Height > Bitmap.Height() ? Bitmap.Height() : Height;
    const TshadeTable table(ColorToBGRTriple(Color));
    for (int y = 0; y < h; ++y) {
        // Each row is read as 32-bit QRgb pixels; a grey pixel is mapped through the shade table
        // by its red level, and its alpha is kept.
        auto* line = reinterpret_cast<QRgb*>(Bitmap.ScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            if (IsGreyPixel(PixelValue(p))) line[x] = (table.Shade(qRed(p)) & 0xFFFFFFu) | (p & 0xFF000000u);
        }
    }
}

// ---- TnewPngRow ------------------------------------------------------------

void TnewPngRow::SetCellCount(int Count) {
    // Old cells are destroyed and replaced by empty ones.
    FCells.clear();
    for (int i = 0; i < Count; ++i) FCells.push_back(std::make_unique<TjaxoPNG>());
}

TjaxoPNG* TnewPngRow::Cells(int Index) const {
    if (FCells.empty()) return nullptr;
    // An out-of-range index falls back to cell 0; nullptr comes only when the row has no cells.
    if (Index < 0 || Index >= CellCount()) Index = 0;
    return FCells[size_t(Index)].get();
}

bool TnewPngRow::IsEmpty() const {
    // Only a row of exactly three cells with at least one filled counts as drawable.
    if (CellCount() != 3) return true;
    return FCells[0]->Empty() && FCells[1]->Empty() && FCells[2]->Empty();
}

int TnewPngRow::RowHeight() const {
    // The row's height is its left cell's height, 0 when that cell is empty.
    return FCells.empty() || FCells[0]->Empty() ? 0 : FCells[0]->Height();
}

void TnewPngRow::Tint(TColor Color) {
    for (auto& c : FCells) TintBitmap(*c, Color);
}

void TnewPngRow::Draw(QPainter& Canvas, int X, int Y, int Width, int Height) const {
    if (IsEmpty()) return;
    // A negative Height means the row's own height.
    const int h = Height < 0 ? RowHeight() : Height;
    const TjaxoPNG& left = *FCells[0];
    const TjaxoPNG& middle = *FCells[1];
    const TjaxoPNG& right = *FCells[2];
    const int leftWidth = left.Empty() ? 0 : left.Width();
    left.Draw(Canvas, QRect(X, Y, leftWidth, h));
    // With no middle cell only the left cell is drawn.
    if (middle.Empty()) return;
    const int rightWidth = right.Empty() ? 0 : right.Width();
    // Left and right keep their widths and the middle stretches between them: X 0, Width 100 and
    // 16-pixel ends give a middle from 16 to 84.
    const int middleEnd = X + Width - rightWidth;
    if (!FNoMiddle) middle.Draw(Canvas, RectLTRB(X + leftWidth, Y, middleEnd, Y + h));
    if (!right.Empty()) right.Draw(Canvas, QRect(middleEnd, Y, rightWidth, h));
}

// ---- TnewPngMatrix ---------------------------------------------------------

void TnewPngMatrix::SetRowCount(int Count) {
    FRows.clear();
    for (int i = 0; i < Count; ++i) FRows.push_back(std::make_unique<TnewPngRow>());
    // Reset sizes FRects to the new rows.
    Reset();
}

void TnewPngMatrix::SetColCount(int Count) {
    FColCount = Count;
    // Only rows that exist now receive the new cell count.
    for (auto& r : FRows) r->SetCellCount(Count);
}

TnewPngRow* TnewPngMatrix::Rows(int Index) const {
    return Index < 0 || Index >= RowCount() ? nullptr : FRows[size_t(Index)].get();
}

void TnewPngMatrix::SetNoMiddle(bool Value) {
    FNoMiddle = Value;
    // Only the middle row skips its middle cell.
    if (RowCount() > 1) FRows[1]->SetNoMiddle(Value);
}

void TnewPngMatrix::Reset() {
    FRects.assign(FRows.size(), TnewRectRow());
    for (size_t i = 0; i < FRows.size(); ++i) {
        TnewPngRow& row = *FRows[i];
        // A rect of -1 edges marks a cell not yet cut; cells are set to size 0.
        FRects[i].assign(size_t(row.CellCount()), RectLTRB(-1, -1, -1, -1));
        for (int j = 0; j < row.CellCount(); ++j) row.Cells(j)->SetSize(0, 0);
    }
}

void TnewPngMatrix::LoadFromGraphic(const QImage& Graphic) {
    Reset();
    if (Graphic.isNull()) return;
    const QImage source = AsArgb32(Graphic);
    if (source.isNull()) return;
    const int w = source.width(), h = source.height();
    // Both lists start at -1 so the first cell begins at 0; the loops stop after RowCount - 1 and
    // FColCount - 1 markers, and the image edge closes the last cell.
    std::vector<int> rows{-1}, cols{-1};
    for (int y = 0; y < h && int(rows.size()) < RowCount(); ++y)
        if (IsWhitePixel(PixelValue(source.pixel(0, y)))) rows.push_back(y);
    const auto* top = reinterpret_cast<const QRgb*>(source.constScanLine(0));
    for (int x = 0; x < w && int(cols.size()) < FColCount; ++x)
        if (IsWhitePixel(PixelValue(top[x]))) cols.push_back(x);
    cols.push_back(w);
    rows.push_back(h);
    // With fewer markers than expected, only the cells found are cut; the rest stay empty with -1
    // rects.
    for (size_t i = 0; i + 1 < rows.size() && i < FRows.size(); ++i) {
        TnewPngRow& row = *FRows[i];
        for (size_t j = 0; j + 1 < cols.size() && int(j) < row.CellCount(); ++j) {
            // Cells start one past a marker; markers 16 and 47 in a 64-wide image give edges 0 to
            // 16, 17 to 47 and 48 to 64.
            const QRect cell = RectLTRB(cols[j] + 1, rows[i] + 1, cols[j + 1], rows[i + 1]);
            ExtractRect(*row.Cells(int(j)), source, cell);
            FRects[i][j] = cell;
        }
    }
}

void TnewPngMatrix::Tint(TColor Color) {
    for (auto& r : FRows) r->Tint(Color);
}

void TnewPngMatrix::Draw(QPainter& Canvas, const QRect& Rect) const {
    // Only a 3 by 3 matrix draws.
    if (RowCount() != 3 || FColCount != 3) return;
    const TnewPngRow& top = *FRows[0];
    const TnewPngRow& middle = *FRows[1];
    const TnewPngRow& bottom = *FRows[2];
    const int x = Rect.x(), y = Rect.y(), w = Rect.width();
    if (!top.IsEmpty()) top.Draw(Canvas, x, y, w, -1);
    if (middle.IsEmpty()) return;
    // The middle row gets what the top and bottom rows leave: height 100 with 16-pixel rows puts
    // it at 16 for 68 pixels and the bottom row at 84.
    const int middleHeight = Rect.height() - top.RowHeight() - bottom.RowHeight();
    middle.Draw(Canvas, x, y + top.RowHeight(), w, middleHeight);
    if (!bottom.IsEmpty()) bottom.Draw(Canvas, x, y + top.RowHeight() + middleHeight, w, -1);
}

// Shrinks Rect by the corner cells: left and top by the top-left cell, right by the top-right
// width, bottom by the bottom-left height.
void TnewPngMatrix::AdjustRect(QRect& Rect) const {
    if (RowCount() != 3 || FColCount != 3) return;
    const TjaxoPNG* topLeft = FRows[0]->Cells(0);
    const TjaxoPNG* topRight = FRows[0]->Cells(2);
    const TjaxoPNG* bottomLeft = FRows[2]->Cells(0);
    if (topLeft && !topLeft->Empty()) {
        Rect.setLeft(Rect.left() + topLeft->Width());
        Rect.setTop(Rect.top() + topLeft->Height());
    }
    if (topRight && !topRight->Empty()) SetRectRight(Rect, RectRight(Rect) - topRight->Width());
    if (bottomLeft && !bottomLeft->Empty()) SetRectBottom(Rect, RectBottom(Rect) - bottomLeft->Height());
}

int TnewPngMatrix::ColumnWidth(int Index) const {
    // Widths are read from the top row.
    if (FRows.empty() || Index < 0 || Index >= FRows[0]->CellCount()) return 0;
    const TjaxoPNG* cell = FRows[0]->Cells(Index);
    return cell->Empty() ? 0 : cell->Width();
}

int TnewPngMatrix::RowHeight(int Index) const {
    return Index < 0 || Index >= RowCount() ? 0 : FRows[size_t(Index)]->RowHeight();
}

// ---- TnewPngMatrixList -----------------------------------------------------

TnewPngMatrix* TnewPngMatrixList::AddMatrix() {
    auto* m = new TnewPngMatrix;
    Add(m);
    return m;
}

TnewPngMatrix* TnewPngMatrixList::Items(int Index) const {
    return Index < 0 || Index >= Count() ? nullptr : static_cast<TnewPngMatrix*>(TqzObjectList::Items(Index));
}

void TnewPngMatrixList::SetMatrixCount(int Count) {
    BeginUpdate();
    Clear();
    for (int i = 0; i < Count; ++i) AddMatrix();
    EndUpdate();
}

// ---- TnewPngButtonPainter --------------------------------------------------

int TnewPngButtonPainter::StripCellCount() const {
    // Each state has one up cell plus optional down and disabled cells, and a border cell goes
    // last: two states with all of them give 7.
    return FStateCount * (1 + int(FHasDownImages) + int(FHasDisabledImages)) + int(FHasBorderImage);
}

void TnewPngButtonPainter::SetGraphic(const QImage& Graphic, bool Vertical) {
    FVertical = Vertical;
    // The count comes from the flags at this moment, so set them before SetGraphic.
    FCellCount = StripCellCount();
    FCells.BeginUpdate();
    FCells.Clear();
    for (int i = 0; i < FCellCount; ++i) FCells.AddPNG();
    FCells.EndUpdate();
    // A null graphic leaves every cell empty, and OnChange still fires.
    if (!Graphic.isNull()) SplitGraphic(FCells, Graphic, Vertical);
    if (FOnChange) FOnChange(this);
}

QRect TnewPngButtonPainter::CellRect(int Index) const {
    const TjaxoPNG* cell = FCells.Items(Index);
    if (!cell || cell->Empty() || FCellCount <= 0) return QRect();
    const int w = CellWidth(), h = CellHeight();
    // Positions come from cell 0's size and the index, as SplitGraphic cut them.
    return FVertical ? QRect(0, Index * h, w, h) : QRect(Index * w, 0, w, h);
}

int TnewPngButtonPainter::CellWidth() const {
    const TjaxoPNG* cell = FCells.Items(0);
    return cell && !cell->Empty() ? cell->Width() : 0;
}

int TnewPngButtonPainter::CellHeight() const {
    const TjaxoPNG* cell = FCells.Items(0);
    return cell && !cell->Empty() ? cell->Height() : 0;
}

void TnewPngButtonPainter::SetStateIndex(int Value) {
    // Values at or above FStateCount fall back to 0.
    FStateIndex = Value >= FStateCount ? 0 : Value;
}

int TnewPngButtonPainter::CellIndex(bool Down, bool Disabled, int State) const {
    int index = State * (1 + int(FHasDownImages) + int(FHasDisabledImages));
    // Disabled wins over Down: state 1 with both kinds, disabled, gives 1 * 3 + 2 = 5.
    if (FHasDownImages && FHasDisabledImages) index += Disabled ? 2 : Down ? 1 : 0;
    else if (FHasDownImages) index += Down ? 1 : 0;
    else if (FHasDisabledImages) index += Disabled ? 1 : 0;
    return index;
}

void TnewPngButtonPainter::PaintCell(QPainter& Canvas, const TjaxoPNG* Cell, const QRect& Rect) const {
    if (!Cell || Cell->Empty()) return;
    if (FStretchDraw) {
        Cell->Draw(Canvas, Rect);
        return;
    }
    const int w = Cell->Width(), h = Cell->Height();
    // Aligns by FAlignH: 0 is left plus margin, 1 is right minus margin, anything else centres;
    // width 100 and a 24-pixel cell give x + 38.
    int x = Rect.x() + (Rect.width() - w) / 2;
    if (FAlignH == 0) x = Rect.x() + FMarginH;
    else if (FAlignH == 1) x = Rect.x() + Rect.width() - FMarginH - w;
    int y = Rect.y() + (Rect.height() - h) / 2;
    if (FAlignV == 0) y = Rect.y() + FMarginV;
    else if (FAlignV == 1) y = Rect.y() + Rect.height() - FMarginV - h;
    Cell->Draw(Canvas, QRect(x, y, w, h));
}

void TnewPngButtonPainter::Paint(QPainter& Canvas, bool Down, bool Disabled, int State, const QRect& Rect) const {
    // The border cell, last in the strip, is drawn first, under the state cell.
    if (!FNoBorder && FHasBorderImage) PaintCell(Canvas, FCells.Items(FCells.Count() - 1), Rect);
    PaintCell(Canvas, FCells.Items(CellIndex(Down, Disabled, State)), Rect);
}

void LoadMatrixFromCell(TnewPngMatrix& Matrix, const TnewPngButtonPainter& Painter, int Index) {
    const TjaxoPNG* cell = Painter.Cells().Items(Index);
    // A missing cell gives a null image, which leaves the matrix reset and empty.
    Matrix.LoadFromGraphic(cell ? cell->Image() : QImage());
}
