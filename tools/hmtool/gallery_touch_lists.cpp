// hmtool gallery: the touch list with track texts from the tag language
// (selected, focused, greyed and drop-target rows, the row-button strip)
// and the touch tree with artist and album captions.
#include <QPainter>

#include "foundation/services/qz_font_list.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"
#include "platform/drawing/canvas.h"
#include "platform/virtual_keys.h"
#include "skin/font_container.h"
#include "skin/global_prefs.h"
#include "skin/html_text.h"
#include "skin/media_display_options.h"
#include "skin/node_painting.h"
#include "tools/hmtool/gallery_sheet.h"
#include "touch/tag_painting.h"
#include "ui/touch_lists/jaxo_list_box.h"
#include "ui/touch_lists/jaxo_tree_view.h"

using namespace DefaultPalette;

namespace {

// The fonts of the track texts, by mask.
struct TtrackFonts : TfontContainer {
    // The order of these fonts matters. OnPaintItem reads item 0 (Default) for the text and item 1
    // (FTI, the 14 px bold, the largest) for the row metrics.
    TtrackFonts() {
        AddFont("Default", FontName, Text, 13, {});
        AddFont("FTI", FontName, Text, 14, {fsBold});
        AddFont("FAR", FontName, TextDim, 13, {});
        AddFont("FTN", FontName, TextDim, 13, {});
        AddFont("FDU", FontName, TextDim, 11, {});
        AddFont("FYR", FontName, Warning, 11, {});
    }
};

// Builds a shared tag from the given fields. Empty strings are passed through unchanged, and the
// "Untitled" track relies on this to have no artist and no year.
TaudioTagPtr Track(const char* Title, const char* Artist, int Seconds, int No, const char* Year) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetTitle(Title);
    tag->SetArtist(Artist);
    tag->SetDuration(uint32_t(Seconds));
    tag->SetTrackNo(uint32_t(No));
    tag->SetDate(Year);
    return tag;
}

TlistPaintStyle Style() {
    TlistPaintStyle s;
    s.SelectionColor = Accent;
    s.MenuColor = SurfaceRaised;
    s.CornerRadius = 8;
    s.AlternateRows = true;
    return s;
}

}  // namespace

