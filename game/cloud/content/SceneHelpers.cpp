/*
 * Holds two components that share no state: one acts once at Start, the other on each frame until
 * it destroys its own object.
 */
#include "game/cloud/content/SceneHelpers.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"

#include <algorithm>

void PrefabSpawner::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    parentToSpawner = true;
    showMarker = true;
}

void PrefabSpawner::Start()
{
    auto* marker = Managed::As<ZozezEngine::Renderer>(get_renderer());
    // Done before the prefab test, so the marker follows showMarker even when there is nothing to
    // spawn.
    if (ZozezEngine::IsAlive(marker))
        marker->set_enabled(showMarker);
    if (ZozezEngine::IsNull(prefab))
        return;
    ZozezEngine::Transform* here = get_transform();
    // The copy must be a game object: a copy of anything else is made, then refused.
    auto* copy = Managed::Cast<ZozezEngine::GameObject>(
        ZozezEngine::Object::Instantiate(prefab, here->get_position(), here->get_rotation()));
    if (parentToSpawner)
        copy->get_transform()->set_parent(here);
}

void ColorFlash::Update()
{
    // Ten times the frame time brings progress from 0 to 1 in 0.1 seconds: frames of 0.025 add
    // 0.25 each, so the fourth shows the full colour and removes the object.
    progress += ZozezEngine::Time::get_deltaTime() * 10.0F;
    auto* renderer = Managed::As<ZozezEngine::Renderer>(get_renderer());
    if (!ZozezEngine::IsAlive(renderer))
        Managed::RaiseNullReference("ColorFlash: the object has no renderer");
    renderer->get_material()->set_color(
        ZozezEngine::Color::Lerp(ZozezEngine::Color::get_black(), color, std::clamp(progress, 0.0F, 1.0F)));
    if (progress >= 1.0F)
        ZozezEngine::Object::Destroy(get_gameObject());
}
