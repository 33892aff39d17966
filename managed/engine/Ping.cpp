#include "managed/engine/Ping.h"

#include "managed/engine/calls/NetworkCalls.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Ping, m_Ptr) == Managed::kNativeHandleOffset, "the engine reads the ping from the first field");
ZZ_OFFSETOF_END

void Ping::Ctor(System::String* address)
{
    Calls::Ping_ctor(this, address);
}

Ping* Ping::New(System::String* address)
{
    auto* ping = Managed::New<Ping>();
    ping->Ctor(address);
    return ping;
}

void Ping::DestroyPing()
{
    Calls::Ping_DestroyPing(this);
}

bool Ping::get_isDone()
{
    return Calls::Ping_get_isDone(this) != 0;
}

int32_t Ping::get_time()
{
    return Calls::Ping_get_time(this);
}

void Ping::ZzFinalize(System::Object* object)
{
    // Finalisers must not raise: an unregistered call leaves the record behind.
    auto* ping = static_cast<Ping*>(object);
    if (ping->m_Ptr != nullptr)
        Calls::Ping_DestroyPing_IfRegistered(ping);
}
} // namespace ZozezEngine
