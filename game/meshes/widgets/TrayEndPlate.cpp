#include "game/meshes/widgets/TrayEndPlate.h"

#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"

namespace
{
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
    ScrollingButtonTray::SetVisible(get_gameObject(), false);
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
        ScrollingButtonTray::SetVisible(get_gameObject(), on);
    lastSet = on;
}
