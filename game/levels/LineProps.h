#pragma once
// Straight-line props: RopeRenderer draws a slingshot's two bands from their fixed anchors
// to the pouch child; a slingshot creature grabs it, moves the pouch and lets go, and the
// band then relaxes by itself (5 % a frame until within 0.01 units of rest). LineLink draws a
// thin black line from a point on its object to a point on another, every frame, such as the
// floating balloon's string; disabling it hides the line. Main thread.

#include "game/core/GameBehaviour.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

class RopeRenderer : public GameBehaviour
{
    ZZ_CLASS(RopeRenderer, GameBehaviour);

public:
    static constexpr float kBandWidth = 0.25F;
    static constexpr float kFirstBandZ = -0.012F;
    static constexpr float kSecondBandZ = -0.38F;
    static constexpr float kRelaxFactor = 0.95F;
    static constexpr float kRestSquared = 0.0001F;

    ZZ_FIELD(ZozezEngine::Material*, bandMaterial);
    ZZ_PRIVATE_FIELD(bool, held);
    ZZ_PRIVATE_FIELD(ZozezEngine::LineRenderer*, firstBand);
    ZZ_PRIVATE_FIELD(ZozezEngine::LineRenderer*, secondBand);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, pouch);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, pouchRestPosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, pullOffset);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void SetPullOffset(ZozezEngine::Vector3 v);
    ZZ_METHOD(SetPullOffset);
    bool IsIdle() { return !held; }
    ZZ_METHOD(IsIdle);
    void Grab();
    ZZ_METHOD(Grab);
    void Release() { held = false; }
    ZZ_METHOD(Release);

private:
    ZozezEngine::LineRenderer* MakeBand(const char* name, ZozezEngine::Vector3 anchor, float z);
};

class LineLink : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LineLink, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kWidth = 0.05F;

    ZZ_FIELD(ZozezEngine::Material*, lineMaterial);
    // The line's start in this object's space, its end in otherEnd's.
    ZZ_FIELD(ZozezEngine::Vector3, localAnchor);
    ZZ_FIELD(ZozezEngine::Vector3, otherLocalAnchor);
    ZZ_FIELD(ZozezEngine::Transform*, otherEnd);
    ZZ_FIELD(ZozezEngine::LineRenderer*, line);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // A line whose other end is gone keeps its last points.
    void Update();
    ZZ_METHOD(Update);
};
