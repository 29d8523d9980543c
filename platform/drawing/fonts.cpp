/*
 * Turns font descriptions into QFonts sized in pixels, reads their metrics back, and converts
 * colours between TColor and QColor. MakeFont converts points to pixels through kLogicalDpi and
 * passes the result to MakePixelFont, which maps common face names to families and applies the
 * style bits. The measuring helpers work with whatever QFont they are given.
 */
#include "platform/drawing/fonts.h"

#include <QFontMetrics>
#include <cmath>
#include <cstdlib>

int PointsToPixels(int Points) {
    // The sign is dropped, then |points| × kLogicalDpi / 72 is rounded to nearest under the
    // default rounding mode. Anything under one pixel, including 0 points, becomes 1.
    const double pixels = std::nearbyint(std::abs(double(Points)) * kLogicalDpi / 72.0);
    return pixels < 1 ? 1 : int(pixels);
}

QString ResolveFontFamily(const QString& Name) {
    static const struct {
        const char* Face;
        const char* Family;
    } kFaces[] = {
        {"Arial", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // The name is trimmed and matched against the table without regard to case. An empty name
    // gives the default sans family; an unlisted name comes back trimmed but otherwise unchanged.
    const QString name = Name.trimmed();
    if (name.isEmpty()) return QStringLiteral("Liberation Sans");
    for (const auto& f : kFaces)
        if (name.compare(QLatin1String(f.Face), Qt::CaseInsensitive) == 0) return QString::fromLatin1(f.Family);
    return name;
}

QFont MakePixelFont(const QString& Name, int PixelSize, TFontStyles Style) {
    QFont font(ResolveFontFamily(Name));
    // A pixel size below 1 is raised to 1.
    font.setPixelSize(PixelSize < 1 ? 1 : PixelSize);
    font.setBold(Style.Contains(fsBold));
    font.setItalic(Style.Contains(fsItalic));
    font.setUnderline(Style.Contains(fsUnderline));
    font.setStrikeOut(Style.Contains(fsStrikeOut));
    // With kerning off, no pair adjustments enter the measured width of a string.
    font.setKerning(false);
    return font;
}

QFont MakeFont(const QString& Name, int PointSize, TFontStyles Style) {
    return MakePixelFont(Name, PointsToPixels(PointSize), Style);
}

QFont MakeFont(const TFontData& Font) {
    return MakeFont(Font.Name, Font.Size, Font.Style);
}

TtextMetrics GetTextMetrics(const QFont& Font) {
    const QFontMetrics fm(Font);
    TtextMetrics m;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.Height = m.Ascent + m.Descent;
    // QFontMetrics can report a negative leading; it is stored as 0.
    m.ExternalLeading = fm.leading() > 0 ? fm.leading() : 0;
    m.AveCharWidth = fm.averageCharWidth();
    m.MaxCharWidth = fm.maxWidth();
    return m;
}

int TextWidth(const QFont& Font, const QString& Text) {
    // Empty text returns 0 without building metrics.
    return Text.isEmpty() ? 0 : QFontMetrics(Font).horizontalAdvance(Text);
}

int TextHeight(const QFont& Font) {
    const QFontMetrics fm(Font);
    return fm.ascent() + fm.descent();
}

QColor ToQColor(TColor Color) {
    // The colour goes through ColorToRGB before its red, green and blue bytes are taken; the
    // QColor is fully opaque.
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& Color) {
    // Alpha is dropped; only the red, green and blue channels survive.
    const QRgb rgb = Color.rgb();
    return RGB(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
}
