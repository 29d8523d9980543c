/*
 * Turns the model's keys, press state and keyboard state into pixels, and turns Qt mouse events
 * into model calls. Setters that change tint, panel colour or grid settings go through
 * RebuildKeyImages, which retints the key image for each of the four key classes and then lays the
 * keys out again. BeginUpdate and EndUpdate fold a batch of such setters into a single rebuild.
 * Painting fills the panel, lets OnPaint draw underneath, then draws each key from its up or down
 * image, an image-list glyph or its caption. Key clicks reach OnKeyClick through the model's
 * callback, and a mouse release inside the widget also raises OnClick.
 */
#include "ui/keyboards/my_keyboard.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/drawing/fonts.h"
#include "skin/zentrova_skin_utils.h"
#include "ui/image_list.h"

TmyKeyboard::TmyKeyboard(QWidget* Parent) : QWidget(Parent) {
    // Class 0 is the plain key colour; classes 1 to 3 start with their own fixed tints and are
    // used only when MultiColored is on.
    FClassColors = {clSilver, TColor(0xFFAAAA), TColor(0xAAFFAA), TColor(0xAAAAFF)};
    // The paint event fills the whole rect with the panel colour first, so Qt need not erase the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(280, 100);
    // Routing the model's click through DoKeyClick lets OnKeyClick be replaced at any time; a
    // state change such as Caps latching repaints every key, since any caption or tint may change.
    FModel.OnKeyClick = [this](uint16_t Code) { DoKeyClick(Code); };
    FModel.OnStateChange = [this] { update(); };
}

