/*
 * Computes one small rotation from the look offset each frame and applies it to every layer's rest
 * point, placed at the layer's own depth, to get its shift and squash. OnEnable must capture the
 * rest positions before Update moves anything, because each frame starts from them and not from
 * the last result.
 */
#include "game/core/parts/TouchTiltProp.h"

#include "game/core/GameTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Input.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;

void LookLayer::Ctor()
{
    depth = 1.0F;
    squashAmount = ZozezEngine::Vector2(1.0F, 1.0F);
}

void TouchTiltProp::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    tiltScale = 0.2F;
    neutralDepth = -0.5F;
    layers = LayerList::New();
}

void TouchTiltProp::OnEnable()
{
    // Once only: after Update has run, the layers stand shifted, and a second capture would take
    // that as their rest.
    if (!layersCaptured && layers != nullptr)
    {
        for (LookLayer* layer : *layers)
            if (layer != nullptr && IsAlive(layer->target))
                layer->restPosition = layer->target->get_transform()->get_localPosition();
        layersCaptured = true;
    }
    hasOverride = false;
}

void TouchTiltProp::SetLookOffset(Vector3 offset)
{
    if (followsTouch)
        return;
    overrideOffset = offset;
    hasOverride = true;
}

void TouchTiltProp::ScaleLayerDepths(float factor)
{
    for (LookLayer* layer : *layers)
        if (layer != nullptr)
            layer->restPosition.z *= factor;
}

namespace
{
ZozezEngine::Camera* TouchCamera()
{
    // The world camera is preferred; the main camera serves when no live object carries the first
    // tag.
    for (const char* tag : {GameTags::kWorldCamera, GameTags::kMainCamera})
    {
        ZozezEngine::GameObject* object = ZozezEngine::GameObject::FindGameObjectWithTag(Managed::NewString(tag));
        if (IsAlive(object))
            return Managed::As<ZozezEngine::Camera>(object->get_camera());
    }
    return nullptr;
}
} // namespace

void TouchTiltProp::Update()
{
    ZozezEngine::Transform* own = get_transform();
    if (followsTouch)
    {
        ZozezEngine::Camera* camera = TouchCamera();
        if (IsAlive(camera))
        {
            const Vector3 world = camera->ScreenToWorldPoint(ZozezEngine::Input::get_mousePosition());
            lookOffset = (world - own->get_position()) * 0.3F;
        }
    }
    if (hasOverride)
        lookOffset = overrideOffset;
    // Brings the world offset into the object's own frame, so a rotated object still looks towards
    // the right point.
    lookOffset = Quaternion::Inverse(own->get_rotation()) * lookOffset;
    if (lookOffset.get_sqrMagnitude() > 1.0F)
        lookOffset = lookOffset.get_normalized();
    // A full look to the right with scale 0.2 and neutral depth -0.5 gives (0.2, 0, -0.5) before
    // normalizing, a turn of about 22 degrees.
    const Vector3 n = Vector3(tiltScale * lookOffset.x, tiltScale * lookOffset.y, neutralDepth).get_normalized();
    const Quaternion q = Quaternion::FromToRotation(Vector3(0.0F, 0.0F, neutralDepth), n);
    for (LookLayer* layer : *layers)
    {
        if (layer == nullptr || !IsAlive(layer->target))
            continue;
        const Vector3 rest = layer->restPosition;
        // The layer's depth stands in for its rest z here. In that 22-degree turn a layer resting
        // at (0, 0) with depth -1 moves to x 0.37, and one with depth 1 to x -0.37.
        const Vector3 p(rest.x, rest.y, layer->depth);
        const Vector3 r = q * p;
        const Quaternion t = Quaternion::FromToRotation(p, r);
        // How much of each axis still lies in the picture plane after the turn, about 0.93 across
        // for 22 degrees, which narrows the sprite as if seen at an angle.
        float sx = (t * Vector3(1.0F, 0.0F, 0.0F)).x;
        float sy = (t * Vector3(0.0F, 1.0F, 0.0F)).y;
        float x = r.x;
        float y = r.y;
        if (layer->lockX)
        {
            x = rest.x;
            sx = 1.0F;
        }
        if (layer->lockY)
        {
            y = rest.y;
            sy = 1.0F;
        }
        ZozezEngine::Transform* target = layer->target->get_transform();
        // The rest z is written back, so the turn never changes the layers' order in depth.
        target->set_localPosition(Vector3(x, y, rest.z));
        const ZozezEngine::Vector2 s = layer->squashAmount;
        // Blends between no squash and full squash: amount 0 keeps scale 1, and 0.5 with sx 0.93
        // gives 0.965.
        target->set_localScale(Vector3(sx * s.x + (1.0F - s.x), sy * s.y + (1.0F - s.y), 0.0F));
    }
}
