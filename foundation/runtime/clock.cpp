/*
 * Keeps one process-wide clock and converts between TDateTime and Qt or file times. TDateTime
 * values are turned into milliseconds on a straight line from 1899-12-30 for arithmetic and range
 * checks, then turned back. The installed clock is a shared_ptr behind a mutex. SetClockSource and
 * TClockOverride replace it, while Now, Date, Time and the tick functions read it. TFakeClock
 * keeps its own time in milliseconds under its own mutex.
 */
#include "foundation/runtime/clock.h"

#include <sys/stat.h>

#include <QFile>
#include <chrono>
#include <cmath>
#include <ctime>

#include "foundation/runtime/exceptions.h"

namespace {
constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMinDays = -693593;  // 0001-01-01
constexpr int64_t kMaxDays = 2958465;  // 9999-12-31
const QDate kEpoch(1899, 12, 30);

// Milliseconds since 1899-12-30 00:00 on a straight line. A negative
// TDateTime keeps its time of day as the absolute fraction, so -1.25 is
// 1899-12-29 06:00.
bool DateTimeToMs(TDateTime value, int64_t& result) {
    // The rough bound keeps the int64 conversions below in range. The exact day range is checked
    // after rounding.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    int64_t days = int64_t(std::trunc(value));
    int64_t ms = std::llround(std::fabs(value - std::trunc(value)) * double(kMsPerDay));
    // Rounding can give a full day. For example, a fraction of 0.9999999999 gives 86400000 ms,
    // which carries one day away from zero.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value < 0 ? -1 : 1;
    }
    if (days < kMinDays || days > kMaxDays) return false;
    // For -1.25: days -1, ms 21600000, result -64800000, which is 06:00 on 1899-12-29.
    result = days * kMsPerDay + ms;
    return true;
}

TDateTime MsToDateTime(int64_t linear) {
    int64_t days = linear / kMsPerDay;
    int64_t ms = linear % kMsPerDay;
    // C++ division truncates toward zero, so -64800000 gives days 0 and ms -64800000. This branch
    // turns that into days -1 and ms 21600000.
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    const double fraction = double(ms) / double(kMsPerDay);
    // For negative days the fraction is subtracted, so -1 and 0.25 give -1.25 again.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

std::mutex& ClockLock() {
    static std::mutex m;
    return m;
}

std::shared_ptr<TClockSource>& InstalledClock() {
    // A function-local static, so it is created on first use whenever that happens.
    static std::shared_ptr<TClockSource> clock = std::make_shared<TSystemClock>();
    return clock;
}
}  // namespace

