/*
 * Applies the pixel rules of the bitmap-skinned controls to QImage data without any widget. Button
 * images hold equal-width cells side by side: a cell's width is the image width divided by the
 * cell count, and the mask cell is last. Points and overlays are mapped into a cell by that width.
 * For multi-state buttons, MultiButtonImages cuts the work bitmap into one image per sub-button by
 * the mask cell's colours, and RenderMultiButtons overlays those images on cell 0.
 */
#include "skin/bitmap_skin_models.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "skin/gfx.h"

QImage LoadSkinBitmapFile(const QString& FileName) {
    const QFileInfo info(FileName);
    if (!info.isFile() || info.size() > kMaxSkinBitmapFileSize) return QImage();
    QImageReader reader(FileName);
    const QSize size = reader.size();
    // The file size is checked before decoding and the header size before reading pixels. When a
    // format cannot report its size up front, the size is invalid, so the decoded image is checked
    // again.
    if (size.isValid() && (size.width() > kMaxSkinBitmapSide || size.height() > kMaxSkinBitmapSide)) return QImage();
    QImage image;
    if (!reader.read(&image)) return QImage();
    if (image.width() > kMaxSkinBitmapSide || image.height() > kMaxSkinBitmapSide) return QImage();
    return image;
}

// ---- skinned forms ----------------------------------------------------------

QRegion SkinFormRegion(const QImage& Bitmap, TColor TransparentColor) {
    if (Bitmap.isNull()) return QRegion();
    const QImage image = Bitmap.convertToFormat(QImage::Format_RGB32);
    // Only the three colour bytes of TransparentColor take part, reordered by SwapRB for
    // comparison with PixelValue of each pixel.
    const uint32_t key = SwapRB(uint32_t(ColorToRGB(TransparentColor)) & 0xFFFFFFu);
    // Runs of kept pixels, row by row; neighbouring rows with the same runs
    // make one band, and the bands are united.
    QRegion region;
    QList<QRect> band;  // the runs of the current band
    int bandTop = 0;
    // flush closes the band at row bottom, giving each run bottom - 1 as its last row: a band
    // started at row 3 and flushed at 7 gives runs 4 rows high.
    const auto flush = [&](int bottom) {
        if (band.isEmpty()) return;
        for (QRect& r : band) r.setBottom(bottom - 1);
        QRegion part;
        part.setRects(band.constData(), int(band.size()));
        region += part;
        band.clear();
    };
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QList<QRect> runs;
        for (int x = 0; x < image.width();) {
            // Key pixels are skipped, and a run spans each following non-key pixel: key, A, A,
            // key, B gives runs at x 1 (width 2) and x 4 (width 1).
            if (PixelValue(line[x]) == key) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && PixelValue(line[x]) != key) ++x;
            runs.append(QRect(start, bandTop, x - start, 1));
        }
        // A row continues the band only when its runs match in count, left and width. A row
        // without kept pixels never continues one, so it separates bands.
        bool same = runs.size() == band.size();
        for (qsizetype i = 0; same && i < runs.size(); ++i)
            same = runs[i].left() == band[i].left() && runs[i].width() == band[i].width();
        if (same && !band.isEmpty()) continue;
        flush(y);
        bandTop = y;
        for (QRect& r : runs) r.moveTop(y);
        band = runs;
    }
    flush(image.height());
    return region;
}

QImage SkinFormImage(const QImage& Bitmap, TColor TransparentColor) {
    if (Bitmap.isNull()) return QImage();
    // ARGB32 lets key pixels become fully transparent; every other pixel is forced opaque,
    // whatever alpha the source had.
    QImage image = Bitmap.convertToFormat(QImage::Format_ARGB32);
    const uint32_t key = SwapRB(uint32_t(ColorToRGB(TransparentColor)) & 0xFFFFFFu);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (PixelValue(line[x]) == key) line[x] = 0;
            else line[x] |= 0xFF000000u;
    }
    return image;
}

TskinFormHit SkinFormHitTest(int DX, int DY, QSize Size, int Edge) {
    const int w = Size.width(), h = Size.height();
    // Zones are inclusive and left/right are tested first, so corners win. With Edge 10 on 300 by
    // 175, DX 0–10 is left, 290 and up is right, and (5, 170) is sfhBottomLeft.
    const bool top = DY <= Edge, bottom = DY >= h - Edge;
    if (DX <= Edge) return top ? sfhTopLeft : bottom ? sfhBottomLeft : sfhLeft;
    if (DX >= w - Edge) return top ? sfhTopRight : bottom ? sfhBottomRight : sfhRight;
    if (top) return sfhTop;
    if (bottom) return sfhBottom;
    return sfhNone;
}

