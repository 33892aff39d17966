#pragma once
// The update managers: registered behaviours in lists ordered by an execution-order key,
// each called once per pass. Behaviour update, fixed update, late update, and the update
// manager run once per frame after late update. Main thread only, no locks; a pass
// allocates nothing.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

class Behaviour;

// A behaviour's place in one manager list; owned by whoever registers the behaviour.
// An unlinked node has null links; a node unlinks itself when it is destroyed.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* behaviour = nullptr;

    BehaviourListNode() = default;
    explicit BehaviourListNode(Behaviour* owner) : behaviour(owner) {}
    ~BehaviourListNode() { RemoveFromList(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

// A circular list around a sentinel node.
class BehaviourList
{
public:
    BehaviourList();
    ~BehaviourList();
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    BehaviourListNode* First() { return m_Head.next; }
    BehaviourListNode* End() { return &m_Head; }
    // Unlinks the node from wherever it is and appends it.
    void PushBack(BehaviourListNode& node);
    // Moves every node of other to the end of this list, keeping their order.
    void Splice(BehaviourList& other);
    // Unlinks every node.
    void Clear();

private:
    BehaviourListNode m_Head;
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass over the registered behaviours.
    virtual void Update() = 0;

    // Moves the node to the end of the pending list of its key; it is first called next pass.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Unlinks the node; nothing for an unlinked node.
    static void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }
    // For every key in order: the pending list joins the end of the active list.
    void IntegrateLateAddedBehaviours();

    // Nodes currently linked in the manager (active and pending), for checks and tests.
    size_t CountRegisteredNodes() const;

protected:
    // The pass: each node is moved back onto its active list before its behaviour is
    // called, so removal or re-adding from inside a call is safe. When a call throws,
    // the nodes not yet visited go back to the active list in order (they are called
    // next pass) and the exception goes on.
    void CommonUpdate(void (Behaviour::*call)());

private:
    using Lists = std::pair<BehaviourList*, BehaviourList*>; // active, pending
    std::map<int32_t, Lists> m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The process-wide managers; they exist while the Behaviour class is initialised.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
bool BehaviourManagersExist();
// Created by the Behaviour class's start-up callback, deleted by its shutdown callback.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
