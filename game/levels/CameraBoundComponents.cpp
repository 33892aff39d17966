/*
 * Poses objects against the cameras, computing rotation, position or scale afresh on each engine
 * call instead of adding to the last result. The projector looks its cameras up again before
 * placing its proxy, so a camera that has gone ends that frame's work. The aspect fit depends on
 * its start call, which stores the scale it works from.
 */
#include "game/levels/CameraBoundComponents.h"

#include "game/levels/LevelNames.h"
#include "game/savedata/DebugUtil.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

void CameraBillboard::Update()
{
    ZozezEngine::Camera* main = ZozezEngine::Camera::get_main();
    if (!IsAlive(main))
        return;
    ZozezEngine::Transform* t = get_transform();
    const Vector3 d = (t->get_position() - main->get_transform()->get_position()).get_normalized();
    // The two cross products leave the part of the reference's up at right angles to the view: d
    // (0,0,1) and up (0,1,0) give r (1,0,0) and u (0,1,0). Without a reference the object's own
    // right serves.
    const Vector3 r = IsAlive(upReference) ? Vector3::Cross(upReference->get_up(), d) : t->get_right();
    const Vector3 u = Vector3::Cross(d, r).get_normalized();
    t->set_rotation(ZozezEngine::Quaternion::LookRotation(d, u));
}

namespace
{
ZozezEngine::Camera* CameraOfObject(const char* name)
{
    ZozezEngine::GameObject* object = ZozezEngine::GameObject::Find(Managed::NewString(name));
    return IsAlive(object) ? Managed::As<ZozezEngine::Camera>(object->get_camera()) : nullptr;
}
} // namespace

bool SecondCameraProjector::FindCameras()
{
    if (!IsAlive(ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kProjectorTargetCamera))))
    {
        ZozezEngine::Object::Destroy(get_gameObject());
        return false;
    }
    ownTransform = get_transform();
    sourceCamera = CameraOfObject(LevelNames::kProjectorSourceCamera);
    targetCamera = CameraOfObject(LevelNames::kProjectorTargetCamera);
    DebugUtil::CheckNotNull(sourceCamera, Managed::NewString(LevelNames::kProjectorSourceMissing));
    DebugUtil::CheckNotNull(targetCamera, Managed::NewString(LevelNames::kProjectorTargetMissing));
    proxy = ownTransform->FindChild(Managed::NewString(LevelNames::kProjectorProxy));
    auto* proxyRenderer = IsAlive(proxy) ? proxy->GetComponent<ZozezEngine::Renderer>() : nullptr;
    if (IsAlive(proxyRenderer))
    {
        // Switched off only when the proxy has a renderer to take over, so the object is not left
        // undrawn.
        if (auto* own = GetComponent<ZozezEngine::Renderer>(); IsAlive(own))
            own->set_enabled(false);
        proxyRenderer->set_enabled(true);
    }
    return true;
}

void SecondCameraProjector::Update()
{
    if (!FindCameras() || !IsAlive(sourceCamera) || !IsAlive(targetCamera) || !IsAlive(proxy))
        return;
    const Vector3 own = ownTransform->get_position();
    // The screen point's z is the depth from the source camera, so the proxy lands at that depth
    // before the target camera.
    const Vector3 s = sourceCamera->WorldToScreenPoint(own);
    const Vector3 placed = targetCamera->ScreenToWorldPoint(s);
    proxy->set_position(placed);
    // The gap between the two projected points is what one unit measures through the target
    // camera; a gap of 2 gives a scale of 0.2.
    const Vector3 e =
        targetCamera->ScreenToWorldPoint(sourceCamera->WorldToScreenPoint(own + Vector3(1.0F, 0.0F, 0.0F)));
    const float k = 0.1F * Vector3::Distance(placed, e);
    proxy->set_localScale(Vector3(k, k, k));
}

void UprightRotation::LateUpdate()
{
    // Done late, so that turns made in this frame's Update calls are undone.
    get_transform()->set_rotation(ZozezEngine::Quaternion::get_identity());
}

void GUITextureAspectFit::Start()
{
    baseScale = get_transform()->get_localScale();
    Fit();
}

void GUITextureAspectFit::Fit()
{
    auto* gui = GetComponent<ZozezEngine::GUITexture>();
    ZozezEngine::Texture* texture = IsAlive(gui) ? gui->get_texture() : nullptr;
    const int32_t height = ZozezEngine::Screen::get_height();
    if (!IsAlive(texture) || height <= 0 || texture->get_width() <= 0 || texture->get_height() <= 0)
        return;
    const float screenAspect = static_cast<float>(ZozezEngine::Screen::get_width()) / static_cast<float>(height);
    const float textureAspect = static_cast<float>(texture->get_width()) / static_cast<float>(texture->get_height());
    // Scaled from baseScale, or the factor would compound every frame. A 1600x900 screen and a
    // 1024x768 texture give 1.778 / 1.333, so y grows by a third.
    get_transform()->set_localScale(Vector3(baseScale.x, baseScale.y * screenAspect / textureAspect, baseScale.z));
}
