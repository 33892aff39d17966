#include "managed/engine/GameObject.h"

namespace ZozezEngine
{
namespace
{
using GameObjectQueryFn = Component* (*)(GameObject*);

bool IsActiveWithComponent(GameObject* gameObject, System::Type* type, Component*& found)
{
    if (!gameObject->get_activeInHierarchy())
        return false;
    found = gameObject->GetComponent(type);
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
    if (components == nullptr)
        Managed::RaiseNullReference();
    for (System::Type* type : *components)
        Internal_AddComponentWithType(type);
}

GameObject* GameObject::New(const char* name)
{
    GameObject* gameObject = Managed::New<GameObject>();
    gameObject->CtorName(Managed::NewString(name));
    return gameObject;
}

void GameObject::Internal_CreateGameObject(GameObject* mono, System::String* name)
{
    using Fn = void (*)(GameObject*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::Internal_CreateGameObject(ZozezEngine.GameObject,System.String)")(
        mono, name);
}

Transform* GameObject::get_transform()
{
    using Fn = Transform* (*)(GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::get_transform()")(this);
}

Component* GameObject::Internal_AddComponentWithType(System::Type* componentType)
{
    using Fn = Component* (*)(GameObject*, System::Type*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::Internal_AddComponentWithType(System.Type)")(this,
                                                                                                    componentType);
}

Component* GameObject::AddComponent(System::String* className)
{
    using Fn = Component* (*)(GameObject*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::AddComponent(System.String)")(this, className);
}

Component* GameObject::GetComponent(System::Type* type)
{
    using Fn = Component* (*)(GameObject*, System::Type*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::GetComponent(System.Type)")(this, type);
}

Component* GameObject::GetComponentByName(System::String* type)
{
    using Fn = Component* (*)(GameObject*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::GetComponentByName(System.String)")(this, type);
}

// Depth first, pre-order, through the active part of the hierarchy.
Component* GameObject::GetComponentInChildren(System::Type* type)
{
    Component* found = nullptr;
    if (IsActiveWithComponent(this, type, found))
        return found;
    Transform* transform = get_transform();
    if (!Object::op_Implicit(transform))
        return nullptr;
    TransformEnumerator* children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        auto* child = Managed::Cast<Transform>(children->get_Current());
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
    using Fn = void (*)(GameObject*, System::Type*, System::Type*, int32_t, int32_t, int32_t, System::Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,"
                       "System.Boolean,System.Boolean,System.Object)")(
        this, searchType, listElementType, recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0, resultList);
}

Managed::Array<Component*>* GameObject::GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType,
                                                             bool recursive, bool includeInactive, bool reverse)
{
    using Fn = Managed::Array<Component*>* (*)(GameObject*, System::Type*, int32_t, int32_t, int32_t, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,"
                              "System.Boolean,System.Boolean,System.Boolean)")(
        this, type, useSearchTypeAsArrayReturnType ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0,
        reverse ? 1 : 0);
}

bool GameObject::get_activeInHierarchy()
{
    using Fn = bool (*)(GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::get_activeInHierarchy()")(this);
}

bool GameObject::get_activeSelf()
{
    using Fn = bool (*)(GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::get_activeSelf()")(this);
}

void GameObject::SetActive(bool value)
{
    using Fn = void (*)(GameObject*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::SetActive(System.Boolean)")(this, value ? 1 : 0);
}

bool GameObject::get_isStatic()
{
    using Fn = bool (*)(GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::get_isStatic()")(this);
}

void GameObject::set_isStatic(bool value)
{
    using Fn = void (*)(GameObject*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::set_isStatic(System.Boolean)")(this, value ? 1 : 0);
}

int32_t GameObject::get_layer()
{
    using Fn = int32_t (*)(GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::get_layer()")(this);
}

void GameObject::set_layer(int32_t value)
{
    using Fn = void (*)(GameObject*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::set_layer(System.Int32)")(this, value);
}

System::String* GameObject::get_tag()
{
    using Fn = System::String* (*)(GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::get_tag()")(this);
}

void GameObject::set_tag(System::String* value)
{
    using Fn = void (*)(GameObject*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::set_tag(System.String)")(this, value);
}

bool GameObject::CompareTag(System::String* tag)
{
    using Fn = bool (*)(GameObject*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::CompareTag(System.String)")(this, tag);
}

Component* GameObject::get_rigidbody()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_rigidbody()")(this);
}

Component* GameObject::get_camera()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_camera()")(this);
}

Component* GameObject::get_animation()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_animation()")(this);
}

Component* GameObject::get_renderer()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_renderer()")(this);
}

Component* GameObject::get_audio()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_audio()")(this);
}

Component* GameObject::get_collider()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_collider()")(this);
}

Component* GameObject::get_particleSystem()
{
    return ZZ_ENGINE_CALL(GameObjectQueryFn, "ZozezEngine.GameObject::get_particleSystem()")(this);
}

GameObject* GameObject::Find(System::String* name)
{
    using Fn = GameObject* (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::Find(System.String)")(name);
}

GameObject* GameObject::FindGameObjectWithTag(System::String* tag)
{
    using Fn = GameObject* (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::FindGameObjectWithTag(System.String)")(tag);
}

Managed::Array<GameObject*>* GameObject::FindGameObjectsWithTag(System::String* tag)
{
    using Fn = Managed::Array<GameObject*>* (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::FindGameObjectsWithTag(System.String)")(tag);
}

void GameObject::SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    using Fn = void (*)(GameObject*, System::String*, System::Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::SendMessage(System.String,System.Object,ZozezEngine.SendMessageOptions)")(
        this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    using Fn = void (*)(GameObject*, System::String*, System::Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::SendMessageUpwards(System.String,System.Object,"
                       "ZozezEngine.SendMessageOptions)")(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    using Fn = void (*)(GameObject*, System::String*, System::Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GameObject::BroadcastMessage(System.String,System.Object,"
                       "ZozezEngine.SendMessageOptions)")(this, methodName, value, static_cast<int32_t>(options));
}
} // namespace ZozezEngine
