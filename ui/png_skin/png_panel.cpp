/*
 * Implements the PNG skin panel: a nine-part frame is cut from SkinImage on demand by CutMatrix
 * and tinted with Color, and is drawn over the whole panel in every buffer. An optional TileImage
 * is tiled or stretched under it, and with NoMiddle a gradient fills the frame's inside. A change
 * to the skin image or to Color only raises FMatrixDirty, and the next use of the matrix recuts
 * it.
 */
#include "ui/png_skin/png_panel.h"

#include <QPainter>

#include "skin/default_palette.h"
#include "skin/png_skin_artwork.h"

namespace {
// Built once, on first use, and shared by all panels as their default frame.
const QImage& BuiltInPanelSkin() {
    static const QImage image = MakePngPanelSkin();
    return image;
}
}  // namespace

TnewPNGPanel::TnewPNGPanel(QWidget* Parent) : TcustomSeeThroughImageControl(Parent) {
    // The tile is drawn into the buffers, so any change to it re-renders them; the destructor
    // clears this hook.
    FTileImage.SetOnChange([this](TObject*) { InvalidateBuffers(); });
    BeginUpdate();
    SetColor(DefaultPalette::Surface);
    SkinImage().SetDefaultImage(BuiltInPanelSkin());
    EndUpdate();
}

TnewPNGPanel::~TnewPNGPanel() {
    FTileImage.SetOnChange(nullptr);
}

void TnewPNGPanel::SetTileDraw(bool Value) {
    FTileDraw = Value;
    InvalidateBuffers();
}

void TnewPNGPanel::SetNoMiddle(bool Value) {
    FNoMiddle = Value;
    FMatrix.SetNoMiddle(Value);
    InvalidateBuffers();
}

// CutMatrix is const with mutable state, so Matrix(), AdjustClientRect and the edge sizes can
// recut from const callers.
void TnewPNGPanel::CutMatrix() const {
    if (!FMatrixDirty) return;
    FMatrixDirty = false;
    FMatrix.LoadFromGraphic(SkinImage().GetGraphic());
    FMatrix.SetNoMiddle(FNoMiddle);
    if (SkinImage().AllowColorChange()) FMatrix.Tint(Color());
}

const TnewPngMatrix& TnewPNGPanel::Matrix() const {
    CutMatrix();
    return FMatrix;
}

// For example, columns of 6 and 8 pixels give an edge width of 14.
int TnewPNGPanel::GetEdgeWidth() const {
    return Matrix().ColumnWidth(0) + Matrix().ColumnWidth(2);
}

int TnewPNGPanel::GetEdgeHeight() const {
    return Matrix().RowHeight(0) + Matrix().RowHeight(2);
}

QRect TnewPNGPanel::AdjustClientRect(QRect Rect) const {
    Rect = TcustomSeeThroughImageControl::AdjustClientRect(Rect);
    Matrix().AdjustRect(Rect);
    return Rect;
}

// The flag is raised before the base call, so any render caused by that call recuts the frame.
void TnewPNGPanel::SkinImageChanged() {
    FMatrixDirty = true;
    TcustomSeeThroughImageControl::SkinImageChanged();
}

void TnewPNGPanel::ColorChanged() {
    TcustomSeeThroughImageControl::ColorChanged();
    FMatrixDirty = true;
}

void TnewPNGPanel::PaintBufferBackground(QPainter& Canvas, int) {
    const QImage& tile = FTileImage.GetGraphic();
    if (!FTileDraw || tile.isNull()) return;
    if (FTileImage.Stretch()) {
        Canvas.drawImage(QRect(0, 0, width(), height()), tile);
        return;
    }
    // Tiles run from the top left corner; the last row and column are cut off at the buffer's
    // edge.
    for (int y = 0; y < height(); y += tile.height())
        for (int x = 0; x < width(); x += tile.width()) Canvas.drawImage(x, y, tile);
}

void TnewPNGPanel::PaintBuffer(QPainter& Canvas, int) {
    CutMatrix();
    const QRect client(0, 0, width(), height());
    // Without a centre cell, the gradient fills the client rectangle first and the frame is drawn
    // around it.
    if (FNoMiddle) {
        const QRect inner = AdjustClientRect(client);
        TjaxoGDI(Canvas).DrawGradientRect(inner.x(), inner.y(), inner.width(), inner.height(),
                                          GradientParams());
    }
    FMatrix.Draw(Canvas, client);
}

void TnewPNGPanel::DoApplySkin(TskinSettings& Settings) {
    TcustomSeeThroughImageControl::DoApplySkin(Settings);
    Settings.ApplyImageSlot(FTileImage);
    // Tiling is on only when the skin named a tile image.
    SetTileDraw(!FTileImage.ImageID().isEmpty());
}
