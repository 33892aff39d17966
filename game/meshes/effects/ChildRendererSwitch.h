#pragma once
// ChildRendererSwitch: two named children whose renderers stay hidden from start until Show
// gives each its configured material and enables it. Missing pieces are skipped. Main
// thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

class ChildRendererSwitch : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ChildRendererSwitch, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Material*, firstMaterial);
    ZZ_FIELD(ZozezEngine::Material*, secondMaterial);
    ZZ_FIELD(ZozezEngine::Renderer*, firstRenderer);
    ZZ_FIELD(ZozezEngine::Renderer*, secondRenderer);

    void Start();
    ZZ_METHOD(Start);
    void Show();
    ZZ_METHOD(Show);
};
