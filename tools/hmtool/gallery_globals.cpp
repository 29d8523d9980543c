// hmtool gallery: the dimming overlay over a sample window and tree rows
// painted by the node painters.
#include <QPainter>
#include <QWidget>

#include "foundation/services/qz_font_list.h"
#include "platform/drawing/canvas.h"
#include "skin/default_artwork.h"
#include "skin/gfx.h"
#include "skin/gradient_painter.h"
#include "skin/media_display_options.h"
#include "skin/node_painting.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/frm_dimmable.h"

using namespace DefaultPalette;

namespace {

// A jukebox-like window: a title bar, a list with a selected row and a
// play button.
class TsampleWindow : public QWidget {
public:
    // The sample is 400 x 300, and every position in paintEvent is measured from that size.
    TsampleWindow() { resize(400, 300); }

protected:
    // Draws a 48-tall title bar, then four 44-tall rows every 48 pixels from y 56 (56, 104, 152,
    // 200) with row 1 in Accent, then a 104 x 48 rounded Play button 16 from the right and 8 from
    // the bottom.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(Background));
        p.fillRect(QRect(0, 0, width(), 48), ToQColor(SurfaceRaised));
        p.setPen(ToQColor(Text));
        p.setFont(MakePixelFont(FontName, TextLarge));
        p.drawText(QRect(16, 0, width() - 32, 48), Qt::AlignVCenter, "Harmolina");
        const char* rows[] = {"Abba - Waterloo", "Blur - Song 2", "Cream - Crossroads",
                              "Dido - Thank You"};
        p.setFont(MakePixelFont(FontName, TextNormal));
        for (int i = 0; i < 4; ++i) {
            const QRect row(8, 56 + i * 48, width() - 16, 44);
            p.fillRect(row, ToQColor(i == 1 ? Accent : Surface));
            p.setPen(ToQColor(i == 1 ? Background : Text));
            p.drawText(row.adjusted(12, 0, -12, 0), Qt::AlignVCenter, rows[i]);
        }
        QRect button(width() - 120, height() - 56, 104, 48);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(Accent));
        p.drawRoundedRect(button, 12, 12);
        p.setPen(ToQColor(Background));
        p.drawText(button, Qt::AlignCenter, "Play");
    }
};

// A 64 x 48 transparent image with a Warning-coloured disc of 40 and a Background-coloured
// 12-pixel disc in its middle, used as the dim picture.
QImage Logo() {
    QImage logo(64, 48, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(Warning));
    p.drawEllipse(QRect(8, 4, 40, 40));
    p.setBrush(ToQColor(Background));
    p.drawEllipse(QRect(22, 18, 12, 12));
    return logo;
}

}  // namespace

void DimmedWindowSheet(Tsheet& S) {
    const char* captions[] = {"not dimmed", "Dim (black at alpha 192)",
                              "Dim, Dim, Undim, with a picture"};
    // A new window and overlay are made on each pass, so no dim state carries over from one case
    // to the next.
    for (int i = 0; i < 3; ++i) {
        TsampleWindow window;
        TfrmDimmable overlay(&window);
        if (i >= 1) overlay.Dim();
        // The third case calls Dim twice and Undim once before setting and showing the picture,
        // the sequence its caption names.
        if (i == 2) {
            overlay.Dim();
            overlay.Undim();
            overlay.SetDimImage(Logo());
            overlay.SetDimImageVisible(true);
        }
        // The three grabs are placed 420 apart, each 400 wide.
        const QPoint at(16 + i * 420, 90);
        S.Label(QRect(at.x(), 56, 400, 28), captions[i], TextSmall, TextDim, DT_SINGLELINE);
        S.Painter().drawImage(at, window.grab().toImage());
    }
}

void TreeRowsSheet(Tsheet& S) {
    TqzFontList fonts;
    // The named fonts that <row> and <dim> in the node texts select.
    fonts.SetFontValues("row", FontName, {}, 14, Text);
    fonts.SetFontValues("dim", FontName, {}, 11, TextDim);
    TnewMediaDisplayOptions o;
    o.FontList = &fonts;
    o.TextOffset = 4;
    o.SelectionColor = Accent;
    o.SelectedTextColor = Background;
    o.ShadeAlpha = 64;
    o.SelectionAlpha = 192;
    o.ItemHeight = 48;
    o.CornerRadius = 3;
    // This prefix goes in front of every node text, so each row starts in the row font.
    o.TextPrefix = "<row>";
    o.CenterVertically = true;

    struct Trow {
        const char* Text;
        int Level;
        bool Children, Expanded, Selected;
    };
    const Trow rows[] = {
        {"Artists <dim>(3)", 0, true, true, false},
        {"Abba <dim>(2 albums)", 1, true, false, false},
        {"Blur <dim>(1 album)", 1, true, true, true},
        {"Parklife", 2, false, false, false},
        {"Cream <dim>(1 album)", 1, true, false, false},
        {"Genres", 0, true, false, false},
    };
    TCanvas canvas(&S.Painter());
    canvas.SetFont(TFontData{FontName, 11, Text, {}});
    const char* titles[] = {"options as the globals set them", "Flat (no arrows, indent kept)",
                            "Flat and NoIndent"};
    for (int col = 0; col < 3; ++col) {
        TnewMediaDisplayOptions opts;
        // Each column copies the base options with Assign and changes only Flat and NoIndent.
        opts.Assign(o);
        opts.Flat = col >= 1;
        opts.NoIndent = col == 2;
        const int left = 16 + col * 330;
        S.Label(QRect(left, 56, 320, 24), titles[col], TextSmall, TextDim, DT_SINGLELINE);
        for (int i = 0; i < 6; ++i) {
            // Rows are 48 tall and placed every 50 pixels, so a 2-pixel gap of sheet shows between
            // them.
            const QRect row(left, 88 + i * 50, 310, 48);
            TpaintedNode node{rows[i].Text, rows[i].Level, rows[i].Children, rows[i].Expanded,
                              rows[i].Selected};
            // The selected node gets the selection background; every other node gets SurfaceRaised
            // shading in its unpressed state.
            if (node.Selected)
                PaintSelectedBackground(row, canvas, opts);
            else
                PaintShadedBackground(SurfaceRaised, row, canvas, false, opts);
            PaintTreeNode(&node, row, canvas, opts);
        }
    }
    S.Label(QRect(16, 400, 300, 24), "PaintShadedBackground", TextSmall, TextDim, DT_SINGLELINE);
    TnewMediaDisplayOptions shade;
    shade.Assign(o);
    // ShadeAlpha is raised from 64 to 255 for the two sample bars, which compare the pressed and
    // unpressed states.
    shade.ShadeAlpha = 255;
    const char* states[] = {"not pressed", "pressed"};
    for (int i = 0; i < 2; ++i) {
        const QRect row(16 + i * 330, 430, 310, 48);
        PaintShadedBackground(Accent, row, canvas, i == 1, shade);
        S.Label(row, states[i], TextNormal, Background, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    S.Label(QRect(16, 500, 980, 40),
            "PaintArrow, size 12: grey for an expanded (turned 45 degrees) or selected node, "
            "dimmed grey for a "
            "collapsed one; the text is the options' prefix and the node text, indented 16 pixels "
            "per level",
            TextSmall, TextDim, DT_WORDBREAK);
}
