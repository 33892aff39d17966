#pragma once
// A managed callback handle bound into an SDK function object. The handle is the managed
// side's strong handle to the delegate; the native side never releases it, so every
// delegate handed to an asynchronous operation stays reachable for the rest of the process.
// Any thread.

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
