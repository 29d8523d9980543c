/*
 * Draws the PNG skin's built-in images with QPainter on transparent premultiplied canvases, then
 * converts each to plain ARGB32 and frames it with white marker pixels. ButtonFace and
 * ScrollbarCell choose the colours of each face: greys near 128 for up and disabled, the accent
 * for pressed, a soft shadow for border. NinePart pads a design by one pixel on every side and
 * hands it to AddMarkers. The scroll-bar skin adds its own marker lines between parts, and
 * KeepMarkersOnly lowers any other pure white on the marker row or column to 254 so it cannot be
 * read as a marker.
 */
#include "skin/png_skin_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/drawing/fonts.h"
#include "skin/default_artwork.h"
#include "skin/default_palette.h"
#include "skin/gfx.h"
#include "skin/zentrova_skin_utils.h"

using namespace DefaultPalette;

namespace {

// The order matches the cell order in every strip (up, pressed, disabled, border); the Make
// functions cast a loop index 0..3 to Tface, so reordering this enum reorders the cells.
enum Tface : uint8_t { fUp, fPressed, fDisabled, fBorder };

// Painting happens in premultiplied form; every caller converts to Format_ARGB32 before markers
// are placed or pixels are read.
QImage NewCanvas(QSize Size) {
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor Grey(int Level, int Alpha = 255) {
    return QColor(Level, Level, Level, Alpha);
}

// A rounded face filled from Top to Bottom with an outline.
void RoundedFace(QPainter& P, const QRectF& R, double Radius, const QColor& Top,
                 const QColor& Bottom, const QColor& Outline, double Pen) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(R.topLeft(), R.bottomLeft());
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    P.setBrush(g);
    P.setPen(Pen > 0 ? QPen(Outline, Pen) : QPen(Qt::NoPen));
    P.drawRoundedRect(R, Radius, Radius);
    P.restore();
}

// A soft shadow under a face of Radius in R.
void Shadow(QPainter& P, const QRectF& R, double Radius) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(Qt::NoPen);
    const QColor dark = ToQColor(Background);
    // Three layers from widest to narrowest with alpha 50, 90 and 130; each is pushed down and
    // grows more at the bottom (i = 1 adjusts by 0, 1, 0, 2), so the shadow shows below the face
    // and darkens towards it.
    for (int i = 3; i >= 1; --i) {
        QColor c = dark;
        c.setAlpha(50 + 40 * (3 - i));
        P.setBrush(c);
        P.drawRoundedRect(R.adjusted(-i + 1, -i + 2, i - 1, i + 1), Radius + i, Radius + i);
    }
    P.restore();
}

// One face of a button or panel in Cell (the design area, without markers).
void ButtonFace(QPainter& P, const QRectF& Cell, Tface Face, double Radius, double Inset) {
    // Inset shrinks every side, leaving room for the outline pen and the shadow.
    const QRectF r = Cell.adjusted(Inset, Inset, -Inset, -Inset);
    switch (Face) {
        case fUp:
            RoundedFace(P, r, Radius, Grey(150), Grey(126), Grey(176), 1.5);
            break;
        case fPressed:
            // Dark enough for light captions and glyphs to read on it.
            RoundedFace(P, r, Radius, ToQColor(AccentPressed),
                        ToQColor(DarkenColor(AccentPressed, 30)), ToQColor(Accent), 2);
            break;
        case fDisabled:
            RoundedFace(P, r, Radius, Grey(118), Grey(114), Grey(134), 1.0);
            break;
        case fBorder:
            Shadow(P, r, Radius);
            break;
    }
}

// The design becomes a cell with marker lines at its corners.
QImage NinePart(const QImage& Design, int Corner) {
    // One extra pixel on each side holds the markers; for a 62 by 62 design with Corner 16 the
    // cell is 64 wide and the arguments are 16 and 47 across and down.
    const int w = Design.width() + 2, h = Design.height() + 2;
    return AddMarkers(Design, Corner, w - Corner - 1, Corner, h - Corner - 1);
}

// No pure white on the left column except the markers at MarkerRows, nor
// on the top row except at MarkerColumns.
void KeepMarkersOnly(QImage& Image, const std::vector<int>& MarkerRows,
                     const std::vector<int>& MarkerColumns) {
    // Pixels IsWhitePixel accepts become 254 grey with their alpha kept, so only the listed
    // positions remain markers.
    const auto fix = [&](int x, int y) {
        const QRgb p = Image.pixel(x, y);
        if (IsWhitePixel(PixelValue(p))) Image.setPixel(x, y, qRgba(254, 254, 254, qAlpha(p)));
    };
    for (int y = 0; y < Image.height(); ++y)
        if (std::find(MarkerRows.begin(), MarkerRows.end(), y) == MarkerRows.end()) fix(0, y);
    for (int x = 0; x < Image.width(); ++x)
        if (std::find(MarkerColumns.begin(), MarkerColumns.end(), x) == MarkerColumns.end())
            fix(x, 0);
}

