#pragma once
// RenderQueueSetter: keeps a render-queue number and writes it once into the shared material
// of the object's renderer, so that everything using that material draws at the new queue.
// Its operations are invoked by name (scene bindings). Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

class RenderQueueSetter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RenderQueueSetter, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, renderQueue);
    // Set in the object's saved data; cleared by ApplyQueue.
    ZZ_FIELD(bool, applyPending);

    // renderQueue = the shared material's queue, when there is a renderer.
    void CaptureQueue();
    ZZ_METHOD(CaptureQueue);
    // Writes renderQueue into the shared material once while applyPending is set.
    void ApplyQueue();
    ZZ_METHOD(ApplyQueue);
};
