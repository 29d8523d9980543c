/*
 * Implements the PNG skin scrollbar from four parts, cut from one strip: first button, thumb,
 * track and second button. The strip is stacked top to bottom for a vertical bar and side by side
 * for a horizontal one. FModel holds the geometry, the values and the mouse tracking. The control
 * forwards mouse events to the model and paints from the model's rectangles. Button borders and
 * the track go into the state buffers; the thumb, the button faces and all glyphs are painted in
 * the overlay on every paint. BuildSkin runs lazily through EnsureSkin and then feeds the cut part
 * sizes back into the model.
 */
#include "ui/png_skin/png_scrollbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "skin/default_palette.h"
#include "skin/png_control_rules.h"
#include "skin/png_skin_artwork.h"

namespace {

// The built-in images of one layout: the skin strip and the three glyph strips.
struct TbuiltIn {
    QImage Skin, UpLeft, DownRight, Thumb;
};

// Each layout's set is made once, on first use.
const TbuiltIn& BuiltIn(TpsbLayout Layout) {
    static const TbuiltIn vertical{MakePngScrollbarSkin(psbVertical), MakePngGlyph(pgUp),
                                   MakePngGlyph(pgDown), MakePngGlyph(pgGripVertical)};
    static const TbuiltIn horizontal{MakePngScrollbarSkin(psbHorizontal), MakePngGlyph(pgLeft),
                                     MakePngGlyph(pgRight), MakePngGlyph(pgGripHorizontal)};
    return Layout == psbVertical ? vertical : horizontal;
}

// Replaces a built-in default of the other layout by this layout's.
void SwapBuiltIn(TruntimeImageSelector& Slot, const QImage& Old, const QImage& New) {
    // cacheKey tells whether the slot still holds the other layout's built-in image; an image set
    // by the user keeps its place.
    if (Slot.DefaultImage().isNull() || Slot.DefaultImage().cacheKey() == Old.cacheKey())
        Slot.SetDefaultImage(New);
}

// Missing or empty cells and empty rectangles draw nothing.
void DrawCell(QPainter& Canvas, const TnewPngButtonPainter& Painter, int Index, const QRect& Rect) {
    if (const TjaxoPNG* cell = Painter.Cells().Items(Index);
        cell && !cell->Empty() && !Rect.isEmpty())
        cell->Draw(Canvas, Rect);
}

}  // namespace

TnewPNGScrollbar::TnewPNGScrollbar(QWidget* Parent) : TcustomSeeThroughImageControl(Parent) {
    setFocusPolicy(Qt::ClickFocus);
    // All painters start without borders; only the track draws its own border, stretched over the
    // whole track rectangle.
    for (TnewPngButtonPainter* p :
         {&FFirstPainter, &FSecondPainter, &FThumbPainter, &FTrackPainter}) {
        p->SetHasDownImages(true);
        p->SetNoBorder(true);
    }
    FTrackPainter.SetNoBorder(false);
    FTrackPainter.SetStretchDraw(true);
    for (TnewPngButtonPainter* p : {&FFirstGlyph, &FSecondGlyph, &FThumbGlyph})
        p->SetHasDownImages(true);
    for (TruntimeImageSelector* s : {&FUpLeftGlyphs, &FDownRightGlyphs, &FThumbGlyphs})
        s->SetOnChange([this](TObject*) { MarkSkinDirty(); });
    // A model change only repaints, because the parts it moves are drawn in the overlay; a
    // position change also notifies the owner.
    FModel.OnChange = [this] { update(); };
    FModel.OnPositionChange = [this] { PositionChanged(); };
    BeginUpdate();
    // The built-in images have disabled and border cells.
    FSkinHasDisabledImage = true;
    FSkinHasBorderImage = true;
    SetColor(DefaultPalette::SurfaceRaised);
    UseBuiltInImages();
    resize(48, 240);
    EndUpdate();
}

