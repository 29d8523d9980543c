#pragma once
// TskinColors, TintSkinBitmap, LightenColor/DarkenColor, GetCellRect and
// SetFormSkinColors with its IskinColorable interface: the colour set and
// the recolouring of the grey bitmap skins, on QImage.
#include <QImage>
#include <QRect>
#include <array>
#include <vector>

#include "foundation/objects/qz_classes.h"
#include "platform/drawing/graphics_types.h"
#include "platform/drawing/rects.h"
#include "skin/gfx.h"

class QObject;

// The four colours a bitmap skin is recoloured with: Color1 for grey pixels,
// Color2 for pure blue, Color3 for pure green, Color4 for pure red. Each
// colour keeps its pixel triple (system colours resolved). OnChange fires
// after every change outside an update.
class TskinColors : public TPersistent {
public:
    TskinColors();

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TColor Color1() const { return FColors[0]; }
    TColor Color2() const { return FColors[1]; }
    TColor Color3() const { return FColors[2]; }
    TColor Color4() const { return FColors[3]; }
    void SetColor1(TColor Value) { SetColor(0, Value); }
    void SetColor2(TColor Value) { SetColor(1, Value); }
    void SetColor3(TColor Value) { SetColor(2, Value); }
    void SetColor4(TColor Value) { SetColor(3, Value); }
    // Index 0 to 3 for Color1 to Color4.
    TColor Color(int Index) const { return FColors[Index & 3]; }
    void SetColor(int Index, TColor Value);
    const TBGRTriple& Triple(int Index) const { return FTriples[Index & 3]; }

    void BeginUpdate() { ++FUpdateCount; }
    // Leaving the outermost update notifies once; a surplus call is harmless
    // and notifies too.
    void EndUpdate();
    void Changed();
    int UpdateCount() const { return FUpdateCount; }

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // From another TskinColors: the four colours in one update.
    void Assign(TPersistent* Source) override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    std::array<TColor, 4> FColors;
    std::array<TBGRTriple, 4> FTriples;
    int FUpdateCount = 0;
    TNotifyEvent FOnChange;
};

// Cell Index of Count equal cells side by side: (Index * w, 0, (Index + 1) * w,
// Height) with w = Width div Count; the empty rectangle for an empty image.
void GetCellRect(int Index, int Count, const QImage& Bitmap, QRect& Rect);
bool ColorInList(TColor Color, const std::vector<TColor>& Colors);

// Recolours Bitmap in place (it becomes Format_RGB32). With one cell every
// pixel takes Colors; with more, the last strip is a mask that is not
// tinted, and a pixel takes Colors when its mask pixel's colour is one of
// MaskColors, else OuterColors (left alone when OuterColors is null).
// Grey pixels shade Color1 by their red value, pure blue ones Color2 by
// their blue, pure green ones Color3 by their green, pure red ones Color4 by
// their red; other pixels stay as they are.
void TintSkinBitmap(QImage& Bitmap, int Cells, const TskinColors& Colors, const TskinColors* OuterColors,
                    bool Vertical, const std::vector<TColor>& MaskColors);

// Each channel c becomes Round(c + (255 - c) * Percent / 100), resp.
// Round(c - c * Percent / 100), half to even; the top byte is dropped and no
// system colour is looked up.
TColor LightenColor(TColor Color, int Percent);
TColor DarkenColor(TColor Color, int Percent);

// A control that takes a form's skin colours. Bitmap-skinned controls,
// keyboards and plain panels implement it; SetFormSkinColors finds it on the
// form and on every object below the form.
class IskinColorable {
public:
    virtual ~IskinColorable() = default;
    virtual void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor,
                               TColor CheckedFontColor) = 0;
};

// A plain panel takes only the panel colour, unless its Tag is 99.
class IplainSkinPanel : public IskinColorable {
public:
    static constexpr int kKeepColorTag = 99;

    virtual int SkinTag() const = 0;
    virtual void SetPanelColor(TColor Color) = 0;

    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor,
                       TColor CheckedFontColor) final;
};

// Form itself first, then every object below it in creation order
// (depth first), each that implements IskinColorable.
void SetFormSkinColors(QObject* Form, TColor ButtonColor, TColor PanelColor, TColor FontColor,
                       TColor CheckedFontColor);
