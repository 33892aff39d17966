/*
 * Subtracts a base fixed on the first call as integer nanoseconds, converting to double last so
 * long uptimes keep their precision.
 */
#include "Runtime/Platform/PlatformClock.h"

#include <cstdint>
#include <time.h>

namespace
{
int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

double GetTimeSinceStartup()
{
    static const int64_t base = MonotonicNanoseconds();
    return static_cast<double>(MonotonicNanoseconds() - base) * 1e-9;
}
