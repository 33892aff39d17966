#pragma once
// RopeLine: draws a straight black line from a point on its own object to a point on a
// target transform, both given as local offsets, refreshed every frame. It owns the line
// renderer it adds in its awake and destroys it with itself. Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

class RopeLine : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RopeLine, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kWidth = 0.05F;

    ZZ_FIELD(ZozezEngine::Material*, material);
    ZZ_FIELD(ZozezEngine::Vector3, startOffset);
    ZZ_FIELD(ZozezEngine::Vector3, endOffset);
    ZZ_FIELD(ZozezEngine::Transform*, target);
    ZZ_FIELD(ZozezEngine::LineRenderer*, line);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    // A line whose target is gone keeps its last points.
    void Update();
    ZZ_METHOD(Update);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Hide() { SetShown(false); }
    ZZ_METHOD(Hide);
    void Show() { SetShown(true); }
    ZZ_METHOD(Show);

private:
    void SetShown(bool shown);
};
