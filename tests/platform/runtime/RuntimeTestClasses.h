#pragma once
// Managed classes shared by the runtime tests: a small engine-object hierarchy, a
// script class with every kind of member, a value type, an enum and a delegate type.

#include "platform/runtime/Managed.h"

#include <gtest/gtest.h>

#include <string>

namespace RuntimeTest
{
ZZ_MANAGED_NAMESPACE("RuntimeTest");

struct Vector3
{
    ZZ_STRUCT(Vector3);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, z);
};

enum class Mode : int16_t
{
    Idle,
    Running,
};
ZZ_ENUM(Mode);

struct MarkerAttribute : System::Attribute
{
    ZZ_CLASS(MarkerAttribute, System::Attribute);

public:
    ZZ_FIELD(int32_t, m_Value);
};

struct ITicker
{
    ZZ_INTERFACE(ITicker);
    ZZ_ABSTRACT_METHOD(Tick, int32_t(int32_t));
};

class EngineObject : public Managed::EngineObjectData
{
    ZZ_CLASS(EngineObject, Managed::EngineObjectData);

public:
    ZZ_LAYOUT_FIELD(m_InstanceID, Managed::kFieldAttrPrivate);
    ZZ_LAYOUT_FIELD(m_CachedPtr, Managed::kFieldAttrPrivate);
};

class Behaviour : public EngineObject
{
    ZZ_CLASS(Behaviour, EngineObject);

public:
    ZZ_FIELD(int32_t, m_Calls);
    void Update() { m_Calls += 1; }
    ZZ_METHOD(Update);
    int32_t Tick(int32_t step) { return step; }
    ZZ_METHOD(Tick);
};

using IntArray = Managed::Array<int32_t>;
using NameList = System::Collections::Generic::List<System::String*>;

class Mover : public Behaviour
{
    ZZ_CLASS(Mover, Behaviour);
    ZZ_CLASS_ATTRIBUTE(MarkerAttribute);
    ZZ_IMPLEMENTS(ITicker);

public:
    ZZ_FIELD(float, m_Speed);
    ZZ_FIELD(System::String*, m_Label);
    ZZ_ATTRIBUTE(MarkerAttribute);
    ZZ_FIELD(Vector3, m_Position);
    ZZ_FIELD(IntArray*, m_Values);
    ZZ_PRIVATE_FIELD(NameList*, m_Names);
    ZZ_FIELD(Mode, m_Mode);
    ZZ_STATIC_FIELD(System::Object*, s_Shared);

    void Fire() { m_Calls += 10; }
    ZZ_METHOD_SIG(Fire, void());
    void Fire(int32_t power) { m_Calls += power; }
    ZZ_METHOD_SIG(Fire, void(int32_t));
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    ZZ_METHOD(Add);
    float Scale(float factor) const { return m_Speed * factor; }
    ZZ_METHOD(Scale);
    Vector3 Offset(const Vector3& by) { return Vector3{m_Position.x + by.x, m_Position.y + by.y, m_Position.z + by.z}; }
    ZZ_METHOD(Offset);
    static void Swap(System::Object*& a, int32_t& b)
    {
        a = nullptr;
        b *= 2;
    }
    ZZ_METHOD(Swap);
    // Overrides Behaviour.Tick.
    int32_t Tick(int32_t step) { return step * 100; }
    ZZ_METHOD(Tick);
    // Raises through a native frame (an internal call).
    void Explode(System::String* message);
    ZZ_METHOD(Explode);
    void Ctor() { m_Speed = 3.5f; }
    ZZ_CONSTRUCTOR(Ctor);
    Managed::Enumerator Count(int32_t limit);
    ZZ_METHOD(Count);
};

// A class whose default constructor throws.
class Fragile : public System::Object
{
    ZZ_CLASS(Fragile, System::Object);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

// void (int32_t value)
struct IntHandler : System::MulticastDelegate
{
    ZZ_CLASS(IntHandler, System::MulticastDelegate);
};

// Registers the classes above into the "RuntimeTests.dll" image once, after starting the
// runtime with "AOT Root Domain".
void EnsureTestRuntime();
Managed::Image* TestImage();

// Runs fn and returns the managed exception it raised (null when none).
template <class Fn> System::Object* CatchManaged(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const Managed::ManagedException& e)
    {
        return e.Object();
    }
    return nullptr;
}

// "Namespace.Class: message" of a managed exception; "" for null.
std::string DescribeException(System::Object* exception);

class RuntimeFixture : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
};
} // namespace RuntimeTest
