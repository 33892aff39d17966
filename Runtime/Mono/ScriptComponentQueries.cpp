/*
 * Looks up components by managed type or by name and calls named script methods on game objects.
 * The lookups by type turn the class into a ComponentSearchTarget and test components against it
 * with ComponentMatchesTarget; the lookup by name resolves an engine identifier or a script class
 * itself. Messages up and down the hierarchy all end in SendMessageToGameObject, which runs
 * managed code that may destroy objects. The walks therefore hold instance identifiers across
 * calls and resolve them again before use.
 */
#include "Runtime/Mono/ScriptComponentQueries.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/Class.h"

#include <string_view>

namespace
{
constexpr const char* kNullTypeText = "Type cannot be null.";
constexpr const char* kNullListText = "The results list cannot be null";
// The list of found components grows to this size first.
constexpr size_t kFirstCollectCapacity = 10;

// A game object without a transform gives null, which the cast keeps, so callers test the result.
Transform* TransformOf(Zozez::GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.GetTransform());
}

ScriptingClassPtr ClassOfTypeChecked(ScriptingObjectPtr typeObject)
{
    ScriptingClassPtr klass = scripting_class_from_system_type(typeObject);
    // Raising leaves the function, so callers can use the returned class without a null test of
    // their own.
    if (klass == nullptr)
        RaiseArgumentException("%s", kNullTypeText);
    return klass;
}

void CollectFromGameObject(Zozez::GameObject& gameObject, const ComponentSearchTarget& target, bool includeInactive,
                           std::vector<Zozez::Component*>& out)
{
    if (!includeInactive && !gameObject.IsActive())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject.GetComponentAt(i);
        if (component != nullptr && ComponentMatchesTarget(*component, target))
            out.push_back(component);
    }
}

// Lists a game object's own matches before those of its children, in child order. For A with
// children B and C, where B has a child D, the order is A, B, D, C. The recursion goes as deep as
// the hierarchy.
void CollectFromChildren(Zozez::GameObject& gameObject, const ComponentSearchTarget& target, bool includeInactive,
                         std::vector<Zozez::Component*>& out)
{
    CollectFromGameObject(gameObject, target, includeInactive, out);
    Transform* transform = TransformOf(gameObject);
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (Zozez::GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
            CollectFromChildren(*childObject, target, includeInactive, out);
    }
}

// An untyped search gives an array of Component even when the search was for, say, Camera. The
// searched class stands in if the manager or its Component class is not there.
ScriptingClassPtr ResultElementClass(ScriptingClassPtr searched, bool typedResult)
{
    if (typedResult)
        return searched;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr component = manager != nullptr ? manager->GetCommonClasses().component : nullptr;
    return component != nullptr ? component : searched;
}

// The result 0 stands for a missing transform or one without a game object, so a list of
// identifiers can hold an entry for either.
int32_t GameObjectIDOf(Transform* transform)
{
    Zozez::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetInstanceID() : 0;
}

// Resolves an identifier kept across managed calls. The class test must come before the cast,
// because an identifier may belong to an object of another kind; a destroyed object gives null.
Zozez::GameObject* GameObjectByID(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFromClass(kClassIDGameObject) ? static_cast<Zozez::GameObject*>(object)
                                                                               : nullptr;
}
} // namespace

// Sets just one of the two members. A class for which the manager has no engine identifier becomes
// a script target, and so does any class while there is no manager.
ComponentSearchTarget MakeComponentSearchTarget(ScriptingClassPtr klass)
{
    ComponentSearchTarget target;
    MonoManager* manager = GetMonoManagerPtr();
    const int32_t classID = manager != nullptr ? manager->ClassIDForScriptingClass(klass) : -1;
    if (classID >= 0)
        target.classID = classID;
    else
        target.scriptClass = klass;
    return target;
}

