/*
 * Loads, holds, saves and draws 32-bit pictures with straight alpha. LoadFromStream peeks at the
 * first bytes to choose a decoder and reads at most kMaxStreamBytes. It decodes through ReadBmp or
 * Qt's reader, and Assign converts the result to Format_ARGB32, storing the width, height and
 * image together. SaveToStream writes the same uncompressed 32-bit layout that ReadBmp reads
 * itself, so a saved picture reloads with its alpha. The free functions copy or flatten images
 * onto a QPainter for double-buffered drawing.
 */
#include "skin/memory_bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <cstring>

namespace {

// Pictures larger than this in either direction are not read.
constexpr int kMaxSide = 32768;
// Streams longer than this are not read.
constexpr qint64 kMaxStreamBytes = 256 * 1024 * 1024;

// Little-endian reads at byte offset at; there is no bounds check here, so callers check Data's
// size first.
uint32_t U32(const QByteArray& d, int at) {
    return qFromLittleEndian<uint32_t>(reinterpret_cast<const uchar*>(d.constData()) + at);
}
uint16_t U16(const QByteArray& d, int at) {
    return qFromLittleEndian<uint16_t>(reinterpret_cast<const uchar*>(d.constData()) + at);
}

// The first pass stops at the first nonzero alpha. Only when every alpha is 0 does the second pass
// set alpha to 255, so a bitmap written without alpha shows opaque instead of invisible. Images in
// any other format are left alone.
void MakeOpaqueWhenAlphaIsZero(QImage& Image) {
    if (Image.format() != QImage::Format_ARGB32) return;
    for (int y = 0; y < Image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            if (qAlpha(line[x]) != 0) return;
    }
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x) line[x] |= 0xFF000000u;
    }
}

// A Windows bitmap. Uncompressed 32-bit rows are read here, with their alpha
// bytes (Qt's reader drops them); every other kind through Qt's reader.
bool ReadBmp(const QByteArray& Data, QImage& Out) {
    // The 14-byte file header is followed by an info header of at least 40 bytes. The pixel data
    // offset sits at byte 10, and width, height, bit count and compression sit at fixed offsets
    // inside the info header.
    constexpr int kFileHeader = 14;
    if (Data.size() < kFileHeader + 40) return false;
    const uint32_t offset = U32(Data, 10);
    const uint32_t infoSize = U32(Data, kFileHeader);
    const int32_t width = int32_t(U32(Data, kFileHeader + 4));
    const int32_t height = int32_t(U32(Data, kFileHeader + 8));
    const uint16_t bits = U16(Data, kFileHeader + 14);
    const uint32_t compression = U32(Data, kFileHeader + 16);
    // A negative width is refused. A negative height means the rows run top-down, so height may go
    // as low as -kMaxSide.
    if (infoSize < 40 || width < 0 || width > kMaxSide || height < -kMaxSide || height > kMaxSide) return false;
    QImage image;
    if (bits == 32 && compression == 0) {
        const int rows = height < 0 ? -height : height;
        // The bytes the rows need, with no row padding because 32-bit rows are already a multiple
        // of 4. For example, offset 54, width 10 and height -3 need 54 + 120 = 174 bytes. The
        // offset must also lie past both headers.
        const qint64 need = qint64(offset) + qint64(width) * 4 * rows;
        if (qint64(offset) < kFileHeader + qint64(infoSize) || need > Data.size()) return false;
        // A picture with no pixels is accepted as a null image, which Assign then turns into an
        // empty bitmap.
        if (width == 0 || rows == 0) {
            Out = QImage();
            return true;
        }
        image = QImage(width, rows, QImage::Format_ARGB32);
        if (image.isNull()) return false;
        // File row r goes to y = r when the file is top-down, and to rows - 1 - r otherwise. With
        // 3 bottom-up rows, file row 0 lands at y = 2. The bytes are copied unchanged, since the
        // file's byte order matches the image's memory layout.
        for (int r = 0; r < rows; ++r) {
            const int y = height < 0 ? r : rows - 1 - r;  // positive height: bottom-up
            std::memcpy(image.scanLine(y), Data.constData() + offset + qint64(r) * width * 4, size_t(width) * 4);
        }
    } else {
        // Other bit depths and compressed bitmaps go through Qt's BMP reader. The result is
        // converted so that the alpha check and Assign see one format.
        QBuffer buffer;
        buffer.setData(Data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        if (!reader.read(&image)) return false;
        image = image.convertToFormat(QImage::Format_ARGB32);
    }
    // Only 32-bit sources are checked for an all-zero alpha channel.
    if (bits == 32) MakeOpaqueWhenAlphaIsZero(image);
    Out = image;
    return true;
}

// The rest of the stream, false when it is longer than kMaxStreamBytes.
bool ReadBounded(QIODevice& Stream, QByteArray& Data) {
    // A seekable device reports its remaining length up front, so oversized input is refused
    // before anything is read. A sequential device is read in 64 KiB chunks until a read comes
    // back empty, stopping once the total passes the limit.
    if (!Stream.isSequential()) {
        const qint64 left = Stream.size() - Stream.pos();
        if (left > kMaxStreamBytes) return false;
        Data = Stream.read(left);
        return true;
    }
    Data.clear();
    while (true) {
        const QByteArray chunk = Stream.read(1 << 16);
        if (chunk.isEmpty()) return true;
        Data += chunk;
        if (Data.size() > kMaxStreamBytes) return false;
    }
}

// Decodes with Qt's reader for the named format; Out is written only on success.
bool ReadWithQt(const QByteArray& Data, const char* Format, QImage& Out) {
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    QImage image;
    if (!reader.read(&image)) return false;
    Out = image;
    return true;
}

}  // namespace

