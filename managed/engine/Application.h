#pragma once
// ZozezEngine.Application: the application's environment (levels, folders, platform, frame
// rate, reachability, URLs, quitting) and the scripts' handler of every log line. The
// handler is the one static the engine touches while scripts run; it is read and written
// behind full memory barriers, and the engine calls it on the main thread only.

#include "managed/engine/EngineEnums.h"
#include "managed/engine/Object.h"
#include "managed/engine/YieldInstruction.h"

namespace ZozezEngine
{
// void (string condition, string stackTrace, LogType type)
class LogCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(LogCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class Application : public System::Object
{
    ZZ_CLASS_EX(Application, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(LogCallback*, s_LogCallback);

    static void Quit();
    ZZ_METHOD(Quit);
    static int32_t get_loadedLevel();
    ZZ_METHOD(get_loadedLevel);
    static System::String* get_loadedLevelName();
    ZZ_METHOD(get_loadedLevelName);
    // By name, or by index when the name is null; null when the level is not in the build.
    static AsyncOperation* LoadLevelAsync(System::String* monoLevelName, int32_t index, bool additive,
                                          bool mustCompleteNextFrame);
    ZZ_METHOD_SIG(LoadLevelAsync, AsyncOperation*(System::String*, int32_t, bool, bool));
    static void LoadLevel(int32_t index) { LoadLevelAsync(nullptr, index, false, true); }
    ZZ_METHOD_SIG(LoadLevel, void(int32_t));
    static AsyncOperation* LoadLevelAsync(System::String* levelName) { return LoadLevelAsync(levelName, -1, false, false); }
    ZZ_METHOD_SIG(LoadLevelAsync, AsyncOperation*(System::String*));

    static bool get_isPlaying();
    ZZ_METHOD(get_isPlaying);
    static bool get_isEditor();
    ZZ_METHOD(get_isEditor);
    static bool get_isWebPlayer();
    ZZ_METHOD(get_isWebPlayer);
    static RuntimePlatform get_platform();
    ZZ_METHOD(get_platform);
    // Platforms 8, 11, 21, 22 and 23.
    static bool get_isMobilePlatform();
    ZZ_METHOD(get_isMobilePlatform);

    static System::String* get_dataPath();
    ZZ_METHOD(get_dataPath);
    static System::String* get_streamingAssetsPath();
    ZZ_METHOD(get_streamingAssetsPath);
    static System::String* get_persistentDataPath();
    ZZ_METHOD(get_persistentDataPath);
    static System::String* get_temporaryCachePath();
    ZZ_METHOD(get_temporaryCachePath);

    static void OpenURL(System::String* url);
    ZZ_METHOD(OpenURL);
    static int32_t get_targetFrameRate();
    ZZ_METHOD(get_targetFrameRate);
    static void set_targetFrameRate(int32_t value);
    ZZ_METHOD(set_targetFrameRate);
    static SystemLanguage get_systemLanguage();
    ZZ_METHOD(get_systemLanguage);
    static NetworkReachability get_internetReachability();
    ZZ_METHOD(get_internetReachability);
    // Nothing on this platform.
    static void ExternalCall(System::String*, Managed::Array<System::Object*>*) {}
    ZZ_METHOD(ExternalCall);

    // Stores the handler (null removes it) and tells the engine whether one exists.
    static void RegisterLogCallback(LogCallback* handler);
    ZZ_METHOD(RegisterLogCallback);
    static void SetLogCallbackDefined(bool defined, bool threaded);
    ZZ_METHOD(SetLogCallbackDefined);
    // Called by the engine for each log line while a handler is registered.
    static void CallLogCallback(System::String* logString, System::String* stackTrace, LogType type);
    ZZ_METHOD(CallLogCallback);

    static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    ZZ_METHOD_SIG(ReplyToUserAuthorizationRequest, void(bool, bool));
    static void ReplyToUserAuthorizationRequest(bool reply) { ReplyToUserAuthorizationRequest(reply, false); }
    ZZ_METHOD_SIG(ReplyToUserAuthorizationRequest, void(bool));
    static int32_t GetUserAuthorizationRequestMode_Internal();
    ZZ_METHOD(GetUserAuthorizationRequestMode_Internal);
    static int32_t GetUserAuthorizationRequestMode() { return GetUserAuthorizationRequestMode_Internal(); }
    ZZ_METHOD(GetUserAuthorizationRequestMode);
};

// Reports exceptions no script caught: logs each (and its inner exceptions) as an error,
// then hands over to the engine, which ends the process when it happened on the main thread.
class UnhandledExceptionHandler : public System::Object
{
    ZZ_CLASS_EX(UnhandledExceptionHandler, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Called by the engine at start-up: subscribes to the domain's unhandled-exception event.
    static void RegisterUECatcher();
    ZZ_METHOD(RegisterUECatcher);
    static void HandleUnhandledException(System::Object* sender, System::UnhandledExceptionEventArgs* args);
    ZZ_METHOD(HandleUnhandledException);
    static void PrintException(System::String* title, System::Exception* exception);
    ZZ_METHOD(PrintException);
    static void NativeUnhandledExceptionHandler();
    ZZ_METHOD(NativeUnhandledExceptionHandler);
};

inline constexpr const char* kUnhandledExceptionTitle = "Unhandled Exception: ";
inline constexpr const char* kInnerExceptionTitle = "Inner Exception: ";
} // namespace ZozezEngine
