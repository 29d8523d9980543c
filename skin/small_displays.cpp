/*
 * Holds window-free functions behind the small displays: 12/24-hour clock text, signed
 * minutes:seconds text, scroll-offset steps for the banner and the credits, and parsing of credits
 * lines with an optional bracketed option block. TdailySwitch is the one piece with state. Tick
 * sets its fired mark, and a later Tick below the time, or SetTime, clears it.
 */
#include "skin/small_displays.h"

#include <QUrl>

#include <cstdlib>

QString ClockDisplayText(const QString& Text24, TclockStyle Style) {
    // A text shorter than three characters is returned unchanged. So is one whose first two
    // characters do not parse as a number (the check just below).
    if (Style == cs24hr || Text24.size() < 3) return Text24;
    bool ok = false;
    int h = Text24.left(2).toInt(&ok);
    if (!ok) return Text24;
    QString suffix;
    // For example, "13:05" gives h 1 with "p", shown as " 1:05p"; "00:07" gives h 12 with "a",
    // shown as "12:07a"; cs12hr2 then appends "m".
    if (h >= 13) {
        suffix = QStringLiteral("p");
        h -= 12;
    } else if (h == 12) {
        suffix = QStringLiteral("p");
    } else {
        suffix = QStringLiteral("a");
        if (h == 0) h = 12;
    }
    if (Style == cs12hr2) suffix += QLatin1Char('m');
    // arg(h, 2) pads with spaces to width 2, so hour 1 becomes " 1".
    return QStringLiteral("%1").arg(h, 2) + Text24.mid(2) + suffix;
}

// Both cs24hr and cs12hr2 toggle to cs12hr.
TclockStyle ToggleClockStyle(TclockStyle Style) { return Style == cs12hr ? cs24hr : cs12hr; }

QString DigitalDisplayText(int Seconds) {
    if (Seconds == 0) return QStringLiteral("  0:00");
    const long long v = Seconds;
    // Division truncates toward zero, so -75 gives m 1 and s 15 after llabs. The sign comes from
    // v, which makes "- 1:15". Minutes are space-padded and seconds zero-padded.
    const long long m = std::llabs(v / 60), s = std::llabs(v % 60);
    return QString(v < 0 ? QLatin1Char('-') : QLatin1Char(' ')) +
           QStringLiteral("%1:%2").arg(m, 2).arg(s, 2, 10, QLatin1Char('0'));
}

bool TdailySwitch::Tick(QTime Now) {
    bool fire = false;
    // Fires on the first tick strictly after FTime while Use is set; FFired then blocks repeats. A
    // tick strictly before FTime clears the mark even when Use is off. A tick exactly at FTime
    // neither fires nor clears. For example, with FTime 08:00, a tick at 08:00:01 fires, later
    // ticks do not, and a tick at 07:59 the next day re-arms it.
    if (Now > FTime && !FFired && Use) {
        FFired = true;
        fire = true;
    }
    if (Now < FTime) FFired = false;
    return fire;
}

int BannerStep(int Offset, int Inc, int TextWidth) {
    Offset -= Inc;
    // Once the offset has moved further left than TextWidth, adding TextWidth wraps it: -101 with
    // width 100 becomes -1.
    if (TextWidth > 0 && -Offset > TextWidth) Offset = TextWidth + Offset;
    // With no text width there is no scrolling; the offset stays 0.
    if (TextWidth <= 0) Offset = 0;
    return Offset;
}

int CreditsStep(int Offset, int TotalHeight) {
    --Offset;
    // With a total height of 300, the 300th step reaches -300 and resets to 0.
    if (-Offset >= TotalHeight) Offset = 0;
    return Offset;
}

