#include "game/meshes/effects/ChildRendererSwitch.h"

#include "game/meshes/effects/EffectNames.h"
#include "managed/engine/Transform.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Material;
using ZozezEngine::Renderer;

namespace
{
Renderer* ChildRenderer(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    if (!IsAlive(child))
        return nullptr;
    auto* renderer = child->GetComponent<Renderer>();
    return IsAlive(renderer) ? renderer : nullptr;
}

void ShowWith(Renderer* renderer, Material* material)
{
    if (!IsAlive(renderer) || !IsAlive(material))
        return;
    renderer->set_sharedMaterial(material);
    renderer->set_enabled(true);
}
} // namespace

void ChildRendererSwitch::Start()
{
    ZozezEngine::Transform* own = get_transform();
    firstRenderer = ChildRenderer(own, EffectNames::kFirstSwitchChild);
    secondRenderer = ChildRenderer(own, EffectNames::kSecondSwitchChild);
    for (Renderer* renderer : {firstRenderer, secondRenderer})
        if (IsAlive(renderer))
            renderer->set_enabled(false);
}

void ChildRendererSwitch::Show()
{
    ShowWith(firstRenderer, firstMaterial);
    ShowWith(secondRenderer, secondMaterial);
}
