/*
 * Projects points between screen, viewport and world space, and spreads a memory release over
 * several frames. The projection helpers keep no state, and those that use MainCamera look the
 * camera up on each call.
 */
#include "game/levels/SceneUtility.h"

#include "game/core/GameBehaviour.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ManagedException.h"

using ZozezEngine::Vector3;

namespace
{
ZozezEngine::Camera* MainCamera()
{
    ZozezEngine::Camera* camera = ZozezEngine::Camera::get_main();
    if (!ZozezEngine::IsAlive(camera))
        Managed::RaiseNullReference();
    return camera;
}
} // namespace

Vector3 SceneUtility::GuiToWorldPoint(float x, float y)
{
    // Screen y runs upwards, so it is flipped: on a 720-pixel-high screen, 20 from the top becomes
    // 700.
    return GameBehaviour::ScreenToWorldPoint(
        ZozezEngine::Vector2(x, static_cast<float>(ZozezEngine::Screen::get_height()) - y));
}

Vector3 SceneUtility::ViewportToGroundPoint(float x, float y)
{
    ZozezEngine::Camera* camera = MainCamera();
    const Vector3 far = camera->ViewportToWorldPoint(Vector3(x, y, camera->get_farClipPlane()));
    const Vector3 eye = camera->get_transform()->get_position();
    // Dividing by its own z gives the direction a z of 1, so -eye.z steps reach the plane: from z
    // = -10 it takes 10. The ray must not run parallel to the plane.
    const Vector3 d = (far - eye) / (far - eye).z;
    return eye + d * -eye.z;
}

Vector3 SceneUtility::ClampToView(Vector3 from, Vector3 to)
{
    ZozezEngine::Camera* camera = MainCamera();
    const Vector3 a = camera->WorldToViewportPoint(from);
    const Vector3 b = camera->WorldToViewportPoint(to);
    const Vector3 d = b - a;
    // t is the fraction of the segment inside the view, cut down by each edge that the segment
    // heads for. With a.x = 0.5 and d.x = 1, the right edge gives t = 0.5. The start point is
    // expected to be in view.
    float t = 1.0F;
    if (d.x < 0.0F && a.x / -d.x < t)
        t = a.x / -d.x;
    if (d.y < 0.0F && a.y / -d.y < t)
        t = a.y / -d.y;
    if (d.x > 0.0F && (1.0F - a.x) / d.x < t)
        t = (1.0F - a.x) / d.x;
    if (d.y > 0.0F && (1.0F - a.y) / d.y < t)
        t = (1.0F - a.y) / d.y;
    return camera->ViewportToWorldPoint(a + d * t);
}

Managed::Enumerator SceneUtility::ReleaseMemory()
{
    co_yield nullptr;
    pendingReleases = 0;
    co_yield nullptr;
    // Collecting first drops dead managed references, so the assets they held count as unused in
    // the next step.
    Managed::Collect();
    co_yield nullptr;
    ZozezEngine::Resources::UnloadUnusedAssets();
}
