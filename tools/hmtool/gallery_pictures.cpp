// hmtool gallery: the cover-art grid with covers, the colour panels and the
// colour combo box.
#include <QPainter>

#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "skin/image_getter.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/pictures/color_panel.h"
#include "ui/pictures/my_jv_color_combo.h"
#include "ui/pictures/paint_region_container.h"

using namespace DefaultPalette;

namespace {

// Hue picks the cover gradient; Artist and Title are printed under the cover.
struct Talbum {
    QString Artist, Title;
    int Hue;
};

// A cover drawn at run time: a gradient, a disc and the album's initials.
QImage MakeCover(const Talbum& A, int Side) {
    // The gradient runs from the hue at the top left to hue + 40 (mod 360), more saturated and
    // darker, at the bottom right; Heart's 340 ends at 20. A translucent disc and the title's
    // first two letters in capitals go on top.
    QImage image(Side, Side, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, Side, Side);
    g.setColorAt(0, QColor::fromHsv(A.Hue, 170, 220));
    g.setColorAt(1, QColor::fromHsv((A.Hue + 40) % 360, 200, 70));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QPointF(Side * 0.68, Side * 0.62), Side * 0.36, Side * 0.36);
    p.setPen(QColor(255, 255, 255, 230));
    p.setFont(MakePixelFont(FontName, Side / 4, {fsBold}));
    p.drawText(QRect(Side / 12, Side / 14, Side, Side / 3), Qt::AlignLeft | Qt::AlignTop,
               A.Title.left(2).toUpper());
    return image;
}

const Talbum kAlbums[] = {
    {"Abba", "Arrival", 200},  {"Blur", "Parklife", 20},       {"Cream", "Disraeli Gears", 300},
    {"Dido", "No Angel", 120}, {"Eagles", "Desperado", 40},    {"Feist", "The Reminder", 170},
    {"Genesis", "Duke", 260},  {"Heart", "Little Queen", 340},
};

