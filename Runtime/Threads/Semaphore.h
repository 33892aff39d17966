#pragma once
// Counting semaphore, initial count 0. Any thread may wait or post. Failures are
// logged ("Failed to ... a semaphore") and the caller carries on as if the call
// had succeeded; a wait interrupted by a signal is retried, never taken as a post.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until the count is above 0, then decrements it.
    void Wait();
    // Increments the count, waking one waiter.
    void Post();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