void TmyKeyboard::SetKeyImageDefault(const QImage& Value) {
    FKeyImage = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetKeySize(int Value) {
    FModel.SetKeySize(Value);
    RebuildKeyImages();
}

void TmyKeyboard::SetPanelColor(TColor Value) {
    if (Value == FPanelColor) return;
    FPanelColor = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetColor(TColor Value) {
    FClassColors[0] = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetClassColor(int Index, TColor Value) {
    if (Index == 0) return SetColor(Value);
    // Only the low two bits pick the slot, so index 5 sets class 1 and index 4 writes class 0
    // directly.
    FClassColors[size_t(Index & 3)] = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor, TColor) {
    // SetColor and SetPanelColor each ask for a rebuild; the update bracket turns them into one
    // rebuild at EndUpdate.
    BeginUpdate();
    SetColor(ButtonColor);
    SetPanelColor(PanelColor);
    EndUpdate();
}

void TmyKeyboard::SetFontColor(TColor Value) {
    FFontColor = Value;
    update();
}

void TmyKeyboard::SetKeyFont(const QFont& Value) {
    setFont(Value);
    update();
}

void TmyKeyboard::SetKeyboardState(TmyKeyboardKeyState Value) {
    FModel.KeyboardState = Value;
    update();
}

void TmyKeyboard::SetKeyboardLayout(int Layout) {
    BeginUpdate();
    FModel.SetKeyboardLayout(Layout);
    EndUpdate();
}

void TmyKeyboard::SetRows(int Value) {
    FModel.Rows = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetWidthCount(int Value) {
    FModel.WidthCount = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetImages(TImageList* Value) {
    FImages = Value;
    update();
}

void TmyKeyboard::SetAutoRows(bool Value) {
    FModel.AutoRows = Value;
    RebuildKeyImages();
}

void TmyKeyboard::SetMultiColored(bool Value) {
    FMultiColored = Value;
    update();
}

void TmyKeyboard::SetUseKeySize(bool Value) {
    FModel.UseKeySize = Value;
    LayoutKeys();
}

void TmyKeyboard::EndUpdate() {
    // The count is clamped at zero so an extra EndUpdate cannot leave it negative and block later
    // rebuilds; reaching zero always rebuilds, even when nothing changed.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        RebuildKeyImages();
    }
}

void TmyKeyboard::LayoutKeys() {
    FModel.LayoutKeys(width(), height());
    update();
}

void TmyKeyboard::RebuildKeyImages() {
    // Inside a BeginUpdate bracket the rebuild is deferred to the matching EndUpdate.
    if (FUpdateCount > 0) return;
    ++FRebuildCount;
    TskinColors outer;
    outer.SetColor1(FPanelColor);
    for (size_t c = 0; c < 4; ++c) {
        TskinColors colors;
        colors.SetColor1(FClassColors[c]);
        QImage strip;
        // Produces a strip of three equal frames tinted with the class colour, with the panel
        // colour as the outer colour; for a strip 96 px wide each frame is 32 px, the up frame at
        // x 0 and the down frame at x 32.
        SliceSkinBitmap(FKeyImage, strip, FParts, colors, 3, &outer);
        const int cell = strip.width() / 3;
        // With no key image the strip is empty, cell is 0 and both images are null, so PaintKey
        // draws no face, only the glyph or caption.
        FUp[c] = cell > 0 ? strip.copy(0, 0, cell, strip.height()) : QImage();
        FDown[c] = cell > 0 ? strip.copy(cell, 0, cell, strip.height()) : QImage();
    }
    LayoutKeys();
}

void TmyKeyboard::DoKeyClick(uint16_t Code) {
    if (OnKeyClick) OnKeyClick(this, Code);
}

void TmyKeyboard::RepaintKey(const TmyKeyboardKey* Key) {
    if (Key) repaint(Key->Bounds);
}

void TmyKeyboard::PaintKey(QPainter& P, const TmyKeyboardKey& Key) {
    const QRect r = Key.Bounds;
    // Keys laid out with no area, as on a tiny widget, are skipped entirely.
    if (r.width() <= 0 || r.height() <= 0) return;
    const bool down = FModel.IsKeyDown(&Key);
    const TmyKeyboardKeyState state = FModel.KeyboardState;
    // Without MultiColored every key uses class 0.
    const size_t cls = FMultiColored ? size_t(Key.GetColorClass(state)) : 0;
    const QImage& source = down ? FDown[cls] : FUp[cls];
    if (!source.isNull()) {
        // The face is composed offscreen on the panel colour, then the skin parts stretch the
        // frame to the key's exact size.
        QImage face(r.size(), QImage::Format_RGB32);
        face.fill(ToQColor(FPanelColor));
        QPainter fp(&face);
        DrawSkinParts(r.width(), r.height(), 0, true, FParts, fp, source, 0);
        fp.end();
        P.drawImage(r.topLeft(), face);
    }
    int index = -1;
    if (FImages) {
        index = Key.ImageIndex;
        if (down) {
            index = Key.DownImageIndex;
            // With no down glyph, a pressed key keeps its normal glyph only when the current state
            // leaves its character unchanged; otherwise index stays -1 and the caption is drawn.
            if (index == -1 && Key.GetCharCode(state) == Key.KeyCode) index = Key.ImageIndex;
        }
        // An index past the end of the list also falls back to the caption.
        if (index >= FImages->Count()) index = -1;
    }
    if (index >= 0) {
        FImages->Draw(P, r.left() + (r.width() - FImages->Width()) / 2, r.top() + (r.height() - FImages->Height()) / 2,
                      index);
        return;
    }
    P.setPen(ToQColor(FFontColor));
    P.setFont(font());
    const QRect inner = r.adjusted(4, 0, -4, 0);
    // Measured with word wrap inside a rect inset 4 px on each side, then centred on the key;
    // TextDontClip lets a caption wider than the key spill over.
    const QRect measured =
        P.boundingRect(inner, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, Key.GetDisplayCaption(state));
    QRect place = measured;
    place.moveCenter(r.center());
    P.drawText(place, Qt::TextWordWrap | Qt::AlignCenter | Qt::TextDontClip, Key.GetDisplayCaption(state));
}

void TmyKeyboard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FPanelColor));
    // OnPaint draws after the panel fill but before the keys, so the keys cover what it draws.
    if (OnPaint) OnPaint(this, p);
    for (const auto& k : FModel.Keys) PaintKey(p, *k);
}

void TmyKeyboard::mousePressEvent(QMouseEvent* Event) {
    // MouseDown returns the previously pressed key; both it and the new pressed key are repainted
    // at once, not queued, so the press shows immediately.
    TmyKeyboardKey* previous = FModel.MouseDown(Event->position().toPoint());
    RepaintKey(previous);
    RepaintKey(FModel.PressedKey());
}

void TmyKeyboard::mouseReleaseEvent(QMouseEvent* Event) {
    // MouseUp may fire the click callback, whose handler can destroy this widget; the QPointer
    // then turns null and nothing further touches this.
    QPointer<TmyKeyboard> self(this);
    TmyKeyboardKey* released = FModel.MouseUp(Event->position().toPoint());
    if (!self) return;  // an action may close the window
    if (released) update();
    // OnClick fires only for a release inside the widget, whether or not a key was hit.
    if (rect().contains(Event->position().toPoint()) && OnClick) OnClick(this);
}

// Qt delivers the second press of a fast double tap as a double-click event rather than a press;
// treating it as a press keeps quick repeated taps from being lost.
void TmyKeyboard::mouseDoubleClickEvent(QMouseEvent* Event) { mousePressEvent(Event); }

// Key bounds depend on the widget size, so each resize lays them out again.
void TmyKeyboard::resizeEvent(QResizeEvent*) { LayoutKeys(); }
