#pragma once
// The process-wide clock. Everything that asks for the time of day or for a
// millisecond tick asks here, so a test can install a fake clock and step it.
// Also the conversions between TDateTime and Qt's date-time types.
#include <QDateTime>
#include <QFileInfo>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/runtime/sysutils.h"

// A source of the current time.
class TClockSource {
public:
    virtual ~TClockSource() = default;
    // The local date and time.
    virtual TDateTime Now() const = 0;
    // Milliseconds from an arbitrary start; never goes back.
    virtual uint64_t TickCount() const = 0;
};

// The machine's clock: local wall time and the monotonic clock.
class TSystemClock : public TClockSource {
public:
    TDateTime Now() const override;
    uint64_t TickCount() const override;
};

// A clock that stands still until it is set or advanced (tests).
class TFakeClock : public TClockSource {
public:
    explicit TFakeClock(TDateTime now = 0, uint64_t tickCount = 0);
    TDateTime Now() const override;
    uint64_t TickCount() const override;
    void SetNow(TDateTime value);
    void SetTickCount(uint64_t value);
    // Moves both the time of day and the tick forward (backward for a
    // negative count; the tick stops at 0).
    void Advance(int64_t milliseconds);

private:
    mutable std::mutex FLock;
    int64_t FNowMs;  // milliseconds since 1899-12-30 00:00
    uint64_t FTick;
};

// Installs a clock for every thread; nullptr puts the machine's clock back.
void SetClockSource(std::shared_ptr<TClockSource> clock);
std::shared_ptr<TClockSource> ClockSource();

// Installs a clock for the lifetime of the object and then restores the one
// that was installed before.
class TClockOverride {
public:
    explicit TClockOverride(std::shared_ptr<TClockSource> clock);
    ~TClockOverride();
    TClockOverride(const TClockOverride&) = delete;
    TClockOverride& operator=(const TClockOverride&) = delete;

private:
    std::shared_ptr<TClockSource> FPrevious;
};

// From the installed clock.
TDateTime Now();
TDateTime Date();  // today at midnight
TDateTime Time();  // the time of day
uint64_t GetTickCount64();
uint32_t GetTickCount();  // the low 32 bits; wraps after 49.7 days

// Local time in both directions. Whatever lies outside 0001-01-01 ..
// 9999-12-31 (or is invalid) becomes 0 or an invalid QDateTime.
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDateTime DateTimeToQDateTime(TDateTime value);
// The file's modification time (local). EConvertError when the file does not
// exist or has no time.
TDateTime FileDateToDateTime(const QFileInfo& file);
// The same time from a single stat call (folder scans take it for every
// file); false when the file cannot be looked at.
bool FileModDate(const QString& FileName, TDateTime& Time);
