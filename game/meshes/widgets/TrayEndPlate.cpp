#include "game/meshes/widgets/TrayEndPlate.h"

#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

namespace
{
void ShowPlate(ZozezEngine::GameObject* object, bool on)
{
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(on);
    auto* collider = static_cast<ZozezEngine::Collider*>(object->get_collider());
    if (ZozezEngine::IsAlive(collider))
        collider->set_enabled(on);
    ZozezEngine::Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        ShowPlate(transform->GetChild(i)->get_gameObject(), on);
}

bool PlateShown(ZozezEngine::GameObject* object)
{
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    return ZozezEngine::IsAlive(renderer) && renderer->get_enabled();
}
} // namespace

void TrayEndPlate::Awake()
{
    interfaceShown = true;
    lastSet = false;
    ShowPlate(get_gameObject(), false);
}

void TrayEndPlate::Update()
{
    // The build interface switches every renderer of its hierarchy on or off as it shows and
    // hides: a plate found otherwise than it was left tells which.
    const bool found = PlateShown(get_gameObject());
    if (found != lastSet)
        interfaceShown = found;
    const bool on = interfaceShown && ZozezEngine::IsAlive(tray) && tray->get_Scrollable();
    if (found != on)
        ShowPlate(get_gameObject(), on);
    lastSet = on;
}
