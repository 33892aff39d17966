#pragma once
// OnlineContent: a banner offering the game's first ad placement. It shows a placeholder
// while the content loads, its ready look (with an animation) when the content is there,
// and a fallback picture when the device is offline or no content arrives within the
// time-out (real time). Game event 43 shows the content, pausing the game; a reward result
// of "watched through" for the content this banner showed marks the configured reward
// names. Main thread.

// Field types are complete here: the class's registration reflects them.
#include "game/cloud/content/AdPlacement.h"
#include "game/core/GameEvents.h"
#include "game/meshes/widgets/WidgetState.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Collider.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "platform/runtime/Enumerator.h"

class OnlineContent : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OnlineContent, ZozezEngine::MonoBehaviour);
    // Its tap area is the box collider on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&OnlineContent::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr float kTimeoutSeconds = 10.0F;

    ZZ_FIELD(ZozezEngine::Renderer*, placeholderRenderer);
    ZZ_FIELD(ZozezEngine::Renderer*, readyRenderer);
    ZZ_FIELD(WidgetState*, widget);
    // The fallback child's renderer, which shows the fallback picture.
    ZZ_FIELD(ZozezEngine::Renderer*, fallbackDisplay);
    // Scene data: the fallback picture in game state 3 and in game state 4.
    ZZ_FIELD(ZozezEngine::Texture*, fallbackPictureA);
    ZZ_FIELD(ZozezEngine::Texture*, fallbackPictureB);
    ZZ_FIELD(AdPlacementAction*, Rewarded);
    ZZ_FIELD(int32_t, placementState);
    ZZ_FIELD(ZozezEngine::Collider*, clickCollider);
    ZZ_FIELD(ZozezEngine::Animation*, readyAnimation);
    ZZ_FIELD(float, waitStart);
    ZZ_FIELD(float, timeout);
    ZZ_FIELD(bool, fallbackActive);
    ZZ_FIELD(bool, reenabled);
    ZZ_FIELD(System::String*, RewardName);
    ZZ_FIELD(bool, waiting);
    ZZ_FIELD(Managed::Array<System::String*>*, ExtraRewardNames);
    ZZ_STATIC_FIELD(int32_t, showingInstanceId);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The last stored state of placement 1 (read only) and the names a reward marks.
    int32_t get_PlacementState() { return placementState; }
    ZZ_METHOD(get_PlacementState);
    System::String* get_RewardName() { return RewardName; }
    ZZ_METHOD(get_RewardName);
    void set_RewardName(System::String* value) { RewardName = value; }
    ZZ_METHOD(set_RewardName);
    Managed::Array<System::String*>* get_ExtraRewardNames() { return ExtraRewardNames; }
    ZZ_METHOD(get_ExtraRewardNames);
    void set_ExtraRewardNames(Managed::Array<System::String*>* value) { ExtraRewardNames = value; }
    ZZ_METHOD(set_ExtraRewardNames);

    // true: prepare the content; false: the fallback.
    void Refresh(bool prepare);
    ZZ_METHOD(Refresh);
    void Prepare();
    ZZ_METHOD(Prepare);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
    void SetPlacementState(System::String* name, int32_t state);
    ZZ_METHOD(SetPlacementState);
    void OnReward(System::String* name, int32_t result, System::String* text);
    ZZ_METHOD(OnReward);
    void OnConnectivity(bool online);
    ZZ_METHOD(OnConnectivity);
    void OnShowConnectivity(bool online);
    ZZ_METHOD(OnShowConnectivity);
    void UpdateView(bool ready, bool fallback);
    ZZ_METHOD(UpdateView);
    // Starts the content wait, or restarts the running one's time-out.
    void StartWait();

private:
    Managed::Enumerator WaitForContent();
    void StorePlacementState(int32_t state);
};
