#pragma once
// The geometry and pixel rules of the older bitmap-skinned controls, without
// widgets: window shapes from a key colour and the sizing edges of skinned
// forms, the state cells and mask tests of skinned buttons, stretched button
// cells, the four sub-buttons of a multi-state button, IniCaption text and
// the bounded loading of skin bitmaps.
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <Qt>
#include <array>

#include "platform/drawing/graphics_types.h"

// ---- skin bitmaps from files ------------------------------------------------

// Larger files or pictures are refused.
constexpr qint64 kMaxSkinBitmapFileSize = 32 * 1024 * 1024;
constexpr int kMaxSkinBitmapSide = 8192;

// The picture of a skin file (BMP, PNG, JPEG...); a null image when the file
// is missing, too large or does not decode.
QImage LoadSkinBitmapFile(const QString& FileName);

// ---- skinned forms ----------------------------------------------------------

// The pixels of Bitmap whose colour is not TransparentColor, as a region of
// row runs; empty for an empty bitmap.
QRegion SkinFormRegion(const QImage& Bitmap, TColor TransparentColor);
// Bitmap with every TransparentColor pixel fully transparent (Format_ARGB32).
QImage SkinFormImage(const QImage& Bitmap, TColor TransparentColor);

// The sizing zone of a borderless skinned form under the cursor.
enum TskinFormHit { sfhNone, sfhLeft, sfhRight, sfhTop, sfhTopLeft, sfhTopRight, sfhBottom, sfhBottomLeft,
                    sfhBottomRight };

constexpr int kSkinFormEdge = 10;

// The zone of (DX, DY), relative to the form's top-left corner, on a form of
// Size: Edge pixels along each side (corners first, then left and right).
TskinFormHit SkinFormHitTest(int DX, int DY, QSize Size, int Edge = kSkinFormEdge);
// The cursor of a zone (Qt::ArrowCursor for none).
Qt::CursorShape SkinFormHitCursor(TskinFormHit Hit);
// The window edges a zone resizes (none for sfhNone).
Qt::Edges SkinFormHitEdges(TskinFormHit Hit);

// ---- skinned buttons --------------------------------------------------------

// A plain button has 3 cells (normal, pressed, mask), a check button 5
// (normal, pressed, checked, checked and pressed, mask).
constexpr int SkinButtonCellCount(bool IsCheckButton) {
    return IsCheckButton ? 5 : 3;
}

// The cell a skinned button shows: a checked check button 3 when pressed,
// else 2; any other button 1 when pressed or down, else 0.
int SkinButtonCell(bool IsCheckButton, bool Checked, bool Pressed, bool Down);
// The cell of the panel-skin mode: 2 when checked, plus 1 when pressed.
int SkinPanelButtonCell(bool Checked, bool Pressed);

// The caption colour: CheckedFontColor on a checked check button, else the
// font colour; HighlightFontColor whenever the button has the focus.
TColor SkinButtonCaptionColor(bool IsCheckButton, bool Checked, bool Focused, TColor FontColor,
                              TColor CheckedFontColor, TColor HighlightFontColor);

// Whether the point of a control of ControlSize lies on the button's face:
// the pixel of Work's last (mask) cell at the point, scaled from the control
// into the cell, is white. True for an empty Work; false outside the control.
bool SkinButtonMaskHit(const QImage& Work, int Cells, QSize ControlSize, QPoint Point);

// The work bitmap of a stretch button: Cells cells of Size side by side, each
// tiled from the source cell's 3 x 3 grid of SkinWidth / 3 by height / 3
// tiles (corners at their own size, edges and middle repeated). Cells too
// small to cut into tiles (under 3 pixels either way) or an empty skin give a
// null image.
QImage StretchSkinCells(const QImage& Skin, int Cells, QSize Size);

// IniCaption: the caption with each CR LF written as "<br>", and back.
QString CaptionToIni(const QString& Caption);
QString IniToCaption(const QString& Text);

// ---- multi-state buttons ----------------------------------------------------

constexpr int kMultiButtonCells = 4;  // normal, pressed, on, mask
constexpr int kMultiButtonCount = 4;
// The mask colours of sub-buttons 0 to 3: fuchsia, blue, lime, red.
constexpr std::array<TColor, 4> kMultiButtonMaskColors = {clFuchsia, clBlue, clLime, clRed};

// The sub-button whose mask colour the skin shows at the point (mapped into
// the mask cell); -1 for any other colour or outside the cell.
int MultiButtonHit(const QImage& Skin, QPoint Point);

// The tinted work bitmap cut into one image per sub-button: the pixels whose
// mask pixel (same place in its cell) is not the sub-button's colour are
// transparent, in all four cells. Format_ARGB32.
std::array<QImage, 4> MultiButtonImages(const QImage& Work, const QImage& Skin);

// The face of a multi-state button: cell 0 of Work, the pressed sub-button's
// pixels of cell 1, then cell 2 of every other sub-button in State (bit k =
// sub-button k). A null image when Work is under 4 pixels wide.
QImage RenderMultiButtons(const QImage& Work, const std::array<QImage, 4>& Buttons, int PressedButton,
                          unsigned State);
