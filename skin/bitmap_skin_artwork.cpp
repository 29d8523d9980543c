/*
 * Paints the built-in skin images with QPainter, mostly as Format_RGB32 strips of cells side by
 * side on a mid-grey (128) ground, with state faces first and a mask cell last. The anonymous
 * helpers draw the parts that recur: outlined gradient faces, unsmoothed white mask shapes,
 * pure-blue bars and triangular arrows. Each public maker clamps its sizes to a minimum. Pixels
 * that must be exact are set with setPixel after the painter has ended.
 */
#include "skin/bitmap_skin_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/drawing/fonts.h"
#include "skin/default_artwork.h"
#include "skin/default_palette.h"
#include "skin/gradient_painter.h"
#include "skin/zentrova_skin_utils.h"

using namespace DefaultPalette;

namespace {

QColor Grey(int V) {
    return QColor(V, V, V);
}

// A rounded face shaded from Top to Bottom (grey levels) with a dark outline.
// Antialiasing between greys keeps every pixel grey.
void GreyFace(QPainter& P, const QRectF& R, int Top, int Bottom, double Radius) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(R.topLeft(), R.bottomLeft());
    g.setColorAt(0, Grey(Top));
    g.setColorAt(1, Grey(Bottom));
    P.setPen(QPen(Grey(40), 1.5));
    P.setBrush(g);
    P.drawRoundedRect(R, Radius, Radius);
    P.restore();
}

void WhiteMask(QPainter& P, const QRectF& R, double Radius) {
    P.save();
    // Antialiasing is off so that each pixel is either pure white or left as it was, with no
    // partly white edge for a mask test to read.
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawRoundedRect(R, Radius, Radius);
    P.restore();
}

// A pure-blue bar (no antialiasing, so that it stays pure and takes Color2).
void BlueBar(QPainter& P, const QRect& R) {
    P.fillRect(R, QColor(0, 0, 220));
}

void Arrow(QPainter& P, QPointF Centre, double Size, bool Up, int Level) {
    QPainterPath tri;
    // d flips the triangle. Up puts the tip Size/2 above Centre and the base 0.35·Size below it,
    // 1.2·Size wide: with Size 10 the tip is 5 up and the base 3.5 down.
    const double d = Up ? -1 : 1;
    tri.moveTo(Centre.x(), Centre.y() + d * Size * 0.5);
    tri.lineTo(Centre.x() + Size * 0.6, Centre.y() - d * Size * 0.35);
    tri.lineTo(Centre.x() - Size * 0.6, Centre.y() - d * Size * 0.35);
    tri.closeSubpath();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.fillPath(tri, Grey(Level));
    P.restore();
}

QImage Transposed(const QImage& Source) {
    // Width and height swap and pixel (x, y) moves to (y, x), so side-by-side cells become stacked
    // and up/down arrows point left/right.
    QImage out(Source.height(), Source.width(), QImage::Format_RGB32);
    for (int y = 0; y < Source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
        for (int x = 0; x < Source.width(); ++x) out.setPixel(y, x, line[x]);
    }
    return out;
}

}  // namespace

QImage MakeGreySplitterSkin(int Width, int Height) {
    // Clamped to at least 4 by 9. With h 30, y1 = 10 and y2 = 19 are the marker rows: top cap rows
    // 0–9, grip rows 11–18, bottom cap rows 20–29.
    const int w = std::max(4, Width), h = std::max(9, Height);
    const int y1 = h / 3, y2 = h - h / 3 - 1;
    QImage skin(w, h, QImage::Format_RGB32);
    skin.fill(Grey(128));
    QPainter p(&skin);
    // Caps: a darker rounded end; the grip rows between them repeat.
    p.fillRect(QRect(0, 0, w, y1), Grey(96));
    p.fillRect(QRect(1, 1, w - 2, y1 - 1), Grey(128));
    p.fillRect(QRect(0, y2 + 1, w, h - y2 - 1), Grey(96));
    p.fillRect(QRect(1, y2 + 1, w - 2, h - y2 - 2), Grey(128));
    for (int y = y1 + 1; y < y2; ++y) {
        p.fillRect(QRect(0, y, 1, 1), Grey(96));
        p.fillRect(QRect(w - 1, y, 1, 1), Grey(96));
        // Light two-pixel dashes go on every third grip row from y1+1, which gives rows 11, 14 and
        // 17 for h 30.
        if ((y - y1) % 3 == 1) p.fillRect(QRect(w / 2 - 1, y, 2, 1), Grey(200));
    }
    p.end();
    skin.setPixel(0, y1, 0xFFFFFFFFu);
    skin.setPixel(0, y2, 0xFFFFFFFFu);
    return skin;
}

