/*
 * Keeps a set of four skin colours with their BGR triples, and recolours grey bitmap skins with
 * them. TskinColors stores each colour next to its triple, so SetColor updates both and then calls
 * Changed. Changed fires OnChange only while no BeginUpdate/EndUpdate bracket is open, and Assign
 * and AssignTo use that bracket so a full copy notifies once. TintSkinBitmap builds one TshadeSet
 * over the inner colours and one over the outer colours, and chooses between them per pixel by
 * looking up the mask strip's colour in MaskColors. The remaining routines split images into
 * cells, scale colour channels and push colours onto a form's controls.
 */
#include "skin/zentrova_skin_utils.h"

#include <QObject>
#include <QPointer>
#include <cmath>
#include <memory>
#include <optional>

#include "foundation/objects/published_properties.h"
#include "foundation/runtime/exceptions.h"

// ---- TskinColors -----------------------------------------------------------

TskinColors::TskinColors() {
    // Both arrays start in step, and SetColor keeps them that way: the triple at an index always
    // belongs to the colour at the same index, which TshadeSet reads through Triple.
    FColors.fill(clGray);
    FTriples.fill(ColorToBGRTriple(clGray));
}

void TskinColors::SetColor(int Index, TColor Value) {
    // Index & 3 folds any index into 0..3, so index 5 writes Color2 (5 & 3 = 1) and -1 writes
    // Color4 (-1 & 3 = 3); the array is never read or written outside its bounds.
    FColors[Index & 3] = Value;
    FTriples[Index & 3] = ColorToBGRTriple(Value);
    // This notifies even when Value equals the colour already stored.
    Changed();
}

void TskinColors::EndUpdate() {
    // The decrement comes first, and the clamp back to 0 lets the next BeginUpdate open a fresh
    // bracket instead of cancelling out a negative count.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TskinColors::Changed() {
    // Inside an update nothing is recorded, so the single notification comes from the outermost
    // EndUpdate.
    if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

void TskinColors::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TskinColors*>(Source)) {
        // Without the bracket, each of the four SetColor calls would fire OnChange, and the
        // handler would see a half-copied set.
        BeginUpdate();
        for (int i = 0; i < 4; ++i) SetColor(i, src->Color(i));
        EndUpdate();
        return;
    }
    TPersistent::Assign(Source);
}

void TskinColors::AssignTo(TPersistent* Dest) {
    // This mirrors Assign from the other side: the destination is bracketed, so its handler fires
    // once after all four colours are in place.
    if (auto* dst = dynamic_cast<TskinColors*>(Dest)) {
        dst->BeginUpdate();
        for (int i = 0; i < 4; ++i) dst->SetColor(i, Color(i));
        dst->EndUpdate();
        return;
    }
    TPersistent::AssignTo(Dest);
}

namespace {

template <int I>
TpropInfo ColorProp(const char* name) {
    // The index is a template argument, so each published property gets its own capture-free
    // getter and setter that cast the object to TskinColors and read or write that one slot.
    return PropInteger(
        name, "TColor", 4, false, [](TObject* o) { return Variant(int32_t(static_cast<TskinColors*>(o)->Color(I))); },
        [](TObject* o, const Variant& v) { static_cast<TskinColors*>(o)->SetColor(I, TColor(v.ToInt32())); });
}

}  // namespace

const TpropTable& TskinColors::Table() {
    // The function-local static is built on the first call and the same reference is returned
    // afterwards; Color1 to Color4 map to indices 0 to 3.
    static const TpropTable table{
        "TskinColors",
        nullptr,
        {ColorProp<0>("Color1"), ColorProp<1>("Color2"), ColorProp<2>("Color3"), ColorProp<3>("Color4")}};
    return table;
}

// ---- Routines --------------------------------------------------------------

void GetCellRect(int Index, int Count, const QImage& Bitmap, QRect& Rect) {
    // The Count test also guards the division below against zero.
    if (Bitmap.width() <= 0 || Bitmap.height() <= 0 || Count <= 0) {
        Rect = RectLTRB(0, 0, 0, 0);
        return;
    }
    // Integer division drops the remainder pixels at the right: a width of 100 with Count 3 gives
    // w = 33, and cell 2 spans columns 66 to 98, so column 99 is in no cell.
    const int w = Bitmap.width() / Count;
    Rect = RectLTRB(Index * w, 0, (Index + 1) * w, Bitmap.height());
}

bool ColorInList(TColor Color, const std::vector<TColor>& Colors) {
    for (TColor c : Colors)
        if (c == Color) return true;
    return false;
}

namespace {

// Takes a value scaled by 100. In the default rounding mode, nearbyint rounds halves to even, so
// 12750 gives 128 and 12650 gives 126; the result is clamped to 0..255.
int RoundPercent(int Numerator) {
    const double v = std::nearbyint(double(Numerator) / 100.0);
    return v < 0 ? 0 : v > 255 ? 255 : int(v);
}

// The shade tables of one colour set, made when first needed.
class TshadeSet {
public:
    explicit TshadeSet(const TskinColors* Colors) : FColors(Colors) {}
    bool Valid() const { return FColors != nullptr; }
    const TshadeTable& Table(int Index) {
        // A table is built from its colour's triple only when a pixel first needs that index, so a
        // bitmap without pure blue pixels never builds table 1.
        if (!FTables[Index]) FTables[Index].emplace(FColors->Triple(Index));
        return *FTables[Index];
    }
    // The tinted pixel, or the pixel itself when its colour has no rule.
    QRgb Tint(QRgb Pixel) {
        const int r = qRed(Pixel), g = qGreen(Pixel), b = qBlue(Pixel);
        // Order matters here: black (0,0,0) also satisfies the pure-blue test below, but it is
        // caught first as grey and uses Color1.
        if (r == g && g == b) return Table(0).Shade(r);
        if (r == 0 && g == 0) return Table(1).Shade(b);
        if (r == 0 && b == 0) return Table(2).Shade(g);
        if (g == 0 && b == 0) return Table(3).Shade(r);
        return Pixel;
    }

private:
    // Null when no outer set is given; Table dereferences it, so callers check Valid first.
    const TskinColors* FColors;
    std::array<std::optional<TshadeTable>, 4> FTables;
};

}  // namespace

