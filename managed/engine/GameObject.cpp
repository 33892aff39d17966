/*
 * Serves the scene object calls that scripts make, for the larger part by handing them through the
 * Calls layer to the engine. The constructors create the native object first, and only then can
 * components be added to it. The searches through children and parents differ: they walk Transform
 * links here and ask the engine about activity and components at each stop, through one shared
 * helper. No result is cached, so two equal calls can differ when the scene changes between them.
 * Booleans cross to the engine as 1 or 0.
 */
#include "managed/engine/GameObject.h"

#include "managed/engine/calls/GameObjectCalls.h"

namespace ZozezEngine
{
namespace
{

// Activity is tested before the lookup, so found stays untouched for an inactive object. After a
// failed lookup it holds whatever GetComponent gave, so callers read it only when the result is
// true.
bool IsActiveWithComponent(GameObject* gameObject, System::Type* type, Component*& found)
{
    if (!gameObject->get_activeInHierarchy())
        return false;
    found = gameObject->GetComponent(type);
    // Object's own conversion decides whether the component counts as present; the searches below
    // apply the same test to child results and to parents.
    return Object::op_Implicit(found);
}
} // namespace

void GameObject::Ctor()
{
    Internal_CreateGameObject(this, nullptr);
}

void GameObject::CtorName(System::String* name)
{
    Internal_CreateGameObject(this, name);
}

void GameObject::CtorComponents(System::String* name, Managed::Array<System::Type*>* components)
{
    Internal_CreateGameObject(this, name);
    // The range loop dereferences the array, so null has to be caught before it.
    if (components == nullptr)
        Managed::RaiseNullReference();
    // An empty array adds nothing and leaves the same object that CtorName makes. A type listed
    // twice is requested twice.
    for (System::Type* type : *components)
        Internal_AddComponentWithType(type);
}

GameObject* GameObject::New(const char* name)
{
    GameObject* gameObject = Managed::New<GameObject>();
    gameObject->CtorName(Managed::NewString(name));
    return gameObject;
}

// All three constructors come through here. mono is the managed object under construction, passed
// so that the engine can bind the native one to it; name is null for the unnamed constructor.
void GameObject::Internal_CreateGameObject(GameObject* mono, System::String* name)
{
    Calls::GameObject_Internal_CreateGameObject(mono, name);
}

Transform* GameObject::get_transform()
{
    return Calls::GameObject_get_transform(this);
}

// Shared by the type-based AddComponent and by CtorComponents, which ignores the returned
// component.
Component* GameObject::Internal_AddComponentWithType(System::Type* componentType)
{
    return Calls::GameObject_Internal_AddComponentWithType(this, componentType);
}

Component* GameObject::AddComponent(System::String* className)
{
    return Calls::GameObject_AddComponent(this, className);
}

Component* GameObject::GetComponent(System::Type* type)
{
    return Calls::GameObject_GetComponent(this, type);
}

Component* GameObject::GetComponentByName(System::String* type)
{
    return Calls::GameObject_GetComponentByName(this, type);
}

// Depth first, pre-order, through the active part of the hierarchy.
Component* GameObject::GetComponentInChildren(System::Type* type)
{
    Component* found = nullptr;
    if (IsActiveWithComponent(this, type, found))
        return found;
    Transform* transform = get_transform();
    // A transform that fails this test ends the branch with no result, whereas
    // GetComponentInParent raises on a null one.
    if (!Object::op_Implicit(transform))
        return nullptr;
    Transform::Enumerator* children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        auto* child = Managed::Cast<Transform>(children->get_Current());
        // The first hit ends the whole search. With children A and B, and A1 below A, the order is
        // this object, A, A1, B, so a match on A1 hides one on B. Recursion goes as deep as the
        // hierarchy.
        Component* inChild = child->get_gameObject()->GetComponentInChildren(type);
        if (Object::op_Implicit(inChild))
            return inChild;
    }
    return nullptr;
}

