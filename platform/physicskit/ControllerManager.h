#pragma once
// Creates, lists and releases character controllers. One manager may serve the
// controllers of several scenes. Main thread only. Release the controllers of a scene
// before the scene, and the manager while its remaining controllers' scenes exist.

#include <cstdint>
#include <vector>

#include "platform/physicskit/Controller.h"

namespace PhysicsKit
{

class Allocator;
class BoxController;
class CapsuleController;

class ControllerManager
{
public:
    // allocator holds the controllers themselves; null uses the engine's heap. The
    // allocator must outlive the manager.
    static ControllerManager* Create(Allocator* allocator = nullptr);
    // Releases the remaining controllers, then the manager.
    void Release();

    // Null, with an error reported through the scene's kit, for an invalid description
    // or when the scene refuses the controller's actor.
    CapsuleController* CreateController(Scene& scene, const CapsuleControllerDesc& desc);
    BoxController* CreateController(Scene& scene, const BoxControllerDesc& desc);
    // Also releases the controller's actor.
    void ReleaseController(Controller& controller);
    void PurgeControllers();
    uint32_t GetNbControllers() const { return static_cast<uint32_t>(m_Controllers.size()); }
    Controller* GetController(uint32_t index) const { return index < m_Controllers.size() ? m_Controllers[index] : nullptr; }
    // The controller whose actor this is, or null.
    Controller* FindController(const Actor* actor) const;
    Allocator* GetAllocator() const { return m_Allocator; }

private:
    explicit ControllerManager(Allocator* allocator) : m_Allocator(allocator) {}
    ~ControllerManager() = default;
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    void* Allocate(size_t size);
    void Free(void* memory);
    template <typename T, typename Desc>
    T* Make(Scene& scene, const Desc& desc);

    Allocator* m_Allocator;
    std::vector<Controller*> m_Controllers;
};

} // namespace PhysicsKit
