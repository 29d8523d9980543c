/*
 * Paints the window-button glyphs into one transparent ARGB strip: MakeWindowGlyphs gives each
 * requested glyph three square cells and calls DrawGlyph once per cell with that state's ink, so
 * glyph k fills cells 3k to 3k+2. DrawGlyph strokes round-capped lines inside a box inset 28% from
 * every cell edge.
 */
#include "skin/skin_form_artwork.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "skin/default_palette.h"

namespace {

void DrawGlyph(QPainter& P, TwindowGlyph Glyph, QRectF Cell, QColor Ink) {
    const qreal s = Cell.width();
    // At the default 24-pixel cell the inset is 6.72, leaving a box about 10.6 pixels wide, and
    // the pen is 2.4 wide.
    const QRectF box = Cell.adjusted(s * 0.28, s * 0.28, -s * 0.28, -s * 0.28);
    QPen pen(Ink, std::max<qreal>(2.0, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    switch (Glyph) {
        case wgClose:
            P.drawLine(box.topLeft(), box.bottomRight());
            P.drawLine(box.topRight(), box.bottomLeft());
            break;
        case wgMaximize:
            P.drawRect(box);
            break;
        case wgRestore: {
            // The front window sits d lower and d narrower; the polyline traces only the back
            // window's visible top and right edges.
            const qreal d = box.width() * 0.3;
            P.drawRect(box.adjusted(0, d, -d, 0));
            P.drawPolyline(QPolygonF({box.topLeft() + QPointF(d, d), box.topLeft() + QPointF(d, 0),
                                      box.topRight(), box.bottomRight() - QPointF(0, d),
                                      box.bottomRight() - QPointF(d, d)}));
            break;
        }
        case wgMinimize:
            P.drawLine(QPointF(box.left(), box.bottom()), box.bottomRight());
            break;
    }
}

}  // namespace

QImage MakeWindowGlyphs(std::initializer_list<TwindowGlyph> Glyphs, int CellSize) {
    CellSize = std::max(8, CellSize);
    QImage strip(CellSize * 3 * int(Glyphs.size()), CellSize, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor inks[3] = {QColor(0xE0, 0xE0, 0xE0), QColor(0xFF, 0xFF, 0xFF),
                            QColor(0x80, 0x80, 0x80)};
    int cell = 0;
    for (TwindowGlyph g : Glyphs)
        for (const QColor& ink : inks)
            DrawGlyph(p, g, QRectF(cell++ * CellSize, 0, CellSize, CellSize), ink);
    return strip;
}
