/*
 * Holds the parameters of a gradient-filled rectangle and paints it with QPainter.
 * TgradientRectParameters keeps colours as 32-bit ARGB values, and its getters derive the
 * effective gradient ends from SolidFill, SingleColor and the fade percentages. Each setter calls
 * Changed, so OnChange hears each edit, and Table publishes the properties. TjaxoGDI wraps a
 * caller's QPainter. DrawGradientRect builds a fill gradient with optional blend stops and an
 * outline pen, then draws an ellipse, a square rectangle or a rounded path.
 */
#include "skin/gradient_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/objects/published_properties.h"
#include "foundation/runtime/exceptions.h"

namespace {

uint32_t Channel(uint32_t Color, int Shift) {
    return (Color >> Shift) & 0xFF;
}

// Rounds half to even under the default rounding mode and clamps to a byte, so percentages outside
// 0..100 cannot wrap a channel.
uint32_t RoundChannel(double Value) {
    const double v = std::nearbyint(Value);
    return v < 0 ? 0 : v > 255 ? 255 : uint32_t(v);
}

uint32_t MapRgb(uint32_t Color, uint32_t (*Map)(uint32_t, int), int Percent) {
    return (Color & 0xFF000000u) | (Map(Channel(Color, 16), Percent) << 16) | (Map(Channel(Color, 8), Percent) << 8) |
           Map(Channel(Color, 0), Percent);
}

}  // namespace

// Scales each of red, green and blue by (100 - Percent) / 100, keeping alpha. A channel of 200 at
// 25 percent gives 150, and 100 percent gives black.
uint32_t DarkenARGB(uint32_t Color, int Percent) {
    return MapRgb(
        Color, [](uint32_t c, int p) { return RoundChannel(double(int(c) * (100 - p)) / 100.0); }, Percent);
}

// Moves each channel Percent percent of the way to 255. A channel of 100 at 50 percent gives
// (10000 + 7750) / 100 = 177.5, which rounds to 178.
uint32_t LightenARGB(uint32_t Color, int Percent) {
    return MapRgb(
        Color, [](uint32_t c, int p) { return RoundChannel(double(int(c) * 100 + (255 - int(c)) * p) / 100.0); },
        Percent);
}

// ---- TgradientRectParameters -----------------------------------------------

TgradientRectParameters::TgradientRectParameters()
    : FColor(0x808080FFu), FFromColor(FColor), FToColor(FColor), FOutlineColor(FColor) {}

// Every mutation ends here, so OnChange fires once per setter call.
void TgradientRectParameters::Changed() {
    if (FOnChange) FOnChange(this);
}

// Each generated setter assigns and calls Changed with no equality test, so setting the same value
// still fires OnChange.
#define HM_SETTER(Name, Type, Field) \
    void TgradientRectParameters::Set##Name(Type Value) { \
        Field = Value; \
        Changed(); \
    }
HM_SETTER(SingleColor, bool, FSingleColor)
HM_SETTER(Color, uint32_t, FColor)
HM_SETTER(FromColor, uint32_t, FFromColor)
HM_SETTER(ToColor, uint32_t, FToColor)
HM_SETTER(OutlineColor, uint32_t, FOutlineColor)
HM_SETTER(CustomOutlineColor, bool, FCustomOutlineColor)
HM_SETTER(Angle, double, FAngle)
HM_SETTER(CornerRadius, int, FCornerRadius)
HM_SETTER(OutlineWidth, int, FOutlineWidth)
HM_SETTER(Filled, bool, FFilled)
HM_SETTER(SolidFill, bool, FSolidFill)
HM_SETTER(GradientOutline, bool, FGradientOutline)
HM_SETTER(OutlineAngle, double, FOutlineAngle)
HM_SETTER(UseOutlineAngle, bool, FUseOutlineAngle)
HM_SETTER(FadeFromVal, int, FFadeFromVal)
HM_SETTER(FadeToVal, int, FFadeToVal)
HM_SETTER(Circle, bool, FCircle)
#undef HM_SETTER

TColor TgradientRectParameters::SimpleColor() const {
    // Drops alpha and swaps red and blue into TColor byte order: 0x80112233 gives 0x332211.
    return TColor(SwapRB(FColor & 0xFFFFFFu));
}

void TgradientRectParameters::SetSimpleColor(TColor Value) {
    // The new colour keeps the alpha that Alpha() reports for the current colour.
    FColor = ColorToARGB(Value, uint8_t(Alpha()));
    Changed();
}

