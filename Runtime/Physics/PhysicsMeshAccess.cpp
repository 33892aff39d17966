/*
 * Keeps one process-wide hook table, created on first use, and resolves mesh references, giving
 * null for objects of other classes.
 */
#include "Runtime/Physics/PhysicsMeshAccess.h"

#include "Runtime/BaseClasses/Object.h"

PhysicsMeshHooks& GetPhysicsMeshHooks()
{
    static PhysicsMeshHooks hooks;
    return hooks;
}

Object* ResolveMeshReference(const MeshReference& reference)
{
    Object* object = PPtrToObject(reference.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFromClass(kClassIDMesh))
        return nullptr;
    return object;
}
