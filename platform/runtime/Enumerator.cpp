/*
 * Drives a coroutine frame through the two function pointers stored in the object: MoveNext
 * resumes it, and Dispose or the finalizer destroys it at most once, because the pointer is
 * cleared first.
 */
#include "platform/runtime/Enumerator.h"

#include "platform/runtime/ManagedException.h"

namespace Managed
{
bool CoroutineEnumerator::MoveNext()
{
    if (m_Finished || m_Frame == nullptr)
        return false;
    std::exception_ptr exception;
    bool done = false;
    m_Resume(m_Frame, &exception, &done);
    if (done)
        m_Finished = true;
    if (exception)
    {
        // A throw also ends the enumeration, so later calls return false without resuming the
        // frame.
        m_Finished = true;
        std::rethrow_exception(exception);
    }
    return !done;
}

void CoroutineEnumerator::Reset()
{
    RaiseStandard(StandardException::NotSupported, nullptr);
}

void CoroutineEnumerator::Dispose()
{
    m_Finished = true;
    if (m_Frame != nullptr)
    {
        void* frame = m_Frame;
        m_Frame = nullptr;
        m_Destroy(frame);
    }
}

void CoroutineEnumerator::ZzFinalize(System::Object* object)
{
    static_cast<CoroutineEnumerator*>(object)->Dispose();
}
} // namespace Managed
