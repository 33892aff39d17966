// Internal calls of ZozezEngine.Application (quit, levels, platform facts, folders, URLs,
// frame rate, language, the log handler, reachability, user authorization), of
// ZozezEngine.Display (the player's one display is the screen) and of
// ZozezEngine.AsyncOperation (releasing the native operation). All static. Main thread;
// the log forwarder runs wherever the engine logs when the handler asked for that.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "foundation/Logging/LogAssert.h"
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

ScriptingObjectPtr Application_CUSTOM_LoadLevelAsync(ScriptingStringPtr monoLevelName, int32_t index, int32_t additive,
                                                     int32_t mustCompleteNextFrame)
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

void Application_CUSTOM_OpenURL(ScriptingStringPtr url)
{
    OpenURLInSystem(MonoStringToCpp(url).c_str());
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
    ScriptingInvocation invocation(manager->GetCommonClasses().callLogCallback);
    invocation.Arguments().AddString(message != nullptr ? message : "");
    invocation.Arguments().AddString(stackTrace != nullptr ? stackTrace : "");
    invocation.Arguments().AddInt(static_cast<int32_t>(type));
    invocation.Invoke();
    s_Forwarding = false;
}

// ---- Display ---------------------------------------------------------------------------------

struct RenderBufferRecord
{
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

// A display is the platform's native screen handle; the platform's display connection
// answers for it. Without the platform (tools, tests) the screen manager answers for the one
// screen and there are no buffers to hand out.
void Display_CUSTOM_GetSystemExtImpl(void* display, int32_t* width, int32_t* height)
{
    if (auto extents = GetPlayerPlatformCallbacks().getDisplaySystemExtents)
    {
        extents(display, width, height);
        return;
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    *width = screen != nullptr ? screen->GetWidth() : 0;
    *height = screen != nullptr ? screen->GetHeight() : 0;
}

// The rendering extents are the system extents.
void Display_CUSTOM_GetRenderingExtImpl(void* display, int32_t* width, int32_t* height)
{
    Display_CUSTOM_GetSystemExtImpl(display, width, height);
}

// The surface's system colour and depth buffers, each in the second word of its record.
void Display_CUSTOM_GetRenderingBuffersImpl(void* display, RenderBufferRecord* color, RenderBufferRecord* depth)
{
    RenderSurfaceBase* colorBuffer = nullptr;
    RenderSurfaceBase* depthBuffer = nullptr;
    if (auto buffers = GetPlayerPlatformCallbacks().getDisplayBuffers)
        buffers(display, &colorBuffer, &depthBuffer);
    color->bufferPtr = colorBuffer;
    depth->bufferPtr = depthBuffer;
}

void Display_CUSTOM_SetRenderingResolutionImpl(void* display, int32_t width, int32_t height)
{
    if (auto request = GetPlayerPlatformCallbacks().setDisplayRenderingResolution)
    {
        request(display, width, height);
        return;
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedResolution(width, height, true, 0);
}
} // namespace

#include "bindings/engine/ApplicationCalls.inc"
