#pragma once
// The built-in images of the PNG skin controls, drawn at run time: the panel
// frame, the button strip, the scroll-bar skins and their glyphs. Faces are
// drawn in grey levels around 128, so that a control tints them with its
// colour (the default palette's surfaces unless a skin says otherwise); the
// pressed face is the accent colour and stays so. Every cell that is cut in
// nine parts carries its white marker pixels on its top row and left
// column. Deterministic: the same pixels every run.
#include <QImage>
#include <QSize>

#include "skin/png_scrollbar_model.h"

// A nine-part panel frame with markers, corners of Corner pixels.
QImage MakePngPanelSkin(QSize Size = QSize(64, 64), int Corner = 16);
// Four nine-part cells side by side, each Cell in size with its markers:
// up, pressed, disabled, border (a soft shadow drawn under every face).
QImage MakePngButtonSkin(QSize Cell = QSize(64, 64));

// The four parts of a scroll bar (first button, thumb, track, second
// button), each a strip of four cells (up, pressed, disabled, border); a
// vertical bar's parts are stacked with marker pixels on the left column
// between them and their cells lie side by side, a horizontal bar's parts
// lie side by side with markers on the top row and their cells are stacked.
// Thickness is the bar's width (height), ThumbLength the thumb's length.
QImage MakePngScrollbarSkin(TpsbLayout Layout, int Thickness = 48, int ThumbLength = 72);

enum TpngGlyph : uint8_t { pgUp, pgDown, pgLeft, pgRight, pgGripVertical, pgGripHorizontal };
// Three square cells side by side: normal, pressed, disabled.
QImage MakePngGlyph(TpngGlyph Glyph, int CellSize = 24);
