#include "game/hud/LevelPanels.h"

#include "managed/engine/Transform.h"

void HudScreen::SetControlledActive(bool active)
{
    if (ZozezEngine::IsAlive(controlled))
        controlled->SetActive(active);
}

void GoalPanel::set_Icon(ZozezEngine::GameObject* value)
{
    if (ZozezEngine::IsAlive(icon) && icon != value)
        ZozezEngine::Object::Destroy(icon);
    icon = value;
    if (!ZozezEngine::IsAlive(icon))
        return;
    ZozezEngine::Transform* holder = ZozezEngine::IsAlive(iconHolder) ? iconHolder : get_transform();
    ZozezEngine::Transform* placed = icon->get_transform();
    const ZozezEngine::Vector3 scale = placed->get_localScale();
    placed->set_parent(holder);
    placed->set_localPosition(ZozezEngine::Vector3());
    placed->set_localScale(scale);
}

void ResultsPanel::set_Background(ZozezEngine::Material* value)
{
    background = value;
    ZozezEngine::Renderer* renderer =
        ZozezEngine::IsAlive(backgroundRenderer) ? backgroundRenderer : GetComponent<ZozezEngine::Renderer>();
    if (ZozezEngine::IsAlive(renderer) && ZozezEngine::IsAlive(value))
        renderer->set_sharedMaterial(value);
}
