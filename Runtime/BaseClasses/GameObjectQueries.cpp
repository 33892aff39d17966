/*
 * Finds game objects and components by walking the ring of active tagged objects, the transform
 * tree or the component entries of one object. The hierarchy collectors recurse through a shared
 * child visitor, filter on the class id stored in each entry and append to the caller's container.
 * Broadcasting first takes a snapshot of instance ids, then resolves each one again just before
 * delivery. Script-specific steps go through the hooks table, whose entries may be unset and are
 * tested before use.
 */
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/KeptWork.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Allocator/DynamicArray.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

using Zozez::Component;
using Zozez::GameObject;

namespace
{
// The built-in tag "MainCamera".
constexpr uint32_t kMainCameraTag = 5;
// Room for the exception text, as the scripting bridge's formatter has.
constexpr size_t kTagExceptionTextSize = 5120;

Transform* QueryTransformOf(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.GetTransform());
}

// Reaches direct children only, in child order; deeper levels need visit to recurse. The child
// count is read again on each pass, and a null child or one without a game object is skipped.
template <class Visit>
void VisitChildGameObjects(GameObject& gameObject, Visit visit)
{
    Transform* transform = QueryTransformOf(gameObject);
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr)
            visit(*childObject);
    }
}
} // namespace

// Tag 0 finds nothing, because objects with tag 0 are linked in the other list. The 16-bit tag is
// widened for the comparison, so a failed name lookup passed on as -1 becomes 4294967295 and
// matches no object.
GameObject* FindActiveGameObjectWithTag(uint32_t tag)
{
    Zozez::ActiveGameObjectNode* head = Zozez::GetTaggedActiveGameObjects();
    if (head == nullptr)
        return nullptr;
    for (Zozez::ActiveGameObjectNode* node = head->next; node != head; node = node->next)
        if (node->owner->GetTag() == tag)
            return node->owner;
    return nullptr;
}

// Appends in linking order and keeps what output already holds.
void FindActiveGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& output)
{
    Zozez::ActiveGameObjectNode* head = Zozez::GetTaggedActiveGameObjects();
    if (head == nullptr)
        return;
    for (Zozez::ActiveGameObjectNode* node = head->next; node != head; node = node->next)
        if (node->owner->GetTag() == tag)
            output.push_back(node->owner);
}

Component* FindMainCamera()
{
    // The tagged list walked in place: scripts ask for the main camera every frame.
    Zozez::ActiveGameObjectNode* head = Zozez::GetTaggedActiveGameObjects();
    if (head == nullptr)
        return nullptr;
    for (Zozez::ActiveGameObjectNode* node = head->next; node != head; node = node->next)
    {
        if (node->owner->GetTag() != kMainCameraTag)
            continue;
        Component* camera = node->owner->QueryComponentExact(kClassIDCamera);
        // GetEnabled belongs to Behaviour, so the class test must come before the cast. A disabled
        // camera does not end the search: the walk goes on to the next object with the tag.
        if (camera != nullptr && camera->IsDerivedFromClass(kClassIDBehaviour) &&
            static_cast<Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

int32_t TagNumberFromNameOrThrow(const char* name)
{
    // A std::string must not be built from a null pointer, so null is looked up as an empty name.
    return TagNumberFromNameOrThrow(std::string(name != nullptr ? name : ""));
}

int32_t TagNumberFromNameOrThrow(const std::string& tagName)
{
    const int32_t tag = StringToTag(tagName);
    if (tag != -1)
        return tag;
    char text[kTagExceptionTextSize];
    std::snprintf(text, sizeof(text), "Tag: %s is not defined!", tagName.c_str());
    // Without the hook the text goes to the error log, as an argument to "%s" so that percent
    // signs in a tag name are printed and not read as formats.
    const ScriptingHooks& hooks = GetScriptingHooks();
    if (hooks.raiseException)
        hooks.raiseException("ZozezEngine", "ZozezException", text);
    else
        LogFormatted(kLogError, __LINE__, 0, "%s", text);
    return -1;
}

// Starts at the object itself but climbs by transforms, so an object without a transform gives
// null even if it holds the component. At most kMaxTransformDepth levels are searched, and
// inactive objects count too.
Component* GetComponentInParents(GameObject& gameObject, int32_t classID)
{
    int depth = 0;
    for (Transform* t = QueryTransformOf(gameObject); t != nullptr && depth < kMaxTransformDepth; t = t->GetParent(), ++depth)
    {
        GameObject* owner = t->GetGameObjectPtr();
        if (Component* found = owner ? owner->QueryComponentExact(classID) : nullptr)
            return found;
    }
    return nullptr;
}

Component* Zozez::GameObject::GetComponentInParents(int32_t classID)
{
    // The leading :: is needed: inside the class the bare name would find this member, which takes
    // one argument.
    return ::GetComponentInParents(*this, classID);
}

namespace
{
void Append(std::vector<Component*>& output, Component* component)
{
    output.push_back(component);
}

void Append(DynamicArray<Component*>& output, Component* component)
{
    output.PushBack(component);
}

// The class test uses the id kept in the entry, so a component is fetched only after it matches; a
// null reference is then skipped. The recursion lies outside the activity test, so an inactive
// object does not stop the walk.
template <class Output>
void CollectInChildren(GameObject& gameObject, bool includeInactive, int32_t classID, Output& output)
{
    if (includeInactive || gameObject.IsActive())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (IsDerivedFrom(gameObject.GetComponentClassIDAt(i), classID))
                if (Component* component = gameObject.GetComponentAt(i))
                    Append(output, component);
    }
    VisitChildGameObjects(gameObject,
                          [&](GameObject& child) { CollectInChildren(child, includeInactive, classID, output); });
}

// Compares ids for equality and ignores activity: asking for 4 (Transform) leaves out an entry of
// class 224 (RectTransform).
template <class Output>
void CollectExactInHierarchy(GameObject& gameObject, int32_t classID, Output& output)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAt(i) == classID)
            if (Component* component = gameObject.GetComponentAt(i))
                Append(output, component);
    VisitChildGameObjects(gameObject, [&](GameObject& child) { CollectExactInHierarchy(child, classID, output); });
}
} // namespace

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int32_t classID,
                             std::vector<Component*>& output)
{
    CollectInChildren(gameObject, includeInactive, classID, output);
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int32_t classID,
                             DynamicArray<Component*>& output)
{
    CollectInChildren(gameObject, includeInactive, classID, output);
}

