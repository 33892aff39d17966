#pragma once
// GlowOverlayController: the camera-attached overlay of special levels with glowing
// highlights. The level manager creates it at start-up and hands itself over (Setup): the
// overlay in front of the camera, the overlay shape and a glow over the build grid. When a
// run starts the grid glow goes out and glows are attached to the running contraption's main
// part, a box-collecting part's glow point and the level's cargo zones, effect boxes and
// creatures (size 4) and currency boxes (size 2); back in building the grid glow returns and
// a run started with the overlay on switches it off again. Toggle switches between the off
// and on looks (material, shape data, companion). Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Material.h"
#include "platform/runtime/Enumerator.h"

class LevelManager;

// OverlayShape: the generated shape on an overlay's shape object. Its data is the look to
// show (a game object or prefab); Rebuild replaces the child it generated with a copy of the
// data (none without data). Main thread.
class OverlayShape : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OverlayShape, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Object*, data);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, generated);

    void Rebuild();
    ZZ_METHOD(Rebuild);
};

class GlowOverlayController : public GameBehaviour
{
    ZZ_CLASS(GlowOverlayController, GameBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Material*, overlayOffMaterial);
    ZZ_FIELD(ZozezEngine::Material*, overlayOnMaterial);
    ZZ_FIELD(ZozezEngine::Object*, shapeDataOff);
    ZZ_FIELD(ZozezEngine::Object*, shapeDataOn);
    ZZ_PRIVATE_FIELD(bool, switchedOnForRun);
    ZZ_FIELD(bool, reactsToLevelState);
    ZZ_PRIVATE_FIELD(bool, isOn);
    ZZ_PRIVATE_FIELD(ZozezEngine::MonoBehaviour*, overlayShape);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, glowPrefab);
    ZZ_PRIVATE_FIELD(LevelManager*, levelManager);
    ZZ_PRIVATE_FIELD(MeshEffect*, gridGlow);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, overlay);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, companion);
    ZZ_PRIVATE_FIELD(bool, setupDone);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Setup(LevelManager* level);
    ZZ_METHOD(Setup);
    void Toggle();
    ZZ_METHOD(Toggle);
    bool get_IsOn() { return isOn; }
    ZZ_METHOD(get_IsOn);
    // 1: rebuild at the end of the frame; anything else: at once.
    void RefreshShape(int32_t value);
    ZZ_METHOD(RefreshShape);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    Managed::Enumerator DeferredRebuild();
    ZZ_METHOD(DeferredRebuild);

private:
    // A glow of that size with the first two display options on (and the fourth off when
    // asked), under the target at its origin; null without a glow prefab.
    MeshEffect* AttachGlow(ZozezEngine::Transform* target, float size, bool fourthOff);
    void RebuildShape();
    ZozezEngine::Transform* CameraTransform();
    EventDispatcher<GameStateChanged>::Handler* StateHandler();
};
