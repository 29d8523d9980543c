// hmtool gallery: sample sheets of the imaging and skin routines, the
// captions and the caption controls as PNG files.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/rects.h"
#include "skin/default_artwork.h"
#include "skin/default_palette.h"
#include "skin/gradient_painter.h"
#include "skin/png_utils.h"
#include "skin/regions.h"
#include "skin/skin_parts.h"
#include "skin/zentrova_skin_utils.h"
#include "tools/hmtool/commands.h"
#include "tools/hmtool/gallery_sheet.h"

using namespace DefaultPalette;

namespace {

// Every colour here goes into the gradient parameters as a 32-bit ARGB value with alpha 255.
uint32_t Argb(TColor Color) {
    return ColorToARGB(Color, 255);
}

void GradientSheet(Tsheet& S) {
    const char* presets[] = {"giNone", "giButton", "giShinyPanel"};
    const char* shapes[] = {"rectangle", "rounded", "circle", "gradient outline"};
    // The grid has three preset rows by four shape columns of 170 x 110 cells. Row captions sit in
    // the 150 pixel left margin, and column captions in a 24 pixel band starting at y 60.
    const int cellW = 170, cellH = 110, left = 150, top = 60;
    for (int c = 0; c < 4; ++c) S.Label(QRect(left + c * cellW, top, cellW, 24), shapes[c]);
    for (int r = 0; r < 3; ++r) {
        const int y = top + 30 + r * cellH;
        S.Label(QRect(10, y, left - 20, cellH - 20), presets[r], TextNormal, Text, DT_SINGLELINE | DT_VCENTER);
        for (int c = 0; c < 4; ++c) {
            TgradientRectParameters p;
            p.SetColor(Argb(Accent));
            // The row index is cast to TgradientInsities, so rows 0, 1 and 2 follow the order of
            // the presets captions.
            p.SetGradientIntensities(TgradientInsities(r));
            // Column 0 has square corners, columns 1 to 3 radius 28, column 2 is drawn as a
            // circle, and column 3 gets a 4 pixel gradient outline; the other columns keep a 1
            // pixel outline.
            p.SetCornerRadius(c == 0 ? 0 : 28);
            p.SetCircle(c == 2);
            p.SetOutlineWidth(c == 3 ? 4 : 1);
            p.SetGradientOutline(c == 3);
            // Only the outline column swaps Accent for the raised surface colour.
            if (c == 3) p.SetColor(Argb(SurfaceRaised));
            // Each shape is inset 15 pixels on the left and right and 10 from the top, so it is
            // drawn 140 x 80 inside its 170 x 110 cell.
            TjaxoGDI(S.Painter()).DrawGradientRect(left + c * cellW + 15, y + 10, cellW - 30, cellH - 30, p);
        }
    }
}

void NinePartSheet(Tsheet& S) {
    const QImage panel = MakePanelImage(QSize(80, 80), 12);
    TnewPngMatrix m;
    // The matrix is loaded once and then draws every size below, so all samples come from the same
    // source.
    m.LoadFromGraphic(panel);
    S.Label(QRect(16, 56, 240, 24), "source 80 x 80, shown 3 x", TextSmall, TextDim, DT_SINGLELINE);
    S.Zoomed(panel, QPoint(16, 84), 3);
    const QSize sizes[] = {QSize(60, 40), QSize(120, 80), QSize(240, 120), QSize(420, 200)};
    int x = 280, y = 60;
    for (const QSize& size : sizes) {
        S.Label(QRect(x, y, 420, 22), QString("%1 x %2").arg(size.width()).arg(size.height()), TextSmall, TextDim,
                DT_SINGLELINE);
        m.Draw(S.Painter(), QRect(QPoint(x, y + 24), size));
        // The samples stack downward from y 60, each advancing by its height plus 40. The tops run
        // 60, 140, 260, 420, so the 420 x 200 image starts at 444 and ends at 644, inside the 720
        // pixel sheet.
        y += size.height() + 40;
    }
    // The middle left out.
    m.SetNoMiddle(true);
    S.Label(QRect(16, 340, 240, 22), "NoMiddle 200 x 120", TextSmall, TextDim, DT_SINGLELINE);
    m.Draw(S.Painter(), QRect(16, 366, 200, 120));
}

void SkinPartsSheet(Tsheet& S, bool Stretch) {
    const QImage skin = MakeGreyPanelSkin(30);
    S.Label(QRect(16, 56, 200, 22), "grey skin, 4 x", TextSmall, TextDim, DT_SINGLELINE);
    S.Zoomed(skin, QPoint(16, 82), 4);
    const TColor tints[] = {SurfaceRaised, Accent, Warning};
    const char* names[] = {"SurfaceRaised", "Accent", "Warning"};
    int y = 60;
    for (int t = 0; t < 3; ++t) {
        // A fresh set per row starts all four colours at clGray, so only Color1 and Color2 differ
        // from the defaults.
        TskinColors colors;
        colors.SetColor1(tints[t]);
        colors.SetColor2(Accent);
        QImage work;
        TskinParts parts;
        // work and parts are filled here, and DrawSkinParts below uses them together.
        SliceSkinBitmap(skin, work, parts, colors, 1, nullptr);
        S.Label(QRect(180, y, 400, 22), QString("Color1 %1").arg(names[t]), TextSmall, TextDim, DT_SINGLELINE);
        int x = 180;
        for (const QSize& size : {QSize(60, 40), QSize(200, 100), QSize(320, 140)}) {
            // The call passes right and bottom first, with left and top further on. For the first
            // size in the first row, the target runs from (180, 86) to (240, 126).
            DrawSkinParts(x + size.width(), y + 26 + size.height(), x, Stretch, parts, S.Painter(), work, y + 26);
            x += size.width() + 24;
        }
        // Each row takes 190 pixels: the 26 pixel caption band, the 140 pixel tallest sample and a
        // 24 pixel gap. Three rows from y 60 end at 606, inside the 640 pixel sheet.
        y += 190;
    }
}

void ButtonSheet(Tsheet& S) {
    const QImage strip = MakeButtonStrip(43);
    S.Label(QRect(16, 56, 400, 22), "strip 172 x 43: normal, pressed, disabled, border (2 x)", TextSmall, TextDim,
            DT_SINGLELINE);
    S.Zoomed(strip, QPoint(16, 82), 2);
    TnewPngButtonPainter p;
    p.SetHasDownImages(true);
    p.SetHasDisabledImages(true);
    p.SetHasBorderImage(true);
    p.SetGraphic(strip, false);
    struct Tcase {
        const char* Name;
        bool Down, Disabled, NoBorder, Stretch;
    };
    // The six cases are 120 x 80 boxes at y 190, 132 pixels apart, spanning x 16 to 796 on the 820
    // pixel sheet.
    const Tcase cases[] = {
        {"normal", false, false, false, false},       {"pressed", true, false, false, false},
        {"disabled", false, true, false, false},      {"pressed+disabled", true, true, false, false},
        {"normal, NoBorder", false, false, true, false}, {"stretched 96 x 64", false, false, false, true},
    };
    int x = 16;
    for (const Tcase& c : cases) {
        p.SetNoBorder(c.NoBorder);
        p.SetStretchDraw(c.Stretch);
        const QRect box(x, 190, 120, 80);
        // The box is filled first so the painted cell shows against Surface. The stretched case
        // paints into a 96 x 64 target inset 12 from the left and 8 from the top of its box.
        S.Painter().fillRect(box, ToQColor(Surface));
        p.Paint(S.Painter(), c.Down, c.Disabled, 0, c.Stretch ? QRect(x + 12, 198, 96, 64) : box);
        S.Label(QRect(x, 274, 120, 22), c.Name);
        x += 132;
    }
    // A glyph strip of two states.
    const QImage glyphs = MakeGlyphStrip(16);
    S.Label(QRect(16, 320, 500, 22), "glyph strip 96 x 16, StateCount 2 (3 x)", TextSmall, TextDim, DT_SINGLELINE);
    S.Zoomed(glyphs, QPoint(16, 346), 3);
    TnewPngButtonPainter g;
    g.SetStateCount(2);
    g.SetHasDownImages(true);
    g.SetHasDisabledImages(true);
    g.SetGraphic(glyphs, false);
    x = 16;
    // Two states by three kinds give six 56 pixel boxes, 90 apart from x 16 and ending at 522.
    // Kind 1 passes Down, and kind 2 passes Disabled.
    for (int state = 0; state < 2; ++state)
        for (int kind = 0; kind < 3; ++kind) {
            const QRect box(x, 420, 56, 56);
            S.Painter().fillRect(box, ToQColor(SurfaceRaised));
            g.Paint(S.Painter(), kind == 1, kind == 2, state, box);
            S.Label(QRect(x - 10, 480, 76, 22),
                    QString("%1 %2").arg(state).arg(kind == 0 ? "normal" : kind == 1 ? "pressed" : "disabled"));
            x += 90;
        }
}

void TintSheet(Tsheet& S) {
    const QImage skin = MakeGreyButtonSkin(48);
    S.Label(QRect(16, 56, 500, 22), "grey skin: face, pressed face, mask (2 x)", TextSmall, TextDim, DT_SINGLELINE);
    S.Zoomed(skin, QPoint(16, 82), 2);
    const TColor tints[] = {Accent, Warning, RGB(0x3A, 0x7B, 0xD5), RGB(0xD0, 0x4A, 0x4A), SurfaceRaised};
    const char* names[] = {"Accent", "Warning", "blue", "red", "SurfaceRaised"};
    TskinColors outer;
    // Only Color1 of the outer set is changed, so grey pixels outside the masked area are shaded
    // from Background, while pure-channel pixels there use the clGray defaults.
    outer.SetColor1(Background);
    int y = 200;
    for (int t = 0; t < 5; ++t) {
        TskinColors colors;
        colors.SetColor1(tints[t]);
        colors.SetColor2(Text);
        // QImage shares its data until written, and TintSkinBitmap writes scan lines, so the image
        // detaches and skin stays untouched for the next row.
        QImage tinted = skin;
        // Three horizontal cells with white as the only mask colour: pixels whose mask pixel is
        // white take colors, the others take outer, and the mask strip keeps its grey.
        TintSkinBitmap(tinted, 3, colors, &outer, false, {clWhite});
        // Only the left 96 x 48 pixels are shown, leaving the mask strip out of the zoomed sample.
        S.Zoomed(tinted.copy(0, 0, 96, 48), QPoint(16, y), 2);
        S.Label(QRect(220, y, 300, 96), QString("Color1 %1").arg(names[t]), TextNormal, Text,
                DT_SINGLELINE | DT_VCENTER);
        // The same strip through the PNG painter's grey tint.
        TjaxoPNGList cells;
        cells.AddPNG()->Assign(MakeGreyButtonSkin(48).copy(0, 0, 48, 48));
        cells.TintAll(tints[t]);
        cells.Items(0)->Draw(S.Painter(), QRect(440, y + 24, 48, 48));
        // Five rows of 110 pixels from y 200 end at 736, inside the 760 pixel sheet.
        y += 110;
    }
    // This caption is drawn once, above the column of TintAll samples at x 440.
    S.Label(QRect(420, 170, 120, 22), "TintAll");
}

void RegionsSheet(Tsheet& S) {
    using namespace TregionAlign;
    Tregion root;
    root.SetBounds(QRect(24, 70, 720, 200));
    root.Padding().SetAll(8);
    struct Tnamed {
        Tregion* Region;
        const char* Name;
    };
    std::vector<Tnamed> named;
    // add creates a child of parent, records it with its caption for the drawing loop, and returns
    // it so the caller can still change it, as with artist's column divisor.
    auto add = [&](Tregion& parent, uint8_t align, int w, int h, const char* name) {
        Tregion* r = parent.Regions().AddRegion();
        r->SetAlign(align);
        r->SetWidth(w);
        r->SetHeight(h);
        named.push_back({r, name});
        return r;
    };
    add(root, Left, -1, 0, "icon: Left, width -1");
    add(root, Right, 2 * TouchTarget, 0, "play: Right 96");
    add(root, Right, 2 * TouchTarget, 0, "queue: Right 96");
    add(root, Top, 0, 48, "title: Top 48");
    add(root, Bottom, 0, 40, "status: Bottom 40");
    // details is not added to named, so only its two children get frames and captions.
    Tregion* details = root.Regions().AddRegion();  // holds artist and album
    Tregion* artist = add(*details, Left, -3, 0, "artist: Left, width -3, divisor 2");
    artist->SetColumnDivisor(2);
    add(*details, Client, 0, 0, "album: Client");
    // Layout runs once, after every region exists; the Bounds read below are the rectangles it
    // computed.
    root.Layout();
    QPainter& p = S.Painter();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ToQColor(Border), 1));
    // Shrinking by one pixel keeps the 1 pixel outline inside the bounds, because drawRect with
    // that pen covers width + 1 by height + 1 pixels.
    p.drawRect(root.Bounds().adjusted(0, 0, -1, -1));
    for (const Tnamed& n : named) {
        const QRect b = n.Region->Bounds();
        p.setPen(QPen(ToQColor(Accent), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.adjusted(0, 0, -1, -1));
        S.Label(b.adjusted(4, 4, -4, -4), n.Name, TextSmall, Text, DT_WORDBREAK | DT_CENTER);
        // The second label puts the region's left, top, right and bottom along its lower edge,
        // with RectRight and RectBottom giving the outer edges.
        S.Label(b.adjusted(4, 4, -4, -4),
                QString("%1,%2 %3,%4").arg(b.x()).arg(b.y()).arg(RectRight(b)).arg(RectBottom(b)), 12, TextDim,
                DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    }
    S.Label(QRect(24, 284, 720, 44),
            "root 720 x 200 at (24, 70), Padding 8; the Client region between title and status holds artist and "
            "album",
            TextSmall, TextDim, DT_WORDBREAK);
}

}  // namespace

