#pragma once
// ZozezEngine.Ping: one round-trip measurement to an IPv4 address, run by the network
// manager's ping worker. Its first field holds the engine's ping record, released by
// DestroyPing or the finaliser. Main thread; the worker fills the record.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class Ping : public System::Object
{
    ZZ_CLASS_EX(Ping, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    // Starts the ping to the address text.
    void Ctor(System::String* address);
    ZZ_METHOD_NAMED(".ctor", Ctor);
    static Ping* New(System::String* address);
    void DestroyPing();
    ZZ_METHOD(DestroyPing);
    // False once destroyed.
    bool get_isDone();
    ZZ_METHOD(get_isDone);
    // Milliseconds, -1 without an answer (and after DestroyPing).
    int32_t get_time();
    ZZ_METHOD(get_time);
    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine
