#include "managed/engine/YieldInstruction.h"

#include "managed/engine/calls/ApplicationCalls.h"
#include "managed/engine/calls/ScriptRuntimeCalls.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(WaitForSeconds, m_Seconds) == Managed::kObjectHeaderSize,
              "the engine reads the seconds from the first field");
static_assert(offsetof(Coroutine, m_Ptr) == Managed::kNativeHandleOffset &&
                  offsetof(AsyncOperation, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native record from the first field");
ZZ_OFFSETOF_END

void Coroutine::ReleaseCoroutine()
{
    Calls::Coroutine_ReleaseCoroutine(this);
}

void AsyncOperation::InternalDestroy()
{
    Calls::AsyncOperation_InternalDestroy(this);
}

void AsyncOperation::ZzFinalize(System::Object* object)
{
    auto* operation = static_cast<AsyncOperation*>(object);
    if (operation->m_Ptr != nullptr)
        Calls::AsyncOperation_InternalDestroy_IfRegistered(operation);
}

void Coroutine::ZzFinalize(System::Object* object)
{
    // Resolved without raising: a finaliser must never throw.
    auto* coroutine = static_cast<Coroutine*>(object);
    if (coroutine->m_Ptr != nullptr)
        Calls::Coroutine_ReleaseCoroutine_IfRegistered(coroutine);
}
} // namespace ZozezEngine
