/*
 * Tells a device from the editor, compares the device generation, and finds the interface camera
 * by the tag that HudScreen puts on it.
 */
#include "game/hud/PlatformInfo.h"

#include "game/core/GameTags.h"
#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Input.h"
#include "platform/runtime/Strings.h"

bool DeviceCheck::IsDevice()
{
    return !ZozezEngine::Application::get_isEditor();
}

bool DeviceCheck::IsDevice(int32_t kind)
{
    return static_cast<int32_t>(ZozezEngine::iPhone::get_generation()) == kind;
}

ZozezEngine::Camera* CameraUtil::FindTaggedCamera()
{
    // The tag search sees active objects only, so the answer is also null while the camera's
    // object is inactive.
    ZozezEngine::GameObject* tagged =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::LiteralString(GameTags::kInterfaceCamera));
    if (!ZozezEngine::IsAlive(tagged))
        return nullptr;
    return static_cast<ZozezEngine::Camera*>(tagged->get_camera());
}
