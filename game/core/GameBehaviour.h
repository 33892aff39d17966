#pragma once
// GameBehaviour: the behaviour base of most game scripts, with cached static access to the
// scene's level manager, camera controller, main camera and effect pool, and the screen to
// world conversion. A cache is searched again only when its object is missing or destroyed;
// nothing clears it, so after a scene change the first access finds the new scene's object
// (or keeps the stale one, which fails the truth test, when the new scene has none).
// Main thread.

#include "game/core/EffectPool.h"
#include "game/core/GameData.h"
#include "managed/engine/Camera.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"

class CameraController;
class LevelManager;

class GameBehaviour : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GameBehaviour, ZozezEngine::MonoBehaviour);

public:
    // One set for the whole program, shared by every subclass; only the getters write them.
    ZZ_STATIC_FIELD(ZozezEngine::MonoBehaviour*, cameraController);
    ZZ_STATIC_FIELD(ZozezEngine::Camera*, mainCamera);
    ZZ_STATIC_FIELD(ZozezEngine::MonoBehaviour*, levelManager);
    ZZ_STATIC_FIELD(GameData*, gameData);
    ZZ_STATIC_FIELD(ZozezEngine::MonoBehaviour*, effectPool);

    void Ctor() { ZozezEngine::MonoBehaviour::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    // The level and camera scripts live above this library: their classes are found by
    // name in the loaded assemblies, and none loaded means nothing is found.
    static LevelManager* get_LevelManager();
    static CameraController* get_CameraController();
    static ZozezEngine::Camera* get_MainCamera();
    ZZ_METHOD(get_MainCamera);
    static EffectPool* get_EffectPool();
    ZZ_METHOD(get_EffectPool);
    // The scene-flow manager's game data asset, cached while it is alive. Without a
    // scene-flow manager raises NullReferenceException.
    static GameData* get_GameData();
    ZZ_METHOD(get_GameData);

    // The screen point through the world-camera tagged camera at its far clip distance,
    // with z = 0. No tagged camera raises NullReferenceException.
    static ZozezEngine::Vector3 ScreenToWorldPoint(ZozezEngine::Vector2 screenPoint);
    ZZ_METHOD(ScreenToWorldPoint);

    // The cached reference, refreshed from the first loaded object of the type when it
    // fails the truth test; an empty search keeps the old value.
    static ZozezEngine::MonoBehaviour* FindCached(ZozezEngine::MonoBehaviour*& cache, System::Type* type);
};
