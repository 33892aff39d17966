/*
 * Forwards application queries and commands to the engine's Calls functions, turning flags into 0
 * or 1 and returned integers into enumerations. Log lines travel the other way:
 * RegisterLogCallback stores a delegate in s_LogCallback and notifies the engine, which comes back
 * in through CallLogCallback. Uncaught exceptions arrive through the delegate that
 * RegisterUECatcher subscribes, are printed with Debug::LogError and end in the native handler.
 */
#include "managed/engine/Application.h"

#include "managed/engine/Debug.h"
#include "managed/engine/calls/ApplicationCalls.h"
#include "managed/engine/calls/ScriptRuntimeCalls.h"

#include <atomic>

namespace ZozezEngine
{
namespace
{
// Platform values minus 8 whose bit is set here are mobile (8, 11, 21, 22, 23).
constexpr uint32_t kMobilePlatformMask = 0xE009U;
constexpr int32_t kFirstMobilePlatform = 8;

} // namespace

void Application::Quit()
{
    Calls::Application_Quit();
}

int32_t Application::get_loadedLevel()
{
    return Calls::Application_get_loadedLevel();
}

System::String* Application::get_loadedLevelName()
{
    return Calls::Application_get_loadedLevelName();
}

// LoadLevel(3) in the header arrives here as (null, 3, false, true) and drops the returned
// operation; the overload taking only a name passes index -1 and both flags false.
AsyncOperation* Application::LoadLevelAsync(System::String* monoLevelName, int32_t index, bool additive,
                                            bool mustCompleteNextFrame)
{
    return Calls::Application_LoadLevelAsync(monoLevelName, index, additive ? 1 : 0, mustCompleteNextFrame ? 1 : 0);
}

bool Application::get_isPlaying()
{
    return Calls::Application_get_isPlaying();
}

bool Application::get_isEditor()
{
    return Calls::Application_get_isEditor();
}

bool Application::get_isWebPlayer()
{
    return Calls::Application_get_isWebPlayer();
}

RuntimePlatform Application::get_platform()
{
    return static_cast<RuntimePlatform>(Calls::Application_get_platform());
}

bool Application::get_isMobilePlatform()
{
    // The unsigned cast folds both range checks into one: platform 7 gives -1, which wraps to
    // 4294967295 and fails the comparison. Platform 11 gives offset 3, whose bit is set; platform
    // 9 gives offset 1, whose bit is clear. The range test must come first, since a shift by 32 or
    // more is undefined.
    const uint32_t offset = static_cast<uint32_t>(static_cast<int32_t>(get_platform()) - kFirstMobilePlatform);
    return offset <= 15U && ((kMobilePlatformMask >> offset) & 1U) != 0;
}

System::String* Application::get_dataPath()
{
    return Calls::Application_get_dataPath();
}

System::String* Application::get_streamingAssetsPath()
{
    return Calls::Application_get_streamingAssetsPath();
}

System::String* Application::get_persistentDataPath()
{
    return Calls::Application_get_persistentDataPath();
}

System::String* Application::get_temporaryCachePath()
{
    return Calls::Application_get_temporaryCachePath();
}

void Application::OpenURL(System::String* url)
{
    Calls::Application_OpenURL(url);
}

int32_t Application::get_targetFrameRate()
{
    return Calls::Application_get_targetFrameRate();
}

void Application::set_targetFrameRate(int32_t value)
{
    Calls::Application_set_targetFrameRate(value);
}

SystemLanguage Application::get_systemLanguage()
{
    return static_cast<SystemLanguage>(Calls::Application_get_systemLanguage());
}

NetworkReachability Application::get_internetReachability()
{
    return static_cast<NetworkReachability>(Calls::Application_get_internetReachability());
}

void Application::RegisterLogCallback(LogCallback* handler)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Stored before the engine is told, so a call prompted by the notice finds the handler in
    // place. On removal, a line delivered before the notice stops at the null test in
    // CallLogCallback.
    s_LogCallback = handler;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SetLogCallbackDefined(handler != nullptr, false);
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    Calls::Application_SetLogCallbackDefined(defined ? 1 : 0, threaded ? 1 : 0);
}

void Application::CallLogCallback(System::String* logString, System::String* stackTrace, LogType type)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (s_LogCallback == nullptr)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    LogCallback* handler = s_LogCallback;
    // The enumeration goes in by address and the strings as object pointers, in the order of
    // LogCallback's signature.
    int32_t typeValue = static_cast<int32_t>(type);
    void* args[] = {logString, stackTrace, &typeValue};
    Managed::InvokeDelegate(handler, args);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    Calls::Application_ReplyToUserAuthorizationRequest(reply ? 1 : 0, remember ? 1 : 0);
}

int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    return Calls::Application_GetUserAuthorizationRequestMode_Internal();
}

// ---- Unhandled exceptions ------------------------------------------------------------------

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // The lookup goes by text name and parameter count, so renaming the handler or changing its
    // parameters needs the same change here. The handler is static, hence the delegate's null
    // target.
    const Managed::Method* handler =
        Managed::FindMethod(Managed::ClassOf<UnhandledExceptionHandler>(), "HandleUnhandledException", 2, 0);
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(static_cast<System::UnhandledExceptionEventHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<System::UnhandledExceptionEventHandler>(), nullptr, handler)));
}

void UnhandledExceptionHandler::HandleUnhandledException(System::Object*, System::UnhandledExceptionEventArgs* args)
{
    // An exception object that is not a System::Exception is not logged, but the native handler
    // still runs.
    if (auto* exception = Managed::As<System::Exception>(args->get_ExceptionObject()))
        PrintException(Managed::NewString(kUnhandledExceptionTitle), exception);
    NativeUnhandledExceptionHandler();
}

// Recurses from the outermost exception inwards, logging one error for each: A wrapping B wrapping
// C logs A under the caller's title, then B and C under the inner title.
void UnhandledExceptionHandler::PrintException(System::String* title, System::Exception* exception)
{
    Debug::LogError(reinterpret_cast<System::Object*>(Managed::ConcatStrings(title, exception->ToString())));
    if (System::Exception* inner = exception->get_InnerException())
        PrintException(Managed::NewString(kInnerExceptionTitle), inner);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    Calls::UnhandledExceptionHandler_NativeUnhandledExceptionHandler();
}
} // namespace ZozezEngine
