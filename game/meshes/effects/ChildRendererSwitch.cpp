/*
 * Looks up two renderers among the object's children and hides them in Start, then Show assigns
 * the materials and makes them visible. The two pairs are independent, so one incomplete pair does
 * not hold back the other. Show belongs after Start, which would otherwise hide the renderers
 * again.
 */
#include "game/meshes/effects/ChildRendererSwitch.h"

#include "game/meshes/effects/EffectNames.h"
#include "managed/engine/Transform.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Material;
using ZozezEngine::Renderer;

namespace
{
// A child that is not there leaves the field as it was; a found child gives its renderer
// (or none).
void TakeChildRenderer(ZozezEngine::Transform* parent, const char* name, Renderer*& field)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    if (!IsAlive(child))
        return;
    auto* renderer = child->GetComponent<Renderer>();
    // A found child without a renderer clears the field, even one that was already assigned.
    field = IsAlive(renderer) ? renderer : nullptr;
}

void ShowWith(Renderer* renderer, Material* material)
{
    // Without a material the renderer stays hidden rather than appearing with its old one.
    if (!IsAlive(renderer) || !IsAlive(material))
        return;
    renderer->set_sharedMaterial(material);
    renderer->set_enabled(true);
}
} // namespace

void ChildRendererSwitch::Start()
{
    ZozezEngine::Transform* own = get_transform();
    TakeChildRenderer(own, EffectNames::kFirstSwitchChild, firstRenderer);
    TakeChildRenderer(own, EffectNames::kSecondSwitchChild, secondRenderer);
    // Works on the fields, so a renderer assigned beforehand is hidden too when its child was not
    // found.
    for (Renderer* renderer : {firstRenderer, secondRenderer})
        if (IsAlive(renderer))
            renderer->set_enabled(false);
}

void ChildRendererSwitch::Show()
{
    ShowWith(firstRenderer, firstMaterial);
    ShowWith(secondRenderer, secondMaterial);
}
