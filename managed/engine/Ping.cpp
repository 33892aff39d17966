#include "managed/engine/Ping.h"

#include "managed/engine/InternalCall.h"
#include "platform/runtime/InternalCalls.h"

namespace ZozezEngine
{
namespace
{
constexpr const char* kDestroyPingInternalCall = "ZozezEngine.Ping::DestroyPing()";
} // namespace

ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Ping, m_Ptr) == Managed::kNativeHandleOffset, "the engine reads the ping from the first field");
ZZ_OFFSETOF_END

void Ping::Ctor(System::String* address)
{
    using Fn = void (*)(Ping*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Ping::.ctor(System.String)")(this, address);
}

Ping* Ping::New(System::String* address)
{
    auto* ping = Managed::New<Ping>();
    ping->Ctor(address);
    return ping;
}

void Ping::DestroyPing()
{
    using Fn = void (*)(Ping*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Ping::DestroyPing()")(this);
}

bool Ping::get_isDone()
{
    using Fn = int32_t (*)(Ping*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Ping::get_isDone()")(this) != 0;
}

int32_t Ping::get_time()
{
    using Fn = int32_t (*)(Ping*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Ping::get_time()")(this);
}

void Ping::ZzFinalize(System::Object* object)
{
    // Finalisers must not raise: an unregistered call leaves the record behind.
    using Fn = void (*)(System::Object*);
    auto destroy = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kDestroyPingInternalCall));
    if (destroy != nullptr && static_cast<Ping*>(object)->m_Ptr != nullptr)
        destroy(object);
}
} // namespace ZozezEngine
