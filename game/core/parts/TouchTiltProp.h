#pragma once
// TouchTiltProp: a fake three-dimensional turn of a flat, layered sprite object towards a
// point. Each layer is shifted and squashed as if it sat at its own depth on a sphere that
// turns towards the look offset: the touch (followsTouch) or an offset another component
// supplies (SetLookOffset, until the next enable). The object itself never moves. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

class LookLayer : public System::Object
{
    ZZ_CLASS_EX(LookLayer, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(bool, lockX);
    ZZ_FIELD(bool, lockY);
    ZZ_FIELD(ZozezEngine::GameObject*, target);
    ZZ_FIELD(float, depth);
    ZZ_FIELD(ZozezEngine::Vector2, squashAmount);
    ZZ_FIELD(ZozezEngine::Vector3, restPosition);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class TouchTiltProp : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TouchTiltProp, ZozezEngine::MonoBehaviour);

public:
    using LayerList = System::Collections::Generic::List<LookLayer*>;

    ZZ_FIELD(bool, followsTouch);
    ZZ_FIELD(float, tiltScale);
    ZZ_FIELD(float, neutralDepth);
    ZZ_FIELD(LayerList*, layers);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, lookOffset);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, overrideOffset);
    ZZ_PRIVATE_FIELD(bool, hasOverride);
    ZZ_PRIVATE_FIELD(bool, layersCaptured);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Captures the layers' rest positions once; drops the override every time.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void Update();
    ZZ_METHOD(Update);

    // Ignored while the prop follows the touch.
    void SetLookOffset(ZozezEngine::Vector3 offset);
    ZZ_METHOD(SetLookOffset);
    // Multiplies every layer's rest z by the factor.
    void ScaleLayerDepths(float factor);
    ZZ_METHOD(ScaleLayerDepths);
};
