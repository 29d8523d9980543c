/*
 * Draws single- and multi-line captions written in a small inline markup: tags for absolute
 * offsets, right justification, a five-star rating strip and font changes (style words, FONT
 * attributes or fonts found by mask in a font container), plus helpers that strip tags and turn
 * fonts and colours into tags. DrawHTMLText splits the text at carriage returns and shares the
 * rectangle's height among the lines. DrawHTMLTextLine takes each line's parse from a cache keyed
 * by its text; ParseLine turns a line into lead text and a list of steps. DrawParsedLine walks
 * those steps, changing the canvas font in place and drawing each piece with DrawTextSegment, then
 * restores the caller's font. The stars bitmap is process-wide state set by SetStarsBitmap and
 * read by DrawStars.
 */
#include "skin/html_text.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "foundation/runtime/sysutils.h"
#include "foundation/services/config_files.h"
#include "platform/drawing/draw_text.h"
#include "platform/drawing/rects.h"
#include "skin/caption_cache.h"
#include "skin/font_container.h"

namespace {

// ---- stars -----------------------------------------------------------------

struct Tstars {
    QImage Bitmap;       // as set
    QImage Transparent;  // the bottom-left pixel's colour made transparent
};

// One function-local instance, created on first use and shared by SetStarsBitmap, StarsBitmap and
// DrawStars.
Tstars& Stars() {
    static Tstars stars;
    return stars;
}

// The alpha channel is ignored when comparing, and each matching pixel becomes 0, which is
// transparent black.
QImage MakeTransparent(const QImage& Source) {
    QImage image = Source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1) & 0xFFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key) line[x] = 0;
    }
    return image;
}

// ---- parsed tags and lines -------------------------------------------------

// A font tag taken apart once: its kind and, for FONT, its attributes.
struct TfontTag {
    enum Kind : uint8_t { Other, Bold, NoBold, Italic, NoItalic, Underline, NoUnderline, Font };
    QString Tag;  // as written, for the Mask lookup
    Kind What = Other;
    std::vector<QString> Attributes;
};

// The attributes after "FONT ": NAME=value pairs, a quoted value running to
// its closing quote, any other to the next blank.
std::vector<QString> SplitFontAttributes(QString Rest) {
    std::vector<QString> out;
    for (;;) {
        const qsizetype eq = Rest.indexOf(QLatin1Char('='));
        // Stops when no "=" is left or it is the last character, so a trailing "SIZE=" is dropped.
        if (eq < 0 || eq == Rest.size() - 1) break;
        qsizetype end, next;
        // A quoted value runs to its closing quote, blanks included. Example: for NAME="ARIAL
        // BOLD" SIZE=10 the first piece is NAME="ARIAL BOLD", and Rest becomes " SIZE=10".
        if (Rest[eq + 1] == QLatin1Char('"') && eq + 2 < Rest.size()) {
            const qsizetype q = Rest.indexOf(QLatin1Char('"'), eq + 2);
            end = q < 0 ? Rest.size() : q + 1;
            next = end;
        } else {
            const qsizetype blank = Rest.indexOf(QLatin1Char(' '), eq + 1);
            end = blank < 0 ? Rest.size() : blank;
            next = end + 1;
        }
        // Each piece is cut from the start of Rest, so it may begin with the blank that followed a
        // quoted value; ApplyFontAttribute trims the name.
        out.push_back(Rest.left(end));
        if (next >= Rest.size()) break;
        Rest = Rest.mid(next);
    }
    return out;
}

