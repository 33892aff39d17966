/*
 * Answers clock reads and timed waits from a replaceable set of functions, falling back to the
 * system for each one left empty. Readers take a shared snapshot of the set under a mutex, and
 * setClockSources swaps in a new one.
 */
#include "Basalt/source/pf/Clock.h"

#include "Basalt/source/lang/Signal.h"
#include "Basalt/source/lang/Thread.h"

#include <ctime>
#include <memory>
#include <mutex>

namespace pf
{
namespace
{

std::mutex& clockSourcesMutex()
{
    // Never deleted, so clocks can still be read while static objects are destroyed at exit.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Shared, so that a call in progress keeps its functions while another thread replaces them.
std::shared_ptr<const ClockSources>& currentClockSources()
{
    static auto* sources = new std::shared_ptr<const ClockSources>(std::make_shared<ClockSources>());
    return *sources;
}

// The lock covers only the copy of the pointer. The functions run outside it, so they may read the
// clocks themselves.
std::shared_ptr<const ClockSources> clockSources()
{
    std::lock_guard<std::mutex> lock(clockSourcesMutex());
    return currentClockSources();
}

} // namespace

void setClockSources(const ClockSources& replacement)
{
    auto next = std::make_shared<const ClockSources>(replacement);
    std::lock_guard<std::mutex> lock(clockSourcesMutex());
    currentClockSources() = std::move(next);
}

int64_t monotonicMillis()
{
    const auto current = clockSources();
    if (current->monotonicMillis)
        return current->monotonicMillis();
    return static_cast<int64_t>(lang::monotonicTimeMillis());
}

int64_t wallClockSeconds()
{
    const auto current = clockSources();
    if (current->wallClockSeconds)
        return current->wallClockSeconds();
    return static_cast<int64_t>(std::time(nullptr));
}

bool waitForSignal(lang::Signal& signal, int32_t milliseconds)
{
    const auto current = clockSources();
    if (current->waitForSignal)
        return current->waitForSignal(signal, milliseconds);
    // A negative time becomes 0; cast directly, -5 would wait 4294967291 ms. A replacement
    // function gets the value unchanged.
    return signal.wait(static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0));
}

} // namespace pf
