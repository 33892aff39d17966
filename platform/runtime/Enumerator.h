#pragma once
// Enumerators written as C++20 coroutines: a function returning Managed::Enumerator may
// co_yield managed objects; callers see a managed System.Collections.IEnumerator with
// MoveNext and Current. The coroutine frame lives in collector memory, so managed
// references held in its locals stay visible; the frame lives as long as the enumerator
// object and is destroyed by Dispose or by the enumerator's finalizer. An exception
// thrown inside the coroutine comes out of MoveNext.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Heap.h"

#include <coroutine>
#include <cstddef>
#include <exception>

namespace Managed
{
ZZ_MANAGED_NAMESPACE("System.Runtime.CompilerServices");

class CoroutineEnumerator : public System::Object
{
    ZZ_CLASS_EX(CoroutineEnumerator, System::Object, kTypeAttrPublic | kTypeAttrSealed);

public:
    ZZ_IMPLEMENTS(System::Collections::IEnumerator);
    ZZ_IMPLEMENTS(System::IDisposable);
    ZZ_PRIVATE_FIELD(void*, m_Frame);
    ZZ_PRIVATE_FIELD(System::Object*, m_Current);
    ZZ_PRIVATE_FIELD(bool, m_Finished);

    bool MoveNext();
    ZZ_METHOD(MoveNext);
    System::Object* get_Current() { return m_Current; }
    ZZ_METHOD(get_Current);
    // Raises NotSupportedException, as compiled iterators do.
    void Reset();
    ZZ_METHOD(Reset);
    void Dispose();
    ZZ_METHOD(Dispose);

    // The frame's resume and destroy entry points (set by the coroutine's promise).
    void (*m_Resume)(void* frame, std::exception_ptr* exception, bool* done);
    void (*m_Destroy)(void* frame);

    // Destroys the frame once the enumerator is unreachable.
    static void ZzFinalize(System::Object* object);
};

class Enumerator
{
public:
    struct promise_type
    {
        CoroutineEnumerator* m_Object = nullptr;
        std::exception_ptr m_Exception;

        static void* operator new(size_t size)
        {
            void* frame = AllocateScanned(size);
            if (frame == nullptr)
                throw std::bad_alloc();
            return frame;
        }
        static void operator delete(void* frame) { FreeScanned(frame); }

        Enumerator get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(System::Object* value) noexcept
        {
            m_Object->m_Current = value;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { m_Exception = std::current_exception(); }
    };

    System::Object* ZzObject() const { return m_Object; }
    CoroutineEnumerator* Get() const { return m_Object; }
    operator System::Object*() const { return m_Object; }

private:
    explicit Enumerator(CoroutineEnumerator* object) : m_Object(object) {}
    CoroutineEnumerator* m_Object;
};

// Methods returning Enumerator declare System.Collections.IEnumerator as their result.
template <> struct ManagedClassTraits<Enumerator>
{
    static Class* Create() { return ClassOf<System::Collections::IEnumerator>(); }
};

namespace detail
{
using EnumeratorHandle = std::coroutine_handle<Enumerator::promise_type>;

inline void ResumeEnumeratorFrame(void* frame, std::exception_ptr* exception, bool* done)
{
    EnumeratorHandle handle = EnumeratorHandle::from_address(frame);
    handle.resume();
    *exception = std::exchange(handle.promise().m_Exception, nullptr);
    *done = handle.done();
}

inline void DestroyEnumeratorFrame(void* frame)
{
    EnumeratorHandle::from_address(frame).destroy();
}
} // namespace detail

inline Enumerator Enumerator::promise_type::get_return_object()
{
    m_Object = New<CoroutineEnumerator>();
    m_Object->m_Frame = detail::EnumeratorHandle::from_promise(*this).address();
    m_Object->m_Resume = &detail::ResumeEnumeratorFrame;
    m_Object->m_Destroy = &detail::DestroyEnumeratorFrame;
    return Enumerator(m_Object);
}
} // namespace Managed