namespace {

// Takes the first ';'-separated part whose name before its first ':' matches case-insensitively.
// The value is the rest after that colon, untrimmed. Parts without a colon are skipped.
QString OptionValue(const QString& Block, const QString& Name, bool& Found) {
    const QStringList parts = Block.split(QLatin1Char(';'));
    for (const QString& p : parts) {
        const int colon = p.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        if (p.left(colon).trimmed().compare(Name, Qt::CaseInsensitive) == 0) {
            Found = true;
            return p.mid(colon + 1);
        }
    }
    Found = false;
    return {};
}

long long ParseNumber(const QString& Text, bool& Ok) {
    const QString t = Text.trimmed();
    // A leading '$' marks hex: "$FF" parses as 255.
    if (t.startsWith(QLatin1Char('$'))) return t.mid(1).toLongLong(&Ok, 16);
    return t.toLongLong(&Ok, 10);
}

}  // namespace

TcreditsLine ParseCreditsLine(const QString& Line, int DefaultSize) {
    TcreditsLine r;
    r.FontSize = DefaultSize;
    const int close = Line.indexOf(QLatin1Char(']'));
    // close is the first ']' anywhere in the line, so a ']' inside an option value ends the block
    // early.
    if (Line.size() < 2 || !Line.startsWith(QLatin1Char('[')) || close < 0) {
        r.Text = Line;
        return r;
    }
    r.HasOptions = true;
    const QString block = Line.mid(1, close - 1);
    r.Text = Line.mid(close + 1);
    bool found = false, ok = false;
    QString v = OptionValue(block, QStringLiteral("FN"), found);
    // Font names are cut to 64 characters.
    if (found) r.FontName = v.left(64);
    v = OptionValue(block, QStringLiteral("FS"), found);
    if (found) {
        const long long n = ParseNumber(v, ok);
        // A size that does not parse or lies outside 1..500 keeps DefaultSize.
        if (ok && n > 0 && n <= 500) r.FontSize = int(n);
    }
    v = OptionValue(block, QStringLiteral("FC"), found);
    if (found) {
        const long long n = ParseNumber(v, ok);
        // Only the low 24 bits are kept: "$1FF0000" gives 0xFF0000.
        if (ok) r.FontColor = TColor(n & 0xFFFFFF);
    }
    v = OptionValue(block, QStringLiteral("FP"), found);
    if (found) {
        const QString up = v.toUpper();
        // The letters may come in any order and case: "bu" sets bold and underline.
        if (up.contains(QLatin1Char('U'))) r.FontStyle.Include(fsUnderline);
        if (up.contains(QLatin1Char('B'))) r.FontStyle.Include(fsBold);
        if (up.contains(QLatin1Char('I'))) r.FontStyle.Include(fsItalic);
    }
    v = OptionValue(block, QStringLiteral("HL"), found);
    if (found) r.Hyperlink = v.trimmed();
    v = OptionValue(block, QStringLiteral("J"), found);
    if (found) {
        const long long n = ParseNumber(v, ok);
        // Only 0, 1 or 2 are taken; anything else keeps left justification.
        if (ok && n >= 0 && n <= 2) r.Justify = int(n);
    }
    return r;
}

QString ExpandCreditsPlaceholders(const QString& Line, const QString& Version, const QString& Version2,
                                  const QString& Title) {
    QString s = Line;
    // %V2% first, so that %V% does not eat its start.
    int i = s.indexOf(QLatin1String("%V2%"));
    if (i >= 0) s.replace(i, 4, Version2);
    i = s.indexOf(QLatin1String("%V%"));
    if (i >= 0) s.replace(i, 3, Version);
    i = s.indexOf(QLatin1String("%A%"));
    if (i >= 0) s.replace(i, 3, Title);
    return s;
}

bool IsOpenableLink(const QString& Link) {
    // A string that fails strict parsing is rejected. The scheme is compared in lower case, so
    // "HTTP:" passes, and a link with no scheme fails.
    const QUrl url(Link.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

int CreditsLineX(int Justify, int W, int ControlWidth) {
    // For example, W 100 in a 300-wide control gives (300 - 104) / 2 = 98 when centred and 300 -
    // 100 - 2 = 198 when right-aligned. Any other Justify value gives 2.
    if (Justify == 1) return (ControlWidth - (W + 4)) / 2;
    if (Justify == 2) return ControlWidth - W - 2;
    return 2;
}
