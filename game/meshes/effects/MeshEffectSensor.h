#pragma once
// MeshEffectSensor: on an effect's trigger child; turns trigger contacts into the effect's
// message. A disc sends it to colliders entering and staying inside its sphere; a cone sends
// it to colliders inside its base disc or within its opening angle. It re-sets its own
// position every frame so the physics engine keeps testing the triggers, and switches
// alwaysOn effects on at start. Main thread.

#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Collider.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"

class MeshEffectSensor : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MeshEffectSensor, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(MeshEffect*, effect);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, cachedTransform);

    MeshEffect* get_Effect() const { return effect; }
    ZZ_METHOD(get_Effect);
    void set_Effect(MeshEffect* value) { effect = value; }
    ZZ_METHOD(set_Effect);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void OnTriggerEnter(ZozezEngine::Collider* other);
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerStay(ZozezEngine::Collider* other);
    ZZ_METHOD(OnTriggerStay);
};