bool ComponentMatchesTarget(Zozez::Component& component, const ComponentSearchTarget& target)
{
    const int32_t classID = component.GetClassID();
    // A null script class marks an engine target. If neither member was set, the identifier is
    // still -1, and the test for negative values below keeps it from reaching the derivation
    // check.
    if (target.scriptClass == nullptr)
    {
        if (classID == target.classID)
            return true;
        // Searches for a camera or an animation never return a derived class.
        if (target.classID == kClassIDCamera || target.classID == kClassIDAnimation || target.classID < 0)
            return false;
        return IsDerivedFrom(classID, target.classID);
    }
    // This test also guards the cast that follows: the component must be a MonoBehaviour before
    // its bound class can be read.
    if (!IsDerivedFrom(classID, kClassIDMonoBehaviour))
        return false;
    // The bound class is compared, not the class of an instance, so a behaviour whose managed
    // instance does not exist yet can still match.
    ScriptingClassPtr bound = static_cast<MonoBehaviour&>(component).GetClass();
    return bound != nullptr && scripting_class_is_subclass_of(bound, target.scriptClass);
}

ScriptingObjectPtr FindComponentOfType(Zozez::GameObject& gameObject, ScriptingObjectPtr typeObject)
{
    // The type is checked before the components are looked at, so a null type raises even on a
    // game object that has none.
    const ComponentSearchTarget target = MakeComponentSearchTarget(ClassOfTypeChecked(typeObject));
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject.GetComponentAt(i);
        if (component != nullptr && ComponentMatchesTarget(*component, target))
            return ScriptingWrapperFor(component);
    }
    return nullptr;
}

