#pragma once
// The built-in sample skin images, drawn at run time in the default palette
// (MakePanelImage, MakeButtonStrip, MakeGlyphStrip, MakeGreyPanelSkin,
// MakeGreyButtonSkin, AddMarkers, MakeStarsStrip, MakeCaptionIcon,
// MakeLevelStrip), following the marker, cell and state-strip
// conventions of the skin code. Deterministic: the same pixels every run.
#include <QImage>
#include <QSize>
#include <QString>

// Inserts marker lines into Design: columns X1 < X2 and rows Y1 < Y2 of the
// result (two pixels wider and higher) carry a white pixel on the top row,
// resp. the left column; everything else is Design. Pure white in Design's
// top row and left column is made 254 so that it cannot pass for a marker.
QImage AddMarkers(const QImage& Design, int X1, int X2, int Y1, int Y2);

// A nine-part panel image (Format_ARGB32, rounded, translucent corners) with
// its markers: corner cells of Corner pixels.
QImage MakePanelImage(QSize Size = QSize(80, 80), int Corner = 12);
// A button state strip of square cells: normal, pressed, disabled, border.
QImage MakeButtonStrip(int CellSize = 43);
// A glyph strip of two states (play, pause), each normal, pressed, disabled.
QImage MakeGlyphStrip(int CellSize = 16);
// A grey bitmap panel skin (opaque) with markers at a third of its size;
// a pure-blue line along its bottom edge.
QImage MakeGreyPanelSkin(int Size = 30);
// A grey bitmap button skin of three cells: face, pressed face, and the mask
// strip (white on the face, grey around it).
QImage MakeGreyButtonSkin(int CellSize = 48);

// The rating stars of captions: three cells of CellSize (full star in the
// warning colour, empty star outlined, unknown rating a dim dot) on the
// background colour, which the bottom-left pixel holds and the caption
// painter makes transparent.
QImage MakeStarsStrip(int CellSize = 16);
// A square caption icon with a transparent background: "note" (now
// playing), "coin" (credits), "queue" (the queue, in the accent colour),
// "lock"; a null image for any other name.
QImage MakeCaptionIcon(const QString& Name, int Size = 24);
// A strip of Splits cells, a volume level each: cell k shows k + 1 of
// Splits bars lit.
QImage MakeLevelStrip(int Splits = 4, int CellSize = 24);
