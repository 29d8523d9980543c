#pragma once
// Tsheet: one PNG page of hmtool gallery: the background, a title, and
// labels in the default type scale. The caption sheets live in
// gallery_captions.cpp.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "skin/default_palette.h"

class Tsheet {
public:
    Tsheet(int Width, int Height, const QString& Title)
        : FImage(Width, Height, QImage::Format_RGB32) {
        FImage.fill(ToQColor(DefaultPalette::Background));
        FPainter.begin(&FImage);
        Label(QRect(16, 10, Width - 32, 40), Title, DefaultPalette::TextLarge, DefaultPalette::Text,
              DT_SINGLELINE | DT_VCENTER);
    }
    QPainter& Painter() { return FPainter; }
    void Label(QRect Rect, const QString& Caption, int Size = DefaultPalette::TextSmall,
               TColor Color = DefaultPalette::TextDim,
               uint32_t Format = DT_SINGLELINE | DT_CENTER | DT_VCENTER) {
        FPainter.setFont(MakePixelFont(DefaultPalette::FontName, Size));
        FPainter.setPen(ToQColor(Color));
        DrawText(FPainter, Caption, Rect, Format | DT_NOPREFIX);
    }
    // Source text of an example, in a fixed-pitch face.
    void Code(QRect Rect, const QString& Text, TColor Color = DefaultPalette::TextDim) {
        FPainter.setFont(MakePixelFont("Courier New", 12));
        FPainter.setPen(ToQColor(Color));
        DrawText(FPainter, Text, Rect, DT_WORDBREAK | DT_NOPREFIX);
    }
    // An image enlarged Zoom times without smoothing, so that single pixels show.
    void Zoomed(const QImage& Image, QPoint At, int Zoom) {
        FPainter.save();
        FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        FPainter.drawImage(QRect(At, Image.size() * Zoom), Image);
        FPainter.restore();
    }
    bool Save(const QString& FileName) {
        FPainter.end();
        return FImage.save(FileName, "PNG");
    }

private:
    QImage FImage;
    QPainter FPainter;
};

// The caption sheets.
void HtmlTextSheet(Tsheet& S);
void HtmlTextLinesSheet(Tsheet& S);
void HtmlLayoutSheet(Tsheet& S);
void HtmlLayoutAlignSheet(Tsheet& S);
void HtmlLabelSheet(Tsheet& S);
void NewHtmlLabelSheet(Tsheet& S);
void HtmlListBoxSheet(Tsheet& S);
// The dimming overlay and the tree-row painters.
void DimmedWindowSheet(Tsheet& S);
void TreeRowsSheet(Tsheet& S);

// The bitmap-skinned controls (gallery_bitmap_skin.cpp).
void SkinPanelSheet(Tsheet& S);
void SkinSplitterSheet(Tsheet& S);
void SkinButtonSheet(Tsheet& S);
void SkinMultiButtonSheet(Tsheet& S);
void SkinScrollBarSheet(Tsheet& S);
void SkinFormSheet(Tsheet& S);
void BaseSkinFormSheet(Tsheet& S);
void JaxoBitmapSheet(Tsheet& S);
// The PNG skin sheets: button states 0 up, 1 pressed, 2 disabled, 3 checked,
// 4 focused; scroll-bar states 0 minimum, 1 middle, 2 maximum, 3 dragging.
void PngButtonSheet(Tsheet& S, int State);
void PngPanelSheet(Tsheet& S);
void PngScrollbarSheet(Tsheet& S, int State);
// The touch list and the touch tree.
void TouchListSheet(Tsheet& S);
void TreeViewSheet(Tsheet& S);
// The list-tree frame in list, grid and strip layout.
void FrameListTreeSheet(Tsheet& S);
// The cover-art grid, the colour panels and the colour combo box.
void PaintRegionGridSheet(Tsheet& S);
void ColorPanelSheet(Tsheet& S);
void ColorComboSheet(Tsheet& S);
// The skinned dialogs (gallery_skin_forms.cpp).
void SkinFormButtonsSheet(Tsheet& S);
void SkinFormDimmedSheet(Tsheet& S);
// The keyboard layouts and the shared keyboard window (gallery_keyboards.cpp).
void KeyboardLayoutsSheet(Tsheet& S);
void KeyboardFormSheet(Tsheet& S);
