#include "managed/engine/Gradient.h"

#include "managed/engine/InternalCall.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Gradient, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native gradient from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kGradientCleanupInternalCall = "ZozezEngine.Gradient::Cleanup()";
} // namespace

void Gradient::Init()
{
    using Fn = void (*)(Gradient*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gradient::Init()")(this);
}

void Gradient::Cleanup()
{
    using Fn = void (*)(Gradient*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gradient::Cleanup()")(this);
}

void Gradient::ZzFinalize(System::Object* object)
{
    // Finalisers must not raise: an unregistered call leaves the native gradient behind.
    using Fn = void (*)(System::Object*);
    auto cleanup = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kGradientCleanupInternalCall));
    if (cleanup != nullptr && static_cast<Gradient*>(object)->m_Ptr != nullptr)
        cleanup(object);
}
} // namespace ZozezEngine
