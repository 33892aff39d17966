#pragma once
// Two small scene components: PrefabSpawner puts a copy of its prefab at its own place when
// the scene starts; ColorFlash tints its renderer from black to a colour within a tenth of a
// second of game time and then removes its game object. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/MonoBehaviour.h"

class PrefabSpawner : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PrefabSpawner, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Object*, prefab);
    ZZ_FIELD(bool, parentToSpawner);
    // Whether the spawner's own renderer (an editing marker) stays visible.
    ZZ_FIELD(bool, showMarker);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
};

class ColorFlash : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ColorFlash, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, progress);
    ZZ_FIELD(ZozezEngine::Color, color);

    void Update();
    ZZ_METHOD(Update);
};