void CollectComponents(Zozez::GameObject& gameObject, ScriptingClassPtr klass, bool includeInactive, bool walk,
                       bool towardsParents, std::vector<Zozez::Component*>& out)
{
    if (out.capacity() < kFirstCollectCapacity)
        out.reserve(kFirstCollectCapacity);
    const ComponentSearchTarget target = MakeComponentSearchTarget(klass);
    // Without a walk the direction is ignored and just this game object is searched.
    if (!walk)
    {
        CollectFromGameObject(gameObject, target, includeInactive, out);
        return;
    }
    if (!towardsParents)
    {
        CollectFromChildren(gameObject, target, includeInactive, out);
        return;
    }
    // The walk starts at the game object itself, so nearer matches come first. It ends at the
    // first one without a transform, a parent or a parent's game object.
    for (Zozez::GameObject* current = &gameObject; current != nullptr;)
    {
        CollectFromGameObject(*current, target, includeInactive, out);
        Transform* transform = TransformOf(*current);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

ScriptingArrayPtr GetComponentsAsArray(Zozez::GameObject& gameObject, ScriptingObjectPtr typeObject,
                                       bool typedResult, bool includeInactive, bool walk, bool towardsParents)
{
    ScriptingClassPtr klass = ClassOfTypeChecked(typeObject);
    KeptWork<std::vector<Zozez::Component*>> kept;
    std::vector<Zozez::Component*>& found = *kept;
    // Matches are gathered in a native list first because a managed array's length is fixed when
    // it is made.
    CollectComponents(gameObject, klass, includeInactive, walk, towardsParents, found);
    ScriptingArrayPtr array = scripting_array_new(ResultElementClass(klass, typedResult),
                                                  static_cast<int32_t>(found.size()));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(array, static_cast<int32_t>(i), ScriptingWrapperFor(found[i]));
    return array;
}

void GetComponentsIntoList(Zozez::GameObject& gameObject, ScriptingObjectPtr typeObject, bool includeInactive,
                           bool walk, bool towardsParents, ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("%s", kNullListText);
    ScriptingClassPtr klass = ClassOfTypeChecked(typeObject);
    ScriptingClassPtr listClass = scripting_object_get_class(list);
    ScriptingFieldPtr itemsField = GetListItemsField(listClass);
    ScriptingFieldPtr sizeField = scripting_class_get_field_from_name(listClass, "m_Size");
    ScriptingFieldPtr versionField = scripting_class_get_field_from_name(listClass, "m_Version");
    // The list's private fields are found by name, so an object of another class ends up here as
    // well and gets the same message as a null list.
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        RaiseArgumentException("%s", kNullListText);

    KeptWork<std::vector<Zozez::Component*>> kept;
    std::vector<Zozez::Component*>& found = *kept;
    CollectComponents(gameObject, klass, includeInactive, walk, towardsParents, found);
    const int32_t count = static_cast<int32_t>(found.size());

    char* listBytes = reinterpret_cast<char*>(list);
    // This is a reference to the field inside the managed list, so assigning to it swaps the
    // list's own array. The offset counts from the start of the object.
    auto& items = *reinterpret_cast<ScriptingArrayPtr*>(listBytes + scripting_field_get_offset(itemsField));
    if (items == nullptr || scripting_array_length(items) < count)
    {
        // The new array takes the list's element type, not the searched one. Searching for Camera
        // into a List<Component> needs a Component array, or other components could not be added
        // later. The searched class serves when the list's class has no generic arguments.
        ScriptingClassPtr elementClass =
            !listClass->m_GenericArguments.empty() ? listClass->m_GenericArguments[0] : klass;
        ScriptingArrayPtr replacement = scripting_array_new(elementClass, count);
        // Leaving here, before the size or an item is written, keeps the list's former contents
        // intact.
        if (replacement == nullptr)
            return;
        items = replacement;
    }
    for (int32_t i = 0; i < count; ++i)
        scripting_array_set_ref(items, i, ScriptingWrapperFor(found[static_cast<size_t>(i)]));
    // Slots behind the new end are cleared so that old entries do not keep their objects alive.
    // With an array of 8 and 3 matches, slots 3 to 7 become null.
    for (int32_t i = count; i < scripting_array_length(items); ++i)
        scripting_array_set_ref(items, i, nullptr);
    *reinterpret_cast<int32_t*>(listBytes + scripting_field_get_offset(sizeField)) = count;
    // Enumerators of List<T> compare this number, so raising it makes a running enumeration notice
    // the change.
    ++*reinterpret_cast<int32_t*>(listBytes + scripting_field_get_offset(versionField));
}

namespace
{
// Whether "namespace.class" (or the class alone without a namespace) is the text.
bool IsQualifiedName(const std::string& nameSpace, const std::string& className, const char* text)
{
    std::string_view wanted(text);
    if (nameSpace.empty())
        return wanted == className;
    // The length test comes first: it keeps the index in range and stops the two names from
    // overlapping in the text. "Game" and "Player" need 4 + 1 + 6 = 11 characters, with the dot at
    // index 4.
    return wanted.size() == nameSpace.size() + 1 + className.size() && wanted.starts_with(nameSpace) &&
           wanted[nameSpace.size()] == '.' && wanted.ends_with(className);
}

// GetScriptClassNameForBehaviour() == text, without making the name.
bool ScriptClassNameIs(MonoBehaviour& behaviour, const char* text)
{
    if (MonoScript* script = behaviour.GetScriptAsset())
        return IsQualifiedName(script->GetNameSpace(), script->GetScriptClassName(), text);
    if (ScriptingClassPtr klass = behaviour.GetClass())
        return IsQualifiedName(klass->m_Namespace, klass->m_Name, text);
    // A behaviour with neither script nor class has an empty name, which equals just the empty
    // text.
    return text[0] == '\0';
}
} // namespace

ScriptingObjectPtr GetComponentByName(Zozez::GameObject& gameObject, const char* name)
{
    const int32_t classID = ClassNameToID(name);
    // Engine components win over scripts, and the search ends here even if the game object has no
    // such component. An engine class that is not a component goes on to the script search.
    if (classID >= 0 && IsDerivedFrom(classID, kClassIDComponent))
        return ScriptingWrapperFor(gameObject.QueryComponentDerived(classID));

    ScriptingClassPtr scriptClass = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    if (MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(name) : nullptr)
        scriptClass = script->GetScriptClass();
    // If the manager yields no class for the name, the game object's own behaviours are asked, and
    // here a name with its namespace also matches. A behaviour whose name fits but whose class is
    // null does not end the loop.
    if (scriptClass == nullptr)
    {
        for (int i = 0; i < gameObject.GetComponentCount() && scriptClass == nullptr; ++i)
        {
            Zozez::Component* component = gameObject.GetComponentAt(i);
            if (component != nullptr && component->IsDerivedFromClass(kClassIDMonoBehaviour))
            {
                auto& behaviour = static_cast<MonoBehaviour&>(*component);
                if (ScriptClassNameIs(behaviour, name))
                    scriptClass = behaviour.GetClass();
            }
        }
    }
    if (scriptClass == nullptr)
        return nullptr;
    // This second pass goes by the class of the managed instance, so an instance of a derived
    // script counts too. The first in component order wins, and behaviours without an instance are
    // passed over.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr || !component->IsDerivedFromClass(kClassIDMonoBehaviour))
            continue;
        ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(component)->GetInstance();
        if (instance != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(instance), scriptClass))
            return instance;
    }
    return nullptr;
}

