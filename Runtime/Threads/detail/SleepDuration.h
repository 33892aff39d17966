#pragma once
// Splits a sleep in seconds into what nanosleep takes: whole seconds rounded down,
// the rest truncated to whole microseconds. Negative or NaN times give no sleep.

#include <cmath>
#include <ctime>

namespace detail
{
inline timespec SleepDurationFromSeconds(double seconds)
{
    timespec duration{0, 0};
    if (!(seconds > 0.0))
        return duration;
    const double whole = std::floor(seconds);
    const long micros = static_cast<long>((seconds - whole) * 1000000.0);
    duration.tv_sec = static_cast<time_t>(whole);
    duration.tv_nsec = micros * 1000;
    return duration;
}
} // namespace detail
