#pragma once
// System.Diagnostics.Stopwatch over the monotonic clock (ticks are nanoseconds), and
// System.DateTime as ticks of 100 ns since 0001-01-01 with their text. Any thread;
// one stopwatch per thread at a time.

#include "platform/runtime/ClassLibrary.h"

namespace System
{
namespace Diagnostics
{
struct Stopwatch : Object
{
    ZZ_CLASS(Stopwatch, Object);

public:
    static constexpr int64_t kFrequency = 1000000000;

    ZZ_PRIVATE_FIELD(int64_t, m_Elapsed);
    ZZ_PRIVATE_FIELD(int64_t, m_StartedAt);
    ZZ_PRIVATE_FIELD(bool, m_Running);

    static Stopwatch* New();
    static Stopwatch* StartNew();
    ZZ_METHOD(StartNew);
    // The monotonic clock in ticks of 1 / Frequency seconds.
    static int64_t GetTimestamp();
    ZZ_METHOD(GetTimestamp);
    static int64_t get_Frequency() { return kFrequency; }
    ZZ_METHOD(get_Frequency);
    void Start();
    ZZ_METHOD(Start);
    void Stop();
    ZZ_METHOD(Stop);
    void Reset();
    ZZ_METHOD(Reset);
    void Restart();
    ZZ_METHOD(Restart);
    bool get_IsRunning() { return m_Running; }
    ZZ_METHOD(get_IsRunning);
    int64_t get_ElapsedTicks();
    ZZ_METHOD(get_ElapsedTicks);
    int64_t get_ElapsedMilliseconds();
    ZZ_METHOD(get_ElapsedMilliseconds);
};
} // namespace Diagnostics

// A point in time as ticks; the clock's dates are UTC (the players' local zone is not kept).
struct DateTime
{
    ZZ_STRUCT(DateTime);

public:
    static constexpr int64_t kTicksPerSecond = 10000000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

    ZZ_PRIVATE_FIELD(int64_t, m_Ticks);

    static DateTime get_UtcNow();
    ZZ_METHOD(get_UtcNow);
    static DateTime get_Now() { return get_UtcNow(); }
    ZZ_METHOD(get_Now);
    int64_t get_Ticks() const { return m_Ticks; }
    ZZ_METHOD(get_Ticks);
    // The same day and time the given number of years later (29 February falls back to the 28th).
    DateTime AddYears(int32_t years) const;
    ZZ_METHOD(AddYears);
    int32_t get_Year() const;
    ZZ_METHOD(get_Year);
    // "yyyy-MM-ddTHH:mm:ss.fffffffZ", which Parse reads back exactly.
    String* ToString() const;
    ZZ_METHOD(ToString);
    // Reads the form ToString writes; false for other text.
    static bool TryParse(String* text, DateTime& result);
    ZZ_METHOD(TryParse);

    static DateTime FromTicks(int64_t ticks);
};
} // namespace System
