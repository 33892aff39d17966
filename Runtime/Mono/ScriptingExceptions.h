#pragma once
// Raising managed exceptions from native code (internal calls). Each raiser formats
// its message printf-style into a fixed 5120-byte stack buffer (longer texts are cut),
// creates the exception by namespace and class name and throws it as a
// Managed::ManagedException; none returns. Every native frame between the internal
// call and its managed caller must release what it holds through destructors.

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

constexpr int kScriptingExceptionMessageBufferSize = 5120;

[[noreturn]] void RaiseNullReferenceException(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
[[noreturn]] void RaiseArgumentException(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
[[noreturn]] void RaiseSecurityException(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
// "ZozezEngine.ZozezException", created in the engine's managed assembly (the first script image).
[[noreturn]] void RaiseZozezException(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
// NullReferenceException with an empty message (a null, destroyed or wrong-class engine object).
[[noreturn]] void RaiseNullReferenceExceptionForObject(ScriptingObjectPtr object);

// Null guards: the argument when it is not null, else NullReferenceException "(null)".
[[noreturn]] void RaiseNullGuardException();
template <class T> T* ScriptingNullCheck(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullGuardException();
    return pointer;
}
uint32_t ScriptingNullCheckHandle(uint32_t handle);
