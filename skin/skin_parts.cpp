/*
 * Cuts a grey skin bitmap into nine rectangles and paints them. SliceSkinBitmap converts the
 * source to a working copy, reads the white markers on its first cell's top row and left column
 * through ScanMarkers, derives the nine parts from the two x and two y markers, and then tints the
 * copy. DrawSkinParts later paints those parts of the working copy, stretched (DrawPart) or tiled
 * (TilePart). The width, height and fit functions derive sizes and child bounds from the same
 * parts.
 */
#include "skin/skin_parts.h"

#include <QPainter>

#include "platform/drawing/rects.h"
#include "skin/gfx.h"

namespace {

// The first two white pixels of a line of Count pixels; both stay at Count
// when there are none, or when every pixel looked at was white.
struct Tmarkers {
    int First;
    int Second;
    // Set once any white pixel is seen, so the caller can tell a line without markers from one
    // whose markers were reset.
    bool SawWhite = false;
};

template <class PixelAt>
Tmarkers ScanMarkers(int Count, PixelAt Pixel) {
    Tmarkers m{Count, Count};
    bool allWhite = true;
    int examined = 0;
    int found = 0;
    for (int i = 0; i < Count; ++i) {
        ++examined;
        if (!IsWhitePixel(PixelValue(Pixel(i)))) {
            allWhite = false;
            continue;
        }
        m.SawWhite = true;
        if (found++ == 0) {
            m.First = i;
        } else {
            m.Second = i;
            break;
        }
    }
    // Count 10 with pixels 0 and 1 white stops after two pixels that were both white, so both
    // markers move to 10; Count 0 leaves them at 0.
    if (examined > 0 && allWhite) m.First = m.Second = Count;
    return m;
}

void DrawPart(QPainter& Dest, const QRect& Target, const QImage& Source, const QRect& Part) {
    // Zero-sized or inverted parts and targets draw nothing.
    if (Target.width() <= 0 || Target.height() <= 0 || Part.width() <= 0 || Part.height() <= 0) return;
    Dest.drawImage(Target, Source, Part);
}

// Tiles of Part from (X, Y) while x < EndX (and, when Rows, y < EndY); a
// single row or column otherwise.
void TilePart(QPainter& Dest, const QImage& Source, const QRect& Part, int X, int Y, int EndX, int EndY) {
    const int w = Part.width(), h = Part.height();
    if (w <= 0 || h <= 0 || X >= EndX || Y >= EndY) return;
    // Tile counts round up: X 0, EndX 25 and width 10 give three columns filling 30 pixels, and
    // the caller's clip cuts the overhang.
    const int columns = (EndX - X + w - 1) / w;
    const int rows = (EndY - Y + h - 1) / h;
    if (columns == 1 && rows == 1) {
        Dest.drawImage(QPoint(X, Y), Source, Part);
        return;
    }
    const QImage tile = Source.copy(Part);
    Dest.save();
    // The brush origin at (X, Y) makes the pattern start with a whole tile there rather than at
    // the painter's origin.
    Dest.setBrushOrigin(X, Y);
    Dest.fillRect(QRect(X, Y, columns * w, rows * h), QBrush(tile));
    Dest.restore();
}

}  // namespace

