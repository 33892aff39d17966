#pragma once
// The level scenes' small helpers:
// - LevelPrefabSpawner makes the shared level scene the current level: when it wakes it
//   instantiates the game object of the level component GameFlow loads with the current
//   level's prefab (the LevelDataBuilder, which builds in its own start) and destroys its
//   own game object. Without a prefab it logs a warning naming the resources path and no
//   level is made.
// - PendingStateApplier applies the game state GameFlow has queued, at its start.
// - IconMarker shows an icon at its position in the editor's scene view; nothing at run time.
// Main thread.

#include "managed/engine/MonoBehaviour.h"

class LevelPrefabSpawner : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelPrefabSpawner, ZozezEngine::MonoBehaviour);

public:
    void Awake() { Spawn(); }
    ZZ_METHOD(Awake);
    void Spawn();
    ZZ_METHOD(Spawn);
};

class PendingStateApplier : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PendingStateApplier, ZozezEngine::MonoBehaviour);

public:
    void Start() { Apply(); }
    ZZ_METHOD(Start);
    void Apply();
    ZZ_METHOD(Apply);
};

class IconMarker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(IconMarker, ZozezEngine::MonoBehaviour);

public:
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);
};