void TgradientRectParameters::SetAlpha(uint32_t Value) {
    // Only the low byte counts, so 0x1FF sets alpha 0xFF. It goes into Color, FromColor and
    // ToColor but not OutlineColor.
    const uint32_t a = (Value & 0xFF) << 24;
    FColor = (FColor & 0xFFFFFFu) | a;
    FFromColor = (FFromColor & 0xFFFFFFu) | a;
    FToColor = (FToColor & 0xFFFFFFu) | a;
    Changed();
}

uint32_t TgradientRectParameters::FromColor() const {
    // SolidFill wins, making both ends Color. With SingleColor alone the start is Color lightened
    // by FadeFromVal, and ToColor darkens by FadeToVal. The stored field counts only when neither
    // flag is set.
    if (FSolidFill) return FColor;
    if (FSingleColor) return LightenARGB(FColor, FFadeFromVal);
    return FFromColor;
}

uint32_t TgradientRectParameters::ToColor() const {
    if (FSolidFill) return FColor;
    if (FSingleColor) return DarkenARGB(FColor, FFadeToVal);
    return FToColor;
}

uint32_t TgradientRectParameters::OutlineColor() const {
    // A single-colour rectangle is outlined in its fill colour unless CustomOutlineColor picks the
    // stored outline colour.
    return FCustomOutlineColor || !FSingleColor ? FOutlineColor : FColor;
}

void TgradientRectParameters::SetGradientIntensities(TgradientInsities Value) {
    // Factors are fractions from the start colour to the end colour at the matching positions. In
    // giButton, factor 0.0 at position 1.0 means the start colour there. giNone leaves a plain
    // two-colour gradient, and giCustom keeps whatever SetBlend stored.
    FGradientIntensities = Value;
    switch (Value) {
        case giNone:
            FBlendFactors.clear();
            FBlendPositions.clear();
            break;
        case giButton:
            FBlendFactors = {0.3f, 1.0f, 0.1f, 0.1f, 0.6f, 0.0f};
            FBlendPositions = {0.0f, 0.1f, 0.3f, 0.7f, 0.9f, 1.0f};
            break;
        case giShinyPanel:
            FBlendFactors = {0.0f, 0.015f, 0.985f, 1.0f};
            FBlendPositions = {0.0f, 0.3f, 0.7f, 1.0f};
            break;
        case giCustom:
            break;
    }
    Changed();
}

void TgradientRectParameters::SetBlend(const std::vector<float>& Factors, const std::vector<float>& Positions) {
    // Entries beyond the shorter list or beyond 12 are dropped, and the intensity kind is left as
    // it is.
    const size_t n = std::min({Factors.size(), Positions.size(), size_t(12)});
    FBlendFactors.assign(Factors.begin(), Factors.begin() + long(n));
    FBlendPositions.assign(Positions.begin(), Positions.begin() + long(n));
    Changed();
}

void TgradientRectParameters::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TgradientRectParameters*>(Source);
    // Any other source type goes to the inherited Assign.
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    // Fields are copied directly, not through the setters, so OnChange fires once at the end.
    FSingleColor = src->FSingleColor;
    FColor = src->FColor;
    FFromColor = src->FFromColor;
    FToColor = src->FToColor;
    FOutlineColor = src->FOutlineColor;
    FCustomOutlineColor = src->FCustomOutlineColor;
    FAngle = src->FAngle;
    FCornerRadius = src->FCornerRadius;
    FOutlineWidth = src->FOutlineWidth;
    FFilled = src->FFilled;
    FGradientOutline = src->FGradientOutline;
    FOutlineAngle = src->FOutlineAngle;
    FUseOutlineAngle = src->FUseOutlineAngle;
    FFadeFromVal = src->FFadeFromVal;
    FFadeToVal = src->FFadeToVal;
    FCircle = src->FCircle;
    FBlendFactors = src->FBlendFactors;
    FBlendPositions = src->FBlendPositions;
    Changed();
}

