#pragma once
// MeshEffect: the area effect of a contraption part, a prop or a level trigger. A flat area
// drawn by one or two area shapes (made by MeshEffectVisuals) that grows in along showCurve
// when switched on and shrinks out along hideCurve when switched off, with trigger spheres on
// a child MeshEffectSensor that follow the visible size. Kind 0 is a disc; kind 1 a cone with
// a small disc at its base. Main thread.

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Collider.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Enumerator.h"

class MeshEffectSensor;

// void (): raised when a switch-off animation has ended.
class EffectNotification : public System::MulticastDelegate
{
    ZZ_CLASS_EX(EffectNotification, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class MeshEffect : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MeshEffect, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kKindDisc = 0;
    static constexpr int32_t kKindCone = 1;
    // Local z of the shapes while off: out of the camera's view.
    static constexpr float kParkedZ = -100.0F;
    static constexpr float kParkedBaseZ = 100.0F;

    ZZ_FIELD(int32_t, effectKind);
    // Disc: the disc's scale; cone: the reference size of the middle sphere.
    ZZ_FIELD(float, size);
    ZZ_FIELD(float, outlineWidth);
    // Full opening angle, degrees.
    ZZ_FIELD(float, coneAngle);
    ZZ_FIELD(float, coneBaseHeight);
    ZZ_FIELD(int32_t, segments);
    // Set by MeshEffectVisuals when it builds the shapes.
    ZZ_FIELD(float, colliderRadius);
    ZZ_FIELD(ZozezEngine::Vector3, colliderCentre);
    ZZ_FIELD(ZozezEngine::Transform*, mainShape);
    ZZ_FIELD(ZozezEngine::Transform*, baseShape);
    ZZ_FIELD(float, baseSize);
    // Size factor over time while switching on and off.
    ZZ_FIELD(ZozezEngine::AnimationCurve*, showCurve);
    ZZ_FIELD(ZozezEngine::AnimationCurve*, hideCurve);
    ZZ_FIELD(EffectNotification*, hidden);
    ZZ_FIELD(bool, enabled);
    // Sphere radius while off.
    ZZ_FIELD(float, idleRadius);
    ZZ_FIELD(bool, affectsObjects);
    ZZ_FIELD(bool, useColliders);
    // Switched on by the sensor at start; the spheres are never disabled.
    ZZ_FIELD(bool, alwaysOn);
    ZZ_FIELD(bool, animate);
    ZZ_FIELD(ZozezEngine::SphereCollider*, mainCollider);
    ZZ_FIELD(ZozezEngine::SphereCollider*, middleCollider);
    ZZ_FIELD(ZozezEngine::SphereCollider*, baseCollider);
    ZZ_FIELD(MeshEffectSensor*, sensor);
    // What level objects read of a beam or cone: how far it reaches (and a margin beyond),
    // the point it focuses on and the radius around that point; a second visibility flag
    // and four display options that level objects set for the effect's owner.
    ZZ_FIELD(float, reach);
    ZZ_FIELD(float, extraReach);
    ZZ_FIELD(ZozezEngine::Vector3, focusPoint);
    ZZ_FIELD(float, focusRadius);
    ZZ_FIELD(bool, visibleB);
    ZZ_FIELD(bool, displayOption1);
    ZZ_FIELD(bool, displayOption2);
    ZZ_FIELD(bool, displayOption3);
    ZZ_FIELD(bool, displayOption4);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    bool get_Enabled() const { return enabled; }
    ZZ_METHOD(get_Enabled);
    // Stores the flag, moves the trigger child to the trigger layer when switching on, then
    // plays the matching curve.
    void set_Enabled(bool value);
    ZZ_METHOD(set_Enabled);
    void ApplyLayer();
    ZZ_METHOD(ApplyLayer);
    // Starts the show or hide animation when the shapes exist.
    void Animate();
    ZZ_METHOD(Animate);
    // Parks or shows the shapes and creates (or refreshes) the trigger child and its spheres.
    void SetupColliders();
    ZZ_METHOD(SetupColliders);
    // The spheres at full (on) or idle size; cone spheres are switched with it unless alwaysOn.
    void ApplyColliderRadii(bool on);
    ZZ_METHOD(ApplyColliderRadii);

    // Editor only: the reach, as wire spheres of a disc (on and idle) or the cone's two edges.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);

    void AddHidden(EffectNotification* handler);
    void RemoveHidden(EffectNotification* handler);
    // The time of the curve's last key; 0 without keys.
    static float Duration(ZozezEngine::AnimationCurve* curve);

private:
    Managed::Enumerator ShowOrHide();
    void SetShapeZ(ZozezEngine::Transform* shape, float z);
    void SetShapeScale(ZozezEngine::Transform* shape, float x, float y, float z);
    void SetRadius(ZozezEngine::SphereCollider* collider, float radius);
    void TouchSensor();
};

// MeshEffectLink: on a contraption's colliders, the effect the collider belongs to.
class MeshEffectLink : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MeshEffectLink, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(MeshEffect*, effect);
};

// The sensor class the effect's fields name, complete wherever MeshEffect is.
#include "game/meshes/effects/MeshEffectSensor.h"
