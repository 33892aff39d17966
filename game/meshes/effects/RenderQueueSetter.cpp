/*
 * Copies the render queue between this component and its renderer's shared material, doing nothing
 * when either is missing.
 */
#include "game/meshes/effects/RenderQueueSetter.h"

#include "managed/engine/Renderer.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Material;
using ZozezEngine::Renderer;

namespace
{
Material* SharedMaterialOf(ZozezEngine::Component* owner)
{
    auto* renderer = owner->GetComponent<Renderer>();
    if (!IsAlive(renderer))
        return nullptr;
    Material* material = renderer->get_sharedMaterial();
    return IsAlive(material) ? material : nullptr;
}
} // namespace

void RenderQueueSetter::CaptureQueue()
{
    if (Material* material = SharedMaterialOf(this))
        renderQueue = material->get_renderQueue();
}

void RenderQueueSetter::ApplyQueue()
{
    if (!applyPending)
        return;
    if (Material* material = SharedMaterialOf(this))
    {
        material->set_renderQueue(renderQueue);
        // Cleared only after a write, so a call that finds no material leaves the request standing
        // for a later one.
        applyPending = false;
    }
}
