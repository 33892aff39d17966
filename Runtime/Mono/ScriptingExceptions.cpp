/*
 * Creates managed exceptions by namespace and class name and throws them from native code. A macro
 * generates the printf-style raisers, which format into a stack buffer and pass the text to one
 * shared function, while the null guards use fixed texts. System exceptions are looked up in the
 * core library, the engine's own exception in its managed assembly.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include "Runtime/Mono/MonoManager.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ManagedException.h"

#include <cstdarg>
#include <cstdio>

namespace
{
[[noreturn]] void RaiseWithMessage(Managed::Image* image, const char* nameSpace, const char* name, const char* message)
{
    Managed::Raise(Managed::CreateException(image, nameSpace, name, message));
}

// The engine's managed assembly: the first script image, else the assembly by its file name.
Managed::Image* EngineAssemblyImage()
{
    // Before the script manager exists, or while it has no image at index 0, the assembly is
    // opened by name, so the engine exception can be raised during early start-up too.
    if (MonoManager* manager = GetMonoManagerPtr())
    {
        if (Managed::Image* image = manager->GetScriptImage(0))
            return image;
    }
    return Managed::OpenAssembly(kEngineAssemblyFileName);
}
} // namespace

// The image argument is expanded inside the body, so it is evaluated at each raise rather than
// once at start-up. The buffer holds at most 5119 characters and the terminator; vsnprintf cuts
// the rest. va_end has to come before the raise, because control does not come back from it.
#define ZZ_DEFINE_RAISER(Function_, image_, nameSpace_, name_)                                                         \
    void Function_(const char* format, ...)                                                                            \
    {                                                                                                                  \
        char message[kScriptingExceptionMessageBufferSize];                                                            \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        std::vsnprintf(message, sizeof(message), format, args);                                                        \
        va_end(args);                                                                                                  \
        RaiseWithMessage((image_), (nameSpace_), (name_), message);                                                    \
    }

ZZ_DEFINE_RAISER(RaiseNullReferenceException, Managed::GetCoreLibrary(), "System", "NullReferenceException")
ZZ_DEFINE_RAISER(RaiseArgumentException, Managed::GetCoreLibrary(), "System", "ArgumentException")
ZZ_DEFINE_RAISER(RaiseIndexOutOfRangeException, Managed::GetCoreLibrary(), "System", "IndexOutOfRangeException")
ZZ_DEFINE_RAISER(RaiseSecurityException, Managed::GetCoreLibrary(), "System.Security", "SecurityException")
ZZ_DEFINE_RAISER(RaiseZozezException, EngineAssemblyImage(), "ZozezEngine", "ZozezException")
#undef ZZ_DEFINE_RAISER

void RaiseNullReferenceExceptionForObject(ScriptingObjectPtr)
{
    Managed::Raise(Managed::CreateException(Managed::GetCoreLibrary(), "System", "NullReferenceException", ""));
}

void RaiseNullGuardException()
{
    Managed::Raise(Managed::CreateException(Managed::GetCoreLibrary(), "System", "NullReferenceException", "(null)"));
}

uint32_t ScriptingNullCheckHandle(uint32_t handle)
{
    // Zero is the null handle. Other values come back unchanged, so the check can wrap a handle
    // inside an expression; it does not look up what the handle refers to.
    if (handle == 0)
        RaiseNullGuardException();
    return handle;
}
