#pragma once
// The system calls Semaphore makes, as a table so tests can inject failures
// (EINTR, EINVAL) through the operating-system layer. Swap entries only while no
// other thread uses a semaphore; Reset restores the real calls.

#include <semaphore.h>

namespace detail
{
struct SemaphoreSystemCalls
{
    int (*init)(sem_t* semaphore, int shared, unsigned value);
    int (*destroy)(sem_t* semaphore);
    int (*wait)(sem_t* semaphore);
    int (*post)(sem_t* semaphore);
};

SemaphoreSystemCalls& GetSemaphoreSystemCalls();
void ResetSemaphoreSystemCalls();
} // namespace detail
