/*
 * Calls registered behaviours in ascending order of their key and, within a key, in list order.
 * AddBehaviour puts a node on its key's pending list; CommonUpdate first joins the pending lists
 * to the active ones, then makes one call per node. The four managers share that pass, choosing
 * only the method to call, and live in one set that must be created before the getters are used.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "foundation/Logging/LogAssert.h"

namespace
{
struct BehaviourManagerSet
{
    BehaviourManager update;
    FixedBehaviourManager fixedUpdate;
    LateBehaviourManager lateUpdate;
    UpdateManager frameUpdate;
};

BehaviourManagerSet* s_BehaviourManagers = nullptr;

void LinkBefore(BehaviourListNode& node, BehaviourListNode& position)
{
    // The old predecessor is reached through position.prev, so that link is overwritten last.
    node.prev = position.prev;
    node.next = &position;
    position.prev->next = &node;
    position.prev = &node;
}
} // namespace

void BehaviourListNode::RemoveFromList()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    // Null links mark the node as unlinked, which makes a second removal do nothing.
    prev = nullptr;
    next = nullptr;
}

BehaviourList::BehaviourList()
{
    m_Head.prev = &m_Head;
    m_Head.next = &m_Head;
}

BehaviourList::~BehaviourList()
{
    // Nodes still linked would point at a freed sentinel.
    Clear();
    // The sentinel is a node too, and its destructor calls RemoveFromList; null links make that
    // return at once.
    m_Head.prev = nullptr;
    m_Head.next = nullptr;
}

void BehaviourList::PushBack(BehaviourListNode& node)
{
    node.RemoveFromList();
    LinkBefore(node, m_Head);
}

void BehaviourList::Splice(BehaviourList& other)
{
    if (other.IsEmpty())
        return;
    // Both ends are saved before the other list is reset to empty. Splicing C, D onto A, B gives
    // A, B, C, D with the same few link writes at any length.
    BehaviourListNode* first = other.m_Head.next;
    BehaviourListNode* last = other.m_Head.prev;
    other.m_Head.next = &other.m_Head;
    other.m_Head.prev = &other.m_Head;
    first->prev = m_Head.prev;
    m_Head.prev->next = first;
    last->next = &m_Head;
    m_Head.prev = last;
}

void BehaviourList::Clear()
{
    while (!IsEmpty())
        m_Head.next->RemoveFromList();
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        // The manager owns the lists but not the nodes; deleting a list only unlinks what is still
        // in it.
        delete entry.second.first;
        delete entry.second.second;
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    auto it = m_Lists.find(executionOrder);
    // Both lists of a new key are made together and stay until the manager is destroyed, even when
    // empty.
    if (it == m_Lists.end())
        it = m_Lists.emplace(executionOrder, Lists(new BehaviourList, new BehaviourList)).first;
    it->second.second->PushBack(node);
}

void BaseBehaviourManager::IntegrateLateAddedBehaviours()
{
    for (auto& entry : m_Lists)
        entry.second.first->Splice(*entry.second.second);
}

size_t BaseBehaviourManager::CountRegisteredNodes() const
{
    size_t count = 0;
    for (const auto& entry : m_Lists)
        for (BehaviourList* list : {entry.second.first, entry.second.second})
            for (BehaviourListNode* node = list->First(); node != list->End(); node = node->next)
                ++count;
    return count;
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    IntegrateLateAddedBehaviours();
    for (auto& entry : m_Lists)
    {
        BehaviourList& active = *entry.second.first;
        BehaviourList unvisited;
        unvisited.Splice(active);
        // On an exception the rest of the pass stays registered, behind the visited ones.
        struct Restore
        {
            BehaviourList& active;
            BehaviourList& unvisited;
            ~Restore() { active.Splice(unvisited); }
        } restore{active, unvisited};
        while (!unvisited.IsEmpty())
        {
            BehaviourListNode& node = *unvisited.First();
            // The call may unlink or destroy the node, so it is relinked first and not touched
            // afterwards. With A, B, C waiting, if A's call removes B, the next First is C.
            active.PushBack(node);
            (node.behaviour->*call)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManagers == nullptr)
        s_BehaviourManagers = new BehaviourManagerSet;
}

void DestroyBehaviourManagers()
{
    delete s_BehaviourManagers;
    // Cleared so that BehaviourManagersExist reports false and a later creation makes a new set.
    s_BehaviourManagers = nullptr;
}

bool BehaviourManagersExist()
{
    return s_BehaviourManagers != nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    ZZ_ASSERT(s_BehaviourManagers != nullptr);
    return s_BehaviourManagers->update;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    ZZ_ASSERT(s_BehaviourManagers != nullptr);
    return s_BehaviourManagers->fixedUpdate;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    ZZ_ASSERT(s_BehaviourManagers != nullptr);
    return s_BehaviourManagers->lateUpdate;
}

UpdateManager& GetUpdateManager()
{
    ZZ_ASSERT(s_BehaviourManagers != nullptr);
    return s_BehaviourManagers->frameUpdate;
}