TfontTag ParseFontTag(const QString& Tag) {
    TfontTag t;
    t.Tag = Tag;
    // Style words must match the whole tag, in any case; Tag keeps the original case for the Mask
    // lookup.
    const QString upper = Tag.toUpper();
    static const struct {
        const char* Word;
        TfontTag::Kind Kind;
    } kStyles[] = {{"B", TfontTag::Bold},      {"/B", TfontTag::NoBold},
                   {"I", TfontTag::Italic},    {"/I", TfontTag::NoItalic},
                   {"U", TfontTag::Underline}, {"/U", TfontTag::NoUnderline}};
    for (const auto& s : kStyles)
        if (upper == QLatin1String(s.Word)) {
            t.What = s.Kind;
            return t;
        }
    // Any tag that begins with FONT is a Font tag, but it gets attributes only when "FONT " with a
    // blank is present. The attributes are cut from the uppercased text, so names and values reach
    // ApplyFontAttribute in capitals.
    if (upper.startsWith(QLatin1String("FONT"))) {
        t.What = TfontTag::Font;
        const qsizetype at = upper.indexOf(QLatin1String("FONT "));
        if (at >= 0) t.Attributes = SplitFontAttributes(upper.mid(at + 5));
    }
    return t;
}

bool ApplyParsedFontTag(const TfontTag& Tag, TFontData& Font, const TfontContainer* Fonts) {
    // An empty tag never selects an item without a Mask.
    if (Fonts && !Tag.Tag.isEmpty())
        if (const TfontItem* item = Fonts->Items().FindByMask(Tag.Tag)) {
            // A Mask match replaces the whole font and takes precedence over the tag's own kind.
            Font = item->font();
            return true;
        }
    switch (Tag.What) {
        case TfontTag::Bold:
            Font.Style.Include(fsBold);
            return true;
        case TfontTag::NoBold:
            Font.Style.Exclude(fsBold);
            return true;
        case TfontTag::Italic:
            Font.Style.Include(fsItalic);
            return true;
        case TfontTag::NoItalic:
            Font.Style.Exclude(fsItalic);
            return true;
        case TfontTag::Underline:
            Font.Style.Include(fsUnderline);
            return true;
        case TfontTag::NoUnderline:
            Font.Style.Exclude(fsUnderline);
            return true;
        case TfontTag::Font:
            for (const QString& a : Tag.Attributes) ApplyFontAttribute(a, Font);
            return true;
        case TfontTag::Other:
            break;
    }
    // False only for an Other tag with no Mask match; DrawParsedLine then draws the tag as text.
    return false;
}

// One tag of a line and the text after it; Number holds the offset, the right margin or the star
// rating.
struct Tstep {
    enum Kind : uint8_t { Offset, RightJustify, Stars, FontTag };
    Kind What = FontTag;
    int Number = 0;
    TfontTag Font;
    QString Text;  // up to the next tag
};

struct TparsedLine {
    QString Lead;  // before the first tag
    std::vector<Tstep> Steps;
    QString Plain;  // RemoveTags of the line, to centre it
};

// Offsets and margins are held within a million pixels.
int NumberAfter(const QString& Tag, qsizetype From, int Default) {
    // Skips From characters, trims the rest and reads an integer; text that is not a number gives
    // Default. Example: "off 40" gives 40.
    return std::clamp(StrToIntDef(Tag.mid(From).trimmed(), Default), -(1 << 20), 1 << 20);
}

TparsedLine ParseLine(const QString& Text) {
    TparsedLine line;
    qsizetype open = Text.indexOf(QLatin1Char('<'));
    line.Lead = open < 0 ? Text : Text.left(open);
    while (open >= 0) {
        const qsizetype close = Text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0) break;  // an unclosed tag ends the line
        const QString tag = Text.mid(open + 1, close - open - 1);
        Tstep step;
        // These prefixes are case-sensitive and are checked before any font tag.
        if (tag.startsWith(QLatin1String("off"))) {
            step.What = Tstep::Offset;
            step.Number = NumberAfter(tag, 3, 0);
        } else if (tag.startsWith(QLatin1String("rj"))) {
            step.What = Tstep::RightJustify;
            // The number is read from the fourth character onward, one past "rj".
            step.Number = NumberAfter(tag, 3, 0);
        } else if (tag.startsWith(QLatin1String("stars:"))) {
            step.What = Tstep::Stars;
            step.Number = NumberAfter(tag, 6, -1);
        } else {
            step.Font = ParseFontTag(tag);
        }
        // The text runs to the next "<". If that "<" is never closed, the loop ends at the next
        // pass, and nothing from that "<" on is drawn.
        open = Text.indexOf(QLatin1Char('<'), close + 1);
        step.Text = open < 0 ? Text.mid(close + 1) : Text.mid(close + 1, open - close - 1);
        line.Steps.push_back(std::move(step));
    }
    // Plain is only needed to centre lines that contain tags.
    if (!line.Steps.empty()) line.Plain = RemoveTags(Text);
    return line;
}

