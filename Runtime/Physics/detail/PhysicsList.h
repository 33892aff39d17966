#pragma once
// A small intrusive doubly linked list for the physics manager's depth and
// interpolation lists: members carry their node, linking and unlinking never
// allocate. Main thread.

template <class T>
struct PhysicsListNode
{
    PhysicsListNode* prev = nullptr;
    PhysicsListNode* next = nullptr;
    T* owner = nullptr;

    PhysicsListNode() = default;
    explicit PhysicsListNode(T* value) : owner(value) {}
    PhysicsListNode(const PhysicsListNode&) = delete;
    PhysicsListNode& operator=(const PhysicsListNode&) = delete;
    ~PhysicsListNode() { Unlink(); }

    bool IsLinked() const { return prev != nullptr; }
    void Unlink()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

template <class T>
class PhysicsList
{
public:
    using Node = PhysicsListNode<T>;

    PhysicsList() { m_Head.prev = m_Head.next = &m_Head; }
    PhysicsList(const PhysicsList&) = delete;
    PhysicsList& operator=(const PhysicsList&) = delete;
    ~PhysicsList() { Clear(); }

    bool Empty() const { return m_Head.next == &m_Head; }
    T* Front() const { return Empty() ? nullptr : m_Head.next->owner; }
    // A member already in a list moves.
    void PushFront(Node& node)
    {
        node.Unlink();
        InsertAfter(m_Head, node);
    }
    void PushBack(Node& node)
    {
        node.Unlink();
        InsertAfter(*m_Head.prev, node);
    }
    // Unlinks every member without touching the members themselves.
    void Clear()
    {
        while (!Empty())
            m_Head.next->Unlink();
    }

    // Calls visit(T&) for every member; the visited member may unlink itself.
    template <class Visit>
    void ForEach(Visit&& visit)
    {
        Node* node = m_Head.next;
        while (node != &m_Head)
        {
            Node* next = node->next;
            visit(*node->owner);
            node = next;
        }
    }

private:
    static void InsertAfter(Node& where, Node& node)
    {
        node.prev = &where;
        node.next = where.next;
        where.next->prev = &node;
        where.next = &node;
    }

    Node m_Head;
};
