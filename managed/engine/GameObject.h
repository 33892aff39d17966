/*
 * Declares the scene object type and registers its script-visible methods through the macro lines
 * that follow them. Convenience forms are inline and reduce to a fuller method, so a change in
 * behaviour belongs in that method: typed templates call the System::Type overloads and cast the
 * result, and shorter message calls fill in null or RequireReceiver. The class declares no data
 * field of its own; state such as layer, tag and activity is read and written through the engine.
 * Where overloads or a template share a name, the registration spells out the signature, which has
 * to match the declaration it follows.
 */
#pragma once
// ZozezEngine.GameObject: a scene object that holds components. Creating one from a script
// creates the native game object (with a Transform) bound to the managed object. The
// searches through children and parents are managed logic over the engine's lookups.
// Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Component.h"

namespace ZozezEngine
{
class GameObject : public Object
{
    // These flags describe the managed type; the C++ class itself is not marked final.
    ZZ_CLASS_EX(GameObject, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    using ComponentList = System::Collections::Generic::List<Component*>;

    // Named "New Game Object".
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void CtorName(System::String* name);
    // Both constructors with parameters take the managed name .ctor and are told apart by those
    // parameters. In C++ they are ordinary methods that run on an object already allocated, hence
    // the distinct names.
    ZZ_METHOD_NAMED(".ctor", CtorName);
    // Then adds the components in list order; a null list raises NullReferenceException
    // after the game object exists.
    void CtorComponents(System::String* name, Managed::Array<System::Type*>* components);
    ZZ_METHOD_NAMED(".ctor", CtorComponents);
    // A shortcut for C++ callers with no registration line of its own. It allocates and runs
    // CtorName, so the result is already constructed and must not go through another constructor.
    static GameObject* New(const char* name = nullptr);
    static void Internal_CreateGameObject(GameObject* mono, System::String* name);
    ZZ_METHOD(Internal_CreateGameObject);

    Transform* get_transform();
    ZZ_METHOD(get_transform);
    // Returns the object itself, so code can ask for the game object without caring whether it
    // already holds one.
    GameObject* get_gameObject() { return this; }
    ZZ_METHOD(get_gameObject);

    Component* AddComponent(System::Type* componentType) { return Internal_AddComponentWithType(componentType); }
    // Three overloads share this name, one of them a template, so the signature picks the one
    // being registered.
    ZZ_METHOD_SIG(AddComponent, Component*(System::Type*));
    ZZ_TYPE_INFERENCE(TypeReferencedByFirstArgument);
    Component* Internal_AddComponentWithType(System::Type* componentType);
    ZZ_METHOD(Internal_AddComponentWithType);
    // By engine class name; null (logged) when it cannot be added.
    Component* AddComponent(System::String* className);
    ZZ_METHOD_SIG(AddComponent, Component*(System::String*));
    // TypeOf<T>() selects the System::Type overload, not the one that takes a class name.
    template <class T> T* AddComponent() { return Managed::Cast<T>(AddComponent(TypeOf<T>())); }

    Component* GetComponent(System::Type* type);
    ZZ_METHOD_SIG(GetComponent, Component*(System::Type*));
    ZZ_TYPE_INFERENCE(TypeReferencedByFirstArgument);
    // Forwards to a method with its own name, so the lookup by text and the lookup by type reach
    // separate engine calls.
    Component* GetComponent(System::String* type) { return GetComponentByName(type); }
    ZZ_METHOD_SIG(GetComponent, Component*(System::String*));
    Component* GetComponentByName(System::String* type);
    ZZ_METHOD(GetComponentByName);
    Component* GetComponentInChildren(System::Type* type);
    // The template of the same name further down makes the bare name ambiguous, so a signature is
    // needed although a single form is registered.
    ZZ_METHOD_SIG(GetComponentInChildren, Component*(System::Type*));
    ZZ_TYPE_INFERENCE(TypeReferencedByFirstArgument);
    Component* GetComponentInParent(System::Type* type);
    ZZ_METHOD_SIG(GetComponentInParent, Component*(System::Type*));
    void GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                      bool includeInactive, bool reverse, System::Object* resultList);
    ZZ_METHOD(GetComponentsForListInternal);
    Managed::Array<Component*>* GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType,
                                                      bool recursive, bool includeInactive, bool reverse);
    ZZ_METHOD(GetComponentsInternal);
    // The components of the type on this game object, in the array typed by it.
    Managed::Array<Component*>* GetComponents(System::Type* type)
    {
        // In order, the flags say: type the array by the searched type, do not recurse, include
        // inactive, do not reverse. An inactive object therefore still reports its components
        // here, while GetComponentInChildren and GetComponentInParent pass over it.
        return GetComponentsInternal(type, true, false, true, false);
    }
    ZZ_METHOD(GetComponents);

