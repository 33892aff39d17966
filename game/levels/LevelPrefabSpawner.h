#pragma once
// LevelPrefabSpawner: makes the shared level scene the current level. When it wakes it
// instantiates the level prefab GameFlow selects (its root carries the LevelDataBuilder
// with the level's tables) and destroys its own game object. Without a selected prefab
// it logs a warning naming the resources path and no level is made. Main thread.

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
