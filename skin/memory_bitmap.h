#pragma once
// TmemoryBitmap: a picture as a block of 32-bit pixels with straight
// (not premultiplied) alpha, held in a QImage of Format_ARGB32 (bytes blue,
// green, red, alpha in memory, row 0 at the top); drawn with per-pixel
// alpha through QPainter. Also the canvas copy helpers of the double-
// buffered controls.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include "foundation/runtime/tobject.h"

class QIODevice;
class QPainter;

class TmemoryBitmap : public TObject {
public:
    TmemoryBitmap() = default;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

    // Store the size and reallocate: the pixels become transparent black
    // (a size of 0 frees them). Negative values count as 0.
    void SetSize(int Width, int Height);
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }

    // The pixel block: Height rows of Width pixels, 4 bytes each; nullptr
    // when empty.
    uchar* Bits();
    const uchar* Bits() const;
    // Address of a row; nullptr outside the picture.
    uchar* ScanLine(int Row);
    const uchar* ScanLine(int Row) const;
    // The pixels as an image (shared, no copy); a null image when empty.
    const QImage& Image() const { return FImage; }

    // Nullptr empties the picture; another memory bitmap is copied.
    void Assign(const TmemoryBitmap* Source);
    // Any image format: opaque formats (RGB, grey, palette without
    // transparency) give alpha 255, premultiplied formats are made straight.
    void Assign(const QImage& Source);
    // The picture as an image of Format_ARGB32.
    QImage ToImage() const { return FImage; }

    // Reads a Windows bitmap ("BM"), a PNG (89 50 4E 47) or a JPEG (FF D8 FF)
    // from the stream's position. Any other start, or data that does not
    // decode, leaves the picture unchanged and gives false. A 32-bit bitmap
    // keeps its alpha, unless every alpha byte is 0: then it is opaque.
    bool LoadFromStream(QIODevice& Stream);
    bool LoadFromData(const QByteArray& Data);
    bool LoadFromFile(const QString& FileName);
    // Writes a 32-bit Windows bitmap with the alpha bytes.
    bool SaveToStream(QIODevice& Stream) const;
    QByteArray SaveToData() const;

    // Draws with per-pixel alpha into Rect, smoothly stretched when the sizes
    // differ.
    void Draw(QPainter& Canvas, const QRect& Rect) const;
    void DrawToRect(QPainter& Canvas, const QRect& Rect) const { Draw(Canvas, Rect); }

protected:
    // Allocates the block for Width x Height, zero-filled; frees it at size 0.
    virtual void ReallocBuffer();
    virtual void FreeBuffer();

private:
    int FWidth = 0;
    int FHeight = 0;
    QImage FImage;
};

// A stretched copy of SourceRect of Source into DestRect, pixels replaced
// (no blending).
void CopyCanvasRect(QPainter& Dest, const QImage& Source, const QRect& DestRect, const QRect& SourceRect);
// The same from (0, 0, Width, Height) to (0, 0, Width, Height).
void CopyDCRect(QPainter& Dest, const QImage& Source, int Width, int Height);
// Draws Graphic onto black at its own size, then copies that stretched into
// Rect: transparency is lost.
void DrawGraphicOpaque(QPainter& Canvas, const TmemoryBitmap& Graphic, const QRect& Rect);
