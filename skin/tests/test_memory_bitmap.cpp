/*
 * Tests TmemoryBitmap, a 32-bit straight-alpha bitmap whose bytes run blue, green, red, alpha. The
 * tests cover sizing and direct pixel access, assignment from QImage and from another bitmap,
 * loading encoded PNG, JPEG and Windows BMP data, saving, and drawing through a QPainter. Three
 * helpers build the inputs. Encode runs Qt's image writer into memory, and Bmp32 assembles a
 * 32-bit BMP byte by byte. PngColorType reads the PNG header, so each PNG case can first prove
 * which colour type it really feeds in.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include "skin/memory_bitmap.h"

namespace {

// A write failure marks the test as failed but still returns whatever reached the buffer, which
// may be empty.
QByteArray Encode(const QImage& img, const char* format) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    EXPECT_TRUE(w.write(img)) << format;
    return buf.data();
}

// A 32-bit uncompressed Windows bitmap, rows bottom-up, pixels as given
// (blue, green, red, alpha) top row first.
QByteArray Bmp32(int w, int h, const std::vector<uint32_t>& argb) {
    // 14-byte file header plus 40-byte info header, zero-filled so the compression field at offset
    // 30 stays 0 (uncompressed) and every unset field is zero.
    QByteArray d(54, '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<uint32_t>(v, reinterpret_cast<uchar*>(d.data()) + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<uint16_t>(v, reinterpret_cast<uchar*>(d.data()) + at); };
    d[0] = 'B';
    d[1] = 'M';
    // Total file size, e.g. 2 x 1 pixels gives 54 + 8 = 62.
    put32(2, 54 + w * h * 4);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    // A positive height marks the rows as stored bottom-up.
    put32(22, h);
    put16(26, 1);
    put16(28, 32);
    // The last row is appended first because the file stores rows bottom-up while argb is indexed
    // top row first.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            uchar px[4];
            // A little-endian 0xAARRGGBB lays its bytes out as blue, green, red, alpha, the BMP
            // pixel order.
            qToLittleEndian<uint32_t>(argb[size_t(y * w + x)], px);
            d.append(reinterpret_cast<const char*>(px), 4);
        }
    return d;
}

// The PNG colour type of encoded data (IHDR byte 25).
int PngColorType(const QByteArray& png) {
    // Eight signature bytes, then IHDR length, type, width and height (4 bytes each), then bit
    // depth at 24 and colour type at 25; data too short for that gives -1.
    return png.size() > 25 ? uchar(png[25]) : -1;
}

}  // namespace

TEST(MemoryBitmap, SizeAndPixelBlock) {
    TmemoryBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);
    b.SetSize(3, 2);
    EXPECT_FALSE(b.Empty());
    ASSERT_NE(b.Bits(), nullptr);
    // A freshly sized block is zero-filled.
    for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(b.Bits()[i], 0);  // transparent black
    // Bytes blue, green, red, alpha; row 1 starts Width * 4 bytes in.
    uchar* row1 = b.ScanLine(1);
    // Rows are packed with no padding: stride 3 * 4 = 12 bytes.
    EXPECT_EQ(row1, b.Bits() + 3 * 4);
    row1[0] = 10, row1[1] = 20, row1[2] = 30, row1[3] = 40;
    // The bytes 10, 20, 30, 40 written through ScanLine read back through Image() as red 30, green
    // 20, blue 10, alpha 40.
    EXPECT_EQ(b.Image().pixel(0, 1), qRgba(30, 20, 10, 40));
    // Row index 2 equals the height, so it is out of range and gives null.
    EXPECT_EQ(b.ScanLine(2), nullptr);
    b.SetWidth(5);
    EXPECT_EQ(b.Width(), 5);
    // Changing the width discards and clears the old pixels rather than keeping them.
    EXPECT_EQ(b.Image().pixel(0, 1), 0u);  // reallocated
    b.SetSize(0, 0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);
    // A zero height alone makes the bitmap empty, yet the width is still remembered.
    b.SetSize(4, 0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 4);
}

TEST(MemoryBitmap, AssignConvertsEveryFormatToStraightAlpha) {
    TmemoryBitmap b;
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 0, qRgb(250, 128, 0));
    // An opaque source comes back as Format_ARGB32 with alpha 255.
    b.Assign(rgb);
    EXPECT_EQ(b.Image().format(), QImage::Format_ARGB32);
    EXPECT_EQ(b.Image().pixel(0, 0), qRgba(1, 2, 3, 255));
    EXPECT_EQ(b.Image().pixel(1, 0), qRgba(250, 128, 0, 255));

    QImage pre(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The premultiplied source is unpremultiplied on assignment, so red returns to about 200
    // within one step of rounding.
    pre.setPixel(0, 0, qPremultiply(qRgba(200, 100, 50, 128)));
    b.Assign(pre);
    EXPECT_NEAR(qRed(b.Image().pixel(0, 0)), 200, 1);
    EXPECT_EQ(qAlpha(b.Image().pixel(0, 0)), 128);

    TmemoryBitmap copy;
    copy.Assign(&b);
    EXPECT_EQ(copy.Width(), 1);
    EXPECT_EQ(copy.Image().pixel(0, 0), b.Image().pixel(0, 0));
    // A null bitmap pointer and a null QImage both clear the target.
    copy.Assign(static_cast<const TmemoryBitmap*>(nullptr));
    EXPECT_TRUE(copy.Empty());
    copy.Assign(QImage());
    EXPECT_TRUE(copy.Empty());
}

TEST(MemoryBitmap, LoadsEveryPngColourTypeOpaqueUnlessItHasAlpha) {
    QImage grey(4, 3, QImage::Format_Grayscale8);
    grey.fill(90);
    QImage palette(4, 3, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(1);
    QImage rgb(4, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(1, 2, 3));
    QImage rgba(4, 3, QImage::Format_ARGB32);
    rgba.fill(qRgba(10, 20, 30, 40));
    const struct {
        QImage Image;
        int ColorType;
        QRgb Pixel;
    } cases[] = {
        {grey, 0, qRgba(90, 90, 90, 255)},
        {palette, 3, qRgba(0, 0, 255, 255)},
        {rgb, 2, qRgba(1, 2, 3, 255)},
        {rgba, 6, qRgba(10, 20, 30, 40)},
    };
    for (const auto& c : cases) {
        const QByteArray png = Encode(c.Image, "png");
        // Asserted first so that each case really exercises its PNG colour type (0 grey, 3
        // palette, 2 truecolour, 6 truecolour with alpha) and not whatever Qt chose to write.
        ASSERT_EQ(PngColorType(png), c.ColorType);
        TmemoryBitmap b;
        ASSERT_TRUE(b.LoadFromData(png)) << c.ColorType;
        EXPECT_EQ(b.Width(), 4);
        EXPECT_EQ(b.Height(), 3);
        // The bottom-right pixel is checked; for the palette image, index 1 maps to blue.
        EXPECT_EQ(b.Image().pixel(3, 2), c.Pixel) << c.ColorType;
    }
}

TEST(MemoryBitmap, RecognisesTheStreamByItsFirstBytes) {
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(qRgb(0, 200, 0));
    // A JPEG whose first segment is not JFIF (FF D8 FF DB) still loads.
    const QByteArray jfif = Encode(img, "jpeg");
    ASSERT_TRUE(jfif.startsWith(QByteArray::fromHex("FFD8FFE0")));
    // The APP0 length at bytes 4 and 5 is big-endian and counts itself but not the marker, so 4 +
    // length is the next marker's offset; a length of 16 would give 20.
    const int app0 = 4 + ((uchar(jfif[4]) << 8) | uchar(jfif[5]));
    // The start-of-image marker is joined straight to whatever follows APP0, so the stream begins
    // FF D8 FF DB.
    const QByteArray bare = QByteArray::fromHex("FFD8") + jfif.mid(app0);
    ASSERT_EQ(uchar(bare[3]), 0xDB);
    TmemoryBitmap b;
    ASSERT_TRUE(b.LoadFromData(bare));
    EXPECT_EQ(b.Width(), 2);
    // JPEG is lossy, hence the tolerance of 4.
    EXPECT_NEAR(qGreen(b.Image().pixel(1, 1)), 200, 4);
    EXPECT_EQ(qAlpha(b.Image().pixel(1, 1)), 255);

    // A GIF, damaged data and an empty stream change nothing.
    const QImage before = b.Image();
    // The GIF literal needs its explicit length of 14 because it holds zero bytes; the other
    // inputs are a PNG signature cut short, a bare BMP tag and nothing at all.
    for (const QByteArray& data : {QByteArray("GIF89a\x02\x00\x02\x00\x00\x00\x00;", 14),
                                   QByteArray::fromHex("89504E470D0A1A0A0000"), QByteArray("BM"), QByteArray()}) {
        EXPECT_FALSE(b.LoadFromData(data)) << data.left(4).toHex().toStdString();
        // A failed load leaves the previously loaded image exactly as it was.
        EXPECT_EQ(b.Image(), before);
    }
}

TEST(MemoryBitmap, ThirtyTwoBitBitmaps) {
    // Alpha all 0: opaque.
    TmemoryBitmap b;
    // Every alpha byte here is 0, which the loader takes as a file without alpha, so both pixels
    // load opaque.
    ASSERT_TRUE(b.LoadFromData(Bmp32(2, 1, {0x00102030u, 0x00405060u})));
    EXPECT_EQ(b.Image().pixel(0, 0), qRgba(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(b.Image().pixel(1, 0), qRgba(0x40, 0x50, 0x60, 255));
    // Real alpha is kept, rows come out top-down.
    ASSERT_TRUE(b.LoadFromData(Bmp32(1, 2, {0x80FF0000u, 0x00000000u})));
    EXPECT_EQ(b.Image().pixel(0, 0), qRgba(255, 0, 0, 128));
    EXPECT_EQ(b.Image().pixel(0, 1), qRgba(0, 0, 0, 0));
    // Saving writes 32 bits with alpha that reads back the same.
    TmemoryBitmap round;
    const QByteArray saved = b.SaveToData();
    // 54 header bytes plus two pixels of 4 bytes.
    EXPECT_EQ(saved.size(), 54 + 2 * 4);
    ASSERT_TRUE(round.LoadFromData(saved));
    EXPECT_EQ(round.Image(), b.Image());
    // Cut short: refused.
    EXPECT_FALSE(round.LoadFromData(saved.left(58)));
    // A 24-bit bitmap gives alpha 255 and keeps the colours.
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(qRgb(7, 8, 9));
    ASSERT_TRUE(b.LoadFromData(Encode(rgb, "bmp")));
    EXPECT_EQ(b.Image().pixel(1, 1), qRgba(7, 8, 9, 255));
}

TEST(MemoryBitmap, DrawsWithExactPremultiplication) {
    TmemoryBitmap b;
    b.SetSize(2, 1);
    // Pixel 0 is opaque white; pixel 1 is white at alpha 128.
    b.ScanLine(0)[0] = 255, b.ScanLine(0)[1] = 255, b.ScanLine(0)[2] = 255, b.ScanLine(0)[3] = 255;
    b.ScanLine(0)[4] = 255, b.ScanLine(0)[5] = 255, b.ScanLine(0)[6] = 255, b.ScanLine(0)[7] = 128;
    QImage target(2, 1, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        b.Draw(p, QRect(0, 0, 2, 1));
    }
    // Full-alpha white over black must come out exactly 255, which an approximate premultiply
    // would miss by one.
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));  // not 254
    // Half-alpha white over black gives about half intensity.
    EXPECT_NEAR(qRed(target.pixel(1, 0)), 128, 1);
    // Stretched into a larger rectangle.
    QImage big(8, 4, QImage::Format_RGB32);
    big.fill(Qt::black);
    {
        QPainter p(&big);
        // The 2 x 1 bitmap is scaled to fill 8 x 4, so pixel (0, 0) takes the opaque left source
        // column.
        b.Draw(p, QRect(0, 0, 8, 4));
        DrawGraphicOpaque(p, b, QRect(0, 3, 2, 1));
    }
    EXPECT_EQ(big.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(big.pixel(0, 3), qRgb(255, 255, 255));
}
