#pragma once
// ParallaxScroller: on the moving camera, moves tagged groups of background and foreground
// objects horizontally by fixed fractions of its own horizontal movement (each object's base
// x kept in its ParallaxAnchor), and lets the ground group sink by 0.2 of a rise and come
// back up, never above the first ground object's starting height. DriftAnimation: scenery
// that drifts sideways at its own speed and, from its start, scrolls with the background:
// it hands its object to the main camera's scroller with its factor. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/List.h"

// The object's x before any parallax offset.
class ParallaxAnchor : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ParallaxAnchor, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, baseX);
    // The object's own x when it is added (its x before any offset).
    static ParallaxAnchor* Attach(ZozezEngine::GameObject* object);
};

class ParallaxEntry : public System::Object
{
    ZZ_CLASS_EX(ParallaxEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, target);
    ZZ_FIELD(float, factor);
    // Kept when the object is placed, so a frame reads no components.
    ZZ_FIELD(ParallaxAnchor*, anchor);
    ZZ_FIELD(ZozezEngine::Transform*, transform);
};

class ParallaxScroller : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ParallaxScroller, ZozezEngine::MonoBehaviour);

public:
    using ObjectArray = Managed::Array<ZozezEngine::GameObject*>;
    using EntryList = System::Collections::Generic::List<ParallaxEntry*>;

    static constexpr float kGroundFactor = -0.4F;
    static constexpr float kGroundSink = -0.2F;

    ZZ_FIELD(ObjectArray*, layerGroup07);
    ZZ_FIELD(ObjectArray*, layerGroup06);
    ZZ_FIELD(ObjectArray*, layerGroup04);
    ZZ_FIELD(ObjectArray*, layerGroup08);
    ZZ_FIELD(ObjectArray*, groundGroup);
    ZZ_FIELD(ObjectArray*, layerGroup10);
    ZZ_FIELD(float, groundTop);
    ZZ_FIELD(EntryList*, extraObjects);
    ZZ_FIELD(float, scrollX);
    ZZ_FIELD(ZozezEngine::Vector3, lastPosition);
    // Every scrolled object in the order of the groups, then the extra objects.
    ZZ_PRIVATE_FIELD(EntryList*, placed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void AddObject(ZozezEngine::GameObject* object, float factor);
    ZZ_METHOD(AddObject);

private:
    void Track(ZozezEngine::GameObject* object, float factor, ParallaxAnchor* anchor);
};

class DriftAnimation : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DriftAnimation, ZozezEngine::MonoBehaviour);

public:
    // The fraction of the camera's horizontal movement the object follows.
    ZZ_FIELD(float, factor);
    // Units per second of game time to the right (negative: to the left).
    ZZ_FIELD(float, speed);
    ZZ_PRIVATE_FIELD(ParallaxAnchor*, anchor);

    // The main camera's scroller, else the first one loaded; null without one.
    static ParallaxScroller* FindScroller();
    void Start();
    ZZ_METHOD(Start);
    // Moves the object and its base x, so the scroller keeps the drift.
    void Update();
    ZZ_METHOD(Update);
};