void TouchListSheet(Tsheet& S) {
    TtrackFonts fonts;
    // The fifth track has an empty artist, which the renderer's last argument, "[no artist]",
    // covers.
    const std::vector<TaudioTagPtr> tracks = {
        Track("Waterloo", "Abba", 164, 1, "1974"),
        Track("Song 2", "Blur", 122, 2, "1997"),
        Track("Crossroads", "Cream", 254, 3, "1968"),
        Track("Thank You", "Dido", 218, 4, "1999"),
        Track("Untitled", "", 125, 5, ""),
        Track("Heroes", "David Bowie", 371, 6, "1977"),
        Track("Parklife", "Blur", 185, 7, "1994"),
        Track("Jolene", "Dolly Parton", 162, 8, "1973"),
    };
    const TlistPaintStyle style = Style();
    const QString formats[2] = {"%6. %2 - %1  %t", "%2 (%4)%c%1"};
    const char* titles[2] = {
        "\"%6. %2 - %1  %t\": row 1 selected, row 3 focused and selected, row 6 greyed",
        "\"%2 (%4)%c%1\": two lines, a long press added row 2, buttons open, drop on row 5"};
    for (int col = 0; col < 2; ++col) {
        TtrackTextRenderer renderer(
            {ConvertDisplayFormatCodes(formats[col], true), &fonts, true, false, 2, "[no artist]"});
        TjaxoListBox list;
        const int itemHeight = col == 0 ? 48 : 56;
        // The list is seven and a half rows high, so the eighth row is cut in half. That is 48 * 7
        // + 24 = 360 px in column 0 and 56 * 7 + 28 = 420 px in column 1.
        list.resize(480, itemHeight * 7 + itemHeight / 2);
        list.SetColor(Surface);
        list.SetItemHeight(itemHeight);
        list.SetBorderVisible(true);
        list.SetBorderColor(Border);
        list.Model().MultiSelect = true;
        // The handlers capture style, fonts, renderer and col by reference. This holds because
        // list.Render() runs within the same loop iteration, while all of them still exist.
        list.OnPaintSelBG = [&](TcustomJaxoListBox*, const QRect& R, TCanvas& C) {
            PaintSelBackground(R.adjusted(2, 2, -2, -2), C, style);
        };
        list.OnPaintModBG = [&](TcustomJaxoListBox*, const QRect& R, TCanvas& C) {
            PaintModBackground(Surface, R, C, style);
        };
        list.OnPaintItem = [&](TcustomJaxoListBox*, int Index, const QRect& R, TCanvas& C,
                               TjaxoListItemState St) {
            // Index 5 is the sixth row, which the first title calls "row 6 greyed". It is greyed
            // only in column 0, by adding lisGreyed to the state.
            const bool greyed = col == 0 && Index == 5;
            if (greyed) St |= lisGreyed;
            // A drop target is shown as a 3 px Warning bar along the bottom edge of the row.
            if (St & lisDropTarget) {
                C.Painter()->fillRect(QRect(R.left(), R.bottom() - 2, R.width(), 3),
                                      ToQColor(Warning));
            }
            if (St & lisFocused) {
                C.Painter()->setPen(QPen(ToQColor(Text), 2));
                C.Painter()->setBrush(Qt::NoBrush);
                C.Painter()->drawRoundedRect(QRectF(R.adjusted(3, 3, -3, -3)), 7, 7);
            }
            QRect r = R.adjusted(16, 2, -60, -2);
            // The baseline of the largest font of the row.
            C.SetFont(fonts.Items().GetItem(1)->font());
            TtextMetrics metrics = C.TextMetrics();
            C.SetFont(fonts.Items().GetItem(0)->font());
            const QString text = renderer.Text(*tracks[size_t(Index)]).toString();
            const bool dark = St & lisSelected;
            // Greyed rows are drawn in the Disabled colour. Selected rows are drawn in Background
            // colour, to read on the Accent selection fill.
            DrawHTMLText(text, r, C, &fonts, metrics, DT_LEFT, greyed || dark,
                         greyed ? Disabled : Background);
        };
        // Two buttons per row. OnPaintButton draws Button 0 as "+" on Accent and Button 1 as "i"
        // on SurfaceRaised.
        list.Model().OnGetButtonCount = [](int& n) { n = 2; };
        list.OnPaintButton = [&](TcustomJaxoListBox*, int Button, const QRect& R, TCanvas& C) {
            QPainter& p = *C.Painter();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ToQColor(Button == 0 ? Accent : SurfaceRaised));
            p.drawRoundedRect(QRectF(R.adjusted(4, 4, -4, -4)), 8, 8);
            p.setPen(ToQColor(Button == 0 ? Background : Text));
            p.setFont(MakePixelFont(FontName, TextNormal));
            p.drawText(R, Qt::AlignCenter, Button == 0 ? "+" : "i");
        };
        list.SetItemCount(int(tracks.size()));
        uint32_t now = 0;
        // The model's clock is the local now, so the press duration is set by hand rather than by
        // real time.
        list.Model().SetTickSource([&] { return now; });
        // Selects row 1, then moves focus to row 3. Row 1 is selected again after SetItemIndex(2),
        // so that the title's "row 1 selected" holds alongside the focused row.
        if (col == 0) {
            list.SetSelected(0, true);
            list.SetItemIndex(2);
            list.SetSelected(0, true);
        } else {
            list.Model().SingleClickMultiSelect = true;
            list.Model().SingleClickMultiSelectDelay = 500;
            // The first tap at y 10 hits row 1. The second press at itemHeight + 10 hits row 2 and
            // is held for 800 ticks, more than the 500 tick delay, so it counts as the long press
            // that adds row 2. The drag at itemHeight * 4 + 10 (234 px with 56 px rows) falls on
            // row 5.
            list.Model().MouseDown(50, 10, {});
            list.Model().MouseUp(50, 10, {});
            list.Model().MouseDown(50, itemHeight + 10, {});
            now += 800;
            list.Model().MouseUp(50, itemHeight + 10, {});
            list.Model().ShowButtons();
            list.Model().DragOver(100, itemHeight * 4 + 10);
        }
        // Column 1 starts at x 516, which leaves a 20 px gap after the 480 px first list.
        const int left = 16 + col * 500;
        S.Label(QRect(left, 56, 480, 40), titles[col], TextSmall, TextDim, DT_WORDBREAK);
        S.Painter().drawImage(left, 100, list.Render());
    }
    S.Label(QRect(16, 540, 980, 24),
            "Track texts are the tag language filled per track (year in the FYR font; a track "
            "without artist "
            "shows \"[no artist]\").",
            TextSmall, TextDim, DT_SINGLELINE);
}