void TintSkinBitmap(QImage& Bitmap, int Cells, const TskinColors& Colors, const TskinColors* OuterColors,
                    bool Vertical, const std::vector<TColor>& MaskColors) {
    if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0 || Cells < 1) return;
    // The loops below read each pixel as one 32-bit QRgb, which requires a 32-bit format; the
    // conversion replaces the caller's image.
    if (Bitmap.format() != QImage::Format_RGB32) Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
    if (Bitmap.isNull()) return;
    const int width = Bitmap.width(), height = Bitmap.height();
    // This is one cell's extent along the cell direction: a width of 150 with 3 cells gives strip
    // 50. Pixels past Cells * strip fall in no strip and stay as they are.
    const int strip = Vertical ? height / Cells : width / Cells;
    if (strip == 0) return;
    TshadeSet inner(&Colors);
    TshadeSet outer(OuterColors);
    // With one cell there is no mask strip, so OuterColors and MaskColors play no part.
    if (Cells == 1) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] = inner.Tint(line[x]);
        }
        return;
    }
    // Cells - 1 tinted strips before the mask strip.
    const int maskStart = (Cells - 1) * strip;
    // In the horizontal layout, columns 0 to maskStart - 1 are tinted over the full height; in the
    // vertical layout the rows and columns swap roles. With width 150 and 3 cells, maskStart is
    // 100.
    const int tintW = Vertical ? width : maskStart;
    const int tintH = Vertical ? maskStart : height;
    uint32_t lastMask = 0x1000000;  // no pixel value
    // lastMask and lastInList cache the previous lookup, so a run of equal mask pixels costs one
    // ColorInList search.
    bool lastInList = false;
    for (int y = 0; y < tintH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
        const auto* maskLine =
            reinterpret_cast<const QRgb*>(Bitmap.constScanLine(Vertical ? maskStart + y % strip : y));
        for (int x = 0; x < tintW; ++x) {
            const uint32_t mask = PixelValue(maskLine[Vertical ? x : maskStart + x % strip]);
            if (mask != lastMask) {
                lastMask = mask;
                // The pixel value passes through SwapRB before it is compared with the TColor
                // entries of MaskColors.
                lastInList = ColorInList(TColor(SwapRB(mask)), MaskColors);
            }
            TshadeSet& set = lastInList ? inner : outer;
            if (set.Valid()) line[x] = set.Tint(line[x]);
        }
    }
}

TColor LightenColor(TColor Color, int Percent) {
    // Example: c = 100 with Percent 50 gives 10000 + 155 * 50 = 17750, which is 177.5 and rounds
    // to 178. Percent 200 gives 410, which clamps to 255.
    auto ch = [&](int c) { return uint8_t(RoundPercent(c * 100 + (255 - c) * Percent)); };
    return RGB(ch(GetRValue(Color)), ch(GetGValue(Color)), ch(GetBValue(Color)));
}

TColor DarkenColor(TColor Color, int Percent) {
    // Example: c = 200 with Percent 25 gives 20000 - 5000 = 15000, so 150. A Percent above 100
    // goes negative and clamps to 0.
    auto ch = [&](int c) { return uint8_t(RoundPercent(c * 100 - c * Percent)); };
    return RGB(ch(GetRValue(Color)), ch(GetGValue(Color)), ch(GetBValue(Color)));
}

// ---- Form colours ----------------------------------------------------------

void IplainSkinPanel::SetSkinColors(TColor, TColor PanelColor, TColor, TColor) {
    // The button, font and checked-font colours are ignored either way.
    if (SkinTag() != kKeepColorTag) SetPanelColor(PanelColor);
}

void SetFormSkinColors(QObject* Form, TColor ButtonColor, TColor PanelColor, TColor FontColor,
                       TColor CheckedFontColor) {
    if (!Form) return;
    if (auto* c = dynamic_cast<IskinColorable*>(Form))
        c->SetSkinColors(ButtonColor, PanelColor, FontColor, CheckedFontColor);
    // A control that frees others while it takes its colours must not leave
    // dangling entries behind.
    std::vector<QPointer<QObject>> children;
    // findChildren returns all descendants recursively, and they are captured as QPointer before
    // any colour is set. A child destroyed along the way reads as null, and dynamic_cast on null
    // yields null, so that child is skipped.
    for (QObject* child : Form->findChildren<QObject*>()) children.emplace_back(child);
    for (const QPointer<QObject>& child : children)
        if (auto* c = dynamic_cast<IskinColorable*>(child.data()))
            c->SetSkinColors(ButtonColor, PanelColor, FontColor, CheckedFontColor);
}