void TmemoryBitmap::SetSize(int Width, int Height) {
    FWidth = Width < 0 ? 0 : Width;
    FHeight = Height < 0 ? 0 : Height;
    ReallocBuffer();
}

// An empty size releases the image; otherwise a fresh image is zero-filled. If Qt cannot allocate
// it, both sizes drop to 0, so Empty() agrees with the null image.
void TmemoryBitmap::ReallocBuffer() {
    if (Empty()) {
        FreeBuffer();
        return;
    }
    FImage = QImage(FWidth, FHeight, QImage::Format_ARGB32);
    if (FImage.isNull()) {  // too large to allocate
        FWidth = FHeight = 0;
        return;
    }
    FImage.fill(0);
}

void TmemoryBitmap::FreeBuffer() {
    FImage = QImage();
}

uchar* TmemoryBitmap::Bits() {
    return FImage.isNull() ? nullptr : FImage.bits();
}
const uchar* TmemoryBitmap::Bits() const {
    return FImage.isNull() ? nullptr : FImage.constBits();
}
// A row outside 0..height-1 gives nullptr. On an empty bitmap the height is 0, so every row does.
uchar* TmemoryBitmap::ScanLine(int Row) {
    return Row < 0 || Row >= FImage.height() ? nullptr : FImage.scanLine(Row);
}
const uchar* TmemoryBitmap::ScanLine(int Row) const {
    return Row < 0 || Row >= FImage.height() ? nullptr : FImage.constScanLine(Row);
}

// Assigning the QImage shares its pixel data until one side writes to it.
void TmemoryBitmap::Assign(const TmemoryBitmap* Source) {
    if (Source == this) return;
    if (!Source) {
        SetSize(0, 0);
        return;
    }
    FWidth = Source->FWidth;
    FHeight = Source->FHeight;
    FImage = Source->FImage;
}

void TmemoryBitmap::Assign(const QImage& Source) {
    if (Source.isNull()) {
        SetSize(0, 0);
        return;
    }
    // Conversion covers every source format. A failed conversion empties the bitmap rather than
    // keeping the old pixels.
    QImage image = Source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        SetSize(0, 0);
        return;
    }
    FWidth = image.width();
    FHeight = image.height();
    FImage = std::move(image);
}

