#include "managed/engine/Component.h"

namespace ZozezEngine
{
namespace
{
using ComponentQueryFn = Component* (*)(Component*);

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
    using Fn = Transform* (*)(Component*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::InternalGetTransform()")(this);
}

GameObject* Component::InternalGetGameObject()
{
    using Fn = GameObject* (*)(Component*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::InternalGetGameObject()")(this);
}

Component* Component::get_rigidbody()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_rigidbody()")(this);
}

Component* Component::get_camera()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_camera()")(this);
}

Component* Component::get_animation()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_animation()")(this);
}

Component* Component::get_renderer()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_renderer()")(this);
}

Component* Component::get_audio()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_audio()")(this);
}

Component* Component::get_guiText()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_guiText()")(this);
}

Component* Component::get_guiTexture()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_guiTexture()")(this);
}

Component* Component::get_collider()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_collider()")(this);
}

Component* Component::get_particleSystem()
{
    return ZZ_ENGINE_CALL(ComponentQueryFn, "ZozezEngine.Component::get_particleSystem()")(this);
}

Component* Component::GetComponent(System::Type* type)
{
    using Fn = Component* (*)(Component*, System::Type*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::GetComponent(System.Type)")(this, type);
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
    using Fn = Managed::Array<Component*>* (*)(Component*, System::Type*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::GetComponentsWithCorrectReturnType(System.Type)")(this, type);
}

void Component::GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                             bool includeInactive, System::Object* resultList)
{
    using Fn = void (*)(Component*, System::Type*, System::Type*, int32_t, int32_t, System::Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,"
                       "System.Boolean,System.Object)")(this, searchType, listElementType, recursive ? 1 : 0,
                                                        includeInactive ? 1 : 0, resultList);
}

void Component::GetComponents(System::Type* type, ComponentList* results)
{
    GetComponentsForListInternal(type, TypeOf<Component>(), false, true, results);
}

System::String* Component::get_tag()
{
    using Fn = System::String* (*)(Component*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::get_tag()")(this);
}

bool Component::CompareTag(System::String* tag)
{
    using Fn = bool (*)(Component*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::CompareTag(System.String)")(this, tag);
}

void Component::SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    using Fn = void (*)(Component*, System::String*, System::Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::SendMessage(System.String,System.Object,ZozezEngine.SendMessageOptions)")(
        this, methodName, value, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    using Fn = void (*)(Component*, System::String*, System::Object*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Component::SendMessageUpwards(System.String,System.Object,"
                       "ZozezEngine.SendMessageOptions)")(this, methodName, value, static_cast<int32_t>(options));
}
} // namespace ZozezEngine
