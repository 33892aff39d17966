/*
 * Connects cameras to the registered GUI elements, for drawing and for picking. Class
 * initialization installs a render loop hook that finds the enabled layer on a camera's object and
 * renders it. Rendering first applies queued registrations, then resolves ids to objects, sorts
 * them by depth and draws those the camera's mask shows. Hit testing reads the same registry
 * without applying the queue, so it sees the elements as of the last render.
 */
#include "Runtime/GUIElements/GUILayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderLoopHooks.h"
#include "Runtime/Rendering/RenderManager.h"

#include <algorithm>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(GUILayer, false)

namespace
{
// Layer 2 ("Ignore Raycast") never takes part in hit tests.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// The registry holds ids, not pointers, so an id may have no object behind it. The result can be
// null and callers must check it.
GUIElement* ResolveElement(int32_t instanceID)
{
    PPtr<GUIElement> reference;
    reference.SetInstanceID(instanceID);
    return reference.Get();
}

float ElementDepth(GUIElement& element)
{
    Zozez::GameObject* gameObject = element.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0F;
}

// The mask has one bit per layer: an element on layer 5 needs bit 32. An element without a game
// object is never visible.
bool LayerVisible(GUIElement& element, uint32_t mask)
{
    Zozez::GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr && (mask & (1u << gameObject->GetLayer())) != 0;
}

void RenderCameraGUILayer(Camera& camera)
{
    Zozez::GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}

} // namespace

GUILayer::~GUILayer() = default;

void GUILayer::InitializeClass()
{
    GetRenderLoopHooks().renderGUILayer = &RenderCameraGUILayer;
}

void GUILayer::CleanupClass()
{
    GetRenderLoopHooks().renderGUILayer = nullptr;
    // Drops ids and queued changes along with the hook, so nothing is carried over to a later
    // initialization.
    GUIElementRegistry::Clear();
}

void GUILayer::RenderGUILayer()
{
    // Must run before the set is read, or elements enabled since the last render would be missing
    // and disabled ones still drawn.
    GUIElementRegistry::ApplyPendingChanges();
    const std::set<int32_t>& ids = GUIElementRegistry::GetElements();
    if (ids.empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(ids.size());
    for (int32_t id : ids)
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    // Ids come out of the set in ascending order and the sort is stable, so elements of equal
    // depth keep the same drawing order from frame to frame. Larger z is drawn later, on top.
    std::stable_sort(elements.begin(), elements.end(),
                     [](GUIElement* a, GUIElement* b) { return ElementDepth(*a) < ElementDepth(*b); });
    Zozez::GameObject* owner = GetGameObjectPtr();
    Camera* camera = owner != nullptr ? owner->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetRenderTargetRect(false);
    for (GUIElement* element : elements)
        if (LayerVisible(*element, mask))
            element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    Camera* camera = owner != nullptr ? owner->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, 0.0F));
    // Written as a negated range test so that a NaN coordinate is rejected too. The upper edges
    // are exclusive: 1.0 is already outside.
    if (!(viewport.x >= 0.0F && viewport.x < 1.0F && viewport.y >= 0.0F && viewport.y < 1.0F))
        return nullptr;
    const Rectf& window = GetRenderManager().GetWindowRect();
    const Vector2f pixel(viewport.x * window.width, viewport.y * window.height);
    const Rectf cameraRect = camera->GetRenderTargetRect(false);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;
    GUIElement* best = nullptr;
    float bestDepth = 0.0F;
    for (int32_t id : GUIElementRegistry::GetElements())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || !LayerVisible(*element, mask) || !element->HitTest(pixel, cameraRect))
            continue;
        const float depth = ElementDepth(*element);
        // The null check lets the first hit win even at a negative depth, where comparing with the
        // initial 0 would fail.
        if (best == nullptr || depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}