namespace {

// A button skin of 3 or 5 cells whose faces tile without seams: the top
// third lit, the middle third flat, the bottom third shaded, rounded only
// inside the corner tiles.
QImage ButtonSkin(bool Check, int CellSize) {
    // Clamped to 12 pixels. With c 48, third is 16, the corner radius r = min(15, 12) = 12 and the
    // face spans 1.5 to 46.5.
    const int c = std::max(12, CellSize), cells = Check ? 5 : 3;
    const int third = c / 3;
    QImage skin(cells * c, c, QImage::Format_RGB32);
    skin.fill(Grey(128));
    QPainter p(&skin);
    struct Tlook {
        int Light, Flat, Shade;
        bool Lamp;
    };
    // normal, pressed, checked, checked and pressed
    const Tlook looks[4] = {{168, 144, 112, false}, {104, 112, 128, false}, {200, 184, 160, true}, {150, 156, 168, true}};
    const double r = std::min(third - 1.0, c / 4.0);
    const QRectF face(1.5, 1.5, c - 3, c - 3);
    // Only cells - 1 faces are drawn, because the last cell is the mask. Plain buttons use looks 0
    // and 1, check buttons all four.
    for (int cell = 0; cell < cells - 1; ++cell) {
        const Tlook& l = looks[cell];
        p.save();
        p.translate(cell * c, 0);
        QLinearGradient g(0, 0, 0, c);
        g.setColorAt(0, Grey(l.Light));
        // These stops hold the middle band at the Flat level; with c 48 they fall at 16/48 and
        // 32/48.
        g.setColorAt(double(third) / c, Grey(l.Flat));
        g.setColorAt(double(c - third) / c, Grey(l.Flat));
        g.setColorAt(1, Grey(l.Shade));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Grey(40), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(face, r, r);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The lamp of a check button: dark when off, pure blue (Color2) when on.
        if (Check) {
            // The lamp is c - 2·third wide and 3 high, ending third/2 - 1 rows above the bottom:
            // with c 48 it is at (16, 38), 16 by 3.
            const QRect lamp(third, c - third / 2 - 2, c - 2 * third, 3);
            if (l.Lamp) BlueBar(p, lamp);
            else p.fillRect(lamp, Grey(72));
        }
        p.restore();
    }
    p.translate((cells - 1) * c, 0);
    // Growing the face by half a pixel gives the whole-pixel rectangle (1, 1, c-2, c-2), so the
    // white covers the outlined face.
    WhiteMask(p, face.adjusted(-0.5, -0.5, 0.5, 0.5), r);
    p.end();
    return skin;
}

}  // namespace

QImage MakeGreyPlainButtonSkin(int CellSize) {
    return ButtonSkin(false, CellSize);
}

QImage MakeGreyCheckButtonSkin(int CellSize) {
    return ButtonSkin(true, CellSize);
}

QImage MakeGreyPanelButtonSkin(int Cells, int CellSize) {
    // At least 2 cells of 12 pixels. With c 32, corner is 10, each design is 30 by 30, the face
    // spans 1.5 to 28.5 with radius 8, and the bar sits at (10, 25), 10 by 2.
    const int n = std::max(2, Cells), c = std::max(12, CellSize);
    const int corner = c / 3;
    QImage skin(n * c, c, QImage::Format_RGB32);
    skin.fill(Grey(128));
    QPainter p(&skin);
    for (int cell = 0; cell < n; ++cell) {
        QImage design(c - 2, c - 2, QImage::Format_RGB32);
        design.fill(Grey(128));
        QPainter d(&design);
        const QRectF face(1.5, 1.5, c - 5, c - 5);
        if (cell == n - 1) {
            WhiteMask(d, face.adjusted(-0.5, -0.5, 0.5, 0.5), corner - 2);
        } else {
            // Cell k is checked for k ≥ 2 and pressed for odd k, the numbering SkinPanelButtonCell
            // returns. Pressed decides the shading, so cell 3 differs from cell 1 only by the blue
            // bar.
            const bool pressed = cell % 2 == 1, checked = cell >= 2;
            // Drawn as one face: the panel-skin mode stretches the parts.
            const int top = pressed ? 100 : checked ? 200 : 168, bottom = pressed ? 140 : checked ? 168 : 120;
            GreyFace(d, face, top, bottom, corner - 2);
            if (checked) BlueBar(d, QRect(corner, c - 7, c - 2 * corner - 2, 2));
        }
        d.end();
        // Both axes get the same cut positions, corner and c - corner - 1 (10 and 21 for c 32), so
        // every cell shares one grid.
        p.drawImage(cell * c, 0, AddMarkers(design, corner, c - corner - 1, corner, c - corner - 1));
    }
    p.end();
    return skin.convertToFormat(QImage::Format_RGB32);
}

