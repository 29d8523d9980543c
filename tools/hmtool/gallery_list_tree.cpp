// The list-tree frame sheet: one frame in list, strip and grid layout.
#include <QPainter>

#include "tools/hmtool/gallery_sheet.h"
#include "ui/png_skin/png_scrollbar.h"
#include "ui/touch_lists/frame_list_tree.h"

using namespace DefaultPalette;

namespace {
// Adds Count children named "Prefix 1" up to "Prefix Count" under the root, each with its
// zero-based index as value, inside a single BeginUpdate/EndUpdate.
void Fill(TframeListTree& Frame, int Count, const char* Prefix) {
    TnewTreenode2* root = Frame.tvMain()->Root();
    root->BeginUpdate();
    for (int i = 0; i < Count; ++i) root->AddChildValue(QString("%1 %2").arg(Prefix).arg(i + 1), i);
    root->EndUpdate();
}
}  // namespace

void FrameListTreeSheet(Tsheet& S) {
    struct Tcase {
        const char* Caption;
        TtreeLayout2 Layout;
        int RowsColumns;
        uint8_t Kind;
        QSize Size;
        QPoint At;
    };
    const Tcase cases[] = {
        {"list: large bar, page and step buttons", TtreeLayout2::tlVertical, 1, sbkLarge,
         QSize(360, 420), QPoint(16, 90)},
        {"grid of 3 columns: glass bar over the nodes", TtreeLayout2::tlVertical, 3, sbkGlass,
         QSize(420, 420), QPoint(400, 90)},
        {"strip: small bar, left and right buttons", TtreeLayout2::tlHorizontal, 1, sbkSmall,
         QSize(784, 160), QPoint(16, 560)},
    };
    for (const Tcase& c : cases) {
        TframeListTree frame;
        // Each frame uses its own settings instead of the global ones, so the scrollbar kind and
        // item size can differ per case.
        frame.SetUseGlobalSettings(false);
        TframeListTreeSettings& s = frame.OwnSettings();
        s.BeginUpdate();
        // Strip items are 120 pixels and list or grid items 48, along the direction the frame
        // scrolls.
        s.SetDefaultItemSize(c.Layout == TtreeLayout2::tlHorizontal ? 120 : 48);
        s.SetScrollBarKind(c.Kind);
        s.SetShowScrollButtons(true);
        s.AlternateRowColor = SurfaceRaised;
        s.EndUpdate();
        frame.SetGlassScrollBarAlways(c.Kind == sbkGlass);
        frame.SetCaption(c.Caption);
        frame.SetLayout(c.Layout);
        // 3 columns makes the vertical layout a grid; 1 gives a plain list or strip.
        frame.tvMain()->Model().SetRowsColumns(c.RowsColumns);
        frame.resize(c.Size);
        Fill(frame, 40, c.Layout == TtreeLayout2::tlHorizontal ? "Album" : "Artist");
        TtreeDisplayerModel& m = frame.tvMain()->Model();
        // With animation off, node 4 is selected and the view scrolled by 60 or 70 only after all
        // 40 nodes exist; UpdateButtons runs before the grab.
        m.AnimateScroll = false;
        m.SelectIndex(4);
        m.SetScrollOffset(c.Layout == TtreeLayout2::tlHorizontal ? 60 : 70);
        frame.UpdateButtons();
        S.Label(QRect(c.At.x(), c.At.y() - 30, c.Size.width(), 26), c.Caption, TextSmall, TextDim,
                DT_SINGLELINE);
        S.Painter().drawImage(c.At, frame.grab().toImage());
    }
}
