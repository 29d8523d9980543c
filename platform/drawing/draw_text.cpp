/*
 * Implements DrawText in two stages. LayOut turns the text into lines: SplitParagraphs cuts it at
 * line ends (or joins it for DT_SINGLELINE), StripPrefixes removes the ampersand markup and
 * records underline positions, WrapLine breaks at blanks under DT_WORDBREAK, and one ellipsis pass
 * shortens each line. DoDrawText then either reports the extent for DT_CALCRECT or draws the lines
 * top down, one line height apart, painting underlines as filled rectangles. Underline positions
 * are character indices into a line's final text, so each step that cuts or shortens a line remaps
 * them.
 */
#include "platform/drawing/draw_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/drawing/rects.h"

namespace {

// One line ready to draw: its text and the positions of underlined characters.
struct Tline {
    QString Text;
    std::vector<int> Underlined;
};

// Removes the prefix characters of one paragraph ("&&" is "&", "&x" is an
// underlined x, a trailing "&" is dropped).
Tline StripPrefixes(const QString& Text, bool NoPrefix) {
    Tline line;
    if (NoPrefix) {
        line.Text = Text;
        return line;
    }
    line.Text.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != QLatin1Char('&')) {
            line.Text += Text[i];
            continue;
        }
        if (i + 1 >= Text.size()) break;
        if (Text[i + 1] == QLatin1Char('&')) {
            line.Text += QLatin1Char('&');
            ++i;
            continue;
        }
        // The index is the length so far, which is where the next character lands on the following
        // pass: "a&bc" gives "abc" with index 1 underlined.
        line.Underlined.push_back(int(line.Text.size()));
    }
    return line;
}

// CR LF counts as one break and a lone CR or LF as one each, so "a\r\n\r\nb" gives "a", "" and
// "b". A trailing break yields a final empty line. With SingleLine the breaks are deleted, not
// replaced, so "a\nb" becomes "ab".
std::vector<QString> SplitParagraphs(const QString& Text, bool SingleLine) {
    std::vector<QString> out;
    if (SingleLine) {
        QString s = Text;
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        out.push_back(s);
        return out;
    }
    QString cur;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.push_back(cur);
            cur.clear();
            if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) ++i;
            continue;
        }
        cur += c;
    }
    out.push_back(cur);
    return out;
}

// Keeps the underlines inside [From, To) and shifts them to index the slice.
Tline Slice(const Tline& Line, qsizetype From, qsizetype To) {
    Tline out;
    out.Text = Line.Text.mid(From, To - From);
    for (int u : Line.Underlined)
        if (u >= From && u < To) out.Underlined.push_back(int(u - From));
    return out;
}

// Greedy word wrap at blanks: a line takes words while they fit (its first
// word always); the blanks at a break belong to no line.
void WrapLine(const Tline& Line, const QFontMetrics& Fm, int MaxWidth, std::vector<Tline>& Out) {
    const QString& s = Line.Text;
    const qsizetype n = s.size();
    // An empty paragraph still yields one empty line, so blank lines keep their height.
    if (n == 0) {
        Out.push_back(Line);
        return;
    }
    auto wordEndFrom = [&](qsizetype from) {
        const qsizetype e = s.indexOf(QLatin1Char(' '), from);
        return e < 0 ? n : e;
    };
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype lineEnd = wordEndFrom(pos);
        // Grows the line word by word, measuring the whole candidate from pos with its inner
        // blanks, until the next word would pass MaxWidth or only blanks remain.
        while (lineEnd < n) {
            qsizetype wordStart = lineEnd;
            while (wordStart < n && s[wordStart] == QLatin1Char(' ')) ++wordStart;
            if (wordStart >= n) break;
            const qsizetype wordEnd = wordEndFrom(wordStart);
            // If "aa bb" fits but "aa bb cc" does not, "aa bb cc" becomes "aa bb" and "cc".
            if (Fm.horizontalAdvance(s.mid(pos, wordEnd - pos)) > MaxWidth) break;
            lineEnd = wordEnd;
        }
        Out.push_back(Slice(Line, pos, lineEnd));
        pos = lineEnd;
        while (pos < n && s[pos] == QLatin1Char(' ')) ++pos;
    }
}

const QString kDots = QStringLiteral("...");

// Drops characters from the end until the rest plus "..." fits; if nothing fits, the line is "..."
// alone. Underlines on dropped characters go, and the dots carry none.
void EndEllipsis(Tline& Line, const QFontMetrics& Fm, int MaxWidth) {
    if (Fm.horizontalAdvance(Line.Text) <= MaxWidth) return;
    qsizetype keep = Line.Text.size();
    while (keep > 0 && Fm.horizontalAdvance(Line.Text.left(keep) + kDots) > MaxWidth) --keep;
    Line.Text = Line.Text.left(keep) + kDots;
    std::erase_if(Line.Underlined, [&](int u) { return u >= keep; });
}

