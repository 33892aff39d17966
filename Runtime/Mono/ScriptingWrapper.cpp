#include "Runtime/Mono/ScriptingWrapper.h"

#include "Runtime/BaseClasses/ClassDerivation.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "platform/runtime/ObjectLayout.h"

#include <atomic>
#include <mutex>

namespace
{
std::atomic<PreallocateObjectFunction> s_PreallocateObject{nullptr};

uint32_t HookGCHandleNew(void* wrapper)
{
    return scripting_gchandle_new(static_cast<ScriptingObjectPtr>(wrapper));
}

void HookGCHandleFree(uint32_t handle)
{
    scripting_gchandle_free(handle);
}

void HookSetCachedPtr(void* wrapper, void* nativeObject)
{
    SetCachedPtrOnScriptingWrapper(static_cast<ScriptingObjectPtr>(wrapper), nativeObject);
}

void* HookGetCachedPtr(void* wrapper)
{
    return GetCachedPtrFromScriptingWrapper(static_cast<ScriptingObjectPtr>(wrapper));
}

int32_t HookGetInstanceID(void* wrapper)
{
    return GetInstanceIDFromScriptingWrapper(static_cast<ScriptingObjectPtr>(wrapper));
}
} // namespace

void InstallScriptingHooks()
{
    ScriptingHooks& hooks = GetScriptingHooks();
    hooks.gchandleNew = &HookGCHandleNew;
    hooks.gchandleFree = &HookGCHandleFree;
    hooks.setCachedPtrOnWrapper = &HookSetCachedPtr;
    hooks.getCachedPtrFromWrapper = &HookGetCachedPtr;
    hooks.getInstanceIDFromWrapper = &HookGetInstanceID;
}

ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, Object* object)
{
    if (wrapper == nullptr || object == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(GetObjectRegistryLock());
    // A concurrent binder that won keeps its wrapper; ours is left to the collector.
    if (void* existing = object->GetCachedScriptingObject())
        return static_cast<ScriptingObjectPtr>(existing);
    SetCachedPtrOnScriptingWrapper(wrapper, object);
    SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

ScriptingObjectPtr ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (void* cached = object->GetCachedScriptingObject())
        return static_cast<ScriptingObjectPtr>(cached);
    // Script components get their wrapper when their script instance is made.
    if (object->GetClassID() == kClassIDMonoBehaviour)
        return nullptr;
    ScriptingObjectPtr wrapper = CreateScriptingWrapperForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    return BindScriptingWrapper(wrapper, object);
}

Object* ScriptingObjectToNative(ScriptingObjectPtr wrapper, int32_t classID)
{
    const int32_t instanceID = GetInstanceIDFromScriptingWrapper(wrapper);
    if (instanceID == 0)
        return nullptr;
    // The cached pointer is class-checked too: a wrapper of another class must not reach a
    // call as the wrong native type.
    Object* object = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(wrapper));
    if (object == nullptr)
        object = PPtrToObject(instanceID);
    if (object == nullptr || !IsDerivedFromInline(object->GetClassID(), classID))
        return nullptr;
    return object;
}

Object* ScriptingObjectToObject(ScriptingObjectPtr wrapper)
{
    return ScriptingObjectToNative(wrapper, kClassIDObject);
}

Object& ScriptingObjectToObjectChecked(ScriptingObjectPtr wrapper)
{
    return ScriptingObjectToNativeChecked<Object>(wrapper);
}

Zozez::Component* ScriptingObjectToComponent(ScriptingObjectPtr wrapper)
{
    return ScriptingObjectToNative<Zozez::Component>(wrapper);
}

void SetPreallocateObjectFunction(PreallocateObjectFunction function)
{
    s_PreallocateObject.store(function);
}

ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID, uint32_t flags)
{
    if ((flags & kInstanceIDToScriptingObjectNoLoad) == 0)
        return ScriptingWrapperFor(PPtrToObject(instanceID));
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointerLocked(instanceID);
    if (object == nullptr)
    {
        // Not entered yet: an object of the same background load. It is read here (or found
        // read, or under read) so that a script component comes with its script instance.
        const PersistenceHooks& hooks = GetPersistenceHooks();
        if (PreallocateObjectFunction preallocate = s_PreallocateObject.load())
            object = preallocate(instanceID);
        else if (hooks.loadObjectThreadSafe != nullptr && instanceID > 0)
            object = hooks.loadObjectThreadSafe(instanceID);
    }
    return ScriptingWrapperFor(object);
}

ScriptingObjectPtr GetOrCreateTrackedWrapper(TrackedNativeRecord* record, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = scripting_gchandle_get_target(record->handle))
        return existing;
    scripting_gchandle_free(record->handle);
    record->handle = 0;
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    static_cast<Managed::NativeHandleData*>(object)->m_Ptr = record;
    record->handle = scripting_gchandle_new(object);
    return object;
}