TnewPNGScrollbar::~TnewPNGScrollbar() {
    // These lambdas capture this, so they are cleared before the members go.
    FModel.OnChange = nullptr;
    FModel.OnPositionChange = nullptr;
    for (TruntimeImageSelector* s : {&FUpLeftGlyphs, &FDownRightGlyphs, &FThumbGlyphs})
        s->SetOnChange(nullptr);
}

void TnewPNGScrollbar::UseBuiltInImages() {
    // For example, when a bar turns horizontal, every slot still holding a vertical built-in image
    // gets the horizontal one.
    const TbuiltIn& now = BuiltIn(Layout());
    const TbuiltIn& other = BuiltIn(Layout() == psbVertical ? psbHorizontal : psbVertical);
    SwapBuiltIn(SkinImage(), other.Skin, now.Skin);
    SwapBuiltIn(FUpLeftGlyphs, other.UpLeft, now.UpLeft);
    SwapBuiltIn(FDownRightGlyphs, other.DownRight, now.DownRight);
    SwapBuiltIn(FThumbGlyphs, other.Thumb, now.Thumb);
}

void TnewPNGScrollbar::SetLayout(TpsbLayout Value) {
    if (Value == Layout()) return;
    BeginUpdate();
    FModel.SetLayout(Value);
    UseBuiltInImages();
    // Width and height swap, so a 48×240 vertical bar becomes 240×48; AdjustSize later fits the
    // thickness to the new cells.
    if (width() != height()) resize(height(), width());
    MarkSkinDirty();
    EndUpdate();
}

void TnewPNGScrollbar::SetShowButtons(bool Value) {
    FModel.SetShowButtons(Value);
    InvalidateBuffers();
}

void TnewPNGScrollbar::SetSkinHasDisabledImage(bool Value) {
    FSkinHasDisabledImage = Value;
    MarkSkinDirty();
}

void TnewPNGScrollbar::SetSkinHasBorderImage(bool Value) {
    FSkinHasBorderImage = Value;
    MarkSkinDirty();
}

void TnewPNGScrollbar::SetGlyphsHaveDisabledImage(bool Value) {
    FGlyphsHaveDisabledImage = Value;
    MarkSkinDirty();
}

void TnewPNGScrollbar::SetOnGetStep(TgetScrollbarStepSizeEvent Handler) {
    if (!Handler) {
        FModel.OnGetStep = nullptr;
        return;
    }
    // The handler is wrapped so it receives this bar as Sender; an empty handler clears the
    // model's callback.
    FModel.OnGetStep = [this, Handler](TscrollbarStepKind Kind, int& Size) {
        Handler(this, Kind, Size);
    };
}

void TnewPNGScrollbar::SetOnDoStep(TscrollbarDoStepEvent Handler) {
    if (!Handler) {
        FModel.OnDoStep = nullptr;
        return;
    }
    FModel.OnDoStep = [this, Handler](TscrollbarStepKind Kind, bool& Handled) {
        Handler(this, Kind, Handled);
    };
}

void TnewPNGScrollbar::PositionChanged() {
    if (FOnPositionChange) FOnPositionChange(this);
    // The message callback is queued and runs later from the event loop, after the direct callback
    // has already returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FOnPositionChangeMessage) FOnPositionChangeMessage(this);
        },
        Qt::QueuedConnection);
}

void TnewPNGScrollbar::MarkSkinDirty() {
    FSkinDirty = true;
    InvalidateBuffers();
}

void TnewPNGScrollbar::SkinImageChanged() {
    TcustomSeeThroughImageControl::SkinImageChanged();
    MarkSkinDirty();
}

void TnewPNGScrollbar::ColorChanged() {
    TcustomSeeThroughImageControl::ColorChanged();
    MarkSkinDirty();
}

void TnewPNGScrollbar::EnsureSkin() {
    if (FSkinDirty) BuildSkin();
}

