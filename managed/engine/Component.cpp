/*
 * Connects a script component to the engine and to its game object. Most members make one engine
 * call with the component itself. Lookup by name, in children and in parents is instead passed to
 * the game object, which a shared helper fetches and checks first. Booleans and the message
 * options are turned into integers on the way to the engine.
 */
#include "managed/engine/Component.h"

#include "managed/engine/calls/ComponentCalls.h"

namespace ZozezEngine
{
namespace
{

// Gives the forwarding lookups a game object that is never null: when there is none,
// NullReferenceException is raised before the lookup starts.
GameObject* GameObjectOrRaise(Component* component)
{
    GameObject* gameObject = component->get_gameObject();
    if (gameObject == nullptr)
        Managed::RaiseNullReference();
    return gameObject;
}
} // namespace

Transform* Component::InternalGetTransform()
{
    return Calls::Component_InternalGetTransform(this);
}

GameObject* Component::InternalGetGameObject()
{
    return Calls::Component_InternalGetGameObject(this);
}

// This and the similar getters below return the base type Component, so a caller that needs the
// specific class must cast.
Component* Component::get_rigidbody()
{
    return Calls::Component_get_rigidbody(this);
}

Component* Component::get_camera()
{
    return Calls::Component_get_camera(this);
}

Component* Component::get_animation()
{
    return Calls::Component_get_animation(this);
}

Component* Component::get_renderer()
{
    return Calls::Component_get_renderer(this);
}

Component* Component::get_audio()
{
    return Calls::Component_get_audio(this);
}

Component* Component::get_guiText()
{
    return Calls::Component_get_guiText(this);
}

Component* Component::get_guiTexture()
{
    return Calls::Component_get_guiTexture(this);
}

Component* Component::get_collider()
{
    return Calls::Component_get_collider(this);
}

Component* Component::get_particleSystem()
{
    return Calls::Component_get_particleSystem(this);
}

Component* Component::GetComponent(System::Type* type)
{
    // Lookup by type goes straight to the engine, unlike the overload by name, which takes the
    // route through the game object.
    return Calls::Component_GetComponent(this, type);
}

Component* Component::GetComponent(System::String* type)
{
    return GameObjectOrRaise(this)->GetComponent(type);
}

Component* Component::GetComponentInChildren(System::Type* type)
{
    return GameObjectOrRaise(this)->GetComponentInChildren(type);
}

Component* Component::GetComponentInParent(System::Type* type)
{
    return GameObjectOrRaise(this)->GetComponentInParent(type);
}

Managed::Array<Component*>* Component::GetComponentsWithCorrectReturnType(System::Type* type)
{
    return Calls::Component_GetComponentsWithCorrectReturnType(this, type);
}

void Component::GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                             bool includeInactive, System::Object* resultList)
{
    // The two flags sit next to each other as integers, so swapping them would still compile:
    // recursive comes first, then includeInactive.
    Calls::Component_GetComponentsForListInternal(this, searchType, listElementType, recursive ? 1 : 0,
                                                  includeInactive ? 1 : 0, resultList);
}

void Component::GetComponents(System::Type* type, ComponentList* results)
{
    // The list's element type is given as Component whatever type is searched for, matching
    // ComponentList. The search is not recursive and includes inactive ones. Results arrive in the
    // caller's list, not in a return value.
    GetComponentsForListInternal(type, TypeOf<Component>(), false, true, results);
}

System::String* Component::get_tag()
{
    return Calls::Component_get_tag(this);
}

bool Component::CompareTag(System::String* tag)
{
    return Calls::Component_CompareTag(this, tag);
}

void Component::SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    // The enumeration crosses as its integer value, so its numbering must agree with what the
    // engine expects.
    Calls::Component_SendMessage(this, methodName, value, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    Calls::Component_SendMessageUpwards(this, methodName, value, static_cast<int32_t>(options));
}
} // namespace ZozezEngine
