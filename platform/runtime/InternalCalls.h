#pragma once
// The internal-call registry: native functions registered under their full names
// ("Namespace.Type::Member") and resolved by the managed side with the parameter types
// appended ("Namespace.Type::Member(Type1,Type2&)"). Registration happens at start-up;
// resolution is thread-safe.

namespace Managed
{
using InternalCallFunction = void*;

// Registers fn under name; a later registration of the same name replaces the earlier one.
void RegisterInternalCall(const char* name, InternalCallFunction fn);
template <class R, class... A> void RegisterInternalCall(const char* name, R (*fn)(A...))
{
    RegisterInternalCall(name, reinterpret_cast<InternalCallFunction>(fn));
}
// The function registered under name, else under the text of name up to "("; null when none.
InternalCallFunction ResolveInternalCall(const char* name);
// As ResolveInternalCall, but raises System.MissingMethodException naming the call when
// nothing is registered (so a missing call never jumps to null).
InternalCallFunction ResolveInternalCallChecked(const char* name);
int GetInternalCallCount();
// Removes every registration (tests and shutdown).
void ClearInternalCalls();

} // namespace Managed

// Resolves an internal call once per call site and caches it in a static cell;
// FnType is the native function pointer type, name the resolution name literal.
// Raises MissingMethodException (and leaves the cell unset) when the name is unknown.
#define ZZ_INTERNAL_CALL(FnType, name)                                                                                 \
    (                                                                                                                  \
        []() -> FnType                                                                                                 \
        {                                                                                                              \
            static const FnType zzInternalCallCell =                                                                   \
                reinterpret_cast<FnType>(::Managed::ResolveInternalCallChecked(name));                                 \
            return zzInternalCallCell;                                                                                 \
        }())
