/*
 * Destroys objects at once or after a delay, choosing the route by class: components are checked,
 * deactivated and taken off their game object, game objects go with their whole hierarchy, asset
 * bundles are refused, and other objects are simply unregistered. A refused request returns early
 * and leaves its object alive. A hierarchy is deactivated, marked, taken off its parent, collected
 * into a list and then deleted under one registry lock; that order matters, because each step
 * relies on objects that deletion frees. The scene hook and the delayed call both come back to the
 * same entry point.
 */
#include "Runtime/BaseClasses/ObjectDestruction.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"

#include <mutex>
#include <string>
#include <vector>

using Zozez::Component;
using Zozez::GameObject;

namespace
{
constexpr const char* kDestroyedTwiceText =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char* kComponentGuardText =
    "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks "
    "or OnValidate. You must use Destroy instead.";
constexpr const char* kComponentWhileActivatingText =
    "Cannot destroy Component while GameObject is being activated or deactivated.";
constexpr const char* kRectTransformText =
    "Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call 'Destroy' "
    "on the game object instead. Destroying the RectTransform component is not allowed.";
constexpr const char* kComponentRemovingFailureText = "Component Removing internal failure";
constexpr const char* kGameObjectGuardText =
    "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks "
    "or OnValidate. You must use Destroy instead.";
constexpr const char* kGameObjectWhileActivatingText =
    "Cannot destroy GameObject while it is being activated or deactivated.";
constexpr const char* kAssetBundleText =
    "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.";

// Objects of one destruction, deepest first. Sized for the objects counted while marking;
// anything a destruction message attached meanwhile still fits (the list grows).
using DestroyList = std::vector<Object*>;

// One destruction's lists: its objects and the children snapshots of the hierarchy walk.
struct DestroyWork
{
    DestroyList objects;
    std::vector<Transform*> children;
    // Clearing a vector keeps its capacity, so work that is used again allocates only when a
    // hierarchy outgrows the earlier ones.
    void clear()
    {
        objects.clear();
        children.clear();
    }
};

// The result can be null, so callers test it before touching the hierarchy.
Transform* TransformOfGameObject(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.GetTransform());
}

// Object::UnregisterObject makes an object non-persistent itself, but the hierarchy path deletes
// without it, so the collecting walk calls this first. The hook runs while the identifier is still
// set; the flag is cleared even when no hook is installed.
void DetachFromPersistentManager(Object& object)
{
    if (!object.IsPersistent())
        return;
    const PersistenceHooks& hooks = GetPersistenceHooks();
    if (hooks.makeObjectUnpersistent)
        hooks.makeObjectUnpersistent(object.GetInstanceID(), 1);
    object.SetIsPersistent(false);
}

// Holds the lock across the whole batch; it is recursive, so code run by a deletion may take it
// again on this thread. Unregistering must come before freeing, since it still reads the object.
// Null entries stand for identifiers that had no live object.
void DestroyBatch(const DestroyList& list)
{
    std::lock_guard<std::recursive_mutex> lock(GetObjectRegistryLock());
    for (Object* object : list)
    {
        if (object == nullptr)
            continue;
        UnregisterFromRegistry(object);
        DestroyObjectMemory(object);
    }
}

// Returns how many objects the walk covered, used only to size the list. A game object with 3
// components and one child with 2 gives (3 + 1) + (2 + 1) = 7. An activating game object adds 0
// and its children are not visited.
size_t MarkHierarchy(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        LogFormatted(kLogError, __LINE__, gameObject.GetInstanceID(), "%s", kGameObjectWhileActivatingText);
        return 0;
    }
    gameObject.BeginDestruction();
    size_t count = static_cast<size_t>(gameObject.GetComponentCount()) + 1;
    if (Transform* transform = TransformOfGameObject(gameObject))
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr)
                count += MarkHierarchy(*childObject);
        }
    }
    return count;
}

