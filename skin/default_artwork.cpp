/*
 * Draws the built-in sample skin images with QPainter in the default palette. NewCanvas, Face and
 * the two glyph helpers paint the parts; AddMarkers then widens a finished design by two pixels
 * and writes the white marker pixels that cut it into nine parts. Panel generators draw a design
 * two pixels smaller than the wanted size so that AddMarkers brings it back to that size.
 */
#include "skin/default_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/drawing/fonts.h"
#include "skin/default_palette.h"
#include "skin/gfx.h"
#include "skin/gradient_painter.h"
#include "skin/zentrova_skin_utils.h"

using namespace DefaultPalette;

namespace {

QImage NewCanvas(QSize Size) {
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

uint32_t Argb(TColor Color, uint8_t Alpha = 255) {
    return ColorToARGB(Color, Alpha);
}

// A rounded face filled from one colour to another (top to bottom) with an outline.
void Face(QPainter& P, QRect R, TColor From, TColor To, TColor Outline, int OutlineWidth, int Corner) {
    // SingleColor false makes the fill run From to To; radius and outline width go to TjaxoGDI as
    // given.
    TgradientRectParameters g;
    g.SetSingleColor(false);
    g.SetFromColor(Argb(From));
    g.SetToColor(Argb(To));
    g.SetOutlineColor(Argb(Outline));
    g.SetOutlineWidth(OutlineWidth);
    g.SetCornerRadius(Corner);
    g.SetAngle(90);
    TjaxoGDI gdi(P);
    gdi.DrawGradientRect(R.x(), R.y(), R.width(), R.height(), g);
}

void PlayGlyph(QPainter& P, QRectF Box, TColor Color) {
    QPainterPath tri;
    // A right-pointing triangle spanning 28% to 82% of the box width and 20% to 80% of its height;
    // save and restore keep the antialiasing local.
    tri.moveTo(Box.left() + Box.width() * 0.28, Box.top() + Box.height() * 0.2);
    tri.lineTo(Box.left() + Box.width() * 0.82, Box.center().y());
    tri.lineTo(Box.left() + Box.width() * 0.28, Box.top() + Box.height() * 0.8);
    tri.closeSubpath();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.fillPath(tri, ToQColor(Color));
    P.restore();
}

void PauseGlyph(QPainter& P, QRectF Box, TColor Color) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    const double w = Box.width() * 0.2, h = Box.height() * 0.6, top = Box.top() + Box.height() * 0.2;
    P.fillRect(QRectF(Box.left() + Box.width() * 0.22, top, w, h), ToQColor(Color));
    P.fillRect(QRectF(Box.left() + Box.width() * 0.58, top, w, h), ToQColor(Color));
    P.restore();
}

}  // namespace

QImage AddMarkers(const QImage& Design, int X1, int X2, int Y1, int Y2) {
    const QImage src = Design.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width() + 2, h = src.height() + 2;
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(0);
    // Maps an output column to its design column by subtracting the marker columns left of it:
    // with X1 = 12 and X2 = 67, column 12 is a marker, column 13 reads design column 12 and column
    // 68 reads 66. sourceY does the same for rows.
    const auto sourceX = [&](int x) { return x - (x > X1) - (x > X2); };
    const auto sourceY = [&](int y) { return y - (y > Y1) - (y > Y2); };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Marker rows hold only the white pixel in column 0; the rest keep the transparent zero
        // from fill, and marker columns are white only on row 0.
        if (y == Y1 || y == Y2) {
            line[0] = 0xFFFFFFFFu;
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sourceY(y)));
        for (int x = 0; x < w; ++x) {
            if (x == X1 || x == X2) {
                if (y == 0) line[x] = 0xFFFFFFFFu;
                continue;
            }
            QRgb p = in[sourceX(x)];
            if ((y == 0 || x == 0) && IsWhitePixel(PixelValue(p))) p = qRgba(254, 254, 254, qAlpha(p));
            line[x] = p;
        }
    }
    return out;
}

