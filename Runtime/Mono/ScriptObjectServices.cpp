/*
 * Destroys, creates and finds engine objects for script calls. Destruction switches behaviours off
 * at once when there is no delay, then queues the object. The creation functions make a native
 * MonoBehaviour, bind a class or script to it and finish it with SmartReset. The search gathers
 * identifiers by native class, filters them by mode and managed class, and packs the wrappers into
 * an array of the exact length. Instance identifiers are carried across steps that can run script
 * code, because a pointer may no longer be valid afterwards.
 */
#include "Runtime/Mono/ScriptObjectServices.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"

#include <vector>

namespace
{
constexpr const char* kDestroyInEditModeText =
    "Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to "
    "destroy something in edit mode. Since this will destroy objects permanently.";
constexpr const char* kNoScriptText = "Instance of %s couldn't be created because there is no script with that name.";
constexpr const char* kCreateNeedsScriptableObjectText =
    "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
constexpr const char* kCreateNeedsCompileText =
    "Instance of %s couldn't be created. All script needs to successfully compile first!";
// The first three slots are namespace, separator and class name, and the last is the class name
// alone.
constexpr const char* kUseCreateInstanceText =
    "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.";
constexpr const char* kInvalidTypeText = "FindAllObjectsOfType: Invalid Type";
constexpr const char* kNotEngineObjectText =
    "FindAllObjectsOfType: The type has to be derived from ZozezEngine.Object. Type is %s.";

// Hide-flag value 4 and the persistent bit of the flag word.
constexpr uint32_t kHiddenObjectBit = 0x20000;
// Consulted in kFindObjectsActive only; the other modes return objects carrying this bit.
constexpr uint32_t kPersistentObjectBit = 0x80000;
// Wrappers of up to this many objects are kept on the stack (496 * 4 + 15 stays below 2000 bytes
// on the original platform; pointers are wider here, the count is what matters).
constexpr size_t kStackWrapperCount = 496;

// The new object has no class yet. Callers test for null, bind it with SetClass or SetScript, and
// only then call SmartReset.
MonoBehaviour* NewScriptableBehaviour()
{
    Object* object = Produce(kClassIDMonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
    return static_cast<MonoBehaviour*>(object);
}

// Decides from the flag word first and from the object's kind second. A hidden object is dropped
// in modes 0 and 1 and kept in mode 2.
bool KeepForMode(Object& object, int mode)
{
    const uint32_t flags = object.GetFlagWord();
    if ((flags & kHiddenObjectBit) != 0 && mode != kFindObjectsIncludeHidden)
        return false;
    // Modes 0 and 2 are settled here, so they also keep inactive and persistent objects.
    if (mode != kFindObjectsActive)
        return true;
    if ((flags & kPersistentObjectBit) != 0)
        return false;
    if (object.IsDerivedFromClass(kClassIDGameObject))
        return static_cast<Zozez::GameObject&>(object).IsActive();
    // Must stay ahead of the component test: a scriptable object is a MonoBehaviour without a game
    // object, and that test would reject it.
    if (object.IsDerivedFromClass(kClassIDMonoBehaviour) &&
        static_cast<MonoBehaviour&>(object).GetBehaviourScriptType() == kScriptTypeScriptableObjectDerived)
        return true;
    if (object.IsDerivedFromClass(kClassIDComponent))
    {
        Zozez::GameObject* gameObject = static_cast<Zozez::Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }
    // What is neither a game object nor a component has no active state to fail on.
    return true;
}
} // namespace

void DisableBehavioursOf(Zozez::GameObject& gameObject)
{
    // The count is read again on each pass, so the bound follows the list if disabling a behaviour
    // changes it. Empty slots are skipped.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject.GetComponentAt(i);
        if (component != nullptr && component->IsDerivedFromClass(kClassIDBehaviour))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

void DestroyFromScript(int32_t instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ZZ_LOG_ERROR("%s", kDestroyInEditModeText);
        return;
    }
    Object* object = PPtrToObject(instanceID);
    if (object == nullptr)
        return;
    // Written as a negation so that a NaN delay counts as no delay, like 0 or -1. With a delay of
    // 2.5 nothing is disabled here and the object keeps running until it is destroyed.
    if (!(delay > 0.0F))
    {
        // An object that is neither a behaviour nor a game object has nothing to switch off and
        // goes straight to the delayed destruction.
        if (object->IsDerivedFromClass(kClassIDBehaviour))
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFromClass(kClassIDGameObject))
        {
            auto& gameObject = static_cast<Zozez::GameObject&>(*object);
            DisableBehavioursOf(gameObject);
            // Only the direct children: their own children follow when the hierarchy goes.
            if (auto* transform = static_cast<Transform*>(gameObject.GetTransform()))
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    Transform* child = transform->GetChild(i);
                    if (Zozez::GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                        DisableBehavioursOf(*childObject);
                }
            }
        }
    }
    // Disabling ran script code, which may have destroyed the object already.
    if (Object* stillThere = Object::IDToPointer(instanceID))
        DestroyObjectDelayed(stillThere, delay);
}

// Has no play-mode test, unlike DestroyFromScript, which refuses to work in edit mode.
void DestroyImmediateFromScript(Object* object)
{
    if (object != nullptr)
        DestroyObjectHighLevel(object, false);
}

void UnloadObjectFromScript(Object* object)
{
    if (object != nullptr)
        UnloadObject(object->GetInstanceID());
}

