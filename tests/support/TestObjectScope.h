#pragma once
// Objects a test makes, destroyed through the high-level path (components and children
// with their game object) when the scope ends, newest first.

#include <cstdint>
#include <vector>

class Object;

class TestObjectScope
{
public:
    TestObjectScope() = default;
    ~TestObjectScope();
    TestObjectScope(const TestObjectScope&) = delete;
    TestObjectScope& operator=(const TestObjectScope&) = delete;

    // Produced with the base label, reset and kept; null for a class that cannot be made.
    Object* Make(int32_t classID);
    template <class T> T* Make() { return static_cast<T*>(Make(T::kClassID)); }
    void Keep(Object* object);
    // Destroyed after everything else (assets the kept objects use).
    void KeepUntilLast(Object* object);
    // Forgets an object the test destroyed itself.
    void Forget(int32_t instanceID);
    // Destroys every kept object still alive; the scope is empty afterwards.
    void DestroyAll();

private:
    std::vector<int32_t> m_Objects;
};
