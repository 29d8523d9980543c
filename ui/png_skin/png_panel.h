#pragma once
// TnewPNGPanel: a panel of the PNG skin. Its SkinImage is a nine-part frame
// drawn around the whole panel, optionally over a tiled (or stretched)
// TileImage; with NoMiddle the centre cell is left out and the gradient is
// drawn inside the frame instead. The client area lies inside the frame.
#include "skin/png_utils.h"
#include "ui/png_skin/double_buffered_control.h"

class TnewPNGPanel : public TcustomSeeThroughImageControl {
public:
    explicit TnewPNGPanel(QWidget* Parent = nullptr);
    ~TnewPNGPanel() override;
    QString SkinClassName() const override { return QStringLiteral("TnewPNGPanel"); }

    TruntimeImageSelector& TileImage() { return FTileImage; }
    bool TileDraw() const { return FTileDraw; }
    void SetTileDraw(bool Value);
    bool NoMiddle() const { return FNoMiddle; }
    void SetNoMiddle(bool Value);

    // The frame's left plus right column, and top plus bottom row.
    int GetEdgeWidth() const;
    int GetEdgeHeight() const;
    // BorderWidth, then inside the frame.
    QRect AdjustClientRect(QRect Rect) const override;
    // The frame as cut from the skin image (and tinted).
    const TnewPngMatrix& Matrix() const;

protected:
    void SkinImageChanged() override;
    void ColorChanged() override;
    void PaintBufferBackground(QPainter& Canvas, int Index) override;
    void PaintBuffer(QPainter& Canvas, int Index) override;
    void DoApplySkin(TskinSettings& Settings) override;

private:
    void CutMatrix() const;

    mutable TnewPngMatrix FMatrix;
    mutable bool FMatrixDirty = true;
    TruntimeImageSelector FTileImage;
    bool FTileDraw = true;
    bool FNoMiddle = false;
};
