/*
 * Supplies elapsed seconds and a calendar date through one interface, read from the system or set
 * by hand. The two readings are independent: in the manual clock, Advance does not move the date
 * and SetDate does not move Now.
 */
#pragma once
// Wall clock and local date/time, injectable so tests are deterministic.
#include <chrono>
#include <ctime>

namespace kvx {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary epoch; monotonic.
    virtual double Now() const = 0;
    virtual LocalDateTime LocalNow() const = 0;
};

class SystemClock final : public Clock {
public:
    double Now() const override {
        using namespace std::chrono;
        // steady_clock is unaffected by changes to the system time, so differences between
        // readings are usable as durations.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    LocalDateTime LocalNow() const override {
        using namespace std::chrono;
        auto now = system_clock::now();
        std::time_t t = system_clock::to_time_t(now);
        std::tm tm{};
        // Fills the caller's tm, where plain localtime would use a shared static one.
        localtime_r(&t, &tm);
        auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        // tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
    }
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    LocalDateTime LocalNow() const override { return date_; }
    void Advance(double seconds) { now_ += seconds; }
    void SetDate(LocalDateTime d) { date_ = d; }

private:
    double now_ = 0;
    LocalDateTime date_{2026, 1, 1, 12, 0, 0, 0};
};

} // namespace kvx