namespace {

TgradientRectParameters* G(TObject* o) {
    return static_cast<TgradientRectParameters*>(o);
}

const char* const kIntensityNames[] = {"giNone", "giButton", "giShinyPanel", "giCustom"};

#define HM_BOOL(Name) \
    PropBoolean( \
        #Name, [](TObject* o) { return Variant(G(o)->Name()); }, \
        [](TObject* o, const Variant& v) { G(o)->Set##Name(v.ToBool()); })
#define HM_ARGB(Name) \
    PropInteger( \
        #Name, "Cardinal", 4, true, [](TObject* o) { return Variant(unsigned(G(o)->Name())); }, \
        [](TObject* o, const Variant& v) { G(o)->Set##Name(v.ToUInt32()); })
#define HM_INT(Name) \
    PropInteger( \
        #Name, "Integer", 4, false, [](TObject* o) { return Variant(G(o)->Name()); }, \
        [](TObject* o, const Variant& v) { G(o)->Set##Name(v.ToInt32()); })
#define HM_REAL(Name) \
    PropFloat( \
        #Name, "Real", TfloatKind::Double, [](TObject* o) { return Variant(G(o)->Name()); }, \
        [](TObject* o, const Variant& v) { G(o)->Set##Name(v.ToDouble()); })

}  // namespace

const TpropTable& TgradientRectParameters::Table() {
    // FromColor, ToColor and OutlineColor publish the getters above, so the value read back is the
    // derived colour whenever SolidFill or SingleColor decides it.
    static const TpropTable table{
        "TgradientRectParameters",
        nullptr,
        {
            HM_BOOL(SingleColor),
            PropInteger(
                "SimpleColor", "TColor", 4, false, [](TObject* o) { return Variant(int(G(o)->SimpleColor())); },
                [](TObject* o, const Variant& v) { G(o)->SetSimpleColor(TColor(v.ToInt32())); }),
            HM_ARGB(Alpha),
            HM_ARGB(Color),
            HM_ARGB(FromColor),
            HM_ARGB(ToColor),
            HM_ARGB(OutlineColor),
            HM_BOOL(CustomOutlineColor),
            HM_REAL(Angle),
            HM_INT(CornerRadius),
            HM_INT(OutlineWidth),
            HM_BOOL(Filled),
            HM_BOOL(SolidFill),
            HM_BOOL(GradientOutline),
            HM_REAL(OutlineAngle),
            HM_BOOL(UseOutlineAngle),
            HM_INT(FadeFromVal),
            HM_INT(FadeToVal),
            HM_BOOL(Circle),
            PropEnum(
                "GradientIntensities", "TgradientInsities", kIntensityNames, 4,
                [](TObject* o) { return Variant(int(G(o)->GradientIntensities())); },
                [](TObject* o, const Variant& v) {
                    const int i = v.ToInt32();
                    // An index outside the enumeration is ignored and the preset stays as it is.
                    if (i >= 0 && i <= giCustom) G(o)->SetGradientIntensities(TgradientInsities(i));
                }),
        }};
    return table;
}
#undef HM_BOOL
#undef HM_ARGB
#undef HM_INT
#undef HM_REAL

// ---- TjaxoGDI --------------------------------------------------------------

namespace {

// A linear gradient over Rect at Angle degrees (clockwise, y down), not
// scaled with the rectangle: the lines of equal colour through the corners
// bound it, as GDI+ lays out a gradient brush.
QLinearGradient GradientOver(const QRectF& Rect, double Angle, uint32_t From, uint32_t To) {
    // Half the gradient length is the rectangle's half extent along the direction. A 100 x 40
    // rectangle at 0 degrees runs edge to edge horizontally (half 50), and at 90 degrees top to
    // bottom (half 20).
    const double a = Angle * std::numbers::pi / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    const double half = (std::abs(Rect.width() * dx) + std::abs(Rect.height() * dy)) / 2;
    const QPointF c = Rect.center();
    QLinearGradient g(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
    g.setColorAt(0, QColor::fromRgba(From));
    g.setColorAt(1, QColor::fromRgba(To));
    return g;
}

QColor Lerp(uint32_t From, uint32_t To, double F) {
    // Interpolates each channel, alpha included, F of the way from From to To: 0 gives From and 1
    // gives To.
    auto ch = [&](int shift) {
        const double a = double((From >> shift) & 0xFF), b = double((To >> shift) & 0xFF);
        return int(std::nearbyint(std::clamp(a + (b - a) * F, 0.0, 255.0)));
    };
    return QColor(ch(16), ch(8), ch(0), ch(24));
}

}  // namespace

TjaxoGDI::TjaxoGDI(QPainter& Canvas) : FCanvas(Canvas) {
    FCanvas.setRenderHint(QPainter::Antialiasing, true);
}

void TjaxoGDI::DrawGradientRect(int X, int Y, int Width, int Height, const TgradientRectParameters& Params) {
    const int w = Params.OutlineWidth();
    const double x = X, y = Y, width = Width, height = Height;
    const uint32_t from = Params.FromColor(), to = Params.ToColor();

    // The fill gradient spans from w + 1 pixels above and left of the shape to its right and
    // bottom edges. With X = 10, Width = 50 and w = 2, x runs from 7 to 60.
    QLinearGradient fill = GradientOver(QRectF(x - w - 1, y - w - 1, width + w + 1, height + w + 1), Params.Angle(), from, to);
    const auto& factors = Params.BlendFactors();
    const auto& positions = Params.BlendPositions();
    // Each factor becomes a stop at its position, clamped to 0..1, with the colour that fraction
    // of the way from start to end. The stable sort gives the ascending order QGradient needs,
    // keeping ties in list order.
    if (!factors.empty()) {
        QGradientStops stops;
        const size_t n = std::min({factors.size(), positions.size(), size_t(12)});
        for (size_t i = 0; i < n; ++i)
            stops.append({std::clamp(double(positions[i]), 0.0, 1.0), Lerp(from, to, factors[i])});
        std::stable_sort(stops.begin(), stops.end(),
                         [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
        fill.setStops(stops);
    }
    const QBrush fillBrush(fill);

    QPen pen(Qt::NoPen);
    // With no outline width the pen stays NoPen and nothing is stroked.
    if (w > 0) {
        if (Params.GradientOutline()) {
            // The outline gradient spans the shape's height plus w above and below. Its start is
            // lightened and its end darkened, both by FadeFromVal.
            const double angle = Params.UseOutlineAngle() ? Params.OutlineAngle() : Params.Angle();
            const QLinearGradient outline =
                GradientOver(QRectF(x, y - w, width, height + 2.0 * w), angle,
                             LightenARGB(from, Params.FadeFromVal()), DarkenARGB(to, Params.FadeFromVal()));
            pen = QPen(QBrush(outline), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        } else {
            pen = QPen(QBrush(QColor::fromRgba(Params.OutlineColor())), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        }
    }

    // Saved and restored so the pen, brush and hints set here do not reach the caller's later
    // drawing.
    FCanvas.save();
    FCanvas.setRenderHint(QPainter::Antialiasing, true);
    const int r = Params.CornerRadius();
    if (Params.Circle()) {
        const QRectF ellipse(x, y, width - 1, height - 1);
        FCanvas.setPen(Qt::NoPen);
        if (Params.Filled()) {
            FCanvas.setBrush(fillBrush);
            FCanvas.drawEllipse(ellipse);
        }
        if (w > 0) {
            FCanvas.setPen(pen);
            FCanvas.setBrush(Qt::NoBrush);
            FCanvas.drawEllipse(ellipse);
        }
    } else if (r <= 0) {
        if (Params.Filled()) FCanvas.fillRect(QRectF(x, y, width, height), fillBrush);
        if (w > 0) {
            // Antialiasing is off for the square outline so its lines are not blended across pixel
            // edges; it is turned back on afterwards.
            FCanvas.setRenderHint(QPainter::Antialiasing, false);
            FCanvas.setPen(pen);
            FCanvas.setBrush(Qt::NoBrush);
            FCanvas.drawRect(QRectF(x, y, width, height));
            FCanvas.setRenderHint(QPainter::Antialiasing, true);
        }
    } else {
        // Four arcs of size r x r, Qt's angles counter-clockwise.
        QPainterPath path;
        // Each corner box is r x r, so the corners round with radius r / 2. With r = 8, X = 0 and
        // Width = 50, the top-right box covers x 41 to 49.
        const QRectF topLeft(x, y, r, r);
        const QRectF topRight(x + width - r - 1, y, r, r);
        const QRectF bottomRight(x + width - r - 1, y + height - r - 1, r, r);
        const QRectF bottomLeft(x, y + height - r - 1, r, r);
        path.arcMoveTo(topLeft, 180);
        path.arcTo(topLeft, 180, -90);
        path.arcTo(topRight, 90, -90);
        path.arcTo(bottomRight, 0, -90);
        path.arcTo(bottomLeft, 270, -90);
        path.lineTo(x, y + height - r - 1);
        path.lineTo(x, y + r / 2);
        path.closeSubpath();
        if (Params.Filled()) FCanvas.fillPath(path, fillBrush);
        if (w > 0) FCanvas.strokePath(path, pen);
    }
    FCanvas.restore();
}
