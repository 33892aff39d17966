#pragma once
// lang::Signal: a manual-reset flag. set() wakes every waiter and the flag stays set until
// reset(). Any thread.

#include <cstdint>

namespace lang
{
class Signal
{
public:
    explicit Signal(bool initialState = false);
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void set();
    void reset();
    // Blocks until the flag is set.
    void wait();
    // True when the flag was set within timeoutMs milliseconds.
    bool wait(uint32_t timeoutMs);

    class Impl;

private:
    Impl* m_Impl;
};
} // namespace lang
