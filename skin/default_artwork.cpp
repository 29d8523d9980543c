#include "skin/default_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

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
    const auto sourceX = [&](int x) { return x - (x > X1) - (x > X2); };
    const auto sourceY = [&](int y) { return y - (y > Y1) - (y > Y2); };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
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
    const QSize content(Size.width() - 2, Size.height() - 2);
    QImage design = NewCanvas(content);
    {
        QPainter p(&design);
        Face(p, QRect(1, 1, content.width() - 1, content.height() - 1), LightenColor(SurfaceRaised, 8), Surface, Border, 2,
             2 * Corner - 4);
        // A thin highlight under the top edge.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor::fromRgba(Argb(LightenColor(SurfaceRaised, 25), 160)));
        p.drawLine(Corner, 2, content.width() - Corner - 1, 2);
    }
    return AddMarkers(design, Corner, Size.width() - Corner - 1, Corner, Size.height() - Corner - 1);
}

QImage MakeButtonStrip(int CellSize) {
    QImage strip = NewCanvas(QSize(4 * CellSize, CellSize));
    QPainter p(&strip);
    const int inset = 3;
    const QRect face(inset, inset, CellSize - 2 * inset - 1, CellSize - 2 * inset - 1);
    const int corner = CellSize / 3;
    struct Tstate {
        TColor From, To, Outline, Glyph;
    };
    const Tstate states[3] = {
        {LightenColor(SurfaceRaised, 12), SurfaceRaised, Accent, Text},
        {Accent, AccentPressed, AccentPressed, Background},
        {Surface, Surface, Disabled, Disabled},
    };
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(i * CellSize, 0);
        Face(p, face, states[i].From, states[i].To, states[i].Outline, 2, corner);
        PlayGlyph(p, QRectF(face).adjusted(face.width() * 0.2, face.height() * 0.2, -face.width() * 0.2,
                                           -face.height() * 0.2),
                  states[i].Glyph);
        p.restore();
    }
    // The border cell: a soft ring drawn under every face.
    p.translate(3 * CellSize, 0);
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
        const int v = 168 - (y * 40) / std::max(1, c - 2);
        p.fillRect(QRect(0, y, w, 1), QColor(v, v, v));
    }
    for (int y = 0; y < c - 1; ++y) {
        const int v = 128 - ((y + 1) * 36) / std::max(1, c - 1);
        p.fillRect(QRect(0, h - c + 1 + y, w, 1), QColor(v, v, v));
    }
    p.setPen(QColor(48, 48, 48));
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    p.setPen(QColor(196, 196, 196));
    p.drawLine(1, 1, w - 2, 1);
    p.fillRect(QRect(1, h - 3, w - 2, 1), QColor(0, 0, 200));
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
    p.drawRoundedRect(face.adjusted(0, 0, 1, 1), r, r);
    p.end();
    return skin;
}
