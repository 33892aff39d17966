/*
 * Measures elapsed time with a monotonic clock and converts tick-based UTC dates to and from
 * calendar form. Stopwatch adds up closed intervals in m_Elapsed and keeps the start of an open
 * one in m_StartedAt. DateTime splits its ticks into whole days from 1970 and a time within the
 * day, and the two civil-date helpers turn those days into year, month and day and back.
 */
#include "platform/runtime/Stopwatch.h"

#include "platform/runtime/Strings.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace System
{
namespace Diagnostics
{
Stopwatch* Stopwatch::New()
{
    return Managed::New<Stopwatch>();
}

Stopwatch* Stopwatch::StartNew()
{
    Stopwatch* watch = New();
    watch->Start();
    return watch;
}

int64_t Stopwatch::GetTimestamp()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Adding tv_nsec unscaled makes the unit nanoseconds, so kFrequency has to be the number of
    // nanoseconds in a second.
    return static_cast<int64_t>(now.tv_sec) * kFrequency + now.tv_nsec;
}

void Stopwatch::Start()
{
    // Starting a running watch does nothing, so the open interval keeps its original start.
    if (!m_Running)
    {
        m_StartedAt = GetTimestamp();
        m_Running = true;
    }
}

void Stopwatch::Stop()
{
    if (m_Running)
    {
        m_Elapsed += GetTimestamp() - m_StartedAt;
        m_Running = false;
    }
}

void Stopwatch::Reset()
{
    m_Elapsed = 0;
    // m_StartedAt can stay stale because it is read only while running, and Start overwrites it
    // first.
    m_Running = false;
}

void Stopwatch::Restart()
{
    Reset();
    Start();
}

int64_t Stopwatch::get_ElapsedTicks()
{
    // Adds the open interval without storing it, so a running watch can be read repeatedly.
    return m_Elapsed + (m_Running ? GetTimestamp() - m_StartedAt : 0);
}

int64_t Stopwatch::get_ElapsedMilliseconds()
{
    return get_ElapsedTicks() / (kFrequency / 1000);
}
} // namespace Diagnostics

namespace
{
// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so that the leap day comes last, which puts January and
    // February in the previous year. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and
    // doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down: -1
    // lands in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // leaves 145999 and so year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index from March, 0 to 11. Day 306 gives 10, which is January, and the next line gives
    // day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// 86400 seconds of 10,000,000 ticks, a tick being 100 nanoseconds.
constexpr int64_t kTicksPerDay = 864000000000LL;

bool IsLeap(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
} // namespace

DateTime DateTime::FromTicks(int64_t ticks)
{
    DateTime time;
    time.m_Ticks = ticks;
    return time;
}

DateTime DateTime::get_UtcNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FromTicks(kUnixEpochTicks + static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100);
}

int32_t DateTime::get_Year() const
{
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    // The comparison subtracts one day when the remainder is negative, so one tick before 1970
    // falls on day -1, in 1969, not on day 0.
    CivilFromDays((m_Ticks - kUnixEpochTicks) / kTicksPerDay - ((m_Ticks - kUnixEpochTicks) % kTicksPerDay < 0), y, m,
                  d);
    return static_cast<int32_t>(y);
}

DateTime DateTime::AddYears(int32_t years) const
{
    const int64_t sinceEpoch = m_Ticks - kUnixEpochTicks;
    int64_t days = sinceEpoch / kTicksPerDay;
    int64_t within = sinceEpoch % kTicksPerDay;
    // Rounds the day down for dates before 1970, which keeps the time within the day non-negative.
    if (within < 0)
    {
        within += kTicksPerDay;
        --days;
    }
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    y += years;
    if (y < 1 || y > 9999)
        Managed::RaiseArgumentOutOfRange("years");
    // A leap day moved to a common year becomes 28 February: 2024-02-29 plus one year is
    // 2025-02-28.
    if (m == 2 && d == 29 && !IsLeap(y))
        d = 28;
    return FromTicks(kUnixEpochTicks + DaysFromCivil(y, m, d) * kTicksPerDay + within);
}

String* DateTime::ToString() const
{
    const int64_t sinceEpoch = m_Ticks - kUnixEpochTicks;
    int64_t days = sinceEpoch / kTicksPerDay;
    int64_t within = sinceEpoch % kTicksPerDay;
    if (within < 0)
    {
        within += kTicksPerDay;
        --days;
    }
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    const int64_t seconds = within / kTicksPerSecond;
    char text[48];
    // Seven fraction digits hold exactly the ticks within a second. With a four-digit year the
    // text is 28 characters long, the form TryParse accepts.
    std::snprintf(text, sizeof(text), "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<long long>(y), m, d,
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(within % kTicksPerSecond));
    return Managed::NewString(text);
}

bool DateTime::TryParse(String* text, DateTime& result)
{
    // Set before any check, so a failed parse leaves zero ticks in the result.
    result = FromTicks(0);
    if (text == nullptr)
        return false;
    const std::string value = Managed::ToUtf8(text);
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    unsigned hh = 0;
    unsigned mm = 0;
    unsigned ss = 0;
    unsigned long fraction = 0;
    int consumed = 0;
    // %n is not counted among the seven conversions and is reached only after the final Z has
    // matched. Without that Z, consumed stays 0 and the text is rejected.
    if (value.size() != 28 || std::sscanf(value.c_str(), "%4lld-%2u-%2uT%2u:%2u:%2u.%7luZ%n", &y, &m, &d, &hh, &mm, &ss,
                                          &fraction, &consumed) != 7 ||
        consumed != 28)
        return false;
    static constexpr unsigned kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month range is tested before m indexes the table. IsLeap adds one day to February, so 29
    // passes in 2024 but not in 2023.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDaysInMonth[m - 1] + (m == 2 && IsLeap(y)) || hh > 23 || mm > 59 ||
        ss > 59)
        return false;
    result = FromTicks(kUnixEpochTicks + DaysFromCivil(y, m, d) * kTicksPerDay +
                       static_cast<int64_t>(hh * 3600 + mm * 60 + ss) * kTicksPerSecond + static_cast<int64_t>(fraction));
    return true;
}
} // namespace System
