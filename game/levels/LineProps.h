#pragma once
// Straight-line props: RopeRenderer draws a slingshot's two bands from their fixed anchors
// to the pouch child; a slingshot creature grabs it, moves the pouch and lets go, and the
// band then relaxes by itself (5 % a frame until within 0.01 units of rest). LineLink is the
// part families' thin black tether line (RopeLine) used by level props such as the floating
// balloon's string; disabling it hides the line. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/parts/RopeLine.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"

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

    ZozezEngine::Vector3 get_PullOffset() { return pullOffset; }
    ZozezEngine::GameObject* get_Pouch() { return pouch; }

private:
    ZozezEngine::LineRenderer* MakeBand(const char* name, ZozezEngine::Vector3 anchor, float z);
};

class LineLink : public RopeLine
{
    ZZ_CLASS(LineLink, RopeLine);

public:
    void OnEnable() { Show(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { Hide(); }
    ZZ_METHOD(OnDisable);
};
