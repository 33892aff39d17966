/*
 * Declares small components and behaviours whose attributes and members are known in advance, so
 * that tests can look them up and call them through the runtime. The requirement classes form a
 * two-level chain in which each level carries attributes of its own, while the plain behaviour
 * offers overloads, a method that raises and a static method. PrepareEngineTestClasses hands the
 * classes to the runtime.
 */
#pragma once
// Script classes for the managed engine library's tests, and the runtime start they need.

#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"

namespace EngineTests
{
ZZ_MANAGED_NAMESPACE("EngineTests");

class Rigidbody : public ZozezEngine::Component
{
    ZZ_CLASS(Rigidbody, ZozezEngine::Component);
};
class Collider : public ZozezEngine::Component
{
    ZZ_CLASS(Collider, ZozezEngine::Component);
};
class Renderer : public ZozezEngine::Component
{
    ZZ_CLASS(Renderer, ZozezEngine::Component);
};

// One requirement, directly under MonoBehaviour.
class NeedsBody : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NeedsBody, ZozezEngine::MonoBehaviour);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<Rigidbody>));
    ZZ_CLASS_ATTRIBUTE(ZozezEngine::DisallowMultipleComponent);
};

// Two requirements of its own, and one inherited.
class NeedsMore : public NeedsBody
{
    ZZ_CLASS(NeedsMore, NeedsBody);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<Collider>));
    // Collider is required by the attribute above as well, so the requirements gathered from this
    // class contain a duplicate.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<Renderer, Collider>));
    ZZ_CLASS_ATTRIBUTE(ZozezEngine::DisallowMultipleComponent);
    ZZ_CLASS_ATTRIBUTE(ZozezEngine::ExecuteInEditMode);
};

class Plain : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Plain, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Calls);
    ZZ_FIELD(int32_t, m_Last);
    void Ping() { ++m_Calls; }
    // Ping is overloaded, so its name alone is ambiguous; the signature picks the overload to
    // register.
    ZZ_METHOD_SIG(Ping, void());
    void Ping(int32_t value)
    {
        // Both overloads count, but only this one stores its argument: Ping() then Ping(5) leaves
        // m_Calls at 2 and m_Last at 5.
        ++m_Calls;
        m_Last = value;
    }
    ZZ_METHOD_SIG(Ping, void(int32_t));
    int32_t Twice(int32_t value) { return value * 2; }
    ZZ_METHOD(Twice);
    void Fail() { Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "failed by name"); }
    ZZ_METHOD(Fail);
    // Being static, it needs no instance when invoked.
    static int32_t Square(int32_t value) { return value * value; }
    ZZ_METHOD(Square);
};

// Gives the classes above their members, as a program's start-up registration would.
inline void PrepareEngineTestClasses()
{
    Managed::PrepareClass<NeedsMore>();
    Managed::PrepareClass<Plain>();
    Managed::PrepareClass<Rigidbody>();
    Managed::PrepareClass<Collider>();
    Managed::PrepareClass<Renderer>();
}
} // namespace EngineTests
