/*
 * Adapts the object model's function-pointer hooks to the scripting layer. Scripts, managed
 * classes and the domain cross the boundary as void* and are cast back here before the call goes
 * on to the script manager, a MonoScript, a MonoBehaviour or the scripting API.
 * InstallScriptComponentHooks puts the adapters into three shared tables, for scripting, loading
 * and asset bundles. The adapters keep no state between calls; lookups that need the script
 * manager fetch it each time and answer null while there is none.
 */
#include "Runtime/Mono/ScriptComponentHooks.h"

#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedException.h"

#include <string>

namespace
{
// The object model's script type codes: 0 usable; other values refuse the component.
constexpr int kNotABehaviourScriptCode = -2;

// The pointer must have crossed the boundary as a MonoScript*. A cast from void* adjusts nothing,
// so a pointer stored as one of its base classes could come back with the wrong address.
MonoScript* AsScript(void* script)
{
    return static_cast<MonoScript*>(script);
}

ScriptingClassPtr AsClass(void* scriptingClass)
{
    return static_cast<ScriptingClassPtr>(scriptingClass);
}

// The downcast is unchecked: the caller must pass a component whose class derives from
// MonoBehaviour.
MonoBehaviour& AsBehaviour(Zozez::Component& component)
{
    return static_cast<MonoBehaviour&>(component);
}

void* HookFindScriptForClass(void* scriptClass)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindScriptForClass(AsClass(scriptClass)) : nullptr;
}

void* HookFindScriptByClassName(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
}

int HookGetScriptTypeCode(void* script)
{
    const int32_t type = AsScript(script)->GetScriptType();
    // Scriptable objects and editor scripts are real script assets but refused as components, so
    // both fold into the one refusing code. Other types pass through unchanged, which means the
    // usable script type must keep the value 0.
    if (type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScript)
        return kNotABehaviourScriptCode;
    return type;
}

bool HookIsEditorScript(void* script)
{
    return AsScript(script)->IsEditorScript();
}

const char* HookGetScriptClassName(void* script)
{
    return AsScript(script)->GetScriptClassName().c_str();
}

void* HookGetScriptClass(void* script)
{
    return AsScript(script)->GetScriptClass();
}

// Calls an attribute helper with the class's type object; the result or null.
ScriptingObjectPtr CallAttributeHelper(ScriptingMethod method, ScriptingClassPtr klass)
{
    // Without the helper method or a class nothing is invoked, and the caller sees the same null
    // as when the helper finds nothing.
    if (!method || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    return invocation.Invoke();
}

// The answer comes from managed code: the helper receives the class's type object and returns
// another type object, which is turned back into a class here.
void* HookGetClassDisallowingMultiple(void* scriptClass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingObjectPtr type =
        CallAttributeHelper(manager->GetCommonClasses().getParentTypeDisallowingMultipleInclusion, AsClass(scriptClass));
    return scripting_class_from_system_type(type);
}

void HookGetRequiredClasses(void* scriptClass, std::vector<void*>& out)
{
    // Classes are appended, so whatever the vector already holds stays in front of them.
    ScriptingArrayPtr types = GetRequiredComponents(AsClass(scriptClass));
    for (int32_t i = 0; i < scripting_array_length(types); ++i)
        out.push_back(scripting_class_from_system_type(scripting_array_get_ref(types, i)));
}

void* HookGetScriptingClassForClassID(int32_t classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetScriptingClassForClassID(classID) : nullptr;
}

bool HookIsSubclassOf(void* derived, void* base)
{
    return scripting_class_is_subclass_of(AsClass(derived), AsClass(base));
}

const char* HookGetClassNamespace(void* scriptingClass)
{
    return scripting_class_get_namespace(AsClass(scriptingClass));
}

const char* HookGetClassName(void* scriptingClass)
{
    return scripting_class_get_name(AsClass(scriptingClass));
}

void* HookGetComponentScriptClass(Zozez::Component& component)
{
    return AsBehaviour(component).GetClass();
}

void* HookGetComponentScript(Zozez::Component& component)
{
    return AsBehaviour(component).GetScriptAsset();
}

// This reads the class of the live managed instance, not the class bound to the component, and
// gives null while there is no instance.
void* HookGetComponentInstanceClass(Zozez::Component& component)
{
    ScriptingObjectPtr instance = AsBehaviour(component).GetInstance();
    return instance != nullptr ? scripting_object_get_class(instance) : nullptr;
}

// An asset bundle's script record against the running script of the same class.
bool HookGetScriptSerializationHash(const char* className, const char* nameSpace, const char* assemblyName,
                                    uint32_t* hash)
{
    MonoScript* script = FindScriptByName(className, nameSpace, assemblyName);
    // On false the hash is left unwritten, so the caller must test the result before reading it.
    if (script == nullptr)
        return false;
    *hash = script->GetSerializationHash();
    return true;
}

void* HookGetObjectScriptClass(Object& object)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&object);
    return wrapper != nullptr ? scripting_object_get_class(wrapper) : nullptr;
}

