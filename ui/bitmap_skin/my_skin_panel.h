#pragma once
// TmySkinPanel and TmySkinSplitter: a panel and a splitter drawn from a grey
// skin bitmap cut into nine parts (skin/skin_parts.h) and recoloured with
// SkinColors; the parts are stretched or tiled to any size.
#include <QMargins>
#include <QPointer>
#include <QRect>

#include "skin/skin_parts.h"
#include "skin/zentrova_skin_utils.h"
#include "ui/bitmap_skin/bitmap_skin_control.h"
#include "ui/new_html_label.h"

class TmySkinPanel : public TbitmapSkinControl, public IskinColorable {
public:
    explicit TmySkinPanel(QWidget* Parent = nullptr);

    // With UseAdjustRect the client area (the contents margins, which
    // layouts follow) leaves out the skin's edge parts.
    bool UseAdjustRect() const { return FUseAdjustRect; }
    void SetUseAdjustRect(bool Value);
    // The skin loader's fallback for StretchDraw.
    bool DefaultStretchDraw() const { return FDefaultStretchDraw; }
    void SetDefaultStretchDraw(bool Value) { FDefaultStretchDraw = Value; }
    bool StretchDraw() const { return FStretchDraw; }
    void SetStretchDraw(bool Value);
    TskinColors& SkinColors() { return FSkinColors; }
    const TskinParts& Parts() const { return FParts; }

    // The control's own size with an empty work bitmap, else that of the parts.
    int SkinWidth() const;
    int SkinHeight() const;

    // (width of TopLeft, height of TopLeft, Width - width of TopRight,
    // Height - height of BottomLeft), right and bottom outside.
    void GetMiddleRect(QRect& Rect) const;
    // Rect shrunk by the edge parts as UseAdjustRect asks.
    QRect AdjustClientRect(const QRect& Rect) const;
    // Puts a child into the middle area.
    void FitControl(QWidget* Control) const;
    // Draws the sliced skin into Target of another painter.
    void DrawSkinOnto(QPainter& Painter, const QRect& Target) const;

    // SkinColors: Color1 the panel colour, Color2 the button colour.
    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) override;

protected:
    void PrepareSkin() override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void Realign();

    bool FUseAdjustRect = false;
    bool FDefaultStretchDraw = false;
    bool FStretchDraw = false;
    TskinColors FSkinColors;
    TskinParts FParts;
};

// Places Control in Panel's middle area, across, down, or both.
void FitControlWidthInSkinPanel(QWidget* Control, const TmySkinPanel* Panel);
void FitControlHeightInSkinPanel(QWidget* Control, const TmySkinPanel* Panel);
void FitControlInSkinPanel(QWidget* Control, const TmySkinPanel* Panel);

// A splitter drawn from a skin. Dragging it resizes ResizeControl, the
// control it is docked against (its Align side: alLeft and alRight resize
// the width, alTop and alBottom the height), down to MinSize.
class TmySkinSplitter : public TbitmapSkinControl {
public:
    explicit TmySkinSplitter(QWidget* Parent = nullptr);

    bool DefaultStretchDraw() const { return FDefaultStretchDraw; }
    void SetDefaultStretchDraw(bool Value) { FDefaultStretchDraw = Value; }
    bool StretchDraw() const { return FStretchDraw; }
    void SetStretchDraw(bool Value);
    TskinColors& SkinColors() { return FSkinColors; }
    const TskinParts& Parts() const { return FParts; }
    int SkinWidth() const;
    int SkinHeight() const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    QWidget* ResizeControl() const { return FControl; }
    void SetResizeControl(QWidget* Value) { FControl = Value; }
    int MinSize() const { return FMinSize; }
    void SetMinSize(int Value) { FMinSize = Value < 0 ? 0 : Value; }

protected:
    void PrepareSkin() override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool FDefaultStretchDraw = false;
    bool FStretchDraw = false;
    TskinColors FSkinColors;
    TskinParts FParts;
    TAlign FAlign = alLeft;
    QPointer<QWidget> FControl;
    int FMinSize = 30;
    bool FDragging = false;
    QPoint FDragStart;
    QSize FStartSize;
};