// This game object, then each parent up to the root; inactive ones are skipped.
Component* GameObject::GetComponentInParent(System::Type* type)
{
    Component* found = nullptr;
    if (IsActiveWithComponent(this, type, found))
        return found;
    Transform* transform = get_transform();
    if (transform == nullptr)
        Managed::RaiseNullReference();
    // Starting at Hand in the chain Root, Arm, Hand, the test above covers Hand and this loop
    // takes Arm, then Root. The climb ends when the next parent converts to false.
    for (Transform* parent = transform->get_parent(); Object::op_Implicit(parent); parent = parent->get_parent())
    {
        if (IsActiveWithComponent(parent->get_gameObject(), type, found))
            return found;
    }
    return nullptr;
}

void GameObject::GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                              bool includeInactive, bool reverse, System::Object* resultList)
{
    Calls::GameObject_GetComponentsForListInternal(this, searchType, listElementType, recursive ? 1 : 0,
                                                   includeInactive ? 1 : 0, reverse ? 1 : 0, resultList);
}

// Four of the arguments are flags that cross as bare integers, so a swapped pair would still
// compile; keep them in the declared order.
Managed::Array<Component*>* GameObject::GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType,
                                                              bool recursive, bool includeInactive, bool reverse)
{
    return Calls::GameObject_GetComponentsInternal(this, type, useSearchTypeAsArrayReturnType ? 1 : 0,
                                                   recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0);
}

bool GameObject::get_activeInHierarchy()
{
    return Calls::GameObject_get_activeInHierarchy(this);
}

bool GameObject::get_activeSelf()
{
    return Calls::GameObject_get_activeSelf(this);
}

// Changes the object's own flag, the one get_activeSelf reads. Under an inactive parent
// get_activeInHierarchy stays false even after SetActive(true), and the searches above go by that.
void GameObject::SetActive(bool value)
{
    Calls::GameObject_SetActive(this, value ? 1 : 0);
}

bool GameObject::get_isStatic()
{
    return Calls::GameObject_get_isStatic(this);
}

void GameObject::set_isStatic(bool value)
{
    Calls::GameObject_set_isStatic(this, value ? 1 : 0);
}

int32_t GameObject::get_layer()
{
    return Calls::GameObject_get_layer(this);
}

void GameObject::set_layer(int32_t value)
{
    Calls::GameObject_set_layer(this, value);
}

System::String* GameObject::get_tag()
{
    return Calls::GameObject_get_tag(this);
}

void GameObject::set_tag(System::String* value)
{
    Calls::GameObject_set_tag(this, value);
}

bool GameObject::CompareTag(System::String* tag)
{
    return Calls::GameObject_CompareTag(this, tag);
}

Component* GameObject::get_rigidbody()
{
    return Calls::GameObject_get_rigidbody(this);
}

Component* GameObject::get_camera()
{
    return Calls::GameObject_get_camera(this);
}

Component* GameObject::get_animation()
{
    return Calls::GameObject_get_animation(this);
}

Component* GameObject::get_renderer()
{
    return Calls::GameObject_get_renderer(this);
}

Component* GameObject::get_audio()
{
    return Calls::GameObject_get_audio(this);
}

Component* GameObject::get_collider()
{
    return Calls::GameObject_get_collider(this);
}

Component* GameObject::get_particleSystem()
{
    return Calls::GameObject_get_particleSystem(this);
}

GameObject* GameObject::Find(System::String* name)
{
    return Calls::GameObject_Find(name);
}

GameObject* GameObject::FindGameObjectWithTag(System::String* tag)
{
    return Calls::GameObject_FindGameObjectWithTag(tag);
}

Managed::Array<GameObject*>* GameObject::FindGameObjectsWithTag(System::String* tag)
{
    return Calls::GameObject_FindGameObjectsWithTag(tag);
}

// The shorter overloads in the header all end here. The enum crosses as int32_t, so its numeric
// values are part of the agreement with the engine.
void GameObject::SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    Calls::GameObject_SendMessage(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    Calls::GameObject_SendMessageUpwards(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    Calls::GameObject_BroadcastMessage(this, methodName, value, static_cast<int32_t>(options));
}
} // namespace ZozezEngine
