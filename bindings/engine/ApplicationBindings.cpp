// Internal calls of ZozezEngine.Application (quit, levels, platform facts, folders, URLs,
// frame rate, language, the log handler, reachability, user authorization), of
// ZozezEngine.Display (the player's one display is the screen) and of
// ZozezEngine.AsyncOperation (releasing the native operation). All static. Main thread;
// the log forwarder runs wherever the engine logs when the handler asked for that.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Platform/NetworkReachability.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemLanguage.h"
#include "Runtime/Platform/UserAuthorizationManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/PreloadLevelOperation.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstdlib>
#include <string>

namespace
{
constexpr int32_t kOSXWebPlayerPlatform = 3;
constexpr int32_t kWindowsWebPlayerPlatform = 5;

void Application_CUSTOM_Quit()
{
    GetInputManager().SetQuitRequested(true);
}

int32_t Application_Get_Custom_PropLoadedLevel()
{
    return GetLoadedLevel();
}

ScriptingStringPtr Application_Get_Custom_PropLoadedLevelName()
{
    return scripting_string_new(GetLoadedLevelName().c_str());
}

ScriptingObjectPtr Application_CUSTOM_LoadLevelAsync(ScriptingStringPtr monoLevelName, int32_t index,
                                                     int32_t additive, int32_t mustCompleteNextFrame)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    int32_t levelIndex = -1;
    if (!GetLevelFileNames(MonoStringToCpp(monoLevelName), index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    const int32_t mode = additive != 0 ? PreloadLevelOperation::kLoadLevelAdditive : PreloadLevelOperation::kLoadLevel;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel(levelPath, sharedAssetsPath, levelIndex, mode, mustCompleteNextFrame != 0);
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = scripting_object_new(GetMonoManager().GetCommonClasses().asyncOperation);
    if (wrapper == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    // The managed operation keeps the caller's reference until its finaliser.
    static_cast<Managed::NativeHandleData*>(wrapper)->m_Ptr = static_cast<AsyncOperation*>(operation);
    return wrapper;
}

void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void*& slot = static_cast<Managed::NativeHandleData*>(self)->m_Ptr;
    if (auto* operation = static_cast<AsyncOperation*>(slot))
    {
        slot = nullptr;
        operation->Release();
    }
}

bool Application_Get_Custom_PropIsPlaying()
{
    return IsWorldPlaying();
}

bool Application_Get_Custom_PropIsEditor()
{
    return false;
}

bool Application_Get_Custom_PropIsWebPlayer()
{
    const int32_t platform = GetRuntimePlatform();
    return platform == kOSXWebPlayerPlatform || platform == kWindowsWebPlayerPlatform;
}

int32_t Application_Get_Custom_PropPlatform()
{
    return GetRuntimePlatform();
}

ScriptingStringPtr Application_Get_Custom_PropDataPath()
{
    return scripting_string_new(GetDataFolder().c_str());
}

ScriptingStringPtr Application_Get_Custom_PropStreamingAssetsPath()
{
    return scripting_string_new(GetStreamingAssetsPath().c_str());
}

ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath()
{
    return scripting_string_new(GetPersistentDataPath().c_str());
}

ScriptingStringPtr Application_Get_Custom_PropTemporaryCachePath()
{
    return scripting_string_new(GetTemporaryCachePath().c_str());
}

void Application_CUSTOM_OpenURL(ScriptingStringPtr url)
{
    OpenURLInSystem(MonoStringToCpp(url).c_str());
}

int32_t Application_Get_Custom_PropTargetFrameRate()
{
    return GetTargetFrameRate();
}

void Application_Set_Custom_PropTargetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

int32_t Application_Get_Custom_PropSystemLanguage()
{
    return GetSystemLanguage();
}

// The log forwarder: each log line to the scripts' handler while the script manager exists.
void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type)
{
    // A handler that logs must not call itself again.
    static thread_local bool s_Forwarding = false;
    if (s_Forwarding)
        return;
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || !manager->GetCommonClasses().callLogCallback)
        return;
    s_Forwarding = true;
    ScriptingStringPtr messageText = scripting_string_new(message != nullptr ? message : "");
    ScriptingStringPtr stackText = scripting_string_new(stackTrace != nullptr ? stackTrace : "");
    int32_t typeValue = static_cast<int32_t>(type);
    void* arguments[] = {messageText, stackText, &typeValue};
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(manager->GetCommonClasses().callLogCallback.monoMethod, nullptr, arguments, 3, &exception,
                          false);
    s_Forwarding = false;
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}

void Application_CUSTOM_SetLogCallbackDefined(int32_t defined, int32_t threaded)
{
    SetLogMessageHandler(defined != 0 ? &ForwardLogToScripts : nullptr, threaded != 0);
}

int32_t Application_Get_Custom_PropInternetReachability()
{
    return GetInternetReachability();
}