// Lines are parsed once per distinct text and reused by later draws until ClearHTMLTextCache.
TcaptionCache<TparsedLine>& LineCache() {
    static TcaptionCache<TparsedLine> cache(4096, 2048);
    return cache;
}

// The bitmap is three cells wide: full, empty and unrated. Rating 3 draws full, full, full, empty,
// empty; a negative rating draws five unrated cells. X advances by five cells even without a
// painter, but a null bitmap leaves X unchanged.
void DrawStars(TCanvas& Canvas, const QRect& Rect, int& X, int Rating) {
    const QImage& bitmap = Stars().Transparent;
    if (bitmap.isNull()) return;
    const int cell = bitmap.width() / 3;
    const int y = Rect.y() + (Rect.height() - bitmap.height()) / 2;
    if (QPainter* p = Canvas.Painter())
        for (int i = 0; i < 5; ++i) {
            const int index = Rating < 0 ? 2 : i < Rating ? 0 : 1;
            p->drawImage(QPoint(X + i * cell, y), bitmap,
                         QRect(index * cell, 0, cell, bitmap.height()));
        }
    X += 5 * cell;
}

// Returns the x reached after the last piece, counted from Rect's left edge.
int DrawParsedLine(const TparsedLine& Line, const QRect& Rect, TCanvas& Canvas,
                   bool PerSegmentMetrics, const TfontContainer* Fonts, TtextMetrics& RefMetrics,
                   uint32_t Format, bool ForceColor, TColor Color) {
    const int left = Rect.x(), right = Rect.x() + Rect.width();
    const TFontData saved = Canvas.Font();
    // Each piece is drawn from x to Rect's right edge.
    auto segment = [&](const QString& text, int x, uint32_t format) {
        QRect r = Rect;
        r.setLeft(x);
        return DrawTextSegment(text, r, Canvas, PerSegmentMetrics, RefMetrics, format);
    };
    int x = left;
    bool rightJustify = false;
    int margin = 0;
    // With no lead text, centring waits until after the first step, so Plain is measured with that
    // tag's font in effect.
    if ((Format & DT_CENTER) && !Line.Steps.empty() && !Line.Lead.isEmpty()) {
        // The whole line is centred, the text before the first tag with it.
        Format &= ~DT_CENTER;
        x = left + (Rect.width() - Canvas.TextWidth(Line.Plain)) / 2;
    }
    x += segment(Line.Lead, x, Format);
    bool first = true;
    for (const Tstep& step : Line.Steps) {
        QString text;
        switch (step.What) {
            case Tstep::Offset:
                // Offsets are absolute from Rect's left edge. Example: Rect.x() 10 and <off40> put
                // x at 50.
                x = left + step.Number;
                break;
            case Tstep::RightJustify:
                // Right justification stays on for every later piece of the line.
                rightJustify = true;
                margin = step.Number;
                break;
            case Tstep::Stars:
                DrawStars(Canvas, Rect, x, step.Number);
                break;
            case Tstep::FontTag:
                // A tag that is neither special nor a font change is drawn as text, without its
                // brackets, before the step's text.
                if (!ApplyParsedFontTag(step.Font, Canvas.Font(), Fonts)) text = step.Font.Tag;
                break;
        }
        if (first && (Format & DT_CENTER)) {
            Format &= ~DT_CENTER;
            x = left + (Rect.width() - Canvas.TextWidth(Line.Plain)) / 2;
        }
        first = false;
        text += step.Text;
        // The colour is forced again after each step, which undoes any colour a font tag set.
        if (ForceColor) Canvas.Font().Color = Color;
        if (text.isEmpty()) continue;
        // Example: with right 210, margin 5 and a text 50 wide, the piece starts at x 155.
        if (rightJustify) x = right - Canvas.TextWidth(text) - margin;
        x += segment(text, x, Format);
    }
    Canvas.SetFont(saved);
    return x - left;
}

}  // namespace