// Lists children first, then the game object's components, then the game object itself, so an
// owner is freed after everything it holds.
void CollectHierarchy(GameObject& gameObject, DestroyWork& work)
{
    DestroyList& list = work.objects;
    Transform* transform = TransformOfGameObject(gameObject);
    if (gameObject.IsActivating())
    {
        // It survives as the root of its own hierarchy.
        if (transform != nullptr)
        {
            transform->RemoveFromParent(1);
            transform->ClearParentReference();
        }
        LogFormatted(kLogError, __LINE__, gameObject.GetInstanceID(), "%s", kGameObjectWhileActivatingText);
        return;
    }
    if (transform != nullptr)
    {
        // A snapshot: leaving out an activating child changes the child array. The deeper
        // levels' snapshots follow this one in the same list, read by index.
        const size_t first = work.children.size();
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            work.children.push_back(transform->GetChild(i));
        // The end is fixed before recursing because deeper calls append to the same vector and may
        // reallocate it. With two children at the top level, first is 0 and end is 2; the first
        // child's own children start at 2 and are dropped again before the second child is
        // visited.
        const size_t end = work.children.size();
        for (size_t i = first; i < end; ++i)
            if (GameObject* childObject = work.children[i] ? work.children[i]->GetGameObjectPtr() : nullptr)
                CollectHierarchy(*childObject, work);
        work.children.resize(first);
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentAt(i))
        {
            DetachFromPersistentManager(*component);
            list.push_back(component);
        }
    }
    DetachFromPersistentManager(gameObject);
    list.push_back(&gameObject);
}

// The skip flag bypasses only the removability check; the other refusals still apply.
void DestroyComponentHighLevel(Component& component, bool skipRemovalCheck)
{
    const ScriptingHooks& scripting = GetScriptingHooks();
    const bool isScript = component.IsDerivedFromClass(kClassIDMonoBehaviour);
    if (isScript && scripting.isComponentDestroying && scripting.isComponentDestroying(component))
    {
        LogFormatted(kLogError, __LINE__, 0, "%s", kDestroyedTwiceText);
        return;
    }

    GameObject* gameObject = component.GetGameObjectPtr();
    // Without a game object there is nothing to detach from, so the guard, activation and
    // removability checks are passed over.
    if (gameObject == nullptr)
    {
        component.OnOwnerDestroying();
        Object::UnregisterObject(&component);
        return;
    }
    if (GetDisableImmediateDestruction() == 1)
    {
        LogFormatted(kLogError, __LINE__, component.GetInstanceID(), "%s", kComponentGuardText);
        return;
    }
    if (gameObject->IsDestroying())
    {
        LogFormatted(kLogError, __LINE__, 0, "%s", kDestroyedTwiceText);
        return;
    }
    if (gameObject->IsActivating())
    {
        LogFormatted(kLogError, __LINE__, gameObject->GetInstanceID(), "%s", kComponentWhileActivatingText);
        return;
    }
    if (!skipRemovalCheck)
    {
        std::string error;
        if (!CheckComponentRemovable(component, &error))
        {
            // A refusal that gives no text is silent.
            if (!error.empty())
                LogFormatted(kLogError, __LINE__, component.GetInstanceID(), "%s", error.c_str());
            return;
        }
    }
    if (component.GetClassID() == kClassIDRectTransform)
    {
        // This text is itself the format string, because it takes the game object's name.
        LogFormatted(kLogError, __LINE__, component.GetInstanceID(), kRectTransformText, gameObject->GetName());
        return;
    }

    // Deactivation and the owner message may destroy the component, leaving the pointer dangling.
    // The identifier is saved beforehand and looked up after each of them; a null result means the
    // work is already done.
    const int32_t instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(2);
        if (Object::IDToPointer(instanceID) == nullptr)
            return;
    }
    component.OnOwnerDestroying();
    if (Object::IDToPointer(instanceID) == nullptr)
        return;
    // Looked up only now, since the calls above may have changed the component list. Detaching
    // before deletion keeps the game object from holding a freed pointer.
    const int index = gameObject->IndexOfComponent(&component);
    if (index == -1)
        LogFormatted(kLogError, __LINE__, 0, "%s", kComponentRemovingFailureText);
    else
        gameObject->DetachComponentAt(index);
    Object::UnregisterObject(&component);
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    if (GetDisableImmediateDestruction() == 1)
    {
        LogFormatted(kLogError, __LINE__, gameObject.GetInstanceID(), "%s", kGameObjectGuardText);
        return;
    }
    if (gameObject.IsDestroying())
    {
        LogFormatted(kLogError, __LINE__, 0, "%s", kDestroyedTwiceText);
        return;
    }
    if (gameObject.IsActivating())
    {
        LogFormatted(kLogError, __LINE__, gameObject.GetInstanceID(), "%s", kGameObjectWhileActivatingText);
        return;
    }
    // Destruction takes the transform off its parent, so an activating parent also refuses it.
    // Only the direct parent is tested.
    if (Transform* transform = TransformOfGameObject(gameObject))
    {
        Transform* parent = transform->GetParent();
        GameObject* parentObject = parent ? parent->GetGameObjectPtr() : nullptr;
        if (parentObject != nullptr && parentObject->IsActivating())
        {
            LogFormatted(kLogError, __LINE__, gameObject.GetInstanceID(), "%s", kGameObjectWhileActivatingText);
            return;
        }
    }
    DestroyGameObjectHierarchy(gameObject);
}

