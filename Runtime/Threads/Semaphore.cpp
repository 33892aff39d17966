/*
 * Counts posts with an unnamed POSIX semaphore, reached through a table of function pointers that
 * can be replaced. The constructor records whether creation worked. If it did not, Wait and Post
 * log EINVAL and return without touching the handle, so such a Wait does not block.
 */
#include "Runtime/Threads/Semaphore.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Threads/detail/SemaphoreSystemCalls.h"
#include "Runtime/Threads/detail/ThreadsMessages.h"

#include <cerrno>

namespace
{
// Shared by all Semaphore objects and read at each call, so changing an entry also affects
// semaphores that already exist.
detail::SemaphoreSystemCalls s_SemaphoreCalls = {sem_init, sem_destroy, sem_wait, sem_post};

void LogSemaphoreFailure(const char* verb, int error)
{
    ZZ_LOG_ERROR(ZZ_MSG_SEMAPHORE_FAILED, verb, error);
}
} // namespace

namespace detail
{
SemaphoreSystemCalls& GetSemaphoreSystemCalls() { return s_SemaphoreCalls; }
void ResetSemaphoreSystemCalls() { s_SemaphoreCalls = {sem_init, sem_destroy, sem_wait, sem_post}; }
} // namespace detail

Semaphore::Semaphore()
{
    // The zeros make it private to this process and start the count at 0.
    if (s_SemaphoreCalls.init(&m_Semaphore, 0, 0) == 0)
        m_Created = true;
    else
        LogSemaphoreFailure("open", errno);
}

Semaphore::~Semaphore()
{
    if (m_Created && s_SemaphoreCalls.destroy(&m_Semaphore) != 0)
        LogSemaphoreFailure("close", errno);
}

void Semaphore::Wait()
{
    if (!m_Created)
    {
        LogSemaphoreFailure("wait on", EINVAL);
        return;
    }
    // A signal delivered to the waiting thread ends sem_wait with EINTR even under
    // SA_RESTART; that is not a post, so wait again.
    int result;
    while ((result = s_SemaphoreCalls.wait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    if (result != 0)
        LogSemaphoreFailure("wait on", errno);
}

void Semaphore::Post()
{
    if (!m_Created)
    {
        LogSemaphoreFailure("post to", EINVAL);
        return;
    }
    if (s_SemaphoreCalls.post(&m_Semaphore) != 0)
        LogSemaphoreFailure("post to", errno);
}