// The first two steps can each destroy the object, so the identifier is taken beforehand and
// looked up after each one. Nothing is returned to say so, which is why callers that still need
// the behaviour repeat the lookup.
void SmartReset(MonoBehaviour& behaviour)
{
    const int32_t instanceID = behaviour.GetInstanceID();
    behaviour.Reset();
    if (Object::IDToPointer(instanceID) == nullptr)
        return;
    behaviour.ResetFromContext();
    if (Object::IDToPointer(instanceID) == nullptr)
        return;
    behaviour.AwakeFromLoad(kAwakeAfterCopy);
}

// A type object without a class gives null silently; the variant by name logs its reasons.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr typeObject)
{
    ScriptingClassPtr klass = scripting_class_from_system_type(typeObject);
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    if (behaviour == nullptr)
        return nullptr;
    const int32_t instanceID = behaviour->GetInstanceID();
    behaviour->SetClass(klass);
    SmartReset(*behaviour);
    // Reading the instance through the pointer is allowed only while the identifier still
    // resolves.
    if (Object::IDToPointer(instanceID) == nullptr)
        return nullptr;
    return behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    // Without a script manager the lookup counts as a miss and gives the same message as an
    // unknown name.
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    if (script == nullptr)
    {
        ZZ_LOG_ERROR(kNoScriptText, className);
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
    {
        ZZ_LOG_ERROR(kCreateNeedsScriptableObjectText, className);
        return nullptr;
    }
    // Reached only by scripts of the right kind, so the compile message is not given for a script
    // that merely has the wrong base.
    if (script->GetScriptClass() == nullptr)
    {
        ZZ_LOG_ERROR(kCreateNeedsCompileText, className);
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    if (behaviour == nullptr)
        return nullptr;
    const int32_t instanceID = behaviour->GetInstanceID();
    behaviour->SetScript(PPtr<MonoScript>(script));
    SmartReset(*behaviour);
    if (Object::IDToPointer(instanceID) == nullptr)
        return nullptr;
    return behaviour->GetInstance();
}

void CreateScriptableObjectForInstance(ScriptingObjectPtr instance)
{
    // A nonzero identifier means the managed object already has its native side, so no second one
    // is made and no warning appears.
    if (instance == nullptr || GetInstanceIDFromScriptingWrapper(instance) != 0)
        return;
    ScriptingClassPtr klass = scripting_object_get_class(instance);
    const std::string& nameSpace = klass->m_Namespace;
    // Class Item in namespace Game is reported as "Game.Item"; with an empty namespace the dot is
    // left out too, giving "Item".
    LogFormatted(kLogWarning, __LINE__, 0, kUseCreateInstanceText, nameSpace.c_str(), nameSpace.empty() ? "" : ".",
                 klass->m_Name.c_str(), klass->m_Name.c_str());
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    if (behaviour == nullptr)
        return;
    // Passing the instance binds the object under construction instead of having a new one made.
    behaviour->SetClass(klass, instance);
    SmartReset(*behaviour);
}

ScriptingArrayPtr FindObjectsOfTypeForScript(ScriptingObjectPtr typeObject, int mode)
{
    ScriptingClassPtr klass = scripting_class_from_system_type(typeObject);
    if (klass == nullptr)
    {
        ZZ_LOG_ERROR("%s", kInvalidTypeText);
        return nullptr;
    }
    MonoManager* manager = GetMonoManagerPtr();
    // A missing manager also ends as -1 and so gives the error for a type that is not an engine
    // type.
    const int32_t classID = manager != nullptr ? manager->EngineClassIDForScriptingClass(klass) : -1;
    if (classID < 0)
    {
        ZZ_LOG_ERROR(kNotEngineObjectText, klass->m_Name.c_str());
        return nullptr;
    }
    std::vector<int32_t> instanceIDs;
    Object::FindAllDerivedObjectIDs(classID, &instanceIDs, true);

    // Wrappers must stay where the collector looks: this thread's stack, or collector memory.
    ScriptingObjectPtr stackWrappers[kStackWrapperCount];
    // 496 identifiers still fit on the stack; 497 switch to a managed array, sized for every
    // identifier before filtering.
    ScriptingObjectPtr* wrappers = stackWrappers;
    ScriptingArrayPtr heapWrappers = nullptr;
    if (instanceIDs.size() > kStackWrapperCount)
    {
        heapWrappers =
            scripting_array_new(Managed::ClassOf<System::Object>(), static_cast<int32_t>(instanceIDs.size()));
        if (heapWrappers == nullptr)
            return nullptr;
        wrappers = static_cast<ScriptingObjectPtr*>(heapWrappers->Elements());
    }
    int32_t kept = 0;
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !KeepForMode(*object, mode))
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        // Needed because many script classes share the native MonoBehaviour class. The index moves
        // only on a match, so five identifiers with two matches fill slots 0 and 1, and the buffer
        // cannot overflow.
        if (wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            wrappers[kept++] = wrapper;
    }
    // No match leads to an array of length 0, so a null result means failure and not an empty
    // search.
    ScriptingArrayPtr result = scripting_array_new(klass, kept);
    if (result == nullptr)
        return nullptr;
    for (int32_t i = 0; i < kept; ++i)
        scripting_array_set_ref(result, i, wrappers[i]);
    return result;
}
