/*
 * Keeps the renderers whose visibility decides whether an animation is culled, and hooks one
 * callback on each. Unhook has to be given the same callback and userData as the Collect before
 * it. Forget drops the pointer alone and does not touch the renderer's event list.
 */
#include "Runtime/Animation/CullingRenderers.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderer.h"

#include <algorithm>

void CullingRenderers::Collect(Transform& root, ObjectEventCallback callback, void* userData)
{
    Unhook(callback, userData);
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        if (Zozez::GameObject* owner = transform->GetGameObjectPtr())
            if (auto* renderer = static_cast<Renderer*>(owner->QueryComponentDerived(kClassIDRenderer)))
            {
                m_Renderers.push_back(renderer);
                ObjectEventList::Add(*renderer, callback, userData);
            }
        // Pushed last to first so that the first child is popped first: children A and B go on as
        // B, A, and A's whole subtree is visited before B.
        for (int i = transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                stack.push_back(child);
    }
}

void CullingRenderers::Unhook(ObjectEventCallback callback, void* userData)
{
    for (Renderer* renderer : m_Renderers)
        ObjectEventList::Remove(*renderer, callback, userData);
    m_Renderers.clear();
}

void CullingRenderers::Forget(Renderer* renderer)
{
    const auto found = std::find(m_Renderers.begin(), m_Renderers.end(), renderer);
    if (found == m_Renderers.end())
        return;
    *found = m_Renderers.back();
    m_Renderers.pop_back();
}

bool CullingRenderers::AnyVisible() const
{
    // An empty list gives false, so a caller that treats having no renderers differently must ask
    // Empty() first.
    return std::any_of(m_Renderers.begin(), m_Renderers.end(),
                       [](const Renderer* r) { return r->IsVisibleInAnyCamera(); });
}
