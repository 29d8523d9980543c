#pragma once
// The texts and steps of the small displays, without a window: the clock's
// shown time, the seconds display, the once-a-day switch times, the
// banner's and the credits' scroll offsets, and the credits line options.
#include <QString>
#include <QTime>

#include "platform/drawing/graphics_types.h"

enum TclockStyle { cs12hr, cs24hr, cs12hr2 };

// The clock's text for a 24-hour "hh:mm": "12:07am" (cs12hr2 at 00:07),
// "12:30p", " 1:05p" (cs12hr), or the text itself (cs24hr).
QString ClockDisplayText(const QString& Text24, TclockStyle Style);
TclockStyle ToggleClockStyle(TclockStyle Style);

// "  0:00", "- 1:15", " 10:00".
QString DigitalDisplayText(int Seconds);

// A time that fires once a day: when the time of day passes it; the mark
// clears when the time is below it again.
class TdailySwitch {
public:
    bool Use = false;
    void SetTime(QTime Value) {
        FTime = Value;
        FFired = false;
    }
    QTime Time() const { return FTime; }
    // True when the event fires at this tick.
    bool Tick(QTime Now);

private:
    QTime FTime = QTime(0, 0);
    bool FFired = false;
};

// One banner step: the offset moves left by Inc and wraps once the whole
// text (TextWidth) has scrolled out.
int BannerStep(int Offset, int Inc, int TextWidth);

// One credits step: up one pixel, back to 0 at the total height.
int CreditsStep(int Offset, int TotalHeight);

struct TcreditsLine {
    QString Text;
    QString Hyperlink;
    QString FontName;
    int FontSize = 0;
    TColor FontColor = 0;
    TFontStyles FontStyle;
    int Justify = 0;  // 0 left, 1 centre, 2 right
    bool HasOptions = false;
};

// Parses "[FN:Arial;FS:14;FC:$FF;FP:BU;HL:http://x;J:1]Text"; without an
// option block the whole line is the text (DefaultSize for the size).
TcreditsLine ParseCreditsLine(const QString& Line, int DefaultSize);
// Replaces the first %V%, the first %V2% and the first %A%.
QString ExpandCreditsPlaceholders(const QString& Line, const QString& Version, const QString& Version2,
                                  const QString& Title);
// Only http, https and mailto links are opened.
bool IsOpenableLink(const QString& Link);
// X of a line of width W in a control of ControlWidth.
int CreditsLineX(int Justify, int W, int ControlWidth);
