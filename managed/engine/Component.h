#pragma once
// ZozezEngine.Component: the managed base of everything attached to a game object. Its
// members reach the component's game object; a component without one raises
// ZozezException ("The component is not attached to any game object!") from the engine.
// Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Object.h"

namespace ZozezEngine
{
class GameObject;
class Transform;

class Component : public Object
{
    ZZ_CLASS(Component, Object);

public:
    using ComponentList = System::Collections::Generic::List<Component*>;

    Transform* get_transform() { return InternalGetTransform(); }
    ZZ_METHOD(get_transform);
    Transform* InternalGetTransform();
    ZZ_METHOD(InternalGetTransform);
    GameObject* get_gameObject() { return InternalGetGameObject(); }
    ZZ_METHOD(get_gameObject);
    // Null for a component without a game object (no exception).
    GameObject* InternalGetGameObject();
    ZZ_METHOD(InternalGetGameObject);

    // The first component of that kind on the same game object, or null.
    Component* get_rigidbody();
    ZZ_METHOD(get_rigidbody);
    Component* get_camera();
    ZZ_METHOD(get_camera);
    Component* get_animation();
    ZZ_METHOD(get_animation);
    Component* get_renderer();
    ZZ_METHOD(get_renderer);
    Component* get_audio();
    ZZ_METHOD(get_audio);
    Component* get_guiText();
    ZZ_METHOD(get_guiText);
    Component* get_guiTexture();
    ZZ_METHOD(get_guiTexture);
    Component* get_collider();
    ZZ_METHOD(get_collider);
    Component* get_particleSystem();
    ZZ_METHOD(get_particleSystem);

    // The first component of the type on the same game object; a null type raises ArgumentException.
    Component* GetComponent(System::Type* type);
    ZZ_METHOD_SIG(GetComponent, Component*(System::Type*));
    ZZ_TYPE_INFERENCE(TypeReferencedByFirstArgument);
    // By class name (engine class or script class).
    Component* GetComponent(System::String* type);
    ZZ_METHOD_SIG(GetComponent, Component*(System::String*));
    // Depth first through the active part of the hierarchy below, this game object first.
    Component* GetComponentInChildren(System::Type* type);
    ZZ_METHOD_SIG(GetComponentInChildren, Component*(System::Type*));
    ZZ_TYPE_INFERENCE(TypeReferencedByFirstArgument);
    // This game object, then each parent; inactive ones are skipped.
    Component* GetComponentInParent(System::Type* type);
    ZZ_METHOD_SIG(GetComponentInParent, Component*(System::Type*));
    Managed::Array<Component*>* GetComponentsWithCorrectReturnType(System::Type* type);
    ZZ_METHOD(GetComponentsWithCorrectReturnType);
    void GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                      bool includeInactive, System::Object* resultList);
    ZZ_METHOD(GetComponentsForListInternal);
    // Fills the list with the components of the type on this game object.
    void GetComponents(System::Type* type, ComponentList* results);
    ZZ_METHOD(GetComponents);

    template <class T> T* GetComponent() { return Managed::Cast<T>(GetComponent(TypeOf<T>())); }
    template <class T> T* GetComponentInChildren() { return Managed::Cast<T>(GetComponentInChildren(TypeOf<T>())); }
    template <class T> T* GetComponentInParent() { return Managed::Cast<T>(GetComponentInParent(TypeOf<T>())); }
    // Replaces the list's contents with the components of type T on this game object and all
    // its descendants; without includeInactive, objects inactive in the hierarchy are skipped.
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, results);
    }

    System::String* get_tag();
    ZZ_METHOD(get_tag);
    bool CompareTag(System::String* tag);
    ZZ_METHOD(CompareTag);

    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    ZZ_METHOD_SIG(SendMessage, void(System::String*, System::Object*, SendMessageOptions));
    ZZ_DEFAULT_VALUE(1, "null");
    ZZ_DEFAULT_VALUE(2, "SendMessageOptions.RequireReceiver");
    void SendMessage(System::String* methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    ZZ_METHOD_SIG(SendMessage, void(System::String*, SendMessageOptions));
    void SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options);
    ZZ_METHOD_SIG(SendMessageUpwards, void(System::String*, System::Object*, SendMessageOptions));
    ZZ_DEFAULT_VALUE(1, "null");
    ZZ_DEFAULT_VALUE(2, "SendMessageOptions.RequireReceiver");
    void SendMessageUpwards(System::String* methodName, SendMessageOptions options)
    {
        SendMessageUpwards(methodName, nullptr, options);
    }
    ZZ_METHOD_SIG(SendMessageUpwards, void(System::String*, SendMessageOptions));
};
} // namespace ZozezEngine

// The classes Component's members return, complete wherever Component is.
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
