#include "game/services/UiManager.h"

#include "game/hud/PlatformInfo.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"

UiManager* UiManager::get_Current()
{
    EventManager* hub = EventManager::get_Instance();
    return ZozezEngine::IsAlive(hub) ? Managed::As<UiManager>(hub) : nullptr;
}

void UiManager::MoveToCamera()
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        return;
    ZozezEngine::Transform* root = get_transform();
    while (ZozezEngine::IsAlive(root->get_parent()))
        root = root->get_parent();
    ZozezEngine::Transform* eye = camera->get_transform();
    root->set_position(eye->get_position() + eye->get_forward() * kHubDistance);
}

bool UiManager::IsPricedInCurrency(int32_t id)
{
    for (int32_t product : kStoreProducts)
    {
        if (product == id)
            return false;
    }
    return true;
}