void TreeViewSheet(Tsheet& S) {
    // fontList feeds the painting options through opts.FontList, while fonts is used only for
    // formatting the node and album captions.
    TqzFontList fontList;
    fontList.SetFontValues("row", FontName, {}, 14, Text);
    TfontContainer fonts;
    fonts.AddFont("Default", FontName, Text, 14, {});
    fonts.AddFont("Emphasis", FontName, Accent, 14, {fsBold});
    fonts.AddFont("FDU", FontName, TextDim, 11, {});
    fonts.AddFont("FAL", FontName, Text, 13, {});
    TnewMediaDisplayOptions opts;
    opts.FontList = &fontList;
    opts.TextOffset = 4;
    opts.SelectionColor = Accent;
    opts.SelectedTextColor = Background;
    opts.ShadeAlpha = 64;
    opts.SelectionAlpha = 192;
    opts.ItemHeight = 48;
    opts.CornerRadius = 6;
    opts.CenterVertically = true;

    // The album lists hold 16, 14 and 10 tracks. Only their content is passed to
    // FormatAlbumCaption.
    TaudioTagList parklife, blurAlbum, waterloo;
    parklife.SetTitle("Parklife");
    for (int i = 0; i < 16; ++i)
        parklife.AddTag(Track(qPrintable(QString("P%1").arg(i)), "Blur", 190 + i, i + 1, ""));
    blurAlbum.SetTitle("Blur");
    for (int i = 0; i < 14; ++i)
        blurAlbum.AddTag(Track(qPrintable(QString("B%1").arg(i)), "Blur", 200, i + 1, ""));
    waterloo.SetTitle("Waterloo");
    for (int i = 0; i < 10; ++i)
        waterloo.AddTag(Track(qPrintable(QString("W%1").arg(i)), "Abba", 170, i + 1, ""));

    const char* captions[] = {"tap on Blur: its branch opens, the others close",
                              "Right key on the open Blur: focus moves to its first album"};
    for (int col = 0; col < 2; ++col) {
        TjaxoTreeView tree;
        tree.resize(460, 48 * 7);
        tree.SetColor(Surface);
        tree.SetItemHeight(48);
        TmyNodeList& root = tree.GetNodes();
        // The whole node tree is built between BeginUpdate and EndUpdate, before any navigation.
        root.BeginUpdate();
        TmyNode* artists = root.Add();
        artists->Text = FormatNodeCaption("Artists", "(3)", &fonts, false, true);
        TmyNode* abba = artists->Children().Add();
        abba->Text = FormatNodeCaption("Abba", "(1 Album)", &fonts, false, false);
        abba->Children().Add()->Text = FormatAlbumCaption(waterloo, "Waterloo", "", false, &fonts);
        TmyNode* blur = artists->Children().Add();
        blur->Text = FormatNodeCaption("Blur", "(2 Albums)", &fonts, false, false);
        blur->Children().Add()->Text = FormatAlbumCaption(parklife, "Parklife", "", false, &fonts);
        blur->Children().Add()->Text = FormatAlbumCaption(blurAlbum, "Blur", "", false, &fonts);
        artists->Children().Add()->Text =
            FormatNodeCaption("Cream", "(1 Album)", &fonts, false, false);
        TmyNode* genres = root.Add();
        genres->Text = FormatNodeCaption("Genres", "(12)", &fonts, false, true);
        genres->Children().Add()->Text = "Pop";
        root.EndUpdate();
        // Both columns first go to the Artists node, then apply their own action.
        tree.GotoNode(artists, true);
        if (col == 0) {
            // Taps 10 px into Blur's row, found from its row number times the 48 px item height.
            const int y = tree.Tree().RowOfNode(blur) * 48 + 10;
            tree.Model().MouseDown(40, y, {});
            tree.Model().MouseUp(40, y, {});
        } else {
            tree.GotoNode(blur, true);
            tree.Model().KeyDown(VK_RIGHT, {});
        }
        // The paint handlers are attached after the taps and key presses but before Render, which
        // is the only call that paints.
        tree.OnPaintModBG = [&](TcustomJaxoListBox*, const QRect& R, TCanvas& C) {
            PaintShadedBackground(SurfaceRaised, R, C, false, opts);
        };
        tree.OnPaintItem = [&](TcustomJaxoListBox*, int Row, const QRect& R, TCanvas& C,
                               TjaxoListItemState St) {
            TmyNode* node = tree.GetNode(Row);
            // Rows for which GetNode returns null are left unpainted.
            if (!node) return;
            TpaintedNode painted{node->Text, node->GetLevel(), node->HasChildren(),
                                 node->Expanded(), bool(St & lisSelected)};
            // A selected row first gets the selection fill, inset 2 px on each side, and then the
            // node is painted over it.
            if (painted.Selected) PaintSelectedBackground(R.adjusted(2, 2, -2, -2), C, opts);
            PaintTreeNode(&painted, R, C, opts);
        };
        // Column 1 starts at x 506, which leaves 30 px after the first 460 px tree.
        const int left = 16 + col * 490;
        S.Label(QRect(left, 56, 460, 28), captions[col], TextSmall, TextDim, DT_SINGLELINE);
        S.Painter().drawImage(left, 90, tree.Render());
    }
}