// Cells: the cover fitted above, artist and title below; the focused cell
// framed in the accent colour, the pressed one dimmed; empty cells plain.
void PaintCell(TpaintRegionContainer* Grid, TpaintRegion* R) {
    // Each cell draws into its own region bitmap; a region without a bitmap is skipped.
    QImage& b = R->Bitmap();
    if (b.isNull()) return;
    QPainter p(&b);
    p.fillRect(b.rect(), ToQColor(Background));
    // A region with no Talbum data is drawn as a dashed empty frame and nothing else.
    auto album = R->DataAs<Talbum>();
    const QRect inner = b.rect().adjusted(6, 6, -6, -6);
    if (!album) {
        p.setPen(QPen(ToQColor(Surface), 1, Qt::DashLine));
        p.drawRect(inner.adjusted(0, 0, -1, -1));
        return;
    }
    // 40 pixels at the bottom of the inset cell are kept for the artist and title lines.
    const int text = 40;
    const QRect art(inner.left(), inner.top(), inner.width(), inner.height() - text);
    // Every cover is rendered at 300 x 300 and then fitted into the art area.
    DrawImageFitted(MakeCover(*album, 300), art, p, 1.0, 1.0, 1, 1);
    p.setFont(MakePixelFont(FontName, TextSmall, {fsBold}));
    p.setPen(ToQColor(Text));
    p.drawText(QRect(inner.left(), art.bottom() + 2, inner.width(), 20),
               Qt::AlignHCenter | Qt::AlignVCenter, album->Artist);
    p.setFont(MakePixelFont(FontName, 12));
    p.setPen(ToQColor(TextDim));
    p.drawText(QRect(inner.left(), art.bottom() + 20, inner.width(), 18),
               Qt::AlignHCenter | Qt::AlignVCenter, album->Title);
    // The pressed shade is applied before the focus frame is drawn, so the frame stays at full
    // colour on a pressed cell.
    if (Grid->PressedRegion() == R) p.fillRect(b.rect(), QColor(0, 0, 0, 110));
    if (Grid->FocusedRegion() == R) {
        p.setPen(QPen(ToQColor(Accent), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(b.rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
}

// Keep receives the shared pointers to the albums set as region data; at most Filled regions, and
// never more than RegionCount, get an album, cycling through the eight with i % 8.
QImage RenderGrid(QSize Size, int X, int Y, int Filled, int Focused,
                  std::vector<std::shared_ptr<Talbum>>& Keep) {
    TpaintRegionContainer grid;
    grid.resize(Size);
    grid.SetColor(Background);
    grid.SetMatrix(X, Y);
    grid.OnPaintRegion = PaintCell;
    for (int i = 0; i < Filled && i < grid.RegionCount(); ++i) {
        Keep.push_back(std::make_shared<Talbum>(kAlbums[i % 8]));
        grid.GetRegion(i)->SetData(Keep.back());
    }
    // Region number Focused becomes the focused cell and is framed by PaintCell.
    grid.SetFocusedRegion(grid.GetRegion(Focused));
    return grid.grab().toImage();
}

}  // namespace

void PaintRegionGridSheet(Tsheet& S) {
    // Holds the albums of both grids until the sheet function returns.
    std::vector<std::shared_ptr<Talbum>> keep;
    S.Label(QRect(16, 56, 600, 22), "3 x 3 at 600 x 480, cell 4 focused", TextSmall, TextDim,
            DT_SINGLELINE);
    // A 3 x 3 grid at 600 x 480 gives cells of 200 x 160; 8 of the 9 cells get covers and cell 4,
    // the centre, is focused.
    S.Painter().drawImage(16, 84, RenderGrid(QSize(600, 480), 3, 3, 8, 4, keep));
    S.Label(QRect(640, 56, 520, 22), "4 x 2 at 520 x 300, five covers, last page", TextSmall,
            TextDim, DT_SINGLELINE);
    // A 4 x 2 grid at 520 x 300 gives cells of 130 x 150; five cells get covers and the other
    // three are drawn empty.
    S.Painter().drawImage(640, 84, RenderGrid(QSize(520, 300), 4, 2, 5, 0, keep));
    S.Label(QRect(640, 400, 520, 160),
            "Cells are Width div XCount by Height div YCount; the rest shows the background. "
            "Arrows move the "
            "focus, past either end they page and wrap; a tap must start and end on one cell.",
            TextSmall, TextDim, DT_WORDBREAK);
}

void ColorPanelSheet(Tsheet& S) {
    const QImage cover = MakeCover(kAlbums[0], 400);
    struct Tcase {
        const char* Name;
        TimageDrawStyle Style;
        TbevelCut Outer, Inner;
        QString Caption;
        bool Animate;
    } cases[] = {
        {"idsScale, raised, caption", TimageDrawStyle::idsScale, TbevelCut::bvRaised,
         TbevelCut::bvNone, "<b>Abba</b>\rArrival", false},
        {"idsStretch, lowered + raised", TimageDrawStyle::idsStretch, TbevelCut::bvLowered,
         TbevelCut::bvRaised, "", false},
        {"idsNormal (unscaled, top left)", TimageDrawStyle::idsNormal, TbevelCut::bvRaised,
         TbevelCut::bvNone, "", false},
        {"animated, AnimateSize 50, 40 ticks", TimageDrawStyle::idsScale, TbevelCut::bvNone,
         TbevelCut::bvNone, "", true},
    };
    int x = 16;
    for (const Tcase& c : cases) {
        TimageColorPanel panel;
        panel.resize(260, 260);
        panel.SetColor(SurfaceRaised);
        panel.SetBevelOuter(c.Outer);
        panel.SetBevelInner(c.Inner);
        panel.SetBevelWidth(3);
        panel.SetAnimate(c.Animate);
        panel.SetAnimateSize(50);
        TFontData font;
        font.Name = FontName;
        font.Size = 11;
        font.Color = Text;
        panel.SetCaptionFont(&font);
        panel.SetImageDrawStyle(c.Style);
        // idsNormal gets a 160 x 160 copy, so the unscaled image fits inside the 260-pixel panel.
        panel.SetImage(c.Style == TimageDrawStyle::idsNormal ? cover.scaled(160, 160) : cover);
        panel.SetCaptionText(c.Caption);
        // The animated panel is advanced 40 ticks by hand before it is grabbed.
        if (c.Animate)
            for (int i = 0; i < 40; ++i) panel.AnimationTick();
        S.Painter().drawImage(x, 84, panel.grab().toImage());
        S.Label(QRect(x, 350, 260, 22), c.Name);
        x += 280;
    }
    // Flat panels with bevels and a caption.
    const TbevelCut kinds[] = {TbevelCut::bvRaised, TbevelCut::bvLowered};
    x = 16;
    // The four outer/inner bevel pairs go in one row, 280 apart, at x 16, 296, 576 and 856.
    for (TbevelCut outer : kinds)
        for (TbevelCut inner : kinds) {
            TcustomColorPanel panel;
            panel.resize(260, 80);
            panel.SetColor(SurfaceRaised);
            panel.SetBevelOuter(outer);
            panel.SetBevelInner(inner);
            panel.SetBevelWidth(4);
            panel.SetBorderWidth(4);
            TFontData font;
            font.Name = FontName;
            font.Size = 12;
            font.Color = Text;
            panel.SetFont(font);
            panel.SetCaption(
                QString("%1 / %2").arg(outer == TbevelCut::bvRaised ? "raised" : "lowered",
                                       inner == TbevelCut::bvRaised ? "raised" : "lowered"));
            S.Painter().drawImage(x, 400, panel.grab().toImage());
            x += 280;
        }
}

void ColorComboSheet(Tsheet& S) {
    struct Tcase {
        const char* Name;
        TmyJvColorComboOptions Options;
    } cases[] = {
        {"[coText]", coText},      {"[coHTML, coCustomColors]", coHTML | coCustomColors},
        {"[coHex]", coHex},        {"[coRGB, coSysColors]", coRGB | coSysColors},
        {"[] (swatches only)", 0},
    };
    int x = 16;
    for (const Tcase& c : cases) {
        TmyJvColorComboBox combo;
        combo.SetOptions(c.Options);
        // The colour list is filled before clRed is chosen as the value.
        combo.GetColors();
        combo.SetColorValue(clRed);
        combo.resize(210, 26);
        S.Label(QRect(x, 56, 210, 22), c.Name);
        S.Painter().drawImage(x, 84, combo.grab().toImage());
        // The open list: rows as the drop-down draws them.
        const int rows = std::min(combo.count(), 22);
        for (int i = 0; i < rows; ++i) {
            // With coCustomColors the last rows are drawn instead of the first; for 30 items that
            // means indexes 8 to 29.
            const int index = c.Options & coCustomColors ? combo.count() - rows + i : i;
            QImage row(210, 22, QImage::Format_RGB32);
            QPainter p(&row);
            // Rows are drawn by the combo's own DrawItem and marked selected when they match
            // currentIndex.
            combo.DrawItem(p, row.rect(), index, index == combo.currentIndex());
            // The painter is ended before the row image is copied onto the sheet.
            p.end();
            S.Painter().drawImage(x, 120 + i * 22, row);
        }
        x += 226;
    }
}
