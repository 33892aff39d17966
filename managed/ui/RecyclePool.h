#pragma once
// ZozezEngine.UI.Collections.RecyclePool: a stack of idle objects handed out again before new
// ones are made, with optional actions on handing out and on giving back; and the two
// class-wide pools of lists the interface's component searches borrow from. One shared
// form for reference objects. Main thread.

#include "managed/engine/Component.h"
#include "managed/ui/UINamespaces.h"

#include "platform/runtime/List.h"
#include "platform/runtime/Managed.h"

#include <cstdint>

namespace ZozezEngine
{
class Canvas;
} // namespace ZozezEngine

namespace ZozezEngine::UI::Collections
{

class RecyclePool : public System::Object
{
    ZZ_CLASS(RecyclePool, System::Object);

public:
    using Factory = System::Object* (*)();
    using Action = void (*)(System::Object* object);
    using ObjectList = System::Collections::Generic::List<System::Object*>;

    ZZ_PRIVATE_FIELD(ObjectList*, m_Stack);
    ZZ_FIELD(int32_t, countAll);
    // C++ callbacks: plain code pointers, nothing the collector must see.
    Factory m_Create = nullptr;
    Action m_ActionOnGet = nullptr;
    Action m_ActionOnRelease = nullptr;

    static RecyclePool* New(Factory create, Action onGet, Action onRelease);

    System::Object* Get();
    // Giving back an object that is already idle logs an error and leaves the stack as it is.
    void Release(System::Object* object);
    int32_t get_countAll() const { return countAll; }
    int32_t get_countInactive() const { return m_Stack->Count(); }
    int32_t get_countActive() const { return countAll - m_Stack->Count(); }
};

// Lists of components for component searches; a list given back is always empty.
class ComponentListRecycler : public System::Object
{
    ZZ_CLASS_EX(ComponentListRecycler, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    using ComponentList = System::Collections::Generic::List<ZozezEngine::Component*>;
    ZZ_STATIC_FIELD(RecyclePool*, s_ListPool);

    static ComponentList* Get();
    static void Release(ComponentList* list);
};

class CanvasListRecycler : public System::Object
{
    ZZ_CLASS_EX(CanvasListRecycler, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    using CanvasList = System::Collections::Generic::List<ZozezEngine::Canvas*>;
    ZZ_STATIC_FIELD(RecyclePool*, s_ListPool);

    static CanvasList* Get();
    static void Release(CanvasList* list);
};
} // namespace ZozezEngine::UI::Collections
