#pragma once
// TgradientRectParameters and TjaxoGDI: anti-aliased rectangles, rounded
// rectangles and ellipses filled with a two-colour linear gradient (shaped by
// a blend preset) and outlined with a solid or gradient pen, drawn with
// QPainter; also the ARGB colour helpers DarkenARGB and LightenARGB.
//
// Colours here are ARGB values: alpha in bits 24-31, red 16-23, green 8-15,
// blue 0-7 (a QRgb).
#include <cstdint>
#include <vector>

#include "foundation/objects/qz_classes.h"
#include "platform/drawing/graphics_types.h"
#include "skin/gfx.h"

class QPainter;

enum TgradientInsities : uint8_t { giNone, giButton, giShinyPanel, giCustom };

// Each of red, green and blue becomes Round(c * (100 - Percent) / 100), resp.
// Round(c + (255 - c) * Percent / 100), half to even; alpha is kept.
uint32_t DarkenARGB(uint32_t Color, int Percent);
uint32_t LightenARGB(uint32_t Color, int Percent);

class TgradientRectParameters : public TPersistent {
public:
    TgradientRectParameters();

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    bool SingleColor() const { return FSingleColor; }
    void SetSingleColor(bool Value);
    // Color seen as a TColor; writing keeps the current alpha.
    TColor SimpleColor() const;
    void SetSimpleColor(TColor Value);
    uint32_t Alpha() const { return FColor >> 24; }
    // Replaces the alpha of Color, FromColor and ToColor.
    void SetAlpha(uint32_t Value);
    uint32_t Color() const { return FColor; }
    void SetColor(uint32_t Value);
    // Color with SolidFill; Color lightened by FadeFromVal with SingleColor;
    // else the stored value.
    uint32_t FromColor() const;
    void SetFromColor(uint32_t Value);
    // Color with SolidFill; Color darkened by FadeToVal with SingleColor;
    // else the stored value.
    uint32_t ToColor() const;
    void SetToColor(uint32_t Value);
    // The stored value with CustomOutlineColor or without SingleColor; else Color.
    uint32_t OutlineColor() const;
    void SetOutlineColor(uint32_t Value);
    bool CustomOutlineColor() const { return FCustomOutlineColor; }
    void SetCustomOutlineColor(bool Value);
    double Angle() const { return FAngle; }
    void SetAngle(double Value);
    int CornerRadius() const { return FCornerRadius; }
    void SetCornerRadius(int Value);
    int OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(int Value);
    bool Filled() const { return FFilled; }
    void SetFilled(bool Value);
    bool SolidFill() const { return FSolidFill; }
    void SetSolidFill(bool Value);
    bool GradientOutline() const { return FGradientOutline; }
    void SetGradientOutline(bool Value);
    double OutlineAngle() const { return FOutlineAngle; }
    void SetOutlineAngle(double Value);
    bool UseOutlineAngle() const { return FUseOutlineAngle; }
    void SetUseOutlineAngle(bool Value);
    int FadeFromVal() const { return FFadeFromVal; }
    void SetFadeFromVal(int Value);
    int FadeToVal() const { return FFadeToVal; }
    void SetFadeToVal(int Value);
    bool Circle() const { return FCircle; }
    void SetCircle(bool Value);
    TgradientInsities GradientIntensities() const { return FGradientIntensities; }
    // Fills the blend arrays from the preset (giCustom keeps them).
    void SetGradientIntensities(TgradientInsities Value);
    const std::vector<float>& BlendFactors() const { return FBlendFactors; }
    const std::vector<float>& BlendPositions() const { return FBlendPositions; }
    // Custom blend: factors and positions of equal length (the shorter
    // length is used), at most 12 entries.
    void SetBlend(const std::vector<float>& Factors, const std::vector<float>& Positions);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // From another TgradientRectParameters: every property except SolidFill
    // and GradientIntensities (the blend arrays themselves are copied), then
    // OnChange.
    void Assign(TPersistent* Source) override;

private:
    void Changed();

    bool FSingleColor = true;
    uint32_t FColor;
    uint32_t FFromColor;
    uint32_t FToColor;
    uint32_t FOutlineColor;
    bool FCustomOutlineColor = false;
    double FAngle = 90.0;
    int FCornerRadius = 10;
    int FOutlineWidth = 1;
    bool FFilled = true;
    bool FSolidFill = false;
    bool FGradientOutline = false;
    double FOutlineAngle = 0;
    bool FUseOutlineAngle = false;
    int FFadeFromVal = 50;
    int FFadeToVal = 50;
    bool FCircle = false;
    TgradientInsities FGradientIntensities = giNone;
    std::vector<float> FBlendFactors;
    std::vector<float> FBlendPositions;
    TNotifyEvent FOnChange;
};

// Draws gradient shapes on a painter (anti-aliased).
class TjaxoGDI {
public:
    explicit TjaxoGDI(QPainter& Canvas);

    // The shape of Params in the rectangle (X, Y, Width, Height).
    void DrawGradientRect(int X, int Y, int Width, int Height, const TgradientRectParameters& Params);

private:
    QPainter& FCanvas;
};
