#pragma once
// Singleton<T>: the behaviour base of the game's managers. T is the manager type itself
// (class GameFlow : public Singleton<GameFlow>). One static instance per T, set by the
// manager's awake or found by the first get_Instance; it never creates an object, so a
// manager must be placed in a loaded scene or kept from an earlier one. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"

template <class T> class Singleton : public ZozezEngine::MonoBehaviour
{
public:
    using ZzSelf = Singleton;
    static constexpr bool kZzCustomClass = false;
    static constexpr int kZzSlotBase = __COUNTER__;
    static void ZzMember(::Managed::detail::NoMemberSlot);
    template <class> friend struct ::Managed::detail::Reflector;
    // One managed class per manager type, named like the generic instance it stands for.
    static void ZzDescribe(::Managed::ClassDesc& desc)
    {
        desc.name = "Singleton`1";
        desc.nameSpace = "";
        desc.parent = ::Managed::ClassOf<ZozezEngine::MonoBehaviour>();
        desc.flags = ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrAbstract;
    }

    ZZ_STATIC_FIELD(T*, instance);

    void Ctor() { ZozezEngine::MonoBehaviour::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    // The stored manager; when it is empty or destroyed, the first loaded object of type T
    // (or empty), stored even when empty.
    static T* get_Instance()
    {
        if (ZozezEngine::IsNull(instance))
        {
            ZozezEngine::Object* found = ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<T>());
            instance = static_cast<T*>(found);
        }
        return instance;
    }
    ZZ_METHOD(get_Instance);

    // The stored manager is alive; never searches.
    static bool get_IsInstantiated() { return ZozezEngine::IsAlive(instance); }
    ZZ_METHOD(get_IsInstantiated);

    // Stores this manager, replacing any earlier one without destroying it, and keeps its
    // game object across scene loads. Managers with an awake of their own call this first.
    void Awake()
    {
        instance = static_cast<T*>(this);
        ZozezEngine::Object::DontDestroyOnLoad(get_gameObject());
    }
    ZZ_METHOD(Awake);
};
