/*
 * Two small widgets paint text centred in their own rect, one character per cell the width of "0",
 * through PaintCellText. TdigitalClock2 reads its Now source once a second from its timer and
 * repaints only when the "hh:mm" text changes. It passes each tick's time to its TimeOn and
 * TimeOff switches and calls the matching handler when a switch reports true. Its painted text is
 * FText formatted by ClockDisplayText for the current style. TdigitalDisplay formats its seconds
 * with DigitalDisplayText when they are set, then paints the stored text.
 */
#include "ui/displays/digital_displays.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

#include "platform/drawing/fonts.h"

void PaintCellText(QPainter& P, const QRect& Area, const QString& Text) {
    const QFontMetrics fm(P.font());
    const int cell = fm.horizontalAdvance(QLatin1Char('0'));
    // x0 centres the whole run of cells. For example, width 50, 5 characters and cell 6 give
    // lround(25 - 15) = 10, plus Area.left().
    const int x0 = int(std::lround(Area.width() / 2.0 - Text.size() * cell / 2.0)) + Area.left();
    // y is the top of a line centred vertically; drawText takes a baseline, so the ascent is added
    // when drawing.
    const int y = int(std::lround(Area.height() / 2.0 - fm.height() / 2.0)) + Area.top();
    for (int i = 0; i < Text.size(); ++i) {
        const int w = fm.horizontalAdvance(Text.at(i));
        // Each glyph is centred inside its own cell, so narrow characters such as ':' or '1' sit
        // in the middle and the digits keep their places as they change.
        P.drawText(x0 + cell * i + int(std::lround(cell / 2.0 - w / 2.0)), y + fm.ascent(), QString(Text.at(i)));
    }
}

TdigitalClock2::TdigitalClock2(QWidget* Parent) : QWidget(Parent) {
    resize(50, 15);
    FTimer.setInterval(1000);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    // The first timeout comes 1000 ms after construction, so the initial "12:00" shows until then
    // unless Tick is called directly, as the tests do.
    FTimer.start();
}

void TdigitalClock2::SetClockStyle(TclockStyle Value) {
    FStyle = Value;
    update();
}

// The qualified name calls the free function ToggleClockStyle, not this member, which would
// recurse.
void TdigitalClock2::ToggleClockStyle() { SetClockStyle(::ToggleClockStyle(FStyle)); }

void TdigitalClock2::SetBackgroundColor(TColor Value) {
    FBackground = Value;
    update();
}

void TdigitalClock2::SetFontColor(TColor Value) {
    FFontColor = Value;
    update();
}

void TdigitalClock2::Tick() {
    const QTime t = Now();
    const QString text = t.toString(QStringLiteral("hh:mm"));
    // Only a changed minute text repaints, so the once-a-second timer does not redraw on every
    // tick.
    if (text != FText) {
        FText = text;
        update();
    }
    // Both switches see the same time t, and the on handler runs before the off handler in one
    // tick; a handler runs only if it is set.
    if (TimeOn.Tick(t) && OnTimeOn) OnTimeOn(this);
    if (TimeOff.Tick(t) && OnTimeOff) OnTimeOff(this);
}

void TdigitalClock2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FBackground));
    p.setFont(font());
    p.setPen(ToQColor(FFontColor));
    // ShownText applies the style at paint time, so a style change shows at the next paint without
    // waiting for a tick.
    PaintCellText(p, rect(), ShownText());
}

TdigitalDisplay::TdigitalDisplay(QWidget* Parent) : QWidget(Parent) {
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(40, 20);
}

void TdigitalDisplay::SetSeconds(int Value) {
    FSeconds = Value;
    // The text is formatted once here; paintEvent only draws it.
    FText = DigitalDisplayText(Value);
    update();
}

void TdigitalDisplay::SetBackColor(TColor Value) {
    FBackColor = Value;
    update();
}

void TdigitalDisplay::SetFontColor(TColor Value) {
    FFontColor = Value;
    update();
}

void TdigitalDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FBackColor));
    p.setFont(font());
    p.setPen(ToQColor(FFontColor));
    PaintCellText(p, rect(), FText);
}