// Transparent stays null for a null bitmap or one narrower than three pixels, and DrawStars then
// draws nothing.
void SetStarsBitmap(const QImage& Bitmap) {
    Stars().Bitmap = Bitmap;
    Stars().Transparent =
        Bitmap.isNull() || Bitmap.width() < 3 ? QImage() : MakeTransparent(Bitmap);
}

const QImage& StarsBitmap() {
    return Stars().Bitmap;
}

// Every "&" is removed, so "&&" leaves nothing either.
QString StripAmpersands(const QString& Text) {
    QString s = Text;
    s.remove(QLatin1Char('&'));
    return s;
}

// Removes each "<" up to the first ">" after it; an unclosed "<" and the text after it are kept.
// Example: "a<b>c<d" gives "ac<d".
QString RemoveTags(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = Text.indexOf(QLatin1Char('<'), from);
        const qsizetype close = open < 0 ? -1 : Text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0) {
            out += QStringView(Text).mid(from);
            return out;
        }
        out += QStringView(Text).mid(from, open - from);
        from = close + 1;
    }
}

// Counts nesting depth, so every "<" and ">" is dropped. Example: "a<b<c>d>e" gives "ae", where
// RemoveTags gives "ad>e".
QString StripTags(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    int depth = 0;
    for (const QChar c : Text) {
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            out += c;
    }
    return out;
}

// Writes all three style tags, each on or off, so applying the result sets every style whatever
// the font was before.
QString FontToHTMLTag(const TFontData& Font) {
    return QStringLiteral("<font name=\"%1\" color=%2 size=%3>")
               .arg(Font.Name, ColorToHTMLHex(Font.Color))
               .arg(Font.Size) +
           (Font.Style.Contains(fsBold) ? QStringLiteral("<b>") : QStringLiteral("</b>")) +
           (Font.Style.Contains(fsItalic) ? QStringLiteral("<i>") : QStringLiteral("</i>")) +
           (Font.Style.Contains(fsUnderline) ? QStringLiteral("<u>") : QStringLiteral("</u>"));
}

QString ColorToHTMLHex(TColor Color) {
    return ColorToText(Color);
}

TColor HTMLHexToColor(const QString& Text, TColor Default) {
    // Six characters with a "#" are not six hexadecimal digits.
    if (Text.size() == 6 && Text.startsWith(QLatin1Char('#'))) return clBlack;
    return TextToColor(Text, Default);
}

