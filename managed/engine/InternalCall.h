#pragma once
// How the managed engine API reaches the engine: every member that forwards to an internal
// call resolves it through one process-wide cell per full call name, shared by every call
// site that names it (a template instance per name, merged across translation units). The
// cell is empty until first use, then holds the engine function for the life of the
// process; resolution tries the full name, then the text before "(". A name that nothing
// registered raises MissingMethodException and leaves the cell empty.
//
// The managed engine API does not name calls itself: bindings/Engine.calls lists them and the
// build writes one function per call (managed/engine/calls/<Area>Calls.h in the generated
// folder, namespace ZozezEngine::Calls), each of them
//
//   float Time_get_timeScale()
//   {
//       using Fn = float (*)();
//       return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Time::get_timeScale()")();
//   }
//
// Any thread: two threads that meet an empty cell both resolve and store the same address.

#include "platform/runtime/InternalCalls.h"

#include <atomic>
#include <cstddef>

namespace ZozezEngine::detail
{
// A full internal-call name as a template argument.
template <size_t N> struct InternalCallName
{
    char text[N];
    consteval InternalCallName(const char (&name)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

template <InternalCallName Name> struct InternalCallCell
{
    static inline std::atomic<void*> s_Function{nullptr};

    template <class Fn> static Fn Get()
    {
        void* function = s_Function.load(std::memory_order_relaxed);
        if (function == nullptr) [[unlikely]]
        {
            function = ::Managed::ResolveInternalCallChecked(Name.text);
            s_Function.store(function, std::memory_order_relaxed);
        }
        return reinterpret_cast<Fn>(function);
    }

    // The engine function, or null while nothing registered the name; never raises (finalizers).
    template <class Fn> static Fn Find()
    {
        void* function = s_Function.load(std::memory_order_relaxed);
        if (function == nullptr)
        {
            function = ::Managed::ResolveInternalCall(Name.text);
            if (function != nullptr)
                s_Function.store(function, std::memory_order_relaxed);
        }
        return reinterpret_cast<Fn>(function);
    }

    // What the cell holds now (null before the first call); tests only.
    static void* Peek() { return s_Function.load(std::memory_order_relaxed); }
};
} // namespace ZozezEngine::detail

// The engine function of an internal call, resolved once per name; FnType is its native
// function pointer type, name the full resolution name as a string literal.
#define ZZ_ENGINE_CALL(FnType, name) (::ZozezEngine::detail::InternalCallCell<name>::template Get<FnType>())
// The same, or null while nothing registered the name, without raising.
#define ZZ_ENGINE_CALL_IF_REGISTERED(FnType, name)                                                                     \
    (::ZozezEngine::detail::InternalCallCell<name>::template Find<FnType>())