enum Tpart : uint8_t { pButton, pThumb, pTrack };

// One cell of a scroll-bar part; Vertical: the bar's direction.
void ScrollbarCell(QPainter& P, const QRectF& Cell, Tpart Part, Tface Face, bool Vertical) {
    switch (Part) {
        case pButton:
            // The radius is a quarter of the cell width and the face is inset 4 pixels.
            ButtonFace(P, Cell, Face, Cell.width() / 4.0, 4);
            break;
        case pThumb: {
            // The thumb is inset 6 pixels across the bar and 3 along it, so it looks narrower than
            // the buttons.
            const QRectF r = Vertical ? Cell.adjusted(6, 3, -6, -3) : Cell.adjusted(3, 6, -3, -6);
            // For a 48 by 72 vertical cell r is 36 by 66, so the radius is 14.4.
            const double radius = std::min(r.width(), r.height()) / 2.5;
            switch (Face) {
                case fUp:
                    RoundedFace(P, r, radius, Grey(176), Grey(152), Grey(196), 1.5);
                    break;
                case fPressed:
                    RoundedFace(P, r, radius, ToQColor(AccentPressed),
                                ToQColor(DarkenColor(AccentPressed, 30)), ToQColor(Accent), 2);
                    break;
                case fDisabled:
                    RoundedFace(P, r, radius, Grey(124), Grey(120), Grey(136), 1.0);
                    break;
                case fBorder:
                    Shadow(P, r, radius);
                    break;
            }
            break;
        }
        case pTrack: {
            // A groove along the bar; the border cell is the bar's backdrop.
            const double t = Vertical ? Cell.width() : Cell.height();
            // The groove is a fifth of the bar's thickness but at least 4 pixels; a thickness of
            // 48 gives 9.6.
            const double g = std::max(4.0, t / 5);
            const QRectF groove =
                Vertical ? QRectF(Cell.center().x() - g / 2, Cell.top(), g, Cell.height())
                         : QRectF(Cell.left(), Cell.center().y() - g / 2, Cell.width(), g);
            // The border cell fills the whole cell with a half-transparent grey instead of drawing
            // the groove.
            if (Face == fBorder)
                P.fillRect(Cell, Grey(112, 150));
            else
                P.fillRect(groove, Face == fPressed    ? ToQColor(AccentPressed)
                                   : Face == fDisabled ? Grey(118)
                                                       : Grey(96));
            break;
        }
    }
}

}  // namespace

QImage MakePngPanelSkin(QSize Size, int Corner) {
    // Each side is at least 2 * Corner + 3 before the 2 pixels NinePart adds back are taken off;
    // Size 64, Corner 16 gives a 62 design and a 64 cell, Size 20 gives a 33 design.
    const QSize design(std::max(2 * Corner + 3, Size.width()) - 2,
                       std::max(2 * Corner + 3, Size.height()) - 2);
    QImage image = NewCanvas(design);
    {
        QPainter p(&image);
        // The 2-pixel inset leaves room for the shadow, whose radius and the face's are Corner -
        // 4.
        const QRectF r = QRectF(QPointF(0, 0), QSizeF(design)).adjusted(2, 2, -2, -2);
        Shadow(p, r, Corner - 4);
        RoundedFace(p, r, Corner - 4, Grey(142), Grey(130), Grey(168), 1.5);
        // A highlight under the top edge.
        p.setPen(Grey(156));
        p.drawLine(QPointF(r.left() + Corner, r.top() + 2.5),
                   QPointF(r.right() - Corner, r.top() + 2.5));
    }
    // Markers are written after conversion so their white pixels stay exact instead of
    // premultiplied.
    return NinePart(image.convertToFormat(QImage::Format_ARGB32), Corner);
}

QImage MakePngButtonSkin(QSize Cell) {
    // Cells smaller than 24 are grown; corner is a quarter of the shorter side, 16 for 64.
    const QSize cell = Cell.expandedTo(QSize(24, 24));
    const int corner = std::min(cell.width(), cell.height()) / 4;
    QImage strip(cell.width() * 4, cell.height(), QImage::Format_ARGB32);
    strip.fill(0);
    QPainter out(&strip);
    // Source mode copies each cell's pixels and alpha as they are, so marker pixels are not
    // blended.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    for (int face = 0; face < 4; ++face) {
        // Two pixels smaller so that NinePart's output is exactly cell in size and the four cells
        // tile without gaps.
        QImage design = NewCanvas(cell - QSize(2, 2));
        {
            QPainter p(&design);
            ButtonFace(p, QRectF(QPointF(0, 0), QSizeF(design.size())), Tface(face), corner - 2, 3);
        }
        out.drawImage(face * cell.width(), 0,
                      NinePart(design.convertToFormat(QImage::Format_ARGB32), corner));
    }
    out.end();
    return strip;
}