void TnewPNGScrollbar::BuildSkin() {
    FSkinDirty = false;
    const bool vertical = Layout() == psbVertical;
    // The four parts share the strip's cell layout; for example, with both flags set every part
    // has four cells.
    const int cells = SkinCellCount(FSkinHasDisabledImage, FSkinHasBorderImage);
    TnewPngButtonPainter* parts[4] = {&FFirstPainter, &FThumbPainter, &FTrackPainter,
                                      &FSecondPainter};
    for (TnewPngButtonPainter* p : parts) {
        p->SetHasDisabledImages(FSkinHasDisabledImage);
        p->SetHasBorderImage(FSkinHasBorderImage);
    }
    const QImage& skin = SkinImage().GetGraphic();
    TnewPngMatrix matrix;
    // One matrix axis is split into the four parts: rows for a vertical bar, columns for a
    // horizontal one.
    matrix.SetRowCount(vertical ? 4 : 1);
    matrix.SetColCount(vertical ? 1 : 4);
    matrix.LoadFromGraphic(skin);
    for (int i = 0; i < 4; ++i) {
        const TjaxoPNG* cell = vertical ? matrix.Rows(i)->Cells(0) : matrix.Rows(0)->Cells(i);
        TmemoryBitmap part;
        if (cell && !cell->Empty()) part.Assign(cell);
        if (!part.Empty() && SkinImage().AllowColorChange()) {
            // With a border cell only the cells before it take the colour.
            const int across = vertical ? part.Width() : part.Height();
            // For example, a vertical part 64 wide with 4 cells tints 64*3/4 = 48 pixels, so the
            // border cell keeps its colours.
            const int tinted = FSkinHasBorderImage ? across * (cells - 1) / cells : across;
            if (vertical)
                TintBitmap(part, Color(), tinted, -1);
            else
                TintBitmap(part, Color(), -1, tinted);
        }
        parts[i]->SetGraphic(part.Image(), !vertical);
    }
    // One buffer per cell, and the thickness follows the cut cells, before the model learns the
    // part sizes.
    Buffers().SetBufferCount(cells);
    AdjustSize();
    FModel.SetPartSizes(QSize(FFirstPainter.CellWidth(), FFirstPainter.CellHeight()),
                        QSize(FThumbPainter.CellWidth(), FThumbPainter.CellHeight()),
                        QSize(FSecondPainter.CellWidth(), FSecondPainter.CellHeight()));
    const std::pair<TnewPngButtonPainter*, TruntimeImageSelector*> glyphs[3] = {
        {&FFirstGlyph, &FUpLeftGlyphs},
        {&FThumbGlyph, &FThumbGlyphs},
        {&FSecondGlyph, &FDownRightGlyphs}};
    for (const auto& [painter, slot] : glyphs) {
        painter->SetHasDisabledImages(FGlyphsHaveDisabledImage);
        TmemoryBitmap g;
        // The glyphs are tinted in a copy, so the selector's image stays as loaded.
        g.Assign(slot->GetGraphic());
        if (slot->AllowColorChange()) TintBitmap(g, slot->Color());
        painter->SetGraphic(g.Image(), false);
    }
}

// Only the thickness follows the skin: a vertical bar takes the button cell's width, a horizontal
// one its height. Cells of 1 pixel or less mean no skin and are ignored. FAdjusting stops the
// recursion through resizeEvent.
void TnewPNGScrollbar::AdjustSize() {
    if (FAdjusting) return;
    FAdjusting = true;
    if (Layout() == psbVertical) {
        if (FFirstPainter.CellWidth() > 1 && width() != FFirstPainter.CellWidth())
            resize(FFirstPainter.CellWidth(), height());
    } else if (FFirstPainter.CellHeight() > 1 && height() != FFirstPainter.CellHeight()) {
        resize(width(), FFirstPainter.CellHeight());
    }
    FAdjusting = false;
    FModel.SetBarSize(size());
}

