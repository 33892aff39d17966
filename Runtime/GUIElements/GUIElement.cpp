/*
 * Keeps a process-wide set of enabled elements and supplies the base behaviour for drawing and hit
 * tests. Enabling or disabling an element only queues its instance id; the set changes when a
 * layer render applies the queue, so code walking the set is not disturbed by elements switching
 * on or off.
 */
#include "Runtime/GUIElements/GUIElement.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

#include <utility>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(GUIElement, true)

namespace
{
struct RegistryState
{
    std::set<int32_t> elements;
    // True adds and false removes. Order matters: an add followed by a removal of the same id
    // leaves it out.
    std::vector<std::pair<bool, int32_t>> pendingChanges;
};

RegistryState& Registry()
{
    static RegistryState s_Registry;
    return s_Registry;
}
} // namespace

GUIElement::~GUIElement() = default;

void GUIElement::AddToManager()
{
    GUIElementRegistry::QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    GUIElementRegistry::QueueRemove(GetInstanceID());
}

void GUIElement::RenderGUIElement(const Rectf&) {}

Rectf GUIElement::GetScreenRect(const Rectf&)
{
    // An empty rectangle, which no point can hit because the right and top edges are exclusive.
    return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf rect = GetScreenRect(cameraRect);
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

namespace GUIElementRegistry
{
void QueueAdd(int32_t instanceID)
{
    Registry().pendingChanges.emplace_back(true, instanceID);
}

void QueueRemove(int32_t instanceID)
{
    Registry().pendingChanges.emplace_back(false, instanceID);
}

void ApplyPendingChanges()
{
    RegistryState& registry = Registry();
    for (const auto& [add, instanceID] : registry.pendingChanges)
    {
        if (add)
            registry.elements.insert(instanceID);
        else
            registry.elements.erase(instanceID);
    }
    registry.pendingChanges.clear();
}

const std::set<int32_t>& GetElements()
{
    return Registry().elements;
}

void Clear()
{
    Registry().elements.clear();
    Registry().pendingChanges.clear();
}
} // namespace GUIElementRegistry