QImage MakePngScrollbarSkin(TpsbLayout Layout, int Thickness, int ThumbLength) {
    // Thickness and thumb length are at least 8 pixels.
    const int t = std::max(8, Thickness), thumb = std::max(8, ThumbLength);
    const bool vertical = Layout == psbVertical;
    const int lengths[4] = {t, thumb, t, t};  // along the bar
    const Tpart parts[4] = {pButton, pThumb, pTrack, pButton};
    // The three extra pixels are the marker lines between the four parts; 48, 72, 48, 48 gives
    // 219.
    const int along = lengths[0] + lengths[1] + lengths[2] + lengths[3] + 3;
    const QSize size = vertical ? QSize(4 * t, along) : QSize(along, 4 * t);
    QImage image = NewCanvas(size);
    std::vector<int> markers;
    {
        QPainter p(&image);
        int pos = 0;
        for (int part = 0; part < 4; ++part) {
            for (int face = 0; face < 4; ++face) {
                // Faces go across the bar, parts along it, so a vertical image is 4 * t wide.
                const QRectF cell = vertical ? QRectF(face * t, pos, t, lengths[part])
                                             : QRectF(pos, face * t, lengths[part], t);
                p.save();
                // The clip keeps shadows from spilling into neighbouring faces or the marker
                // lines.
                p.setClipRect(cell);
                ScrollbarCell(p, cell, parts[part], Tface(face), vertical);
                p.restore();
            }
            pos += lengths[part];
            // The marker sits just past each part and pos skips it; with t 48 and thumb 72 the
            // markers are at 48, 121 and 170, and the last part ends at 219.
            if (part < 3) markers.push_back(pos++);
        }
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Vertical bars mark rows on the left column, horizontal bars mark columns on the top row.
    KeepMarkersOnly(image, vertical ? markers : std::vector<int>{},
                    vertical ? std::vector<int>{} : markers);
    // Painting may have reached a marker line, so the whole line is cleared before its first pixel
    // is set to opaque white.
    for (int m : markers) {
        // A marker line holds its one white pixel and nothing else.
        if (vertical) {
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, m, 0);
            image.setPixel(0, m, 0xFFFFFFFFu);
        } else {
            for (int y = 0; y < image.height(); ++y) image.setPixel(m, y, 0);
            image.setPixel(m, 0, 0xFFFFFFFFu);
        }
    }
    return image;
}

QImage MakePngGlyph(TpngGlyph Glyph, int CellSize) {
    // Cells are at least 8 pixels; the image holds three square cells.
    const int c = std::max(8, CellSize);
    QImage image = NewCanvas(QSize(3 * c, c));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Normal and pressed share the text colour; only the third cell uses the disabled colour.
    const TColor colours[3] = {Text, Text, Disabled};
    for (int cell = 0; cell < 3; ++cell) {
        const QRectF box(cell * c, 0, c, c);
        const QColor colour = ToQColor(colours[cell]);
        // u scales a 24-pixel design, so with CellSize 24 a triangle is 16 wide and 11 deep.
        const double u = c / 24.0;
        const QPointF m = box.center();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // This relies on the enum order: the four arrows come before the grips.
        if (Glyph <= pgRight) {
            // A chevron-like solid triangle pointing its way.
            QPolygonF tri;
            const double a = 8 * u, b = 5 * u;
            switch (Glyph) {
                case pgUp:
                    tri << QPointF(m.x() - a, m.y() + b) << QPointF(m.x() + a, m.y() + b)
                        << QPointF(m.x(), m.y() - b - 1 * u);
                    break;
                case pgDown:
                    tri << QPointF(m.x() - a, m.y() - b) << QPointF(m.x() + a, m.y() - b)
                        << QPointF(m.x(), m.y() + b + 1 * u);
                    break;
                case pgLeft:
                    tri << QPointF(m.x() + b, m.y() - a) << QPointF(m.x() + b, m.y() + a)
                        << QPointF(m.x() - b - 1 * u, m.y());
                    break;
                default:
                    tri << QPointF(m.x() - b, m.y() - a) << QPointF(m.x() - b, m.y() + a)
                        << QPointF(m.x() + b + 1 * u, m.y());
                    break;
            }
            p.drawPolygon(tri);
        } else {
            // Three grip lines across the thumb.
            for (int i = -1; i <= 1; ++i) {
                // Three bars 14u long and 2.2u thick, 5u apart around the centre, across the
                // thumb's direction.
                const QRectF line =
                    Glyph == pgGripVertical
                        ? QRectF(m.x() - 7 * u, m.y() + i * 5 * u - 1.1 * u, 14 * u, 2.2 * u)
                        : QRectF(m.x() + i * 5 * u - 1.1 * u, m.y() - 7 * u, 2.2 * u, 14 * u);
                p.drawRoundedRect(line, 1.1 * u, 1.1 * u);
            }
        }
    }
    p.end();
    // The same unpremultiplied format as the other images.
    return image.convertToFormat(QImage::Format_ARGB32);
}