QImage MakePanelImage(QSize Size, int Corner) {
    // Two pixels smaller, because AddMarkers adds them back. With the defaults 80 and 12 the
    // markers fall on columns 12 and 67 of the 80-pixel result, leaving 12-pixel corner parts on
    // both sides.
    const QSize content(Size.width() - 2, Size.height() - 2);
    QImage design = NewCanvas(content);
    {
        QPainter p(&design);
        Face(p, QRect(1, 1, content.width() - 1, content.height() - 1), LightenColor(SurfaceRaised, 8), Surface, Border, 2,
             2 * Corner - 4);
        // A thin highlight under the top edge.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor::fromRgba(Argb(LightenColor(SurfaceRaised, 25), 160)));
        // Drawn at alpha 160 between the corner marker positions, with antialiasing off so it
        // stays one pixel high.
        p.drawLine(Corner, 2, content.width() - Corner - 1, 2);
    }
    return AddMarkers(design, Corner, Size.width() - Corner - 1, Corner, Size.height() - Corner - 1);
}

QImage MakeButtonStrip(int CellSize) {
    QImage strip = NewCanvas(QSize(4 * CellSize, CellSize));
    QPainter p(&strip);
    const int inset = 3;
    // Each face is inset 3 pixels per side: CellSize 43 gives a 36-pixel face with corner radius
    // 14.
    const QRect face(inset, inset, CellSize - 2 * inset - 1, CellSize - 2 * inset - 1);
    const int corner = CellSize / 3;
    struct Tstate {
        TColor From, To, Outline, Glyph;
    };
    // One entry per cell in strip order: normal, pressed, disabled; the pressed face is filled in
    // the accent colours with a background-coloured glyph.
    const Tstate states[3] = {
        {LightenColor(SurfaceRaised, 12), SurfaceRaised, Accent, Text},
        {Accent, AccentPressed, AccentPressed, Background},
        {Surface, Surface, Disabled, Disabled},
    };
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(i * CellSize, 0);
        Face(p, face, states[i].From, states[i].To, states[i].Outline, 2, corner);
        // The glyph box is the face shrunk by 20% of its width and height on each side.
        PlayGlyph(p, QRectF(face).adjusted(face.width() * 0.2, face.height() * 0.2, -face.width() * 0.2,
                                           -face.height() * 0.2),
                  states[i].Glyph);
        p.restore();
    }
    // The border cell: a soft ring drawn under every face.
    p.translate(3 * CellSize, 0);
    // An unfilled two-pixel outline with a radius six larger than the faces', drawn into the
    // fourth cell that the translation by 3 * CellSize selects.
    TgradientRectParameters ring;
    ring.SetSingleColor(false);
    ring.SetFilled(false);
    ring.SetCustomOutlineColor(true);
    ring.SetOutlineColor(Argb(Border));
    ring.SetOutlineWidth(2);
    ring.SetCornerRadius(corner + 6);
    TjaxoGDI(p).DrawGradientRect(1, 1, CellSize - 1, CellSize - 1, ring);
    return strip.convertToFormat(QImage::Format_ARGB32);
}

QImage MakeGlyphStrip(int CellSize) {
    QImage strip = NewCanvas(QSize(6 * CellSize, CellSize));
    QPainter p(&strip);
    // Cell index is state * 3 + kind: cells 0 to 2 hold play, 3 to 5 pause, each in the text,
    // accent and disabled colours.
    const TColor colours[3] = {Text, Accent, Disabled};
    for (int state = 0; state < 2; ++state)
        for (int kind = 0; kind < 3; ++kind) {
            const QRectF box((state * 3 + kind) * CellSize, 0, CellSize, CellSize);
            if (state == 0) PlayGlyph(p, box, colours[kind]);
            else PauseGlyph(p, box, colours[kind]);
        }
    return strip.convertToFormat(QImage::Format_ARGB32);
}