void GetComponentsOfExactClassInHierarchy(GameObject& gameObject, int32_t classID, std::vector<Component*>& output)
{
    CollectExactInHierarchy(gameObject, classID, output);
}

void GetComponentsOfExactClassInHierarchy(GameObject& gameObject, int32_t classID, DynamicArray<Component*>& output)
{
    CollectExactInHierarchy(gameObject, classID, output);
}

// The script matters only for MonoBehaviour. There a null script, a script without a class or a
// missing class hook gives null, not just the first script component.
Component* FindComponentOfClassOrScript(GameObject& gameObject, int32_t classID, void* script)
{
    if (classID != kClassIDMonoBehaviour)
        return gameObject.QueryComponentDerived(classID);
    const ScriptingHooks& hooks = GetScriptingHooks();
    void* scriptClass = script && hooks.getScriptClass ? hooks.getScriptClass(script) : nullptr;
    if (scriptClass == nullptr || hooks.getComponentInstanceClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!IsDerivedFrom(gameObject.GetComponentClassIDAt(i), kClassIDMonoBehaviour))
            continue;
        Component* component = gameObject.GetComponentAt(i);
        void* instanceClass = component ? hooks.getComponentInstanceClass(*component) : nullptr;
        if (instanceClass == nullptr)
            continue;
        // Equal classes match without the hook; while isSubclassOf is unset, a derived class does
        // not match.
        if (instanceClass == scriptClass || (hooks.isSubclassOf && hooks.isSubclassOf(instanceClass, scriptClass)))
            return component;
    }
    return nullptr;
}

// Handlers may destroy or deactivate objects, so ids and not pointers are kept between deliveries.
// An object that becomes active during the broadcast is not reached. All receivers share one data
// by reference, so a change made by one handler is visible to the next.
void BroadcastToActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    // Kept per thread and nesting depth: a handler may broadcast again.
    KeptWork<std::vector<Object*>> gameObjects;
    Object::FindAllDerivedObjects(kClassIDGameObject, &*gameObjects, false);
    // The active ones' identifiers, ascending (each object is listed once).
    KeptWork<std::vector<int32_t>> activeIDs;
    for (Object* object : *gameObjects)
        if (static_cast<GameObject*>(object)->IsActive())
            activeIDs->push_back(object->GetInstanceID());
    // Ids sort as signed numbers: 10, -4, 6 are served as -4, 6, 10.
    std::sort(activeIDs->begin(), activeIDs->end());
    activeIDs->erase(std::unique(activeIDs->begin(), activeIDs->end()), activeIDs->end());
    for (int32_t instanceID : *activeIDs)
    {
        // By now the id may resolve to nothing or to an object of another class, hence both tests
        // before the cast.
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFromClass(kClassIDGameObject))
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        if (gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string typeName;
    const ScriptingHooks& hooks = GetScriptingHooks();
    // While the hook is unset, a script component is described by its engine class name.
    if (object->GetClassID() == kClassIDMonoBehaviour && hooks.getScriptFullClassName)
        typeName = hooks.getScriptFullClassName(*static_cast<Component*>(object));
    else
        typeName = std::string("ZozezEngine.") + object->GetClassName();
    return std::string(object->GetName()) + " (" + typeName + ")";
}

void SendMessageToEveryone(const MessageIdentifier& message, int32_t argumentKind, intptr_t argumentValue)
{
    MessageData data;
    data.type = argumentKind;
    data.data = argumentValue;
    BroadcastToActiveGameObjects(message, data);
}

// The class test must come first, as static_cast checks nothing at run time.
GameObject* DynamicCastToGameObject(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDGameObject) ? static_cast<GameObject*>(object)
                                                                              : nullptr;
}

Component* DynamicCastToComponent(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDComponent) ? static_cast<Component*>(object)
                                                                             : nullptr;
}

void GameObject::GetComponentsInChildrenExact(int32_t classID, std::vector<Component*>& output)
{
    GetComponentsOfExactClassInHierarchy(*this, classID, output);
}