QImage MakeGreyMultiButtonSkin(int CellSize) {
    const int c = std::max(24, CellSize);
    QImage skin(4 * c, c, QImage::Format_RGB32);
    skin.fill(Grey(128));
    QPainter p(&skin);
    const QPointF centre(c / 2.0, c / 2.0);
    const double outer = c / 2.0 - 3, hub = outer * 0.36;
    // Sub-button k is the wedge around the direction 90 - 90 * k degrees
    // (top, right, bottom, left).
    const auto wedge = [&](int k) {
        QPainterPath path;
        // Qt measures angles anticlockwise from three o'clock, so the 90-degree sweep from 45 -
        // 90k centres wedge 0 on the top, 1 right, 2 bottom and 3 left. The inner arc runs back to
        // close a ring sector; with c 96, outer is 45 and hub 16.2.
        const double start = 45 - 90 * k;
        path.arcMoveTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start);
        path.arcTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start, 90);
        path.arcTo(QRectF(centre.x() - hub, centre.y() - hub, 2 * hub, 2 * hub), start + 90, -90);
        path.closeSubpath();
        return path;
    };
    const int looks[3][2] = {{176, 112}, {92, 140}, {210, 170}};
    for (int cell = 0; cell < 3; ++cell) {
        p.save();
        p.translate(cell * c, 0);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Grey(40), 2));
        for (int k = 0; k < 4; ++k) {
            QLinearGradient g(0, 0, 0, c);
            g.setColorAt(0, Grey(looks[cell][0]));
            g.setColorAt(1, Grey(looks[cell][1]));
            p.setBrush(g);
            p.drawPath(wedge(k));
        }
        // A glyph on each wedge: a small arrow pointing outwards.
        for (int k = 0; k < 4; ++k) {
            // The glyph sits at 0.68 of the outer radius along the wedge's centre direction, with
            // y subtracted because image y grows downward. Rotating by 90k turns the upward
            // triangle to point out of wedge k.
            const double a = (90 - 90 * k) * M_PI / 180;
            const QPointF at(centre.x() + std::cos(a) * outer * 0.68, centre.y() - std::sin(a) * outer * 0.68);
            p.save();
            p.translate(at);
            p.rotate(90 * k);
            if (cell == 2) {
                // Pure blue, not smoothed: the on look takes Color2.
                p.setRenderHint(QPainter::Antialiasing, false);
                QPainterPath tri;
                const double a = c * 0.13;
                tri.moveTo(0, -a * 0.5);
                tri.lineTo(a * 0.6, a * 0.35);
                tri.lineTo(-a * 0.6, a * 0.35);
                tri.closeSubpath();
                p.fillPath(tri, QColor(0, 0, 255));
                p.setRenderHint(QPainter::Antialiasing, true);
            } else {
                Arrow(p, QPointF(0, 0), c * 0.13, true, cell == 1 ? 220 : 48);
            }
            p.restore();
        }
        p.setBrush(Grey(70));
        p.drawEllipse(centre, hub - 2, hub - 2);
        p.restore();
    }
    // The mask: the four sub-buttons in their colours on black.
    p.translate(3 * c, 0);
    p.fillRect(QRect(0, 0, c, c), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // The colours are in the order of kMultiButtonMaskColors, so MaskIndex maps wedge k's colour
    // back to sub-button k. Unsmoothed, each mask pixel is one of these or black.
    const QColor masks[4] = {QColor(255, 0, 255), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0)};
    for (int k = 0; k < 4; ++k) {
        p.setBrush(masks[k]);
        p.drawPath(wedge(k));
    }
    p.end();
    return skin;
}