QImage MakeGreyPanelSkin(int Size) {
    // Markers sit a third of the size in: 10 for the default 30, on a 28 x 28 design.
    const int c = Size / 3;
    const QSize content(Size - 2, Size - 2);
    const int w = content.width(), h = content.height();
    // All pixels grey (or pure blue), so that the tint recolours them: the
    // base level 128 in the middle, a light bevel along the top, a darker one
    // along the bottom, a dark outer line. The middle rows and columns are
    // uniform, so the skin tiles without seams.
    QImage design(content, QImage::Format_RGB32);
    design.fill(QColor(128, 128, 128));
    QPainter p(&design);
    for (int y = 0; y < c - 1; ++y) {
        // Top bevel of c - 1 rows stepping from 168 down to 128: for c = 10, y = 0 gives 168 and y
        // = 8 gives 168 - 320 / 8 = 128. max keeps the divisor at least 1 for tiny sizes.
        const int v = 168 - (y * 40) / std::max(1, c - 2);
        p.fillRect(QRect(0, y, w, 1), QColor(v, v, v));
    }
    for (int y = 0; y < c - 1; ++y) {
        // Bottom bevel of c - 1 rows reaching the last row, darkening from 124 to 92 for c = 10
        // (128 - 36 / 9, then 128 - 36 * 9 / 9).
        const int v = 128 - ((y + 1) * 36) / std::max(1, c - 1);
        p.fillRect(QRect(0, h - c + 1 + y, w, 1), QColor(v, v, v));
    }
    p.setPen(QColor(48, 48, 48));
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    p.setPen(QColor(196, 196, 196));
    p.drawLine(1, 1, w - 2, 1);
    p.fillRect(QRect(1, h - 3, w - 2, 1), QColor(0, 0, 200));
    // The painter must end before AddMarkers reads design; converting to RGB32 drops the alpha of
    // AddMarkers' ARGB32 result.
    p.end();
    return AddMarkers(design, c, Size - c - 1, c, Size - c - 1).convertToFormat(QImage::Format_RGB32);
}

QImage MakeGreyButtonSkin(int CellSize) {
    QImage skin(3 * CellSize, CellSize, QImage::Format_RGB32);
    skin.fill(QColor(128, 128, 128));
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int r = CellSize / 4;
    const QRect face(2, 2, CellSize - 5, CellSize - 5);
    for (int cell = 0; cell < 2; ++cell) {
        p.save();
        p.translate(cell * CellSize, 0);
        // The pressed face is darker and lit from below.
        const int top = cell == 0 ? 176 : 96, bottom = cell == 0 ? 104 : 150;
        for (int y = face.top(); y <= face.bottom(); ++y) {
            const int v = top + (bottom - top) * (y - face.top()) / std::max(1, face.height() - 1);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(face), r, r);
            p.setClipPath(clip);
            p.fillRect(QRect(face.left(), y, face.width(), 1), QColor(v, v, v));
        }
        p.setClipping(false);
        p.setPen(QColor(40, 40, 40));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face, r, r);
        // A pure-blue status line takes the second colour.
        p.fillRect(QRect(face.left() + r, face.bottom() - 5, face.width() - 2 * r, 2), QColor(0, 0, 220));
        p.restore();
    }
    // Mask strip: white on the face, grey around it.
    p.translate(2 * CellSize, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // One pixel larger than face because the aliased outline drawn for face reaches one pixel past
    // its right and bottom edges, so the mask covers the whole outlined face.
    p.drawRoundedRect(face.adjusted(0, 0, 1, 1), r, r);
    p.end();
    return skin;
}

QImage MakeStarsStrip(int CellSize) {
    const int c = std::max(6, CellSize);
    QImage image(3 * c, c, QImage::Format_RGB32);
    image.fill(ToQColor(Background));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto star = [&](int cell) {
        const QPointF centre(cell * c + c / 2.0, c / 2.0 + c * 0.04);
        const double outer = c * 0.46, inner = outer * 0.42;
        QPainterPath path;
        // Ten vertices alternating between the outer radius and 42% of it, starting straight up at
        // -90 degrees and turning 36 degrees each; the centre is lowered by 4% of the cell.
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 ? inner : outer;
            const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        path.closeSubpath();
        return path;
    };
    p.fillPath(star(0), ToQColor(Warning));
    p.setPen(QPen(ToQColor(TextDim), std::max(1.0, c / 12.0)));
    p.drawPath(star(1));
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(Disabled));
    p.drawEllipse(QPointF(2 * c + c / 2.0, c / 2.0), c * 0.14, c * 0.14);
    p.end();
    // The corner holds the key colour exactly.
    image.setPixel(0, c - 1, ToQColor(Background).rgb());
    return image;
}