void SliceSkinBitmap(const QImage& Source, QImage& Work, TskinParts& Parts, const TskinColors& Colors, int Cells,
                     const TskinColors* OuterColors) {
    if (Source.isNull() || Source.width() <= 0 || Source.height() <= 0) {
        Work = QImage();
        const QRect zero = RectLTRB(0, 0, 0, 0);
        Parts.TopLeft = Parts.Top = Parts.TopRight = Parts.Left = Parts.Middle = Parts.Right = Parts.BottomLeft =
            Parts.Bottom = Parts.BottomRight = zero;
        return;
    }
    Work = Source.convertToFormat(QImage::Format_RGB32);
    if (Work.isNull()) return;
    // A cell count below 1 counts as one; markers are read only inside the first cell, so a
    // 90-pixel strip of 3 cells gives W 30.
    const int cells = Cells < 1 ? 1 : Cells;
    const int W = Work.width() / cells, H = Work.height();
    const auto* row0 = reinterpret_cast<const QRgb*>(Work.constScanLine(0));
    const Tmarkers xs = ScanMarkers(W, [&](int x) { return row0[x]; });
    const Tmarkers ys = ScanMarkers(H, [&](int y) { return reinterpret_cast<const QRgb*>(Work.constScanLine(y))[0]; });
    const int X1 = xs.First, X2 = xs.Second, Y1 = ys.First, Y2 = ys.Second;

    // Each part starts one past a marker, which leaves the marker lines out: with W 30 and x
    // markers 5 and 24, TopLeft spans x 0 to 5, Top 6 to 24 and TopRight 25 to 30.
    Parts.TopLeft = RectLTRB(0, 0, X1, Y1);
    Parts.Top = RectLTRB(X1 + 1, 0, X2, Y1);
    Parts.TopRight = RectLTRB(X2 + 1, 0, W, Y1);
    Parts.Left = RectLTRB(0, Y1 + 1, X1, Y2);
    Parts.Middle = RectLTRB(X1 + 1, Y1 + 1, X2, Y2);
    Parts.Right = RectLTRB(X2 + 1, Y1 + 1, W, Y2);
    Parts.BottomLeft = RectLTRB(0, Y2 + 1, X1, H);
    Parts.Bottom = RectLTRB(X1 + 1, Y2 + 1, X2, H);
    Parts.BottomRight = RectLTRB(X2 + 1, Y2 + 1, W, H);
    Parts.MiddleValid = IsValidRect(Parts.Middle);
    Parts.TopValid = IsValidRect(Parts.Top);
    Parts.LeftValid = IsValidRect(Parts.Left);

    // The markers are read from Work before it is recoloured here.
    TintSkinBitmap(Work, cells, Colors, OuterColors, false, {clWhite});
    // With no white marker in either direction, the whole first cell is the middle part.
    if (!xs.SawWhite && !ys.SawWhite) Parts.Middle = RectLTRB(0, 0, W, H);
}

void DrawSkinParts(int Right, int Bottom, int Left, bool Stretch, const TskinParts& Parts, QPainter& Dest,
                   const QImage& Source, int Top) {
    if (Source.isNull() || Right <= Left || Bottom <= Top) return;
    // Tiles may run past the area; nothing is drawn outside it.
    Dest.save();
    // IntersectClip keeps any clip the painter already had; the save and restore drop this one
    // afterwards.
    Dest.setClipRect(RectLTRB(Left, Top, Right, Bottom), Qt::IntersectClip);
    const auto w = [](const QRect& r) { return RectWidth(r); };
    const auto h = [](const QRect& r) { return RectHeight(r); };
    const QRect& TL = Parts.TopLeft;
    const int tileStartX = Left + (IsValidRect(TL) ? RectRight(TL) - 1 : 0);

    // Edges and the middle go first and the corners last, so the corners cover the ends of tiled
    // or stretched edges.
    if (IsValidRect(Parts.Middle)) {
        if (Stretch)
            DrawPart(Dest,
                     RectLTRB(Left + RectRight(TL), Top + RectBottom(Parts.Top), Right - w(Parts.Right),
                              Bottom - h(Parts.Bottom)),
                     Source, Parts.Middle);
        else
            TilePart(Dest, Source, Parts.Middle, tileStartX, Top + RectBottom(Parts.Top) - 1, Right, Bottom);
    }
    // In tile mode each edge gets an end limit one pixel past its start across the edge, so
    // TilePart lays a single row (Bottom, Top) or column (Left, Right).
    if (IsValidRect(Parts.Bottom)) {
        if (Stretch)
            DrawPart(Dest,
                     RectLTRB(Left + RectRight(Parts.BottomLeft), Bottom - h(Parts.Bottom),
                              Right - w(Parts.BottomRight), Bottom),
                     Source, Parts.Bottom);
        else
            TilePart(Dest, Source, Parts.Bottom, Left + RectRight(TL) - 1, Bottom - h(Parts.Bottom), Right,
                     Bottom - h(Parts.Bottom) + 1);
    }
    if (IsValidRect(Parts.Right)) {
        if (Stretch)
            DrawPart(Dest,
                     RectLTRB(Right - w(Parts.Right), Top + RectBottom(Parts.TopRight), Right,
                              Bottom - h(Parts.BottomRight)),
                     Source, Parts.Right);
        else
            TilePart(Dest, Source, Parts.Right, Right - w(Parts.Right), Top + RectBottom(Parts.Top) - 1,
                     Right - w(Parts.Right) + 1, Bottom);
    }
    if (IsValidRect(Parts.Left)) {
        if (Stretch)
            DrawPart(Dest, RectLTRB(Left, Top + RectBottom(TL), Left + RectRight(TL), Bottom - h(Parts.BottomLeft)),
                     Source, Parts.Left);
        else
            TilePart(Dest, Source, Parts.Left, Left, Top + RectBottom(TL) - 1, Left + 1, Bottom);
    }
    if (IsValidRect(Parts.Top)) {
        if (Stretch)
            DrawPart(Dest, RectLTRB(Left + RectRight(TL), Top, Right, Top + RectBottom(Parts.Top)), Source, Parts.Top);
        else
            TilePart(Dest, Source, Parts.Top, Left + RectRight(TL) - 1, Top, Right, Top + 1);
    }
    const auto corner = [&](const QRect& part, int x, int y) {
        if (IsValidRect(part)) DrawPart(Dest, QRect(x, y, w(part), h(part)), Source, part);
    };
    corner(Parts.BottomRight, Right - w(Parts.BottomRight), Bottom - h(Parts.BottomRight));
    corner(Parts.BottomLeft, Left, Bottom - h(Parts.BottomLeft));
    corner(Parts.TopLeft, Left, Top);
    corner(Parts.TopRight, Right - w(Parts.TopRight), Top);
    Dest.restore();
}

