/*
 * TmySkinScrollBar wraps TskinScrollBarModel, which holds the position, the hit zone and the part
 * rectangles. The widget feeds it pixel lengths from the sliced skin, forwards mouse, key and
 * wheel input, paints the parts, and runs FRepeat while a step repeats. The skin is three cells
 * (normal, pressed, mask): side by side for a vertical bar, stacked for a horizontal one.
 * PrepareSkin tints the skin and finds the up, down, track and thumb spans along the bar. If any
 * is missing, the work image is cleared, the model gets zero lengths and the bar paints white.
 * SyncGeometry runs before painting and each mouse event so the model never uses a stale size.
 */
#include "ui/bitmap_skin/my_skin_scroll_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "skin/bitmap_skin_artwork.h"
#include "skin/gfx.h"

namespace {

// The wait of a held button or track before the steps repeat.
constexpr int kRepeatFirstWait = 300;
// Cell breadth is the skin's width divided by this for a vertical bar, and its height divided by
// this for a horizontal one.
constexpr int kCells = 3;  // normal, pressed, mask

}  // namespace

TmySkinScrollBar::TmySkinScrollBar(QWidget* Parent)
    : TbitmapSkinControl(Parent), FRepeat([this] {
          // The timer stops itself as soon as the model reports there is no further tick.
          if (!FModel.RepeatTick()) FRepeat.Stop();
      }) {
    FButtonColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    FOuterColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    // The model drives repainting and position notification; PositionChanged is optional.
    FModel.OnRepaint = [this] { update(); };
    FModel.OnPositionChanged = [this] {
        if (PositionChanged) PositionChanged();
    };
    // Strong focus lets arrow keys reach keyPressEvent after a click or tab.
    setFocusPolicy(Qt::StrongFocus);
    BeginUpdate();
    SetDefaultSkinBitmap(MakeGreyScrollBarSkin(msbVertical, 48));
    EndUpdate();
}

void TmySkinScrollBar::SetStretchDraw(bool Value) {
    FStretchDraw = Value;
    update();
}

int TmySkinScrollBar::SkinWidth() const {
    if (Kind() == msbHorizontal) return width();
    // Only the across size comes from the skin, one cell; example: a 45-pixel-wide vertical skin
    // gives 15. The length along the bar is the control's own.
    return SkinBitmapEmpty() ? 0 : GetSkinBitmap().width() / kCells;
}

int TmySkinScrollBar::SkinHeight() const {
    if (Kind() == msbVertical) return height();
    return SkinBitmapEmpty() ? 0 : GetSkinBitmap().height() / kCells;
}

void TmySkinScrollBar::SetKind(TmySkinScrollBarKind Value) {
    FModel.SetKind(Value);
    // The kind decides which axis the parts are found along, so the skin is prepared again.
    UpdateSkin();
}

void TmySkinScrollBar::SetNoButton(bool Value) {
    FNoButton = Value;
    update();
}

void TmySkinScrollBar::SetNoTopButton(bool Value) {
    FNoTopButton = Value;
    update();
}

void TmySkinScrollBar::SetNoBottomButton(bool Value) {
    FNoBottomButton = Value;
    update();
}

void TmySkinScrollBar::AssignSkinTo(TmySkinScrollBar* Other) {
    if (!Other || Other == this) return;
    Other->BeginUpdate();
    // Both the fallback and the own bitmap are copied, so Other ends with the same skin and the
    // same fallback.
    Other->SetDefaultSkinBitmap(DefaultSkinBitmap());
    Other->SetSkinBitmap(OwnSkinBitmap());
    Other->FButtonColors.Assign(&FButtonColors);
    Other->FOuterColors.Assign(&FOuterColors);
    Other->EndUpdate();
}

void TmySkinScrollBar::ReleaseButton() {
    // The timer stops first so no tick reaches a released model.
    FRepeat.Stop();
    FModel.Release();
}

void TmySkinScrollBar::SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor, TColor) {
    BeginUpdate();
    FButtonColors.SetColor1(ButtonColor);
    FOuterColors.SetColor1(PanelColor);
    EndUpdate();
}

void TmySkinScrollBar::PrepareSkin() {
    const QImage& skin = GetSkinBitmap();
    if (skin.isNull()) {
        FWork = QImage();
        FParts = TscrollBarParts{};
    } else {
        FWork = skin.convertToFormat(QImage::Format_RGB32);
        // Parts are located on the untinted copy, before TintSkinBitmap changes the pixels.
        const bool parts = FindScrollBarParts(FWork, Kind(), FParts);
        TintSkinBitmap(FWork, kCells, FButtonColors, &FOuterColors, Kind() == msbHorizontal, {clWhite});
        // A part missing: the bar paints white.
        if (!parts) FWork = QImage();
    }
    // Runs on both paths so a cleared skin also resets the model's lengths.
    SyncGeometry();
}

void TmySkinScrollBar::SyncGeometry() {
    if (FWork.isNull()) FModel.SetGeometry(size(), 0, 0, 0);
    else FModel.SetGeometry(size(), FParts.UpLength(), FParts.DownLength(), FParts.ThumbLength());
}

void TmySkinScrollBar::resizeEvent(QResizeEvent* Event) {
    TbitmapSkinControl::resizeEvent(Event);
    SyncGeometry();
}

void TmySkinScrollBar::DrawPart(QPainter& P, int Cell, int Start, int End, const QRect& Target) const {
    // Start and End are positions along the bar in the skin; across it the whole cell is taken and
    // scaled to Target.
    if (End <= Start || Target.isEmpty()) return;
    QRect source;
    if (Kind() == msbVertical) {
        const int cellW = FWork.width() / kCells;
        source = QRect(Cell * cellW, Start, cellW, End - Start);
    } else {
        const int cellH = FWork.height() / kCells;
        source = QRect(Start, Cell * cellH, End - Start, cellH);
    }
    P.drawImage(Target, FWork, source);
}

