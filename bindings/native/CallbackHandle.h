#pragma once
// A managed callback handle bound into an SDK function object. The handle is the managed
// side's strong handle to the delegate; it is freed when the last copy of the function
// object that holds it is destroyed, so a delegate lives exactly as long as the SDK can
// still call it. Any thread.

#include <cstdint>

namespace Swig
{
class CallbackHandle
{
public:
    explicit CallbackHandle(intptr_t handle) : m_Handle(handle) {}
    ~CallbackHandle();
    CallbackHandle(const CallbackHandle&) = delete;
    CallbackHandle& operator=(const CallbackHandle&) = delete;

    // The handle as the hooks take it.
    void* Pointer() const { return reinterpret_cast<void*>(m_Handle); }

private:
    intptr_t m_Handle;
};

} // namespace Swig