Qt::CursorShape SkinFormHitCursor(TskinFormHit Hit) {
    switch (Hit) {
    case sfhTopLeft:
    case sfhBottomRight: return Qt::SizeFDiagCursor;
    case sfhTopRight:
    case sfhBottomLeft: return Qt::SizeBDiagCursor;
    case sfhLeft:
    case sfhRight: return Qt::SizeHorCursor;
    case sfhTop:
    case sfhBottom: return Qt::SizeVerCursor;
    case sfhNone: break;
    }
    return Qt::ArrowCursor;
}

Qt::Edges SkinFormHitEdges(TskinFormHit Hit) {
    switch (Hit) {
    case sfhLeft: return Qt::LeftEdge;
    case sfhRight: return Qt::RightEdge;
    case sfhTop: return Qt::TopEdge;
    case sfhBottom: return Qt::BottomEdge;
    case sfhTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case sfhTopRight: return Qt::TopEdge | Qt::RightEdge;
    case sfhBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case sfhBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case sfhNone: break;
    }
    return {};
}

// ---- skinned buttons --------------------------------------------------------

int SkinButtonCell(bool IsCheckButton, bool Checked, bool Pressed, bool Down) {
    // On a checked check button, Down changes nothing: (true, true, false, true) gives 2.
    if (IsCheckButton && Checked) return Pressed ? 3 : 2;
    return Pressed || Down ? 1 : 0;
}

int SkinPanelButtonCell(bool Checked, bool Pressed) {
    return (Checked ? 2 : 0) + (Pressed ? 1 : 0);
}

TColor SkinButtonCaptionColor(bool IsCheckButton, bool Checked, bool Focused, TColor FontColor,
                              TColor CheckedFontColor, TColor HighlightFontColor) {
    if (Focused) return HighlightFontColor;
    return IsCheckButton && Checked ? CheckedFontColor : FontColor;
}

bool SkinButtonMaskHit(const QImage& Work, int Cells, QSize ControlSize, QPoint Point) {
    // With no work bitmap every point counts as a hit. A bad cell count or a point outside the
    // control never does.
    if (Work.isNull()) return true;
    if (Cells < 1 || Point.x() < 0 || Point.y() < 0 || Point.x() >= ControlSize.width() ||
        Point.y() >= ControlSize.height())
        return false;
    const int cellW = Work.width() / Cells;
    if (cellW <= 0 || Work.height() <= 0) return false;
    // The cell is drawn stretched over the control.
    const int x = int(qint64(Point.x()) * cellW / ControlSize.width());
    const int y = int(qint64(Point.y()) * Work.height() / ControlSize.height());
    return IsWhitePixel(PixelValue(Work.pixel(cellW * (Cells - 1) + x, y)));
}

QImage StretchSkinCells(const QImage& Skin, int Cells, QSize Size) {
    if (Skin.isNull() || Cells < 1 || Size.width() <= 0 || Size.height() <= 0) return QImage();
    // A 144 by 48 skin in 3 cells gives skinW 48 and 16 by 16 tiles.
    const int skinW = Skin.width() / Cells, skinH = Skin.height();
    const int w = skinW / 3, h = skinH / 3;
    // Tiles of no size would never reach the far edge.
    if (w < 1 || h < 1) return QImage();
    const int W = Size.width(), H = Size.height();
    // The 64-bit product keeps W * Cells from overflowing; the total width may reach four times
    // kMaxSkinBitmapSide.
    if (qint64(W) * Cells > kMaxSkinBitmapSide * 4 || H > kMaxSkinBitmapSide) return QImage();
    QImage work(W * Cells, H, QImage::Format_RGB32);
    if (work.isNull()) return QImage();
    work.fill(Qt::black);
    const QImage source = Skin.convertToFormat(QImage::Format_RGB32);
    QPainter p(&work);
    for (int k = 0; k < Cells; ++k) {
        const int x0 = k * skinW;
        const auto tile = [&](int column, int row) { return QRect(x0 + column * w, row * h, w, h); };
        p.save();
        // The clip is set before the translate, so it is in work coordinates and holds every tile,
        // overshoot included, inside this cell's W columns.
        p.setClipRect(QRect(k * W, 0, W, H));
        p.translate(k * W, 0);
        const auto put = [&](int x, int y, int column, int row) { p.drawImage(QPoint(x, y), source, tile(column, row)); };
        // Each column is drawn as top tile, repeated middles, then bottom tile, and the right
        // column comes last to cover the middle columns' overshoot: with W 100 and w 16, middles
        // start at 16 to 80 and the right column at 84.
        put(0, 0, 0, 0);
        for (int y = h; y < H - h; y += h) put(0, y, 0, 1);
        put(0, H - h, 0, 2);
        for (int x = w; x < W - w; x += w) {
            put(x, 0, 1, 0);
            for (int y = h; y < H - h; y += h) put(x, y, 1, 1);
            put(x, H - h, 1, 2);
        }
        put(W - w, 0, 2, 0);
        for (int y = h; y < H - h; y += h) put(W - w, y, 2, 1);
        put(W - w, H - h, 2, 2);
        p.restore();
    }
    return work;
}