QImage MakeGreyScrollBarSkin(TmySkinScrollBarKind Kind, int Breadth) {
    // Drawn as a vertical bar; a horizontal one is its transpose (cells
    // stacked, parts along the top row, arrows pointing left and right).
    const int b = std::max(12, Breadth);
    // Each part is b rows with one marker row after it. With b 48: up 0–47, marker 48, down 49–96,
    // marker 97, thumb 98–145, marker 146, track 147–162, so h is 163.
    const int track = 16;
    const int up0 = 0, down0 = b + 1, thumb0 = 2 * b + 2, track0 = 3 * b + 3;
    const int h = track0 + track;
    QImage skin(3 * b, h, QImage::Format_RGB32);
    skin.fill(Grey(128));
    QPainter p(&skin);
    const double r = b / 5.0;
    for (int cell = 0; cell < 3; ++cell) {
        p.save();
        p.translate(cell * b, 0);
        // Track: a recessed groove, uniform along the bar.
        p.fillRect(QRect(0, track0, b, track), Grey(84));
        p.fillRect(QRect(b / 2 - 2, track0, 4, track), Grey(64));
        const QRectF up(2.5, up0 + 2.5, b - 5, b - 5), down(2.5, down0 + 2.5, b - 5, b - 5);
        const QRectF thumb(4.5, thumb0 + 1.5, b - 9, b - 3);
        if (cell == 2) {
            // The mask cell is refilled grey first, so its track and gaps are not white and only
            // the two buttons and the thumb count as face.
            p.fillRect(QRect(0, 0, b, h), Grey(128));
            WhiteMask(p, up.adjusted(-0.5, -0.5, 0.5, 0.5), r);
            WhiteMask(p, down.adjusted(-0.5, -0.5, 0.5, 0.5), r);
            WhiteMask(p, thumb.adjusted(-0.5, -0.5, 0.5, 0.5), r);
        } else {
            const bool pressed = cell == 1;
            const int top = pressed ? 96 : 176, bottom = pressed ? 150 : 104;
            GreyFace(p, up, top, bottom, r);
            GreyFace(p, down, top, bottom, r);
            Arrow(p, up.center(), b * 0.36, true, pressed ? 220 : 40);
            Arrow(p, down.center(), b * 0.36, false, pressed ? 220 : 40);
            GreyFace(p, thumb, top, bottom, r);
            // Three grip bars b/3 wide and 2 high, starting 5 rows above, 1 above and 3 below the
            // thumb's centre row.
            for (int i = -1; i <= 1; ++i)
                p.fillRect(QRect(int(thumb.center().x()) - b / 6, int(thumb.center().y()) + 4 * i - 1, b / 3, 2),
                           Grey(pressed ? 200 : 72));
        }
        p.restore();
    }
    p.end();
    // Marker rows: white in column 0 only; the rest of the row is grey.
    for (int y : {b, 2 * b + 1, 3 * b + 2}) {
        // Rows b, 2b+1 and 3b+2 are the gaps between the parts; resetting them across all three
        // cells leaves column 0 the only white.
        for (int x = 0; x < skin.width(); ++x) skin.setPixel(x, y, qRgb(128, 128, 128));
        skin.setPixel(0, y, 0xFFFFFFFFu);
    }
    return Kind == msbVertical ? skin : Transposed(skin);
}

QImage MakeSkinFormBitmap(QSize Size) {
    // At least 40 by 40. For the default 300 by 175 the radius is min(28, 43) = 28.
    const int w = std::max(40, Size.width()), h = std::max(40, Size.height());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    QPainter p(&image);
    // No antialiasing: every pixel is either the key colour or the face.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int radius = std::min(28, std::min(w, h) / 4);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    // The clip keeps the gradient, the 44-row title band and the 3-row accent line inside the
    // rounded outline. Clipping is dropped before the 2-pixel border, which is drawn one pixel in
    // with a radius one smaller.
    p.setClipPath(outline);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, ToQColor(LightenColor(SurfaceRaised, 10)));
    g.setColorAt(1, ToQColor(Surface));
    p.fillRect(QRect(0, 0, w, h), g);
    p.fillRect(QRect(0, 0, w, 44), ToQColor(SurfaceRaised));
    p.fillRect(QRect(0, 44, w, 3), ToQColor(Accent));
    p.setClipping(false);
    p.setPen(QPen(ToQColor(Border), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), radius - 1, radius - 1);
    p.setFont(MakePixelFont(FontName, TextNormal, {fsBold}));
    p.setPen(ToQColor(Text));
    p.drawText(QRect(radius, 0, w - 2 * radius, 44), Qt::AlignVCenter | Qt::AlignLeft, "Harmolina");
    p.end();
    // The key colour exactly at the four corners.
    for (QPoint c : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        image.setPixel(c, qRgb(0, 255, 0));
    return image;
}
