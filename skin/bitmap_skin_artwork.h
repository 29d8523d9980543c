#pragma once
// The built-in images of the bitmap-skinned controls, drawn at run time in
// grey (and pure blue) so that the skin colours recolour them: the splitter,
// check button, panel-skin button, multi-state button and scroll-bar skins,
// and the shaped window picture of TmySkinForm. The panel and plain button
// skin is MakeGreyPanelSkin (default_artwork.h).
// Deterministic: the same pixels every run.
#include <QImage>
#include <QSize>

#include "skin/skin_scroll_bar_model.h"

// A vertical three-slice splitter skin (markers down column 0 only): a cap at
// each end and a grip that repeats along the bar.
QImage MakeGreySplitterSkin(int Width = 12, int Height = 30);
// A plain button skin of three cells (normal, pressed, mask) whose faces
// tile without seams when stretched.
QImage MakeGreyPlainButtonSkin(int CellSize = 48);
// A check button skin of five cells: normal, pressed, checked (a pure-blue
// indicator), checked and pressed, and the mask.
QImage MakeGreyCheckButtonSkin(int CellSize = 48);
// A button skin for the panel-skin mode: Cells cells, each cut into nine
// parts by the same markers; the last cell is the mask (white face).
QImage MakeGreyPanelButtonSkin(int Cells = 5, int CellSize = 32);
// A multi-state button skin: four cells (normal, pressed, on, mask) of a
// round pad split into four sub-buttons; the mask cell paints them fuchsia,
// blue, lime and red on black.
QImage MakeGreyMultiButtonSkin(int CellSize = 96);
// A scroll-bar skin of three cells (normal, pressed, mask): up button, down
// button, thumb and track of Breadth across, separated by white markers.
// A vertical bar has the cells side by side, a horizontal bar stacked.
QImage MakeGreyScrollBarSkin(TmySkinScrollBarKind Kind, int Breadth = 48);
// The picture of a shaped window: a rounded face with the key colour lime
// (clLime) outside its corners.
QImage MakeSkinFormBitmap(QSize Size = QSize(300, 175));
