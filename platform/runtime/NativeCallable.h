#pragma once
// Delegates as native-callable function pointers. NativeCallable<R(A...)> hands out a plain
// C function pointer that, when native code calls it, runs the delegate on the calling
// thread: a thread the runtime has not seen is attached for the call and detached after
// it, zero-terminated UTF-8 texts arrive as managed strings, a managed string result
// leaves as a new malloc'd UTF-8 text (the receiver frees it), and a managed exception is
// logged and turned into the neutral result so that it never unwinds native frames.
//
// Each signature has a fixed table of entry functions; a pointer keeps its delegate alive
// (a strong handle) until Release. Asking again for an equal delegate (same target and
// method) returns the same pointer, so static dispatchers connected many times use one slot.

#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Managed
{
namespace detail
{
System::String* NativeTextToManaged(const char* text);
// A malloc'd UTF-8 copy of the string; null for null.
char* ManagedToNativeText(System::Object* string);
void LogNativeCallableException(const ManagedException& exception);
void LogNativeCallableFailure(const char* what);
// Index of the first slot holding a delegate equal to d, else of the first free slot (which
// it fills); -1 when the table is full.
int ClaimNativeCallableSlot(GCHandle* handles, int count, System::Delegate* d);

template <class T> struct NativeArgument
{
    static_assert(std::is_trivially_copyable_v<T>, "native-callable arguments are plain values");
    using Managed = T;
    static T In(T value) { return value; }
    static void* Pointer(T& value) { return &value; }
};
template <> struct NativeArgument<const char*>
{
    using Managed = System::String*;
    static System::String* In(const char* text) { return NativeTextToManaged(text); }
    static void* Pointer(System::String*& value) { return value; }
};

// Managed object references cannot cross as native values: asking for a function pointer of
// a signature that takes one is refused as the runtime's marshaller does.
template <class T> void RefuseManagedArgument()
{
    using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<System::Object, Pointee>)
    {
        const std::string text = "Cannot marshal type '" + GetClassFullName(ClassOf<Pointee>()) + "'.";
        RaiseStandard(StandardException::NotSupported, text.c_str());
    }
}

template <class R> struct NativeResult
{
    static R Neutral() { return R{}; }
    static R Out(System::Object* boxed) { return boxed != nullptr ? *static_cast<R*>(UnboxUnchecked(boxed)) : R{}; }
};
template <> struct NativeResult<void>
{
    static void Neutral() {}
    static void Out(System::Object*) {}
};
template <> struct NativeResult<char*>
{
    static char* Neutral() { return nullptr; }
    static char* Out(System::Object* string) { return ManagedToNativeText(string); }
};
} // namespace detail

template <class Sig> class NativeCallable;

template <class R, class... A> class NativeCallable<R(A...)>
{
public:
    using Function = R (*)(A...);
    static constexpr int kSlotCount = 64;

    // The function pointer for the delegate. Null raises ArgumentNullException; a full table
    // raises InvalidOperationException.
    static Function GetFunctionPointer(System::Delegate* d)
    {
        if (d == nullptr)
            RaiseStandard(StandardException::ArgumentNull, "Value cannot be null.");
        (detail::RefuseManagedArgument<A>(), ...);
        std::lock_guard<std::mutex> lock(s_Mutex);
        const int slot = detail::ClaimNativeCallableSlot(s_Handles, kSlotCount, d);
        if (slot < 0)
            RaiseStandard(StandardException::InvalidOperation, "Too many delegates are callable from native code.");
        return kEntries[slot];
    }

    // The delegate behind a pointer of this signature; null when it is not one or is released.
    static System::Delegate* GetDelegate(Function fn)
    {
        const int slot = SlotOf(fn);
        return slot < 0 ? nullptr : static_cast<System::Delegate*>(GetGCHandleTarget(s_Handles[slot]));
    }

    // Lets the delegate go; calls through the pointer then do nothing. Unknown pointers are ignored.
    static void Release(Function fn)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        const int slot = SlotOf(fn);
        if (slot < 0)
            return;
        FreeGCHandle(s_Handles[slot]);
        s_Handles[slot] = 0;
    }

private:
    static int SlotOf(Function fn)
    {
        for (int i = 0; i < kSlotCount; ++i)
            if (kEntries[i] == fn)
                return i;
        return -1;
    }

    static R Call(int slot, A... args)
    {
        ThreadAttachScope attach;
        try
        {
            auto* d = static_cast<System::Delegate*>(GetGCHandleTarget(s_Handles[slot]));
            if (d == nullptr)
                return detail::NativeResult<R>::Neutral();
            std::tuple<typename detail::NativeArgument<A>::Managed...> managed{detail::NativeArgument<A>::In(args)...};
            return std::apply(
                [d](auto&... values)
                {
                    std::array<void*, sizeof...(A) + 1> pointers{detail::NativeArgument<A>::Pointer(values)...};
                    return detail::NativeResult<R>::Out(InvokeDelegate(d, pointers.data()));
                },
                managed);
        }
        catch (const ManagedException& exception)
        {
            detail::LogNativeCallableException(exception);
        }
        catch (const std::exception& exception)
        {
            detail::LogNativeCallableFailure(exception.what());
        }
        catch (...)
        {
            detail::LogNativeCallableFailure("unknown native exception");
        }
        return detail::NativeResult<R>::Neutral();
    }

    template <int I> static R Entry(A... args) { return Call(I, args...); }

    template <size_t... I> static constexpr std::array<Function, sizeof...(I)> MakeEntries(std::index_sequence<I...>)
    {
        return {&Entry<static_cast<int>(I)>...};
    }

    static constexpr std::array<Function, kSlotCount> kEntries = MakeEntries(std::make_index_sequence<kSlotCount>{});
    static inline GCHandle s_Handles[kSlotCount] = {};
    static inline std::mutex s_Mutex;
};

} // namespace Managed
