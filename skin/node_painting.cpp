/*
 * Paints the parts of a tree row onto a TCanvas: gradient row backgrounds through the gradient
 * painter, a triangular expand arrow built as a polygon, and the row text laid out by DrawHTML.
 * TreeNodeTextRect and TreeNodeArrowCenter give the geometry that PaintTreeNode draws with, so a
 * caller can hit-test the same places. Each painter returns without drawing when the canvas has no
 * painter, and brackets its QPainter changes with save and restore so pen, brush and hints do not
 * reach later drawing.
 */
#include "skin/node_painting.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "platform/drawing/canvas.h"
#include "skin/gfx.h"
#include "skin/gradient_painter.h"
#include "skin/html_layout.h"
#include "skin/media_display_options.h"
#include "skin/new_audio_tag_globals.h"

namespace {

// ARGB arrow colours; the dim one is the same grey at a lower alpha and marks a collapsed,
// unselected node.
constexpr uint32_t kArrowGrey = 0xFFE0E0E0u;
constexpr uint32_t kArrowGreyDim = 0xA0E0E0E0u;

// A flat layout gets no arrow, and that zero also drops the arrow width from the text indent.
int ArrowSize(const TnewMediaDisplayOptions& Options) {
    return Options.Flat ? 0 : kNodeArrowSize;
}

// The save/restore pair keeps whatever TjaxoGDI changes on the painter from reaching later
// drawing.
void Fill(TCanvas& Canvas, const QRect& Rect, const TgradientRectParameters& Params) {
    if (!Canvas.Painter()) return;
    QPainter& p = *Canvas.Painter();
    p.save();
    TjaxoGDI(p).DrawGradientRect(Rect.x(), Rect.y(), Rect.width(), Rect.height(), Params);
    p.restore();
}

}  // namespace

void PaintSelectedBackground(const QRect& Rect, TCanvas& Canvas,
                             const TnewMediaDisplayOptions& Options) {
    TgradientRectParameters params;
    params.SetSimpleColor(Options.SelectionColor);
    params.SetCornerRadius(Options.CornerRadius);
    params.SetAlpha(Options.SelectionAlpha);
    Fill(Canvas, Rect, params);
}

void PaintShadedBackground(TColor Color, const QRect& Rect, TCanvas& Canvas, bool Pressed,
                           const TnewMediaDisplayOptions& Options) {
    const uint32_t base = ColorToARGB(Color, 255);
    // Unpressed, the ends differ (10 darker and 10 lighter) so the row looks raised; pressed, both
    // ends are the same darker colour and the gradient flattens into a sunken fill.
    const uint32_t from = Pressed ? DarkenARGB(base, 50) : DarkenARGB(base, 10);
    const uint32_t to = Pressed ? DarkenARGB(base, 50) : LightenARGB(base, 10);
    TgradientRectParameters params;
    params.SetSingleColor(false);
    params.SetColor(base);
    params.SetFromColor(from);
    params.SetToColor(to);
    params.SetFadeFromVal(Pressed ? 0 : 10);
    params.SetFadeToVal(Pressed ? 0 : 10);
    params.SetAngle(-90.0);
    params.SetOutlineWidth(0);
    params.SetCornerRadius(Options.CornerRadius);
    params.SetAlpha(Options.ShadeAlpha);
    Fill(Canvas, Rect, params);
}

QPolygonF ArrowPolygon(QPointF Center, double Size, double Angle) {
    // Size 12 gives (3.6, 0), (-3.6, 6) and (-3.6, -6): the tip right of Center and the base left
    // of it.
    QPolygonF shape{QPointF(0.3 * Size, 0), QPointF(-0.3 * Size, Size / 2),
                    QPointF(-0.3 * Size, -Size / 2)};
    if (Angle != 0) {
        const double a = Angle * std::numbers::pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        // With Qt's y axis pointing down, a positive angle turns clockwise on screen, so 45 makes
        // the tip point down-right.
        for (QPointF& pt : shape) pt = QPointF(pt.x() * c - pt.y() * s, pt.x() * s + pt.y() * c);
    }
    shape.translate(Center);
    return shape;
}

void PaintArrow(const QRect& Rect, TCanvas& Canvas, int Size, uint32_t Color, double Angle) {
    if (Size <= 0 || !Canvas.Painter()) return;
    const double s = Size;
    // Reduces to the middle of Rect: a 40-wide rect at left 0 with size 12 gives 14 + 6 = 20.
    const QPointF center(Rect.left() + (Rect.width() - s) / 2 + s / 2,
                         Rect.top() + (Rect.height() - s) / 2 + s / 2);
    QPainter& p = *Canvas.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(Color));
    p.drawPolygon(ArrowPolygon(center, s, Angle));
    p.restore();
}

QRect TreeNodeTextRect(const TpaintedNode& Node, const QRect& Rect,
                       const TnewMediaDisplayOptions& Options) {
    QRect text = Rect;
    if (!Options.NoIndent)
        text.setLeft(Rect.left() + ArrowSize(Options) + Node.Level * kNodeLevelIndent + 4);
    return text;
}

QPointF TreeNodeArrowCenter(const TpaintedNode& Node, const QRect& Rect,
                            const TnewMediaDisplayOptions& Options) {
    const double a = ArrowSize(Options);
    return QPointF(Rect.left() + Node.Level * kNodeLevelIndent + Options.TextOffset + a / 2,
                   Rect.top() + (Rect.height() - a) / 2 + a / 2);
}

void PaintTreeNode(const TpaintedNode* Node, const QRect& Rect, TCanvas& Canvas,
                   const TnewMediaDisplayOptions& Options) {
    if (!Node) return;
    const int a = ArrowSize(Options);
    const QRect textRect = TreeNodeTextRect(*Node, Rect, Options);
    const QString text =
        Options.TextPrefix.isEmpty() ? Node->Text : Options.TextPrefix + Node->Text;

    if (Node->HasChildren && a != 0 && Canvas.Painter()) {
        const uint32_t color = Node->Expanded || Node->Selected ? kArrowGrey : kArrowGreyDim;
        QPainter& p = *Canvas.Painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(color));
        p.drawPolygon(ArrowPolygon(TreeNodeArrowCenter(*Node, Rect, Options), a,
                                   Node->Expanded ? 45.0 : 0.0));
        p.restore();
    }

    // The globals may be absent; DrawHTML then gets no picture container.
    TaudioTagGlobals* globals = GetAudioTagGlobals();
    if (Canvas.Painter()) {
        QPainter& p = *Canvas.Painter();
        p.save();
        p.setBrush(Qt::NoBrush);
        // Every font of a selected node, the starting font included.
        const TFontData font = Canvas.Font();
        // The canvas font is changed in place for the selected colour, which is why it was copied
        // first and is restored by SetFont after drawing.
        if (Node->Selected) Canvas.Font().Color = Options.SelectedTextColor;
        DrawHTML(text, Canvas, textRect, dahLeft, Options.CenterVertically ? davMiddle : davTop,
                 Options.SelectedTextColor, Node->Selected, Options.FontList,
                 globals ? globals->PictureContainer() : nullptr, nullptr);
        Canvas.SetFont(font);
        p.restore();
    }
}
