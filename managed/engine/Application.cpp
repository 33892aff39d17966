#include "managed/engine/Application.h"

#include "managed/engine/Debug.h"

#include <atomic>

namespace ZozezEngine
{
namespace
{
// Platform values minus 8 whose bit is set here are mobile (8, 11, 21, 22, 23).
constexpr uint32_t kMobilePlatformMask = 0xE009U;
constexpr int32_t kFirstMobilePlatform = 8;

using ApplicationStringFn = System::String* (*)();
} // namespace

void Application::Quit()
{
    using Fn = void (*)();
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::Quit()")();
}

int32_t Application::get_loadedLevel()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_loadedLevel()")();
}

System::String* Application::get_loadedLevelName()
{
    return ZZ_ENGINE_CALL(ApplicationStringFn, "ZozezEngine.Application::get_loadedLevelName()")();
}

AsyncOperation* Application::LoadLevelAsync(System::String* monoLevelName, int32_t index, bool additive,
                                            bool mustCompleteNextFrame)
{
    using Fn = AsyncOperation* (*)(System::String*, int32_t, int32_t, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,"
                              "System.Boolean)")(monoLevelName, index, additive ? 1 : 0, mustCompleteNextFrame ? 1 : 0);
}

bool Application::get_isPlaying()
{
    using Fn = bool (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_isPlaying()")();
}

bool Application::get_isEditor()
{
    using Fn = bool (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_isEditor()")();
}

bool Application::get_isWebPlayer()
{
    using Fn = bool (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_isWebPlayer()")();
}

RuntimePlatform Application::get_platform()
{
    using Fn = int32_t (*)();
    return static_cast<RuntimePlatform>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_platform()")());
}

bool Application::get_isMobilePlatform()
{
    const uint32_t offset = static_cast<uint32_t>(static_cast<int32_t>(get_platform()) - kFirstMobilePlatform);
    return offset <= 15U && ((kMobilePlatformMask >> offset) & 1U) != 0;
}

System::String* Application::get_dataPath()
{
    return ZZ_ENGINE_CALL(ApplicationStringFn, "ZozezEngine.Application::get_dataPath()")();
}

System::String* Application::get_streamingAssetsPath()
{
    return ZZ_ENGINE_CALL(ApplicationStringFn, "ZozezEngine.Application::get_streamingAssetsPath()")();
}

System::String* Application::get_persistentDataPath()
{
    return ZZ_ENGINE_CALL(ApplicationStringFn, "ZozezEngine.Application::get_persistentDataPath()")();
}

System::String* Application::get_temporaryCachePath()
{
    return ZZ_ENGINE_CALL(ApplicationStringFn, "ZozezEngine.Application::get_temporaryCachePath()")();
}

void Application::OpenURL(System::String* url)
{
    using Fn = void (*)(System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::OpenURL(System.String)")(url);
}

int32_t Application::get_targetFrameRate()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_targetFrameRate()")();
}

void Application::set_targetFrameRate(int32_t value)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

SystemLanguage Application::get_systemLanguage()
{
    using Fn = int32_t (*)();
    return static_cast<SystemLanguage>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_systemLanguage()")());
}

NetworkReachability Application::get_internetReachability()
{
    using Fn = int32_t (*)();
    return static_cast<NetworkReachability>(
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::get_internetReachability()")());
}

void Application::RegisterLogCallback(LogCallback* handler)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    s_LogCallback = handler;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SetLogCallbackDefined(handler != nullptr, false);
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    using Fn = void (*)(int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)")(
        defined ? 1 : 0, threaded ? 1 : 0);
}

void Application::CallLogCallback(System::String* logString, System::String* stackTrace, LogType type)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (s_LogCallback == nullptr)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    LogCallback* handler = s_LogCallback;
    int32_t typeValue = static_cast<int32_t>(type);
    void* args[] = {logString, stackTrace, &typeValue};
    Managed::InvokeDelegate(handler, args);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    using Fn = void (*)(int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)")(
        reply ? 1 : 0, remember ? 1 : 0);
}

int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Application::GetUserAuthorizationRequestMode_Internal()")();
}

// ---- Unhandled exceptions ------------------------------------------------------------------

void UnhandledExceptionHandler::RegisterUECatcher()
{
    const Managed::Method* handler =
        Managed::FindMethod(Managed::ClassOf<UnhandledExceptionHandler>(), "HandleUnhandledException", 2, 0);
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(static_cast<System::UnhandledExceptionEventHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<System::UnhandledExceptionEventHandler>(), nullptr, handler)));
}

void UnhandledExceptionHandler::HandleUnhandledException(System::Object*, System::UnhandledExceptionEventArgs* args)
{
    if (auto* exception = Managed::As<System::Exception>(args->get_ExceptionObject()))
        PrintException(Managed::NewString(kUnhandledExceptionTitle), exception);
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(System::String* title, System::Exception* exception)
{
    Debug::LogError(reinterpret_cast<System::Object*>(Managed::ConcatStrings(title, exception->ToString())));
    if (System::Exception* inner = exception->get_InnerException())
        PrintException(Managed::NewString(kInnerExceptionTitle), inner);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    using Fn = void (*)();
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()")();
}
} // namespace ZozezEngine
