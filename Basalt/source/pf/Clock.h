#pragma once
// The device's clocks as the SDK's services read them: the monotonic clock, the wall clock
// and timed waits on a signal. On Linux they are CLOCK_MONOTONIC, time(2) and the signal's
// own wait; tests replace them with a clock they advance. Any thread.

#include <cstdint>
#include <functional>

namespace lang
{
class Signal;
}

namespace pf
{

// Milliseconds of the monotonic clock; only differences mean anything.
int64_t monotonicMillis();
// Seconds since 1970 on the device's wall clock.
int64_t wallClockSeconds();
// Returns when the signal is set or the milliseconds have passed on the monotonic clock;
// true when the signal was set.
bool waitForSignal(lang::Signal& signal, int32_t milliseconds);

// Where the clocks come from; an empty function keeps the system's answer.
struct ClockSources
{
    std::function<int64_t()> monotonicMillis;
    std::function<int64_t()> wallClockSeconds;
    std::function<bool(lang::Signal&, int32_t)> waitForSignal;
};
void setClockSources(const ClockSources& sources);

} // namespace pf
