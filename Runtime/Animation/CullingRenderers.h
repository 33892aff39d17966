#pragma once
// The renderers an animation is culled by: the first renderer of each game object from a
// transform down (depth first, parent before children), each hooked for its visibility
// and destruction events. Shared by the Animation component and the Animator. Main thread.

#include "Runtime/BaseClasses/Object.h"

#include <vector>

class Renderer;
class Transform;

class CullingRenderers
{
public:
    // Unhooks the list, then collects and hooks the renderers below root.
    void Collect(Transform& root, ObjectEventCallback callback, void* userData);
    void Unhook(ObjectEventCallback callback, void* userData);
    // A destroyed renderer leaves the list (the last entry takes its place).
    void Forget(Renderer* renderer);
    // Some renderer of the list is visible to a camera.
    bool AnyVisible() const;
    bool Empty() const { return m_Renderers.empty(); }
    const std::vector<Renderer*>& Get() const { return m_Renderers; }

private:
    std::vector<Renderer*> m_Renderers;
};
