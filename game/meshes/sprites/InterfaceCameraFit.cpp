/*
 * Enlarges an orthographic camera's view when the window is too narrow for the design width, and
 * moves anchored objects along with the view's height. Fit writes the camera's orthographic size;
 * ExtraHalfHeight and ViewHeightAnchor::Update read it back from the tagged camera instead of
 * computing it again, so they see a new window shape only after Fit has run.
 */
#include "game/meshes/sprites/InterfaceCameraFit.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Transform.h"

#include <algorithm>

void InterfaceCameraFit::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    halfHeight = kDesignHalfHeight;
    narrowest = kDesignAspect;
}

float InterfaceCameraFit::FittedHalfHeight(float halfHeight, float narrowest, float width, float height)
{
    if (width <= 0.0F || height <= 0.0F)
        return halfHeight;
    // With 10 and 4:3, a 1024 by 768 window gives a factor of 1 and stays at 10. A 768 by 1024
    // window gives about 1.78, so the half height becomes about 17.78 and the visible width is
    // still about 26.67 units.
    return halfHeight * std::max(1.0F, narrowest * height / width);
}

void InterfaceCameraFit::Fit()
{
    auto* camera = GetComponent<ZozezEngine::Camera>();
    if (!ZozezEngine::IsAlive(camera) || !camera->get_orthographic())
        return;
    const float size = FittedHalfHeight(halfHeight, narrowest, float(ZozezEngine::Screen::get_width()),
                                        float(ZozezEngine::Screen::get_height()));
    // Fit runs on every update, so the camera is written only when the size differs.
    if (camera->get_orthographicSize() != size)
        camera->set_orthographicSize(size);
}

namespace
{
// The tagged interface camera when it is orthographic, else none.
ZozezEngine::Camera* OrthographicInterfaceCamera()
{
    ZozezEngine::GameObject* object =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::LiteralString(InterfaceLayout::kInterfaceCameraTag));
    auto* camera = ZozezEngine::IsAlive(object) ? object->GetComponent<ZozezEngine::Camera>() : nullptr;
    return ZozezEngine::IsAlive(camera) && camera->get_orthographic() ? camera : nullptr;
}
} // namespace

float InterfaceCameraFit::ExtraHalfHeight()
{
    ZozezEngine::Camera* camera = OrthographicInterfaceCamera();
    // The clamp gives 0 when the camera shows less than the design height.
    return camera != nullptr ? std::max(0.0F, camera->get_orthographicSize() - kDesignHalfHeight) : 0.0F;
}

void ViewHeightAnchor::Update()
{
    ZozezEngine::Camera* camera = OrthographicInterfaceCamera();
    if (camera == nullptr)
        return;
    ZozezEngine::GameObject* object = camera->get_gameObject();
    ZozezEngine::Transform* transform = get_transform();
    ZozezEngine::Vector3 position = transform->get_position();
    // With the camera at y 0, height 1 and offset -2, a size of 10 puts the object at 8 and a size
    // of 15 at 13.
    const float y = object->get_transform()->get_position().y + height * camera->get_orthographicSize() + offset;
    if (position.y != y)
    {
        position.y = y;
        transform->set_position(position);
    }
}