int GetSkinPartsWidth(const QSize& ClientSize, const TskinParts& Parts) {
    // A skin with only TopLeft and Left valid, for instance, reports TopLeft's width rather than
    // the client's.
    if (IsValidRect(Parts.Middle) || IsValidRect(Parts.Top) || IsValidRect(Parts.Bottom)) return ClientSize.width();
    for (const QRect* r : {&Parts.TopLeft, &Parts.Left, &Parts.TopRight, &Parts.BottomLeft, &Parts.Right,
                           &Parts.BottomRight})
        if (IsValidRect(*r)) return RectWidth(*r);
    return 0;
}

int GetSkinPartsHeight(const QSize& ClientSize, const TskinParts& Parts) {
    if (IsValidRect(Parts.Middle) || IsValidRect(Parts.Left) || IsValidRect(Parts.Right)) return ClientSize.height();
    for (const QRect* r :
         {&Parts.Top, &Parts.TopLeft, &Parts.TopRight, &Parts.BottomLeft, &Parts.Bottom, &Parts.BottomRight})
        if (IsValidRect(*r)) return RectHeight(*r);
    return 0;
}

QRect FitControlWidthInSkinPanel(const QRect& Control, const QSize& Panel, const TskinParts& Parts) {
    const int left = RectWidth(Parts.TopLeft);
    // A panel width of 200 with TopLeft 6 and TopRight 8 wide gives x 6 and width 186; the
    // control's y and height stay.
    return QRect(left, Control.y(), Panel.width() - left - RectWidth(Parts.TopRight), Control.height());
}

QRect FitControlHeightInSkinPanel(const QRect& Control, const QSize& Panel, const TskinParts& Parts) {
    const int top = RectHeight(Parts.TopLeft);
    return QRect(Control.x(), top, Control.width(), Panel.height() - top - RectHeight(Parts.BottomRight));
}

QRect FitControlInSkinPanel(const QRect& Control, const QSize& Panel, const TskinParts& Parts) {
    // Each step changes only one axis, so the order does not matter.
    return FitControlHeightInSkinPanel(FitControlWidthInSkinPanel(Control, Panel, Parts), Panel, Parts);
}