bool TmemoryBitmap::LoadFromStream(QIODevice& Stream) {
    // peek does not move the stream position, so the chosen reader gets the data from its first
    // byte, and an unrecognised start returns false without consuming anything.
    const QByteArray head = Stream.peek(4);
    const bool bmp = head.startsWith("BM");
    const bool png = head == QByteArray::fromHex("89504E47");
    const bool jpeg = head.startsWith(QByteArray::fromHex("FFD8FF"));
    if (!bmp && !png && !jpeg) return false;
    QByteArray data;
    if (!ReadBounded(Stream, data)) return false;
    QImage image;
    // The image is assigned only after decoding succeeds, so a failed decode keeps the current
    // picture.
    if (bmp ? !ReadBmp(data, image) : !ReadWithQt(data, png ? "png" : "jpeg", image)) return false;
    Assign(image);
    return true;
}

// Wraps Data in a read-only buffer, so the same format detection and size limit apply as for any
// stream.
bool TmemoryBitmap::LoadFromData(const QByteArray& Data) {
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

bool TmemoryBitmap::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return LoadFromStream(file);
}

// Writes a 54-byte header followed by the rows at 4 bytes per pixel with no padding. An empty
// bitmap gets a header with zero sizes and no pixels. For example, a 2 x 3 bitmap gives an image
// size of 24 and a file size of 78.
bool TmemoryBitmap::SaveToStream(QIODevice& Stream) const {
    const int w = Empty() ? 0 : FWidth, h = Empty() ? 0 : FHeight;
    const uint32_t imageSize = uint32_t(w) * uint32_t(h) * 4;
    QByteArray out(54, '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<uint32_t>(v, reinterpret_cast<uchar*>(out.data()) + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<uint16_t>(v, reinterpret_cast<uchar*>(out.data()) + at); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + imageSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));  // positive: rows bottom-up
    put16(26, 1);
    put16(28, 32);
    put32(30, 0);  // uncompressed
    put32(34, imageSize);
    put32(38, 3780);  // 96 DPI
    put32(42, 3780);
    out.reserve(54 + qsizetype(imageSize));
    // Rows go out last-first, to match the positive height in the header.
    for (int y = h - 1; y >= 0; --y) out.append(reinterpret_cast<const char*>(FImage.constScanLine(y)), qsizetype(w) * 4);
    // True only when the device accepted every byte.
    return Stream.write(out) == out.size();
}

QByteArray TmemoryBitmap::SaveToData() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}

// Smoothing is on only when the picture is stretched. save/restore gives the caller back its own
// render hints.
void TmemoryBitmap::Draw(QPainter& Canvas, const QRect& Rect) const {
    if (Empty() || FImage.isNull() || Rect.width() <= 0 || Rect.height() <= 0) return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, Rect.size() != FImage.size());
    Canvas.drawImage(Rect, FImage);
    Canvas.restore();
}

void CopyCanvasRect(QPainter& Dest, const QImage& Source, const QRect& DestRect, const QRect& SourceRect) {
    if (Source.isNull() || DestRect.width() <= 0 || DestRect.height() <= 0) return;
    Dest.save();
    // save/restore limits the composition mode change to this one copy.
    Dest.setCompositionMode(QPainter::CompositionMode_Source);
    Dest.drawImage(DestRect, Source, SourceRect);
    Dest.restore();
}

void CopyDCRect(QPainter& Dest, const QImage& Source, int Width, int Height) {
    CopyCanvasRect(Dest, Source, QRect(0, 0, Width, Height), QRect(0, 0, Width, Height));
}

void DrawGraphicOpaque(QPainter& Canvas, const TmemoryBitmap& Graphic, const QRect& Rect) {
    if (Graphic.Empty()) return;
    // The picture is drawn at its own size first, so only the final copy stretches; a failed
    // allocation draws nothing.
    QImage opaque(Graphic.Width(), Graphic.Height(), QImage::Format_RGB32);
    if (opaque.isNull()) return;
    opaque.fill(Qt::black);
    {
        QPainter p(&opaque);
        Graphic.Draw(p, opaque.rect());
    }
    CopyCanvasRect(Canvas, opaque, Rect, opaque.rect());
}