void Application_CUSTOM_ReplyToUserAuthorizationRequest(int32_t reply, int32_t remember)
{
    ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
}

int32_t Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
{
    return static_cast<int32_t>(GetUserAuthorizationRequestMode());
}

// ---- Display ---------------------------------------------------------------------------------

struct RenderBufferRecord
{
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

// The player renders to one display, the screen; its handle is 0.
void ScreenExtents(int32_t* width, int32_t* height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    *width = screen != nullptr ? screen->GetWidth() : 0;
    *height = screen != nullptr ? screen->GetHeight() : 0;
}

void Display_CUSTOM_GetSystemExtImpl(void* /*display*/, int32_t* width, int32_t* height)
{
    ScreenExtents(width, height);
}

void Display_CUSTOM_GetRenderingExtImpl(void* /*display*/, int32_t* width, int32_t* height)
{
    ScreenExtents(width, height);
}

// The screen's buffers are the default framebuffer, which has no buffer object of its own.
void Display_CUSTOM_GetRenderingBuffersImpl(void* /*display*/, RenderBufferRecord* color, RenderBufferRecord* depth)
{
    color->bufferPtr = nullptr;
    depth->bufferPtr = nullptr;
}

void Display_CUSTOM_SetRenderingResolutionImpl(void* /*display*/, int32_t width, int32_t height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedResolution(width, height, true, 0);
}

void Display_CUSTOM_ActivateDisplayImpl(void* /*display*/)
{
}
} // namespace

#define ZZ_APPLICATION_INTERNAL_CALLS(X)                                                                               \
    X("ZozezEngine.Application::Quit", Application_CUSTOM_Quit)                                                        \
    X("ZozezEngine.Application::get_loadedLevel", Application_Get_Custom_PropLoadedLevel)                              \
    X("ZozezEngine.Application::get_loadedLevelName", Application_Get_Custom_PropLoadedLevelName)                      \
    X("ZozezEngine.Application::LoadLevelAsync", Application_CUSTOM_LoadLevelAsync)                                    \
    X("ZozezEngine.Application::get_isPlaying", Application_Get_Custom_PropIsPlaying)                                  \
    X("ZozezEngine.Application::get_isEditor", Application_Get_Custom_PropIsEditor)                                    \
    X("ZozezEngine.Application::get_isWebPlayer", Application_Get_Custom_PropIsWebPlayer)                              \
    X("ZozezEngine.Application::get_platform", Application_Get_Custom_PropPlatform)                                    \
    X("ZozezEngine.Application::get_dataPath", Application_Get_Custom_PropDataPath)                                    \
    X("ZozezEngine.Application::get_streamingAssetsPath", Application_Get_Custom_PropStreamingAssetsPath)              \
    X("ZozezEngine.Application::get_persistentDataPath", Application_Get_Custom_PropPersistentDataPath)                \
    X("ZozezEngine.Application::get_temporaryCachePath", Application_Get_Custom_PropTemporaryCachePath)                \
    X("ZozezEngine.Application::OpenURL", Application_CUSTOM_OpenURL)                                                  \
    X("ZozezEngine.Application::get_targetFrameRate", Application_Get_Custom_PropTargetFrameRate)                      \
    X("ZozezEngine.Application::set_targetFrameRate", Application_Set_Custom_PropTargetFrameRate)                      \
    X("ZozezEngine.Application::get_systemLanguage", Application_Get_Custom_PropSystemLanguage)                        \
    X("ZozezEngine.Application::SetLogCallbackDefined", Application_CUSTOM_SetLogCallbackDefined)                      \
    X("ZozezEngine.Application::get_internetReachability", Application_Get_Custom_PropInternetReachability)            \
    X("ZozezEngine.Application::ReplyToUserAuthorizationRequest", Application_CUSTOM_ReplyToUserAuthorizationRequest)  \
    X("ZozezEngine.Application::GetUserAuthorizationRequestMode_Internal",                                            \
      Application_CUSTOM_GetUserAuthorizationRequestMode_Internal)                                                     \
    X("ZozezEngine.Display::GetSystemExtImpl", Display_CUSTOM_GetSystemExtImpl)                                        \
    X("ZozezEngine.Display::GetRenderingExtImpl", Display_CUSTOM_GetRenderingExtImpl)                                  \
    X("ZozezEngine.Display::GetRenderingBuffersImpl", Display_CUSTOM_GetRenderingBuffersImpl)                          \
    X("ZozezEngine.Display::SetRenderingResolutionImpl", Display_CUSTOM_SetRenderingResolutionImpl)                    \
    X("ZozezEngine.Display::ActivateDisplayImpl", Display_CUSTOM_ActivateDisplayImpl)                                  \
    X("ZozezEngine.AsyncOperation::InternalDestroy", AsyncOperation_CUSTOM_InternalDestroy)
ZZ_INTERNAL_CALL_AREA(Application, ZZ_APPLICATION_INTERNAL_CALLS)
