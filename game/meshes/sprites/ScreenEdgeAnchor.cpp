/*
 * Places an object sideways from the screen size, the interface camera and a stored pixel offset,
 * and derives that offset back from the object's position in edit mode. Anchor keeps the last
 * usable screen size in the component, and Update compares against it to decide when to place
 * again. RecordOffset is the inverse of Anchor on the reference screen.
 */
#include "game/meshes/sprites/ScreenEdgeAnchor.h"

#include "game/meshes/sprites/InterfaceCameraFit.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Transform.h"

bool ScreenEdgeAnchor::IsNarrowerThan(float width, float height)
{
    // The cast to float avoids whole-number division, and a zero height gives infinity or NaN,
    // which answers false. A 1280 × 1024 screen (1.25) is narrower than 4 by 3 (1.333 - 0.01), a
    // 1024 × 768 one is not.
    return float(ZozezEngine::Screen::get_width()) / float(ZozezEngine::Screen::get_height()) < width / height - 0.01F;
}

void ScreenEdgeAnchor::Anchor()
{
    const int32_t currentWidth = ZozezEngine::Screen::get_width();
    const int32_t currentHeight = ZozezEngine::Screen::get_height();
    // A zero reading leaves the stored size alone, so the object is placed by the last real one,
    // and Update calls again until a real size returns.
    if (currentWidth > 0 && currentHeight > 0)
    {
        screenWidth = currentWidth;
        screenHeight = currentHeight;
    }
    // Never a size: nothing to place against.
    if (screenWidth <= 0 || screenHeight <= 0)
        return;
    float cx = 0.0F;
    const float w = float(screenWidth);
    const float h = float(screenHeight);
    // The view's half height: 10 units, or what the camera's fit shows on this screen (more on
    // a window narrower than its design shape, where 10 would pull the object inwards).
    float halfHeight = InterfaceLayout::kHalfWorldNumerator;
    ZozezEngine::GameObject* camera =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::NewString(InterfaceLayout::kInterfaceCameraTag));
    if (ZozezEngine::IsAlive(camera))
    {
        cx = camera->get_transform()->get_position().x;
        auto* fit = camera->GetComponent<InterfaceCameraFit>();
        if (ZozezEngine::IsAlive(fit))
            halfHeight = InterfaceCameraFit::FittedHalfHeight(fit->halfHeight, fit->narrowest, w, h);
    }
    const float halfWidth = w * halfHeight / h;
    const float pixels = h / InterfaceLayout::kScreenReferencePixels * edgeOffset;
    // 0.5 w screen pixels span halfWidth units; edgeOffset reference pixels stay 20 / 768
    // units each whatever the view's height.
    const float scale = InterfaceLayout::kHalfWorldNumerator / halfHeight;
    float x = 0.0F;
    // On 1024 × 768 with half height 10, camera x 0 and edgeOffset -100, halfWidth is 13.333 and
    // the right edge gives 13.333 * (512 - 100) / 512 = 10.729.
    if (edge == kRightEdge)
        x = cx + halfWidth * ((0.5F * w + scale * pixels) / (0.5F * w));
    else if (edge == kLeftEdge)
        x = cx + halfWidth * ((-0.5F * w + scale * pixels) / (0.5F * w));
    else
        return;
    ZozezEngine::Transform* transform = get_transform();
    ZozezEngine::Vector3 position = transform->get_position();
    position.x = x;
    transform->set_position(position);
}

void ScreenEdgeAnchor::RecordOffset()
{
    // On the reference screen x 10.729 is 412 pixels from the middle, so a right-edge object
    // records 412 - 512 = -100. An edge value other than the two leaves edgeOffset as it was.
    const float x = get_transform()->get_position().x;
    const float pixels = x / InterfaceLayout::kReferenceHalfWidth * InterfaceLayout::kReferenceHalfPixels;
    if (edge == kRightEdge)
        edgeOffset = pixels - InterfaceLayout::kReferenceHalfPixels;
    else if (edge == kLeftEdge)
        edgeOffset = pixels + InterfaceLayout::kReferenceHalfPixels;
}

void ScreenEdgeAnchor::Update()
{
    if (ZozezEngine::Screen::get_width() != screenWidth || ZozezEngine::Screen::get_height() != screenHeight)
        Anchor();
}

void ScreenEdgeAnchor::EditorRefresh()
{
    if (InterfaceMeshes::IsEditMode())
        RecordOffset();
}