// gallery DIR: one PNG sheet per routine, written into DIR (created when
// missing); prints the file names.
int CmdGallery(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hmtool gallery DIR\n");
        return 2;
    }
    const QDir dir(args[0]);
    // mkpath also succeeds when the folder already exists, so an existing folder is reused and its
    // files may be overwritten.
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "hmtool: cannot create \"%s\"\n", args[0].toUtf8().constData());
        return 1;
    }
    // Each page carries its file name, sheet size, title and drawing routine. Lambdas adapt
    // routines that need an extra argument, such as SkinPartsSheet's Stretch flag and the index
    // passed to the PNG button and scrollbar sheets.
    struct Tpage {
        const char* File;
        int Width, Height;
        const char* Title;
        std::function<void(Tsheet&)> Draw;
    };
    // The pages are drawn, saved and printed in this order.
    const Tpage pages[] = {
        {"TjaxoGDI_gradients.png", 840, 420, "TjaxoGDI: blend presets and shapes", GradientSheet},
        {"TnewPngMatrix_sizes.png", 740, 720, "TnewPngMatrix: nine-part image at several sizes", NinePartSheet},
        {"DrawSkinParts_stretched.png", 840, 640, "DrawSkinParts: stretched",
         [](Tsheet& s) { SkinPartsSheet(s, true); }},
        {"DrawSkinParts_tiled.png", 840, 640, "DrawSkinParts: tiled", [](Tsheet& s) { SkinPartsSheet(s, false); }},
        {"TnewPngButtonPainter_states.png", 820, 520, "TnewPngButtonPainter: cells by state", ButtonSheet},
        {"TintSkinBitmap_colors.png", 620, 760, "TintSkinBitmap: grey skin in several colours", TintSheet},
        {"Tregion_layout.png", 780, 340, "Tregion: docked layout", RegionsSheet},
        {"DrawHTMLText_tags.png", 1000, 720, "DrawHTMLText: the tags of the line painter", HtmlTextSheet},
        {"DrawHTMLText_lines.png", 800, 480, "DrawHTMLText: lines spread over the rectangle", HtmlTextLinesSheet},
        {"DrawHTML_tags.png", 1000, 620, "DrawHTML: the tags of the layout engine", HtmlLayoutSheet},
        {"DrawHTML_alignment.png", 1000, 700, "DrawHTML: alignment, wrapping, ellipses, rows", HtmlLayoutAlignSheet},
        {"ThtmlLabel_styles.png", 800, 380, "ThtmlLabel: styles and the disabled state", HtmlLabelSheet},
        {"TnewHTMLLabel_autosize.png", 900, 460, "TnewHTMLLabel: fonts by ID, sized to the text", NewHtmlLabelSheet},
        {"ThtmlListBox_rows.png", 560, 440, "ThtmlListBox: rows, icons, the selected row", HtmlListBoxSheet},
        {"TfrmDimmable_dimmed.png", 1292, 410, "TfrmDimmable: a window dimmed by its overlay", DimmedWindowSheet},
        {"PaintTreeNode_rows.png", 1012, 550, "PaintTreeNode: tree rows on their backgrounds", TreeRowsSheet},
        {"TmySkinPanel_states.png", 800, 580, "TmySkinPanel: tinted, tiled and stretched", SkinPanelSheet},
        {"TmySkinSplitter_states.png", 800, 300, "TmySkinSplitter: between two skinned panels", SkinSplitterSheet},
        {"TmySkinButton_states.png", 920, 700, "TmySkinButton: cells by state, panel skin, glyphs", SkinButtonSheet},
        {"TmySkinMultiButton_states.png", 800, 360, "TmySkinMultiButton: four sub-buttons", SkinMultiButtonSheet},
        {"TmySkinScrollBar_states.png", 800, 640, "TmySkinScrollBar: positions, zones, kinds", SkinScrollBarSheet},
        {"TmySkinForm_shape.png", 800, 360, "TmySkinForm: a window shaped by its bitmap", SkinFormSheet},
        {"TfrmBaseSkinForm_colors.png", 800, 350, "TfrmBaseSkinForm: following the preferences' colours",
         BaseSkinFormSheet},
        {"TjaxoBitmap_styles.png", 760, 520, "TjaxoBitmap: fitted, stretched, tiled", JaxoBitmapSheet},
        {"TnewPNGButton_up.png", 820, 410, "TnewPNGButton: up", [](Tsheet& s) { PngButtonSheet(s, 0); }},
        {"TnewPNGButton_pressed.png", 820, 410, "TnewPNGButton: pressed", [](Tsheet& s) { PngButtonSheet(s, 1); }},
        {"TnewPNGButton_disabled.png", 820, 410, "TnewPNGButton: disabled", [](Tsheet& s) { PngButtonSheet(s, 2); }},
        {"TnewPNGButton_checked.png", 820, 410, "TnewPNGButton: checked", [](Tsheet& s) { PngButtonSheet(s, 3); }},
        {"TnewPNGButton_focused.png", 820, 410, "TnewPNGButton: focused", [](Tsheet& s) { PngButtonSheet(s, 4); }},
        {"TnewPNGPanel_frames.png", 860, 410, "TnewPNGPanel: frames, tint, NoMiddle, tiles", PngPanelSheet},
        {"TnewPNGScrollbar_min.png", 620, 420, "TnewPNGScrollbar: at the minimum", [](Tsheet& s) { PngScrollbarSheet(s, 0); }},
        {"TnewPNGScrollbar_mid.png", 620, 420, "TnewPNGScrollbar: in the middle", [](Tsheet& s) { PngScrollbarSheet(s, 1); }},
        {"TnewPNGScrollbar_max.png", 620, 420, "TnewPNGScrollbar: at the maximum", [](Tsheet& s) { PngScrollbarSheet(s, 2); }},
        {"TnewPNGScrollbar_dragging.png", 620, 420, "TnewPNGScrollbar: thumb dragged", [](Tsheet& s) { PngScrollbarSheet(s, 3); }},
        {"TjaxoListBox_rows.png", 1000, 580, "TjaxoListBox: track rows by state", TouchListSheet},
        {"TjaxoTreeView_rows.png", 966, 440, "TjaxoTreeView: a library tree", TreeViewSheet},
        {"TframeListTree_layouts.png", 836, 740, "TframeListTree: list, grid and strip", FrameListTreeSheet},
        {"TpaintRegionContainer_covers.png", 1180, 590, "TpaintRegionContainer: the cover-art grid",
         PaintRegionGridSheet},
        {"TimageColorPanel_styles.png", 1140, 500, "TimageColorPanel and TcustomColorPanel", ColorPanelSheet},
        {"TmyJvColorComboBox_items.png", 1160, 620, "TmyJvColorComboBox: text options and the list",
         ColorComboSheet},
        {"TfrmNewBaseSkinForm_buttons.png", 1232, 660, "TfrmNewBaseSkinForm: the button sets",
         SkinFormButtonsSheet},
        {"TfrmNewBaseSkinForm_dimmed.png", 792, 590, "TfrmNewBaseSkinForm: over the dimmed main window",
         SkinFormDimmedSheet},
        {"TmyKeyboard_layouts.png", 1352, 1070, "TmyKeyboard: the twelve layouts, key classes coloured",
         KeyboardLayoutsSheet},
        {"TfrmKeyboard_keys.png", 632, 400, "TfrmKeyboard: the shared keyboard window", KeyboardFormSheet},
    };
    int failures = 0;
    for (const Tpage& page : pages) {
        Tsheet sheet(page.Width, page.Height, page.Title);
        page.Draw(sheet);
        // A failed save is reported and counted, and the remaining pages are still drawn and
        // written.
        if (!sheet.Save(dir.filePath(page.File))) {
            std::fprintf(stderr, "hmtool: cannot write \"%s\"\n", dir.filePath(page.File).toUtf8().constData());
            ++failures;
            continue;
        }
        // Only pages that were saved are printed, so the printed list can be read as the files
        // actually written.
        std::printf("%s\n", page.File);
    }
    // The command returns 1 if any page failed to save, and 0 otherwise.
    return failures ? 1 : 0;
}