void DestroyThroughHooks(Object* object)
{
    DestroyObjectHighLevel(object, false);
}

// The checks run when the delay ends, so a request accepted earlier can still be refused here.
void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
}
} // namespace

// Deletes directly, without the permission checks, deactivation or detaching of the high-level
// route.
void DestroySingleObject(Object* object)
{
    Object::UnregisterObject(object);
}

void DestroyObjectHighLevel(Object* object, bool skipRemovalCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFromClass(kClassIDComponent))
    {
        DestroyComponentHighLevel(*static_cast<Component*>(object), skipRemovalCheck);
        return;
    }
    if (!object->IsDerivedFromClass(kClassIDGameObject))
    {
        if (object->IsDerivedFromClass(kClassIDAssetBundle))
            LogFormatted(kLogError, __LINE__, object->GetInstanceID(), "%s", kAssetBundleText);
        else
            Object::UnregisterObject(object);
        return;
    }
    DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
}

// Makes no guard check of its own; the high-level route does that before calling. Leaving the
// parent before collection ensures the parent keeps no pointer to a freed transform.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(3);
    const size_t count = MarkHierarchy(gameObject);
    if (Transform* transform = TransformOfGameObject(gameObject))
        transform->RemoveFromParent(1);
    KeptWork<DestroyWork> work;
    work->objects.reserve(count);
    CollectHierarchy(gameObject, *work);
    DestroyBatch(work->objects);
}

// Resolves every identifier before deleting anything and never loads an object. Children and
// components are not followed, so the caller lists all it wants gone, each identifier once,
// because a repeat would put the same pointer in the batch twice.
void DestroyObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    DestroyList list(count, nullptr);
    for (size_t i = 0; i < count; ++i)
        list[i] = Object::IDToPointer(instanceIDs[i]);
    DestroyBatch(list);
}

// Does nothing for a null object or when the delayed call manager is not loaded.
void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr || !IsManagerLoaded(ManagerContext::kDelayedCallManager))
        return;
    GetDelayedCallManager().CallDelayed(&DelayedDestroyCallback, object, delay, nullptr, 0.0F, nullptr,
                                        DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate);
}

void InstallObjectDestructionHooks()
{
    GetSceneHooks().destroyObjectHighLevel = &DestroyThroughHooks;
}

void UninstallObjectDestructionHooks()
{
    GetSceneHooks().destroyObjectHighLevel = nullptr;
}