    // The typed forms keep the rules of the overloads they call, so the child and parent searches
    // still skip inactive objects.
    template <class T> T* GetComponent() { return Managed::Cast<T>(GetComponent(TypeOf<T>())); }
    template <class T> T* GetComponentInChildren() { return Managed::Cast<T>(GetComponentInChildren(TypeOf<T>())); }
    template <class T> T* GetComponentInParent() { return Managed::Cast<T>(GetComponentInParent(TypeOf<T>())); }

    bool get_activeInHierarchy();
    ZZ_METHOD(get_activeInHierarchy);
    bool get_activeSelf();
    ZZ_METHOD(get_activeSelf);
    void SetActive(bool value);
    ZZ_METHOD(SetActive);
    bool get_isStatic();
    ZZ_METHOD(get_isStatic);
    void set_isStatic(bool value);
    ZZ_METHOD(set_isStatic);
    int32_t get_layer();
    ZZ_METHOD(get_layer);
    void set_layer(int32_t value);
    ZZ_METHOD(set_layer);
    System::String* get_tag();
    ZZ_METHOD(get_tag);
    void set_tag(System::String* value);
    ZZ_METHOD(set_tag);
    bool CompareTag(System::String* tag);
    ZZ_METHOD(CompareTag);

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
    Component* get_collider();
    ZZ_METHOD(get_collider);
    Component* get_particleSystem();
    ZZ_METHOD(get_particleSystem);

    // By name or slash-separated path among the active game objects ("/" first: roots only).
    static GameObject* Find(System::String* name);
    ZZ_METHOD(Find);
    static GameObject* FindGameObjectWithTag(System::String* tag);
    ZZ_METHOD(FindGameObjectWithTag);
    // A second name for the same lookup; both always give the same answer.
    static GameObject* FindWithTag(System::String* tag) { return FindGameObjectWithTag(tag); }
    ZZ_METHOD(FindWithTag);
    static Managed::Array<GameObject*>* FindGameObjectsWithTag(System::String* tag);
    ZZ_METHOD(FindGameObjectsWithTag);

    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    ZZ_METHOD_SIG(SendMessage, void(System::String*, System::Object*, SendMessageOptions));
    // Positions count from zero: methodName is 0, value is 1 and options is 2.
    ZZ_DEFAULT_VALUE(1, "null");
    ZZ_DEFAULT_VALUE(2, "SendMessageOptions.RequireReceiver");
    void SendMessage(System::String* methodName, System::Object* value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    ZZ_METHOD_SIG(SendMessage, void(System::String*, System::Object*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void SendMessage(System::String* methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    ZZ_METHOD_SIG(SendMessage, void(System::String*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    // The type of the second argument chooses the overload: a SendMessageOptions lands here and
    // sends a null value, while an object goes to the form above and is sent as the value with
    // RequireReceiver.
    void SendMessage(System::String* methodName, SendMessageOptions options) { SendMessage(methodName, nullptr, options); }
    ZZ_METHOD_SIG(SendMessage, void(System::String*, SendMessageOptions));
    // This is the one form of the upward message, so C++ callers always give value and options,
    // and the bare name is enough to register it.
    void SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options);
    ZZ_METHOD(SendMessageUpwards);
    void BroadcastMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    ZZ_METHOD_SIG(BroadcastMessage, void(System::String*, System::Object*, SendMessageOptions));
    ZZ_DEFAULT_VALUE(1, "null");
    ZZ_DEFAULT_VALUE(2, "SendMessageOptions.RequireReceiver");
    // There is no form with a value alone, so a C++ caller that passes a value must pass options
    // too.
    void BroadcastMessage(System::String* methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    ZZ_METHOD_SIG(BroadcastMessage, void(System::String*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
};
} // namespace ZozezEngine
