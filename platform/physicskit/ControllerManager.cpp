/*
 * Gives character controllers their memory, their place in one list and their end. Both create
 * calls go through Make, which checks the description, builds the object in raw memory and lists
 * it once it has an actor. Release empties the list through ReleaseController, so memory goes back
 * to the source Allocate took it from.
 */
#include "platform/physicskit/ControllerManager.h"

#include <algorithm>
#include <new>

#include "platform/physicskit/BoxController.h"
#include "platform/physicskit/CapsuleController.h"
#include "platform/physicskit/KitCallbacks.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"

namespace PhysicsKit
{

ControllerManager* ControllerManager::Create(Allocator* allocator)
{
    return new ControllerManager(allocator);
}

void ControllerManager::Release()
{
    PurgeControllers();
    delete this;
}

void* ControllerManager::Allocate(size_t size)
{
    // The nothrow form makes the heap answer null on failure, which Make tests for.
    return m_Allocator ? m_Allocator->Malloc(size) : ::operator new(size, std::nothrow);
}

void ControllerManager::Free(void* memory)
{
    if (m_Allocator)
        m_Allocator->Free(memory);
    else
        ::operator delete(memory);
}

template <typename T, typename Desc>
T* ControllerManager::Make(Scene& scene, const Desc& desc)
{
    if (!desc.IsValid())
    {
        scene.GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "ControllerManager::CreateController: the controller description is invalid");
        return nullptr;
    }
    void* memory = Allocate(sizeof(T));
    if (!memory)
    {
        scene.GetSdk().Report(ErrorCode::OutOfMemory, __FILE__, __LINE__, "ControllerManager::CreateController: out of memory");
        return nullptr;
    }
    T* controller = new (memory) T(*this, scene, desc);
    // A constructor cannot return failure, so a null actor stands for it. Placement new leaves the
    // destructor call and Free to be done by hand.
    if (!controller->GetActor())
    {
        controller->~T();
        Free(memory);
        return nullptr;
    }
    m_Controllers.push_back(controller);
    return controller;
}

CapsuleController* ControllerManager::CreateController(Scene& scene, const CapsuleControllerDesc& desc)
{
    return Make<CapsuleController>(scene, desc);
}

BoxController* ControllerManager::CreateController(Scene& scene, const BoxControllerDesc& desc)
{
    return Make<BoxController>(scene, desc);
}

void ControllerManager::ReleaseController(Controller& controller)
{
    // A controller missing from the list is ignored, so one that belongs to another manager is not
    // freed here.
    const auto it = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (it == m_Controllers.end())
        return;
    m_Controllers.erase(it);
    controller.~Controller();
    Free(&controller);
}

void ControllerManager::PurgeControllers()
{
    // ReleaseController erases the entry, which ends the loop; going from the back leaves no later
    // entries to shift.
    while (!m_Controllers.empty())
        ReleaseController(*m_Controllers.back());
}

Controller* ControllerManager::FindController(const Actor* actor) const
{
    for (Controller* controller : m_Controllers)
        if (controller->GetActor() == actor)
            return controller;
    return nullptr;
}

} // namespace PhysicsKit
