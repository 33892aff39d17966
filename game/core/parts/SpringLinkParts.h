#pragma once
// Sprung link parts. SpringLinkPart hangs on a spring joint from the part above it, with a
// black rope line to its anchor; a prefab may stack several links, each spawning the rest;
// the player's activation releases it, kicking it and its holder apart. StrutPart (type 28)
// is a telescopic leg: a configurable joint that lets its far end slide along its own y axis
// on a soft spring, with a rod stretched between the anchors every frame. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/Material.h"

class SpringLinkPart : public ContraptionPart
{
    ZZ_CLASS(SpringLinkPart, ContraptionPart);

public:
    ZZ_FIELD(bool, unusedFlag);
    ZZ_FIELD(ZozezEngine::Vector3, unusedDirection);
    ZZ_FIELD(int32_t, linkCount);
    ZZ_FIELD(bool, unlinked);
    ZZ_FIELD(ZozezEngine::Material*, ropeMaterial);
    ZZ_FIELD(ZozezEngine::GameObject*, runVisual);
    ZZ_FIELD(ZozezEngine::GameObject*, buildVisual);
    ZZ_PRIVATE_FIELD(ContraptionPart*, holder);
    ZZ_FIELD(ZozezEngine::Vector3, ropeAnchor);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    int32_t GetJointStrength() { return 0; }
    ZZ_METHOD(GetJointStrength);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void BeginActivation() { Detach(); }
    ZZ_METHOD(BeginActivation);
    void Update();
    ZZ_METHOD(Update);

    bool IsLinked() { return !unlinked; }
    ZZ_METHOD(IsLinked);
    void Detach();
    ZZ_METHOD(Detach);

    // The rest offset and the spring's maximum distance of a link with that count.
    static ZozezEngine::Vector3 RestOffset(int32_t count);
    static float MaxDistance(int32_t count);
};

class StrutPart : public ContraptionPart
{
    ZZ_CLASS(StrutPart, ContraptionPart);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, endPrefab);
    ZZ_PRIVATE_FIELD(ZozezEngine::Rigidbody*, endBody);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, rod);
    ZZ_FIELD(ZozezEngine::Vector3, anchor);
    ZZ_FIELD(ZozezEngine::Vector3, endAnchor);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::Rigidbody* get_EndBody() { return endBody; }
    ZZ_METHOD(get_EndBody);

    void Awake();
    ZZ_METHOD(Awake);
    ZozezEngine::Joint* CreateCustomJoint(ContraptionPart* other);
    ZZ_METHOD(CreateCustomJoint);
    void Update();
    ZZ_METHOD(Update);
    void ConnectToNewEnd();
    ZZ_METHOD(ConnectToNewEnd);

private:
    ZozezEngine::ConfigurableJoint* Attach(ZozezEngine::Rigidbody* end);
};