void PathEllipsis(Tline& Line, const QFontMetrics& Fm, int MaxWidth) {
    if (Fm.horizontalAdvance(Line.Text) <= MaxWidth) return;
    const qsizetype slash =
        std::max(Line.Text.lastIndexOf(QLatin1Char('/')), Line.Text.lastIndexOf(QLatin1Char('\\')));
    // With no separator, or one at index 0, nothing stands before the tail to shorten, so the end
    // is cut instead.
    if (slash <= 0) {
        EndEllipsis(Line, Fm, MaxWidth);
        return;
    }
    const QString tail = Line.Text.mid(slash);
    qsizetype keep = slash;
    while (keep > 0 && Fm.horizontalAdvance(Line.Text.left(keep) + kDots + tail) > MaxWidth) --keep;
    // If even "..." plus the tail is too wide, that text is cut at its end as well and every
    // underline is dropped.
    if (keep == 0 && Fm.horizontalAdvance(kDots + tail) > MaxWidth) {
        Line.Text = kDots + tail;
        Line.Underlined.clear();
        EndEllipsis(Line, Fm, MaxWidth);
        return;
    }
    // Underlines before keep stay, those in the tail shift by the dots minus the removed count,
    // and those in between go. For "ab/c" with keep 1 the text becomes "a.../c", and c moves from
    // 3 to 3-1+3=5.
    const qsizetype removed = slash - keep;
    std::vector<int> underlined;
    for (int u : Line.Underlined) {
        if (u < keep) underlined.push_back(u);
        else if (u >= slash) underlined.push_back(int(u - removed + kDots.size()));
    }
    Line.Text = Line.Text.left(keep) + kDots + tail;
    Line.Underlined = std::move(underlined);
}

std::vector<Tline> LayOut(const QFontMetrics& Fm, const QString& Text, const QRect& Rect, uint32_t Format) {
    std::vector<Tline> lines;
    // Empty text yields no lines, so the height is 0 and DT_CALCRECT gives a zero-size rectangle
    // at Rect's origin.
    if (Text.isEmpty()) return lines;
    const bool single = Format & DT_SINGLELINE;
    const int width = RectWidth(Rect);
    for (const QString& p : SplitParagraphs(Text, single)) {
        const Tline line = StripPrefixes(p, Format & DT_NOPREFIX);
        if (!single && (Format & DT_WORDBREAK)) WrapLine(line, Fm, width, lines);
        else lines.push_back(line);
    }
    // Ellipses apply per line after wrapping; DT_PATH_ELLIPSIS takes precedence over
    // DT_END_ELLIPSIS.
    for (Tline& l : lines) {
        if (Format & DT_PATH_ELLIPSIS) PathEllipsis(l, Fm, width);
        else if (Format & DT_END_ELLIPSIS) EndEllipsis(l, Fm, width);
    }
    return lines;
}

int DoDrawText(QPainter* Canvas, const QFont& Font, const QString& Text, QRect& Rect, uint32_t Format) {
    const QFontMetrics fm(Font);
    const std::vector<Tline> lines = LayOut(fm, Text, Rect, Format);
    // Ascent plus descent with no leading: three lines of 16 pixels report 48.
    const int lineHeight = fm.ascent() + fm.descent();
    const int height = int(lines.size()) * lineHeight;
    if (Format & DT_CALCRECT) {
        int widest = 0;
        for (const Tline& l : lines) widest = std::max(widest, fm.horizontalAdvance(l.Text));
        // Left and top stay; the right edge is set by the widest line.
        SetRectRight(Rect, Rect.x() + widest);
        SetRectBottom(Rect, Rect.y() + height);
        return height;
    }
    // With no painter, as from CalcTextRect, or no lines, only the height is returned.
    if (!Canvas || lines.empty()) return height;
    // save and restore bracket the font and clip changes, so the caller's painter state comes
    // back.
    Canvas->save();
    Canvas->setFont(Font);
    if (!(Format & DT_NOCLIP)) Canvas->setClipRect(Rect, Qt::IntersectClip);
    const int left = Rect.x(), right = RectRight(Rect), top = Rect.y(), bottom = RectBottom(Rect);
    int y = top;
    if (Format & DT_SINGLELINE) {
        // Only a single line is placed vertically. With top 0, bottom 20 and a 16-pixel line,
        // centring gives y 2.
        if (Format & DT_VCENTER) y = (top + bottom - lineHeight) / 2;
        else if (Format & DT_BOTTOM) y = bottom - lineHeight;
    }
    // Underlines take the pen colour, so they match the text.
    const QColor color = Canvas->pen().color();
    for (const Tline& l : lines) {
        int x = left;
        if (Format & (DT_CENTER | DT_RIGHT)) {
            const int w = fm.horizontalAdvance(l.Text);
            // When both bits are set, DT_CENTER wins.
            x = (Format & DT_CENTER) ? (left + right - w) / 2 : right - w;
        }
        const int baseline = y + fm.ascent();
        Canvas->drawText(QPoint(x, baseline), l.Text);
        for (int u : l.Underlined) {
            if (u >= l.Text.size()) continue;
            const int ux = x + fm.horizontalAdvance(l.Text.left(u));
            const int uw = fm.horizontalAdvance(l.Text.mid(u, 1));
            // The underline sits at least one pixel below the baseline and is at least one pixel
            // thick.
            Canvas->fillRect(QRect(ux, baseline + std::max(1, fm.underlinePos()), uw, std::max(1, fm.lineWidth())),
                             color);
        }
        y += lineHeight;
    }
    Canvas->restore();
    return height;
}

}  // namespace

int DrawText(QPainter& Canvas, const QString& Text, QRect& Rect, uint32_t Format) {
    return DoDrawText(&Canvas, Canvas.font(), Text, Rect, Format);
}

int CalcTextRect(const QFont& Font, const QString& Text, QRect& Rect, uint32_t Format) {
    return DoDrawText(nullptr, Font, Text, Rect, Format | DT_CALCRECT);
}

QStringList DrawTextLines(const QFont& Font, const QString& Text, const QRect& Rect, uint32_t Format) {
    QStringList out;
    for (const Tline& l : LayOut(QFontMetrics(Font), Text, Rect, Format)) out << l.Text;
    return out;
}
