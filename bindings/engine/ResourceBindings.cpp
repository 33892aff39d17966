// Internal calls of ZozezEngine.Resources (assets by path from the built resources folder,
// built-in resources, unloading), ZozezEngine.AssetBundle with its creation request, and
// ZozezEngine.ScriptableObject (creation). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentQueries.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"
#include "platform/runtime/ObjectLayout.h"

#include <string>
#include <vector>

namespace
{
// What a managed AssetBundleCreateRequest points at: the created bundle and whether its
// compatibility is checked.
struct AssetBundleCreateRecord
{
    int32_t bundleInstanceID = 0;
    bool checkCompatibility = true;
};

ScriptingClassPtr ClassOfType(ScriptingObjectPtr type)
{
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    return scripting_class_from_system_type(type);
}

void LowerPath(ScriptingStringPtr path, std::string& text)
{
    Managed::ToUtf8(path, text);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

std::string LowerPath(ScriptingStringPtr path)
{
    std::string text;
    LowerPath(path, text);
    return text;
}

// The object itself when its managed class derives from klass, else a component of that
// class on it when it is a game object; null otherwise.
ScriptingObjectPtr MatchResource(Object* object, ScriptingClassPtr klass, ScriptingObjectPtr type)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
    if (wrapper == nullptr)
        return nullptr;
    if (scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
        return wrapper;
    if (object->GetClassID() == kClassIDGameObject)
        return FindComponentOfType(*static_cast<Zozez::GameObject*>(object), type);
    return nullptr;
}

ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = ClassOfType(type);
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    // The key is only read to find the range, so one buffer per thread serves every call.
    thread_local std::string key;
    LowerPath(path, key);
    const ResourceManager::Range range = manager->GetPathRange(key);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second.Get();
        if (object == nullptr)
            continue;
        manager->PreloadDependencies(object->GetInstanceID());
        if (ScriptingObjectPtr found = MatchResource(object, klass, type))
            return found;
    }
    return nullptr;
}

ScriptingArrayPtr Resources_CUSTOM_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = ClassOfType(type);
    const std::string folder = LowerPath(path);
    std::vector<int32_t> found;
    if (ResourceManager* manager = GetResourceManager())
    {
        const ResourceManager::Range all = manager->GetAll();
        for (auto entry = all.first; entry != all.second; ++entry)
        {
            if (!IsResourcePathInFolder(entry->first, folder))
                continue;
            Object* object = entry->second.Get();
            if (object == nullptr)
                continue;
            manager->PreloadDependencies(object->GetInstanceID());
            ScriptingObjectPtr match = MatchResource(object, klass, type);
            if (match != nullptr)
                found.push_back(GetInstanceIDFromScriptingWrapper(match));
        }
    }
    const ScriptingClassPtr objectClass = GetMonoManager().GetCommonClasses().engineObject;
    ScriptingArrayPtr array = scripting_array_new(objectClass, int32_t(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(array, int32_t(i), ScriptingWrapperFor(Object::IDToPointer(found[i])));
    return array;
}

ScriptingObjectPtr Resources_CUSTOM_GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    ScriptingClassPtr klass = ClassOfType(type);
    const std::string name = MonoStringToCpp(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    // Asked for under the engine class the type stands for, so a base class finds nothing.
    const int32_t classID = GetMonoManager().EngineClassIDForScriptingClass(klass);
    Object* object = GetBuiltinResourceRegistry().GetResource(classID, name.c_str());
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
    if (wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
        return wrapper;
    return nullptr;
}

// Scene objects are not assets: unloading one would leave its game object or owner holding
// a freed object, so they are refused.
void Resources_CUSTOM_UnloadAsset(ScriptingObjectPtr asset)
{
    Object* object = ScriptingObjectToObject(asset);
    if (object == nullptr)
        return;
    if (object->GetClassID() == kClassIDGameObject || IsDerivedFrom(object->GetClassID(), kClassIDComponent) ||
        object->GetClassID() == kClassIDAssetBundle)
    {
        ZZ_LOG_ERROR("UnloadAsset may only be used on individual assets and can not be used on GameObject's / "
                     "Components or AssetBundles");
        return;
    }
    UnloadObjectFromScript(object);
}

ScriptingObjectPtr Resources_CUSTOM_UnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = StartUnloadUnusedAssets();
    ScriptingObjectPtr wrapper = scripting_object_new(GetMonoManager().GetCommonClasses().asyncOperation);
    if (wrapper == nullptr)
    {
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    // The managed operation keeps the caller's reference until its finaliser.
    static_cast<Managed::NativeHandleData*>(wrapper)->m_Ptr = static_cast<AsyncOperation*>(operation);
    return wrapper;
}

AssetBundle& BundleSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<AssetBundle>(self);
}

ScriptingObjectPtr AssetBundle_CUSTOM_Load(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = ClassOfType(type);
    AssetBundle& bundle = BundleSelf(self);
    AssetTypeFilter filter;
    filter.scriptClass = klass;
    return ScriptingWrapperFor(bundle.LoadAsset(MonoStringToCpp(name), filter));
}

AssetBundleCreateRecord* CreateRecordOf(ScriptingObjectPtr self)
{
    return static_cast<AssetBundleCreateRecord*>(
        static_cast<Managed::NativeHandleData*>(ScriptingNullCheck(self))->m_Ptr);
}

ScriptingObjectPtr AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    AssetBundleCreateRecord* record = CreateRecordOf(self);
    return record != nullptr ? ScriptingWrapperFor(PPtrToObject(record->bundleInstanceID)) : nullptr;
}

void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    if (AssetBundleCreateRecord* record = CreateRecordOf(self))
        record->checkCompatibility = false;
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstance(ScriptingStringPtr className)
{
    return CreateScriptableObjectByName(MonoStringToCpp(className).c_str());
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type);
}
} // namespace

#include "bindings/engine/ResourceCalls.inc"