void TnewPNGScrollbar::resizeEvent(QResizeEvent* Event) {
    TcustomSeeThroughImageControl::resizeEvent(Event);
    FModel.SetBarSize(size());
    // Until the skin is built, the painters' cell sizes may not match the current skin, so no
    // fitting happens then.
    if (!FSkinDirty) AdjustSize();
}

void TnewPNGScrollbar::PaintBuffer(QPainter& Canvas, int Index) {
    EnsureSkin();
    if (ShowButtons()) {
        // The last cell is the buttons' border, drawn into every buffer; the faces come later in
        // the overlay.
        DrawCell(Canvas, FFirstPainter, FFirstPainter.CellCount() - 1, FModel.FirstButtonRect());
        DrawCell(Canvas, FSecondPainter, FSecondPainter.CellCount() - 1, FModel.SecondButtonRect());
    }
    // Buffer 1 paints the track pressed, and buffer 2 or a disabled bar paints it disabled.
    FTrackPainter.Paint(Canvas, Index == 1, !isEnabled() || Index == 2, 0, FModel.TrackRect());
}

void TnewPNGScrollbar::PaintOverlay(QPainter& Canvas) {
    EnsureSkin();
    const bool disabled = !isEnabled();
    const TscrollbarPart pressed = FModel.PressedPart();
    // The thumb is left out when the range is empty.
    if (MinValue() != MaxValue()) {
        FThumbPainter.Paint(Canvas, pressed == sbpThumb, disabled, 0, FModel.ThumbRect());
        FThumbGlyph.Paint(Canvas, pressed == sbpThumb, disabled, 0, FModel.ThumbRect());
    }
    if (ShowButtons()) {
        FFirstPainter.Paint(Canvas, pressed == sbpFirstButton, disabled, 0,
                            FModel.FirstButtonRect());
        FFirstGlyph.Paint(Canvas, pressed == sbpFirstButton, disabled, 0, FModel.FirstButtonRect());
        FSecondPainter.Paint(Canvas, pressed == sbpSecondButton, disabled, 0,
                             FModel.SecondButtonRect());
        FSecondGlyph.Paint(Canvas, pressed == sbpSecondButton, disabled, 0,
                           FModel.SecondButtonRect());
    }
}

void TnewPNGScrollbar::DoApplySkin(TskinSettings& Settings) {
    TcustomSeeThroughImageControl::DoApplySkin(Settings);
    Settings.ApplyImageSlot(FUpLeftGlyphs);
    Settings.ApplyImageSlot(FDownRightGlyphs);
    Settings.ApplyImageSlot(FThumbGlyphs);
    // Skin settings always turn on the disabled and border cells and the disabled glyphs.
    SetSkinHasDisabledImage(true);
    SetSkinHasBorderImage(true);
    SetGlyphsHaveDisabledImage(true);
}

void TnewPNGScrollbar::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    // FFocusControl, when set, takes the focus in the bar's place.
    if (FFocusControl)
        FFocusControl->setFocus(Qt::MouseFocusReason);
    else
        setFocus(Qt::MouseFocusReason);
    // The skin is built first, so the model hit-tests with the current part sizes.
    EnsureSkin();
    Event->accept();
    FModel.MouseDown(Event->position().toPoint());
}

void TnewPNGScrollbar::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click scrolls like a second press.
    mousePressEvent(Event);
}

void TnewPNGScrollbar::mouseMoveEvent(QMouseEvent* Event) {
    Event->accept();
    // Moves go to the model with or without a pressed button.
    FModel.MouseMove(Event->position().toPoint());
}

void TnewPNGScrollbar::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(Event);
        return;
    }
    Event->accept();
    FModel.MouseUp(Event->position().toPoint());
}

void TnewPNGScrollbar::changeEvent(QEvent* Event) {
    TcustomSeeThroughImageControl::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange) return;
    // A disabled bar hears no release: let go of what is held.
    if (!isEnabled() && FModel.IsScrolling()) FModel.MouseUp(QPoint(-1, -1));
    // The track in the buffers shows the enabled state, so they are rendered again.
    InvalidateBuffers();
}
