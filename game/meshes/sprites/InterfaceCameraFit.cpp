#include "game/meshes/sprites/InterfaceCameraFit.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>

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
    return halfHeight * std::max(1.0F, narrowest * height / width);
}

void InterfaceCameraFit::Fit()
{
    auto* camera = GetComponent<ZozezEngine::Camera>();
    if (!ZozezEngine::IsAlive(camera) || !camera->get_orthographic())
        return;
    const float size = FittedHalfHeight(halfHeight, narrowest, float(ZozezEngine::Screen::get_width()),
                                        float(ZozezEngine::Screen::get_height()));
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
    const float y = object->get_transform()->get_position().y + height * camera->get_orthographicSize();
    if (position.y != y)
    {
        position.y = y;
        transform->set_position(position);
    }
}

float ViewSideAnchor::AnchoredX(int32_t side, float inset, float cameraX, float halfWidth)
{
    return side < 0 ? cameraX - halfWidth + inset : cameraX + halfWidth - inset;
}

void ViewSideAnchor::Update()
{
    ZozezEngine::Camera* camera = side != 0 || vertical != 0 ? OrthographicInterfaceCamera() : nullptr;
    if (camera == nullptr)
        return;
    const float width = float(ZozezEngine::Screen::get_width());
    const float height = float(ZozezEngine::Screen::get_height());
    if (width <= 0.0F || height <= 0.0F)
        return;
    const float halfHeight = camera->get_orthographicSize();
    const ZozezEngine::Vector3 centre = camera->get_transform()->get_position();
    ZozezEngine::Transform* transform = get_transform();
    ZozezEngine::Vector3 position = transform->get_position();
    bool moved = false;
    // A rounded inset leaves a 4:3 layout a hair off its designed place: no move for that.
    auto follow = [&moved](float& at, float anchored) {
        if (std::fabs(at - anchored) > kStillDistance)
        {
            at = anchored;
            moved = true;
        }
    };
    if (side != 0)
        follow(position.x, AnchoredX(side, inset, centre.x, halfHeight * width / height));
    if (vertical != 0)
        follow(position.y, AnchoredX(vertical, verticalInset, centre.y, halfHeight));
    if (moved)
        transform->set_position(position);
}
