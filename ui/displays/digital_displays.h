#pragma once
// TdigitalClock2 (the time of day, with once-a-day switch events) and
// TdigitalDisplay (signed seconds as minutes and seconds): both draw one
// character per fixed-width cell, so that digits do not jump.
#include <QFont>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/drawing/graphics_types.h"
#include "skin/small_displays.h"

// Draws Text centred, one character per cell of the width of "0".
void PaintCellText(QPainter& P, const QRect& Area, const QString& Text);

class TdigitalClock2 : public QWidget {
public:
    explicit TdigitalClock2(QWidget* Parent = nullptr);

    TclockStyle ClockStyle() const { return FStyle; }
    void SetClockStyle(TclockStyle Value);
    void ToggleClockStyle();
    TColor BackgroundColor() const { return FBackground; }
    void SetBackgroundColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);

    TdailySwitch TimeOn;
    TdailySwitch TimeOff;
    std::function<void(TdigitalClock2*)> OnTimeOn;
    std::function<void(TdigitalClock2*)> OnTimeOff;

    // The time source (tests set a fixed one).
    std::function<QTime()> Now = [] { return QTime::currentTime(); };
    // One tick: the text, then the switch times.
    void Tick();
    QString Text() const { return FText; }
    QString ShownText() const { return ClockDisplayText(FText, FStyle); }
    QTimer& Timer() { return FTimer; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TclockStyle FStyle = cs12hr;
    TColor FBackground = clBlack;
    TColor FFontColor = clLime;
    QString FText = QStringLiteral("12:00");
    QTimer FTimer;
};

class TdigitalDisplay : public QWidget {
public:
    explicit TdigitalDisplay(QWidget* Parent = nullptr);

    int Seconds() const { return FSeconds; }
    void SetSeconds(int Value);
    QString Text() const { return FText; }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FSeconds = 0;
    QString FText = QStringLiteral("  0:00");
    TColor FBackColor = clBlack;
    TColor FFontColor = clLime;
};
