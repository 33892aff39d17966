#pragma once
// VideoChannelScreen: the game-side screen around the cloud SDK's video channel view. Enabled,
// it takes the input lock and the back key as a modal panel does and opens the view for its
// placement, showing a waiting object until the view reports; while the view is open the game
// is paused and the screen does not close. Open starts it from the title screen or the channel
// placement and keeps the news panel away until Close. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/GameObject.h"
#include "game/meshes/widgets/WidgetState.h"
#include "managed/engine/MonoBehaviour.h"

class VideoChannelScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(VideoChannelScreen, ZozezEngine::MonoBehaviour);

public:
    // void (): the screen closed.
    class ClosedHandler : public System::MulticastDelegate
    {
        ZZ_NESTED_CLASS_EX(ClosedHandler, VideoChannelScreen, System::MulticastDelegate,
                           Managed::kTypeAttrNestedPublic | Managed::kTypeAttrSealed);
    };

    // Channel states the screen reacts to.
    static constexpr int32_t kViewOpen = 0;
    static constexpr int32_t kViewReady = 3;
    static constexpr int32_t kViewClosed = 4;

    ZZ_FIELD(ZozezEngine::GameObject*, waitingObject);
    ZZ_FIELD(ZozezEngine::GameObject*, readyObject);
    ZZ_FIELD(WidgetState*, button);
    ZZ_FIELD(bool, viewOpen);
    ZZ_FIELD(bool, resumeOnClose);
    ZZ_FIELD(System::String*, placement);
    ZZ_FIELD(int32_t, persistentState);
    ZZ_FIELD(ClosedHandler*, closed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void add_Closed(ClosedHandler* handler) { HudEvents::Add(closed, handler); }
    ZZ_METHOD(add_Closed);
    void remove_Closed(ClosedHandler* handler) { HudEvents::Remove(closed, handler); }
    ZZ_METHOD(remove_Closed);

    // Sets resume-on-close and the placement, activates the screen and forbids the news panel
    // (remembering whether it was allowed).
    void Open(bool resume, System::String* name);
    ZZ_METHOD(Open);
    void Close();
    ZZ_METHOD(Close);
    void OnBackKey(int32_t key);
    ZZ_METHOD(OnBackKey);
    void OnChannelState(int32_t state);
    ZZ_METHOD(OnChannelState);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
};