QImage MakeCaptionIcon(const QString& Name, int Size) {
    const int s = std::max(8, Size);
    QImage image = NewCanvas(QSize(s, s));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // Shapes are laid out on a 24-unit grid scaled by u, so each icon keeps its proportions at any
    // size of at least 8.
    const double u = s / 24.0;
    if (Name == QLatin1String("note")) {
        p.setBrush(ToQColor(Text));
        p.drawEllipse(QPointF(7 * u, 18 * u), 4 * u, 3.2 * u);
        p.drawEllipse(QPointF(17 * u, 16 * u), 4 * u, 3.2 * u);
        p.drawRect(QRectF(9.6 * u, 4 * u, 1.8 * u, 14 * u));
        p.drawRect(QRectF(19.6 * u, 2 * u, 1.8 * u, 14 * u));
        QPainterPath beam;
        beam.moveTo(9.6 * u, 4 * u);
        beam.lineTo(21.4 * u, 2 * u);
        beam.lineTo(21.4 * u, 5.5 * u);
        beam.lineTo(9.6 * u, 7.5 * u);
        beam.closeSubpath();
        p.drawPath(beam);
    } else if (Name == QLatin1String("coin")) {
        p.setBrush(ToQColor(Warning));
        p.drawEllipse(QRectF(2 * u, 2 * u, 20 * u, 20 * u));
        p.setPen(QPen(ToQColor(Background), 2 * u));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6 * u, 6 * u, 12 * u, 12 * u));
    } else if (Name == QLatin1String("queue")) {
        p.setBrush(ToQColor(Accent));
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(2 * u, (4 + 6 * i) * u, 13 * u, 3.4 * u), u, u);
        p.drawRect(QRectF(18 * u, 13 * u, 2.4 * u, 9 * u));
        p.drawRect(QRectF(14.7 * u, 16.3 * u, 9 * u, 2.4 * u));
    } else if (Name == QLatin1String("lock")) {
        p.setBrush(ToQColor(Warning));
        p.drawRoundedRect(QRectF(4 * u, 10 * u, 16 * u, 12 * u), 2 * u, 2 * u);
        p.setPen(QPen(ToQColor(Warning), 2.6 * u));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree: 0 to 180 * 16 draws the upper half of the
        // ellipse as the shackle.
        p.drawArc(QRectF(7 * u, 3 * u, 10 * u, 14 * u), 0, 180 * 16);
    } else {
        return QImage();
    }
    p.end();
    return image;
}

QImage MakeLevelStrip(int Splits, int CellSize) {
    const int n = std::max(1, Splits), c = std::max(8, CellSize);
    QImage image = NewCanvas(QSize(n * c, c));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // Bar unit c / (2n): bars are 1.4 units wide, 2 units apart, bottoms at 92% of the cell and
    // heights growing from 0.25c. For n = 4, c = 24 the unit is 3; bar 0 is 9.9 high at x 2.4, bar
    // 3 is 21.6 high at x 20.4.
    const double bar = c / double(n * 2);
    for (int cell = 0; cell < n; ++cell)
        for (int b = 0; b < n; ++b) {
            const double h = c * 0.25 + (c * 0.65) * (b + 1) / n;
            const QRectF r(cell * c + c * 0.1 + b * 2 * bar, c * 0.92 - h, bar * 1.4, h);
            p.setBrush(ToQColor(b <= cell ? Accent : Disabled));
            p.drawRoundedRect(r, bar * 0.3, bar * 0.3);
        }
    p.end();
    return image;
}
