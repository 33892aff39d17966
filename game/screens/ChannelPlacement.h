#pragma once
// ChannelPlacement: keeps the video channel's ads placement visible while the cloud services
// are ready and the screen allows it (menus, or a level paused in a run or while building), and opens the
// channel screen when the ads service reports the placement's action. Main thread.

#include "bindings/BmlProxies.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"

namespace ZozezEngine
{
class TextMesh;
}

class ChannelPlacement : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ChannelPlacement, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::TextMesh*, sceneLabel);
    ZZ_FIELD(ZozezEngine::GameObject*, channelScreen);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    void OnServiceState(System::String* name, int32_t state);
    ZZ_METHOD(OnServiceState);
    void OnChannelState(int32_t state);
    ZZ_METHOD(OnChannelState);
    bool OnAdAction(System::String* name, System::String* action);
    ZZ_METHOD(OnAdAction);
    // Shows the placement when the services are ready, the settings allow it and there is
    // no level or the level is paused (run paused or building paused).
    void ShowIfAllowed();
    ZZ_METHOD(ShowIfAllowed);
    // The settings and the screen allow the placement: flag A on, and no level or a paused one.
    static bool ScreenAllowsPlacement();

    static void LogEventWithValue(System::String* eventName, System::String* value);
    ZZ_METHOD(LogEventWithValue);
    static void OnReplay();
    ZZ_METHOD(OnReplay);

private:
    void ShowWithoutReadyTest();
};
