#include "managed/engine/YieldInstruction.h"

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
    using Fn = void (*)(System::Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Coroutine::ReleaseCoroutine()")(this);
}

void AsyncOperation::InternalDestroy()
{
    using Fn = void (*)(System::Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AsyncOperation::InternalDestroy()")(this);
}

void AsyncOperation::ZzFinalize(System::Object* object)
{
    using ReleaseFunction = void (*)(System::Object*);
    auto release = reinterpret_cast<ReleaseFunction>(Managed::ResolveInternalCall(kAsyncOperationDestroyInternalCall));
    if (release != nullptr && static_cast<AsyncOperation*>(object)->m_Ptr != nullptr)
        release(object);
}

void Coroutine::ZzFinalize(System::Object* object)
{
    using ReleaseFunction = void (*)(System::Object*);
    // Resolved without raising: a finaliser must never throw.
    auto release = reinterpret_cast<ReleaseFunction>(Managed::ResolveInternalCall(kReleaseCoroutineInternalCall));
    if (release != nullptr && static_cast<Coroutine*>(object)->m_Ptr != nullptr)
        release(object);
}
} // namespace ZozezEngine
