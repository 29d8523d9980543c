#pragma once
// The drawing rules of the colour panels: their own lighten and darken
// (apart from the skin colours' functions of the same name), the bilinear
// resampler, the bevel shapes, the picture size of an image panel and its
// drifting animation.
#include <QImage>
#include <QRect>
#include <QSize>
#include <array>

#include "platform/drawing/graphics_types.h"

class QPainter;

namespace ColorPanel {

// Each channel x becomes x + Round((255 - x) * F / 255), at most 255.
TColor LightenColor(TColor Color, int F);
// Each channel x becomes x - x * F div 256.
TColor DarkenColor(TColor Color, int F);

}  // namespace ColorPanel

// Fills Target (keeping its size) from Source by bilinear interpolation in
// 15-bit fixed point; both become Format_RGB32. Nothing when either is
// smaller than 1 x 1.
void ResampleBilinear(const QImage& Source, QImage& Target);

enum class TbevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// The four quadrilaterals of a bevel of width W around R, with their colours
// (top, left, right, bottom); none for bvNone and bvSpace.
struct TbevelSide {
    std::array<QPoint, 4> Points;
    TColor Color;
};
std::array<TbevelSide, 4> BevelSides(const QRect& R, TbevelCut Kind, TColor Color, int W);
void DrawBevel(QPainter& Canvas, const QRect& R, TbevelCut Kind, TColor Color, int W);

enum class TimageDrawStyle { idsNormal, idsScale, idsStretch };

// What ComputeImageSize needs to know of an image panel.
struct TimagePanelMetrics {
    QSize Panel;     // the panel's size
    int Border = 0;  // GetBorderWidth
    QSize Image;     // the picture's size; empty for none
    int CaptionHeight = 0;
    TimageDrawStyle Style = TimageDrawStyle::idsNormal;
    int ScaleImageWidth = 0, ScaleImageHeight = 0;
    bool Animate = false;
    int AnimateSize = 99;  // percent
};
// The size of the picture buffer (picture plus caption where the style adds it).
QSize ComputeImageSize(const TimagePanelMetrics& M);

// The drifting picture: moves Speed pixels a tick and bounces off the edges.
struct TpanelAnimation {
    int X = 0, Y = 0;
    int DX = -1, DY = -1;
    void Tick(QSize Panel, QSize Picture, int Speed);
};