void TmySkinScrollBar::paintEvent(QPaintEvent*) {
    SyncGeometry();
    QPainter p(this);
    if (FWork.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const bool vertical = Kind() == msbVertical;
    const int length = FModel.BarLength(), breadth = FModel.BarBreadth();
    const auto along = [&](int start, int size) {
        return vertical ? QRect(0, start, breadth, size) : QRect(start, 0, size, breadth);
    };
    // Track.
    const int trackLen = FParts.TrackLength();
    // Stretched: one track piece spans the space between the buttons. Tiled: pieces start at 0 and
    // cover the whole length, and the buttons are painted over them. Example: length 100 and a
    // 16-pixel track draw at 0, 16, ..., 96, and the last piece is clipped by the widget.
    if (FStretchDraw) {
        DrawPart(p, 0, FParts.TrackStart, FParts.TrackEnd,
                 along(FParts.UpLength(), length - FParts.UpLength() - FParts.DownLength()));
    } else {
        for (int at = 0; at < length; at += trackLen)
            DrawPart(p, 0, FParts.TrackStart, FParts.TrackEnd, along(at, trackLen));
    }
    // Only the part under the hit zone uses the pressed cell 1; the rest use cell 0.
    const int zone = FModel.HitZone();
    // NoButton affects only a vertical bar. It hides the up part at Min, the down part at Max, and
    // the thumb always.
    const bool hideButtons = vertical && FNoButton;
    if (!(hideButtons && Position() == Min()))
        DrawPart(p, zone == TskinScrollBarModel::zoUp ? 1 : 0, FParts.UpStart, FParts.UpEnd, FModel.UpRect());
    if (!(hideButtons && Position() == Max()))
        DrawPart(p, zone == TskinScrollBarModel::zoDown ? 1 : 0, FParts.DownStart, FParts.DownEnd, FModel.DownRect());
    const QRect thumb = FModel.ThumbRect();
    if (!thumb.isEmpty() && !hideButtons)
        DrawPart(p, zone == TskinScrollBarModel::zoThumb ? 1 : 0, FParts.ThumbStart, FParts.ThumbEnd, thumb);
}

bool TmySkinScrollBar::MaskWhite(int Zone, QPoint Offset) const {
    if (FWork.isNull()) return false;
    int start, end;
    switch (Zone) {
    case TskinScrollBarModel::zoUp: start = FParts.UpStart, end = FParts.UpEnd; break;
    case TskinScrollBarModel::zoDown: start = FParts.DownStart, end = FParts.DownEnd; break;
    default: start = FParts.ThumbStart, end = FParts.ThumbEnd;
    }
    if (end <= start) return false;
    const bool vertical = Kind() == msbVertical;
    const int breadth = std::max(1, FModel.BarBreadth());
    // Along the bar the part is drawn at its own length; across it is stretched.
    const int alongAt = std::clamp(start + (vertical ? Offset.y() : Offset.x()), start, end - 1);
    const int acrossIn = vertical ? Offset.x() : Offset.y();
    const auto white = [&](int cell) {
        if (vertical) {
            const int cellW = FWork.width() / kCells;
            if (cellW <= 0) return false;
            // Scales the offset across the bar to the cell's breadth; qint64 keeps the product
            // from overflowing. Example: breadth 30, cell 15, offset 20 gives column 10.
            const int x = std::clamp(int(qint64(acrossIn) * cellW / breadth), 0, cellW - 1);
            return IsWhitePixel(PixelValue(FWork.pixel(cell * cellW + x, alongAt)));
        }
        const int cellH = FWork.height() / kCells;
        if (cellH <= 0) return false;
        const int y = std::clamp(int(qint64(acrossIn) * cellH / breadth), 0, cellH - 1);
        return IsWhitePixel(PixelValue(FWork.pixel(alongAt, cell * cellH + y)));
    };
    // A horizontal bar looks a second time in the part's own cell row.
    return white(2) || (!vertical && white(0));
}

void TmySkinScrollBar::mousePressEvent(QMouseEvent* Event) {
    // Any other button, or a bar with no skin, releases the model and starts nothing.
    if (Event->button() != Qt::LeftButton || FWork.isNull()) {
        FModel.Release();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    FRepeat.Stop();
    SyncGeometry();
    // The model picks the zone, tests it through MaskWhite, and reports whether the step should
    // repeat.
    const bool repeat =
        FModel.Press(Event->position().toPoint(), [this](int Zone, QPoint Offset) { return MaskWhite(Zone, Offset); });
    // Example: TriggerDelay 50 repeats first after 350 ms, then every 50 ms.
    if (repeat) FRepeat.Start(kRepeatFirstWait + TriggerDelay(), TriggerDelay());
}

void TmySkinScrollBar::mouseMoveEvent(QMouseEvent* Event) {
    SyncGeometry();
    // Moves are forwarded with or without a press; the model decides whether they matter.
    FModel.Move(Event->position().toPoint());
}

void TmySkinScrollBar::mouseReleaseEvent(QMouseEvent*) {
    ReleaseButton();
}

void TmySkinScrollBar::keyPressEvent(QKeyEvent* Event) {
    // Keys the model does not handle pass to the base class.
    if (!FModel.Key(Event->key())) TbitmapSkinControl::keyPressEvent(Event);
}

void TmySkinScrollBar::wheelEvent(QWheelEvent* Event) {
    const int dy = Event->angleDelta().y();
    // Only the direction of vertical wheel motion counts; its size is ignored. The event is always
    // accepted, so no wheel event reaches the parent.
    if (dy != 0) FModel.Wheel(dy > 0);
    Event->accept();
}
