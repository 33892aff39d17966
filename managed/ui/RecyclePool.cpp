/*
 * Keeps idle objects on a stack and calls the factory only when that stack is empty. The two list
 * recyclers each create their pool on first use, from Get or Release, with a factory for empty
 * lists and a clearing action on release. Borrowers must give a list back through the recycler
 * they took it from.
 */
#include "managed/ui/RecyclePool.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"

namespace ZozezEngine::UI::Collections
{
namespace
{
constexpr const char* kDoubleReleaseText = "Internal error. Trying to destroy object that is already released to pool.";

template <class ListT> System::Object* NewEmptyList()
{
    return ListT::New();
}

// Clearing on release means an idle list holds on to no components or canvases, and Get needs no
// action of its own.
template <class ListT> void ClearList(System::Object* list)
{
    static_cast<ListT*>(list)->Clear();
}
} // namespace

RecyclePool* RecyclePool::New(Factory create, Action onGet, Action onRelease)
{
    RecyclePool* pool = Managed::New<RecyclePool>();
    pool->m_Stack = ObjectList::New();
    pool->m_Create = create;
    pool->m_ActionOnGet = onGet;
    pool->m_ActionOnRelease = onRelease;
    return pool;
}

System::Object* RecyclePool::Get()
{
    System::Object* object = nullptr;
    if (m_Stack->Count() == 0)
    {
        object = m_Create();
        // Counts objects made here, so releasing one made elsewhere would lower get_countActive
        // wrongly.
        ++countAll;
    }
    else
    {
        // Takes the most recently released object, and removes it before the callback runs, so a
        // nested Get cannot return the same one.
        object = m_Stack->get_Item(m_Stack->Count() - 1);
        m_Stack->RemoveAt(m_Stack->Count() - 1);
    }
    if (m_ActionOnGet != nullptr)
        m_ActionOnGet(object);
    return object;
}

void RecyclePool::Release(System::Object* object)
{
    // Anywhere in the stack, not only on top: a second push would hand one object to two users.
    if (m_Stack->Contains(object))
    {
        Debug::LogError(reinterpret_cast<System::Object*>(Managed::NewString(kDoubleReleaseText)));
        return;
    }
    // Runs before the push, so the object is already reset when it becomes available.
    if (m_ActionOnRelease != nullptr)
        m_ActionOnRelease(object);
    m_Stack->Add(object);
}

ComponentListRecycler::ComponentList* ComponentListRecycler::Get()
{
    if (s_ListPool == nullptr)
        s_ListPool = RecyclePool::New(&NewEmptyList<ComponentList>, nullptr, &ClearList<ComponentList>);
    return static_cast<ComponentList*>(s_ListPool->Get());
}

void ComponentListRecycler::Release(ComponentList* list)
{
    if (s_ListPool == nullptr)
        s_ListPool = RecyclePool::New(&NewEmptyList<ComponentList>, nullptr, &ClearList<ComponentList>);
    s_ListPool->Release(list);
}

CanvasListRecycler::CanvasList* CanvasListRecycler::Get()
{
    if (s_ListPool == nullptr)
        s_ListPool = RecyclePool::New(&NewEmptyList<CanvasList>, nullptr, &ClearList<CanvasList>);
    return static_cast<CanvasList*>(s_ListPool->Get());
}

void CanvasListRecycler::Release(CanvasList* list)
{
    if (s_ListPool == nullptr)
        s_ListPool = RecyclePool::New(&NewEmptyList<CanvasList>, nullptr, &ClearList<CanvasList>);
    s_ListPool->Release(list);
}
} // namespace ZozezEngine::UI::Collections