bool SendMessageToGameObject(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActive())
        return false;
    // The identifier is read before the first call, because afterwards the game object may be gone
    // and the reference must not be touched.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr || !component->IsDerivedFromClass(kClassIDMonoBehaviour))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(*component);
        if (behaviour.GetInstance() == nullptr)
            continue;
        const ScriptingMethod method = FindMethodForMessage(behaviour, methodName);
        if (!method)
            continue;
        CallMethodOrStartCoroutine(behaviour, method, argument);
        called = true;
        // The loop condition reads the game object again, so its existence is checked after every
        // call. The result is true because a method has already run.
        if (Object::IDToPointer(gameObjectID) == nullptr)
            return true;
    }
    return called;
}

bool SendMessageUpwards(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    // The chain is taken first: a called method may destroy or re-parent what the walk still needs.
    // Kept per thread and nesting depth: a called method may send messages itself.
    KeptWork<std::vector<int32_t>> kept;
    std::vector<int32_t>& chain = *kept;
    // The depth bound ends the walk even if the parent links never reach a root.
    for (Transform* transform = TransformOf(gameObject);
         transform != nullptr && chain.size() < static_cast<size_t>(kMaxTransformDepth); transform = transform->GetParent())
        chain.push_back(GameObjectIDOf(transform));
    // A game object without a transform still gets the message itself.
    if (chain.empty())
        chain.push_back(gameObject.GetInstanceID());
    bool called = false;
    for (int32_t instanceID : chain)
    {
        // An object destroyed by an earlier call no longer resolves and is passed over. The |=
        // does not short-circuit, so the objects further up are called even after one has
        // answered.
        if (Zozez::GameObject* current = GameObjectByID(instanceID))
            called |= SendMessageToGameObject(*current, methodName, argument);
    }
    return called;
}

void BroadcastMessage(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const int32_t instanceID = gameObject.GetInstanceID();
    SendMessageToGameObject(gameObject, methodName, argument);
    // The game object's own scripts have just run and may have destroyed it, so it is looked up
    // afresh instead of using the reference.
    Zozez::GameObject* self = GameObjectByID(instanceID);
    Transform* transform = self != nullptr ? TransformOf(*self) : nullptr;
    if (transform == nullptr)
        return;
    KeptWork<std::vector<int32_t>> kept; // per nesting depth: the children broadcast further
    std::vector<int32_t>& children = *kept;
    // The children are listed after the game object's own message, so changes made by that message
    // count. Listing them all before the first child is called keeps later changes from disturbing
    // the loop.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        children.push_back(GameObjectIDOf(transform->GetChild(i)));
    for (int32_t childID : children)
    {
        if (Zozez::GameObject* child = GameObjectByID(childID))
            BroadcastMessage(*child, methodName, argument);
    }
}
