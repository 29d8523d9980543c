#pragma once
// The painters of touch-tree rows: the rounded selection background, the
// shaded (gradient) row background, the triangular expand arrow and a whole
// tree node (indent, arrow, prefixed HTML-like text). Colours, radius,
// alphas and flags come from the media display options.
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <cstdint>

#include "platform/drawing/graphics_types.h"

class TCanvas;
class TnewMediaDisplayOptions;

// What the node painter needs of a tree node.
struct TpaintedNode {
    QString Text;
    int Level = 0;
    bool HasChildren = false;
    bool Expanded = false;
    bool Selected = false;
};

// Indent of one tree level, and the size of the expand arrow.
constexpr int kNodeLevelIndent = 16;
constexpr int kNodeArrowSize = 12;

// The selection colour at the selection alpha, rounded by the corner radius.
void PaintSelectedBackground(const QRect& Rect, TCanvas& Canvas,
                             const TnewMediaDisplayOptions& Options);
// A vertical gradient of Color (system colours resolved) at the shade
// alpha: darkened by 10 % at one end and lightened by 10 % at the other, or
// darkened by 50 % at both ends (a flat fill) when Pressed.
void PaintShadedBackground(TColor Color, const QRect& Rect, TCanvas& Canvas, bool Pressed,
                           const TnewMediaDisplayOptions& Options);

// The right-pointing triangle (0.3 s, 0), (-0.3 s, s/2), (-0.3 s, -s/2)
// rotated by Angle degrees and moved to Center.
QPolygonF ArrowPolygon(QPointF Center, double Size, double Angle);
// The triangle of size Size centred in Rect, filled anti-aliased with the
// ARGB colour; nothing for a size of 0 or less.
void PaintArrow(const QRect& Rect, TCanvas& Canvas, int Size, uint32_t Color, double Angle);

// A tree row: the arrow of a node with children (unless the options are
// flat), then the text (options' prefix + node text) indented by level,
// drawn by the HTML layout engine with the options' fonts and the
// application's pictures; a selected node's text in the selected-text
// colour. Nothing for a null node.
void PaintTreeNode(const TpaintedNode* Node, const QRect& Rect, TCanvas& Canvas,
                   const TnewMediaDisplayOptions& Options);
// Where PaintTreeNode puts the node's text.
QRect TreeNodeTextRect(const TpaintedNode& Node, const QRect& Rect,
                       const TnewMediaDisplayOptions& Options);
// The centre of the node's arrow.
QPointF TreeNodeArrowCenter(const TpaintedNode& Node, const QRect& Rect,
                            const TnewMediaDisplayOptions& Options);