TDateTime TSystemClock::Now() const {
    // Asking for the local offset looks at the time-zone file on every call;
    // the offset is kept for up to a second and never across a quarter hour,
    // the boundaries at which zones change their offset.
    constexpr int64_t kQuarterHourMs = 900000;
    constexpr int64_t kUnixEpochMs = int64_t(25569) * kMsPerDay;  // 1970-01-01
    // Cached per thread, so reading the cache needs no lock.
    thread_local int64_t offsetTakenMs = INT64_MIN;
    thread_local int64_t offsetMs = 0;
    const int64_t utcMs = QDateTime::currentMSecsSinceEpoch();
    // Refreshes on the first call, when the clock went back, after a second, or on crossing into
    // another quarter hour.
    if (offsetTakenMs == INT64_MIN || utcMs < offsetTakenMs || utcMs - offsetTakenMs >= 1000 ||
        utcMs / kQuarterHourMs != offsetTakenMs / kQuarterHourMs) {
        // offsetFromUtc is in seconds.
        offsetMs = int64_t(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
        offsetTakenMs = utcMs;
    }
    // The Unix epoch is shifted to the TDateTime epoch. UTC 0 with offset 0 gives 25569.0.
    return MsToDateTime(utcMs + offsetMs + kUnixEpochMs);
}

uint64_t TSystemClock::TickCount() const {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TFakeClock::TFakeClock(TDateTime now, uint64_t tickCount) : FNowMs(0), FTick(tickCount) {
    // SetNow validates the time, so an out-of-range start throws from the constructor.
    SetNow(now);
}

TDateTime TFakeClock::Now() const {
    std::lock_guard<std::mutex> g(FLock);
    return MsToDateTime(FNowMs);
}

uint64_t TFakeClock::TickCount() const {
    std::lock_guard<std::mutex> g(FLock);
    return FTick;
}

void TFakeClock::SetNow(TDateTime value) {
    int64_t ms = 0;
    if (!DateTimeToMs(value, ms)) throw EConvertError("Invalid argument to date encode");
    std::lock_guard<std::mutex> g(FLock);
    FNowMs = ms;
}

void TFakeClock::SetTickCount(uint64_t value) {
    std::lock_guard<std::mutex> g(FLock);
    FTick = value;
}

void TFakeClock::Advance(int64_t milliseconds) {
    std::lock_guard<std::mutex> g(FLock);
    // The first and last millisecond of 0001-01-01 .. 9999-12-31.
    const int64_t lo = kMinDays * kMsPerDay, hi = (kMaxDays + 1) * kMsPerDay - 1;
    // The step is clamped to the width of the range before adding, so the sum cannot overflow
    // int64.
    FNowMs = std::clamp(FNowMs + std::clamp(milliseconds, lo - hi, hi - lo), lo, hi);
    if (milliseconds >= 0)
        FTick += uint64_t(milliseconds);
    else
        FTick -= std::min(FTick, uint64_t(0) - uint64_t(milliseconds));
}

void SetClockSource(std::shared_ptr<TClockSource> clock) {
    if (!clock) clock = std::make_shared<TSystemClock>();
    std::lock_guard<std::mutex> g(ClockLock());
    InstalledClock().swap(clock);
    // The previous clock is released here, outside the lock.
}

std::shared_ptr<TClockSource> ClockSource() {
    std::lock_guard<std::mutex> g(ClockLock());
    return InstalledClock();
}

// The previous clock is captured before the new one is installed, so nested overrides unwind
// correctly when they end in reverse order.
TClockOverride::TClockOverride(std::shared_ptr<TClockSource> clock) : FPrevious(ClockSource()) {
    SetClockSource(std::move(clock));
}

TClockOverride::~TClockOverride() {
    SetClockSource(std::move(FPrevious));
}

TDateTime Now() {
    return ClockSource()->Now();
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    const TDateTime now = Now();
    // The absolute fraction matches the negative-value rule, so -1.25 gives 0.25.
    return std::fabs(now - std::trunc(now));
}

uint64_t GetTickCount64() {
    return ClockSource()->TickCount();
}

uint32_t GetTickCount() {
    // Keeps the low 32 bits.
    return uint32_t(GetTickCount64());
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
    if (!value.isValid()) return 0;
    // Converted to local time first, so the result is a local wall time whatever zone the value
    // carried.
    const QDateTime local = value.toLocalTime();
    const int64_t days = kEpoch.daysTo(local.date());
    if (days < kMinDays || days > kMaxDays) return 0;
    return MsToDateTime(days * kMsPerDay + local.time().msecsSinceStartOfDay());
}

QDateTime DateTimeToQDateTime(TDateTime value) {
    int64_t ms = 0;
    if (!DateTimeToMs(value, ms)) return QDateTime();
    int64_t days = ms / kMsPerDay, rest = ms % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    // The same day and remainder split as MsToDateTime, then built as a local QDateTime.
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

bool FileModDate(const QString& FileName, TDateTime& Time) {
    struct stat st {};
    // encodeName gives the file system's byte form of the name.
    if (::stat(QFile::encodeName(FileName).constData(), &st) != 0) return false;
    // Qt reports no time for the very start of 1970.
    if (st.st_mtim.tv_sec == 0 && st.st_mtim.tv_nsec < 1000000) return false;
    // The zone is read again at most once a second (tzset looks at the
    // time-zone file on every call; localtime_r alone never does).
    thread_local int64_t zoneTaken = INT64_MIN;
    // The monotonic clock throttles the refresh, so wall-clock jumps do not affect it.
    const int64_t tick = int64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count());
    if (zoneTaken == INT64_MIN || tick - zoneTaken >= 1000) {
        tzset();
        zoneTaken = tick;
    }
    const time_t seconds = st.st_mtim.tv_sec;
    struct tm local {};
    if (!localtime_r(&seconds, &local)) return false;
    // tm_year counts from 1900 and tm_mon from 0.
    const int64_t days =
        kEpoch.daysTo(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    // An out-of-range date still counts as success, with a time of 0.
    if (days < kMinDays || days > kMaxDays) {
        Time = 0;
        return true;
    }
    const int64_t ms = (int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                       st.st_mtim.tv_nsec / 1000000;
    Time = MsToDateTime(days * kMsPerDay + ms);
    return true;
}

TDateTime FileDateToDateTime(const QFileInfo& file) {
    QFileInfo info(file);
    // Refreshed so that cached file data from the copied QFileInfo is not reused.
    info.refresh();
    // A missing file gives an invalid time, which throws below.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (!modified.isValid()) throw EConvertError("Invalid argument to date encode");
    return QDateTimeToDateTime(modified);
}