void HookSetComponentScript(Zozez::Component& component, void* script)
{
    AsBehaviour(component).SetScript(PPtr<MonoScript>(AsScript(script)));
}

void HookSetComponentClass(Zozez::Component& component, void* scriptClass)
{
    AsBehaviour(component).SetClass(AsClass(scriptClass));
}

bool HookIsComponentDestroying(Zozez::Component& component)
{
    return AsBehaviour(component).IsBeingDestroyed();
}

std::string HookGetScriptFullClassName(Zozez::Component& component)
{
    return AsBehaviour(component).GetScriptClassNameForBehaviour();
}

// The three loading hooks work as a set: the handle taken here is what the attach hook expects on
// another thread. The detach hook takes no argument and so acts on the thread that calls it.
void* HookCaptureScriptingDomain()
{
    return scripting_domain_get();
}

void HookAttachThreadToScriptingDomain(void* domain)
{
    scripting_thread_attach(static_cast<ScriptingDomainPtr>(domain));
}

void HookDetachThreadFromScriptingDomain()
{
    scripting_thread_detach();
}

void HookRaiseException(const char* nameSpace, const char* className, const char* message)
{
    MonoManager* manager = GetMonoManagerPtr();
    Managed::Image* image = manager != nullptr ? manager->GetScriptImage(0) : nullptr;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "System.IO" gives 0, while "Game.System" gives npos. Such namespaces are looked up
    // without a script image; others use the first one. The namespace must not be null, since a
    // string is built from it.
    if (std::string(nameSpace).rfind("System", 0) == 0)
        image = nullptr;
    Managed::Raise(Managed::CreateException(image, nameSpace, className, message));
}
} // namespace

// The assignments depend on nothing but the tables, so their order is free and a second run writes
// the same values. Each adapter's signature has to match its slot exactly.
void InstallScriptComponentHooks()
{
    ScriptingHooks& hooks = GetScriptingHooks();
    hooks.findScriptForClass = &HookFindScriptForClass;
    hooks.findScriptByClassName = &HookFindScriptByClassName;
    hooks.getScriptTypeCode = &HookGetScriptTypeCode;
    hooks.isEditorScript = &HookIsEditorScript;
    hooks.getScriptClassName = &HookGetScriptClassName;
    hooks.getScriptClass = &HookGetScriptClass;
    hooks.getClassDisallowingMultiple = &HookGetClassDisallowingMultiple;
    hooks.getRequiredClasses = &HookGetRequiredClasses;
    hooks.getScriptingClassForClassID = &HookGetScriptingClassForClassID;
    hooks.isSubclassOf = &HookIsSubclassOf;
    hooks.getClassNamespace = &HookGetClassNamespace;
    hooks.getClassName = &HookGetClassName;
    hooks.getComponentScriptClass = &HookGetComponentScriptClass;
    hooks.getComponentScript = &HookGetComponentScript;
    hooks.getComponentInstanceClass = &HookGetComponentInstanceClass;
    hooks.setComponentScript = &HookSetComponentScript;
    hooks.setComponentClass = &HookSetComponentClass;
    hooks.isComponentDestroying = &HookIsComponentDestroying;
    hooks.getScriptFullClassName = &HookGetScriptFullClassName;
    hooks.raiseException = &HookRaiseException;

    LoadingHooks& loading = GetLoadingHooks();
    loading.captureScriptingDomain = &HookCaptureScriptingDomain;
    loading.attachThreadToScriptingDomain = &HookAttachThreadToScriptingDomain;
    loading.detachThreadFromScriptingDomain = &HookDetachThreadFromScriptingDomain;

    AssetBundleHooks& bundles = GetAssetBundleHooks();
    bundles.getScriptSerializationHash = &HookGetScriptSerializationHash;
    bundles.getObjectScriptClass = &HookGetObjectScriptClass;
}