// Quotes are stripped only from a value longer than two characters, and a leading "#" is dropped.
// Unknown names are ignored, and a SIZE that is not a positive number keeps the size.
void ApplyFontAttribute(const QString& Attribute, TFontData& Font) {
    const qsizetype eq = Attribute.indexOf(QLatin1Char('='));
    if (eq < 0) return;
    const QString name = Attribute.left(eq).trimmed();
    QString value = Attribute.mid(eq + 1);
    if (value.size() > 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    if (value.startsWith(QLatin1Char('#'))) value = value.mid(1);
    if (name == QLatin1String("NAME")) {
        Font.Name = value;
    } else if (name == QLatin1String("COLOR")) {
        Font.Color = HTMLHexToColor(value, clBlack);
    } else if (name == QLatin1String("SIZE")) {
        const int size = StrToIntDef(value, 0);
        if (size > 0) Font.Size = size;
    }
}

bool ApplyFontTag(const QString& Tag, TFontData& Font, const TfontContainer* Fonts) {
    return ApplyParsedFontTag(ParseFontTag(Tag), Font, Fonts);
}

int DrawTextSegment(const QString& Text, const QRect& Rect, TCanvas& Canvas, bool PerSegmentMetrics,
                    TtextMetrics& RefMetrics, uint32_t Format) {
    if (Text.isEmpty()) return 0;
    const int width = Canvas.TextWidth(Text);
    const TtextMetrics m = Canvas.TextMetrics();
    if (PerSegmentMetrics) RefMetrics = m;
    QRect r = Rect;
    const int h = Rect.height();
    // Baselines line up with a reference line centred in Rect. Example: with h 30, a reference of
    // height 16 and ascent 13, and a segment of ascent 10 and height 12, top is y+10, so the
    // baseline sits at y+20 in both.
    if (m.Height < h) {
        const int top = Rect.y() + (h - RefMetrics.Height) / 2 + RefMetrics.Ascent - m.Ascent;
        r = RectLTRB(Rect.x(), top, Rect.x() + Rect.width(), top + m.Height);
    }
    Canvas.DrawText(Text, r, Format);
    return width;
}

int DrawHTMLTextLine(const QString& Text, const QRect& Rect, TCanvas& Canvas,
                     bool PerSegmentMetrics, const TfontContainer* Fonts, TtextMetrics& RefMetrics,
                     uint32_t Format, bool ForceColor, TColor Color) {
    const auto line = LineCache().Get(Text, ParseLine);
    return DrawParsedLine(*line, Rect, Canvas, PerSegmentMetrics, Fonts, RefMetrics, Format,
                          ForceColor, Color);
}

int DrawHTMLText(const QString& Text, const QRect& Rect, TCanvas& Canvas,
                 const TfontContainer* Fonts, TtextMetrics& RefMetrics, uint32_t Format,
                 bool ForceColor, TColor Color) {
    // "\r\n" counts as a single break, and a lone "\n" is not a break.
    std::vector<QString> lines;
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = Text.indexOf(QLatin1Char('\r'), from);
        // Once kMaxHTMLTextLines - 1 lines are taken, the rest becomes the last line, with its
        // breaks turned into blanks.
        if (cr < 0 || int(lines.size()) == kMaxHTMLTextLines - 1) {
            // The lines after the last one laid out join it.
            QString last = Text.mid(from);
            if (cr >= 0) {
                last.replace(QLatin1String("\r\n"), QLatin1String(" "));
                last.replace(QLatin1Char('\r'), QLatin1Char(' '));
            }
            lines.push_back(last);
            break;
        }
        lines.push_back(Text.mid(from, cr - from));
        from = cr + 1;
        if (from < Text.size() && Text[from] == QLatin1Char('\n')) ++from;
    }
    // A single line keeps the caller's RefMetrics for every piece; several lines centre each piece
    // by its own metrics.
    if (lines.size() == 1)
        return DrawHTMLTextLine(lines[0], Rect, Canvas, false, Fonts, RefMetrics, Format,
                                ForceColor, Color);
    const int n = int(lines.size()) - 1;
    const int h = Rect.height();
    // The margin uses the caller's reference height. Example: h 100, height 20 and two lines give
    // n 1, margin 15, lineHeight 35, and rows at y+15 and y+50. When the lines do not fit, the
    // margin is negative and the rows start above Rect.
    const int margin = n * ((h - (n + 1) * RefMetrics.Height) / (3 * n + 1));
    const int top = Rect.y() + margin;
    const int lineHeight = (h - 2 * margin) / (n + 1);
    int widest = 0;
    for (int k = 0; k <= n; ++k) {
        const QRect r(Rect.x(), top + k * lineHeight, Rect.width(), lineHeight);
        widest =
            std::max(widest, DrawHTMLTextLine(lines[size_t(k)], r, Canvas, true, Fonts, RefMetrics,
                                              Format | DT_VCENTER, ForceColor, Color));
    }
    return widest;
}

void ClearHTMLTextCache() {
    LineCache().Clear();
}

int HTMLTextCacheCount() {
    return LineCache().Count();
}

long long HTMLTextCacheHits() {
    return LineCache().Hits();
}