QString CaptionToIni(const QString& Caption) {
    QString text = Caption;
    return text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
}

QString IniToCaption(const QString& Text) {
    QString caption = Text;
    return caption.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
}

// ---- multi-state buttons ----------------------------------------------------

namespace {

int MaskIndex(uint32_t PixelValue) {
    // The pixel is turned back into a TColor and matched against the mask table; black or any
    // other colour gives -1.
    const TColor color = TColor(SwapRB(PixelValue));
    for (int i = 0; i < kMultiButtonCount; ++i)
        if (kMultiButtonMaskColors[size_t(i)] == color) return i;
    return -1;
}

}  // namespace

int MultiButtonHit(const QImage& Skin, QPoint Point) {
    if (Skin.isNull()) return -1;
    const int cellW = Skin.width() / kMultiButtonCells;
    if (Point.x() < 0 || Point.y() < 0 || Point.x() >= cellW || Point.y() >= Skin.height()) return -1;
    return MaskIndex(PixelValue(Skin.pixel(3 * cellW + Point.x(), Point.y())));
}

std::array<QImage, 4> MultiButtonImages(const QImage& Work, const QImage& Skin) {
    std::array<QImage, 4> images;
    if (Work.isNull() || Skin.size() != Work.size()) return images;
    const int cellW = Work.width() / kMultiButtonCells;
    if (cellW <= 0) return images;
    const QImage work = Work.convertToFormat(QImage::Format_ARGB32);
    const QImage skin = Skin.convertToFormat(QImage::Format_RGB32);
    for (int b = 0; b < kMultiButtonCount; ++b) {
        QImage image = work;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const auto* mask = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Each pixel reads the mask at the same column within its cell, so one mask serves
                // all four cells. With width 402, cellW is 100 and columns 400 and 401 are always
                // cleared.
                const int inCell = x % cellW;
                if (x >= kMultiButtonCells * cellW || MaskIndex(PixelValue(mask[3 * cellW + inCell])) != b)
                    line[x] = 0;
                else
                    line[x] |= 0xFF000000u;
            }
        }
        images[size_t(b)] = image;
    }
    return images;
}

QImage RenderMultiButtons(const QImage& Work, const std::array<QImage, 4>& Buttons, int PressedButton,
                          unsigned State) {
    if (Work.isNull() || Work.width() < kMultiButtonCells) return QImage();
    const int cellW = Work.width() / kMultiButtonCells, h = Work.height();
    QImage face = Work.copy(0, 0, cellW, h).convertToFormat(QImage::Format_RGB32);
    // With nothing pressed and none of the low four state bits set, cell 0 is returned unpainted;
    // higher bits are ignored.
    if (PressedButton < 0 && (State & 0xF) == 0) return face;
    QPainter p(&face);
    const auto overlay = [&](int button, int cell) {
        const QImage& image = Buttons[size_t(button)];
        if (!image.isNull()) p.drawImage(QPoint(0, 0), image, QRect(cell * cellW, 0, cellW, h));
    };
    // The pressed overlay comes from cell 1. The state loop skips the pressed sub-button, so it
    // shows pressed pixels even while on. Each overlay adds only its own sub-button's pixels,
    // because the rest of its image is transparent.
    if (PressedButton >= 0 && PressedButton < kMultiButtonCount) overlay(PressedButton, 1);
    for (int b = 0; b < kMultiButtonCount; ++b)
        if ((State & (1u << b)) && b != PressedButton) overlay(b, 2);
    p.end();
    return face;
}
