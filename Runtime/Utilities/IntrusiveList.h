#pragma once
// A small intrusive doubly linked list: members carry their node, so linking and
// unlinking never allocate (the physics managers' depth and interpolation lists).
// Not thread-safe.

#include <cstddef>

template <class T>
struct IntrusiveListNode
{
    IntrusiveListNode* prev = nullptr;
    IntrusiveListNode* next = nullptr;
    T* owner = nullptr;

    IntrusiveListNode() = default;
    explicit IntrusiveListNode(T* value) : owner(value) {}
    IntrusiveListNode(const IntrusiveListNode&) = delete;
    IntrusiveListNode& operator=(const IntrusiveListNode&) = delete;
    ~IntrusiveListNode() { Unlink(); }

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
class IntrusiveList
{
public:
    using Node = IntrusiveListNode<T>;

    IntrusiveList() { m_Head.prev = m_Head.next = &m_Head; }
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;
    ~IntrusiveList() { Clear(); }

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

    // Raw traversal: for (Node* n = list.Begin(); n != list.End(); n = n->next).
    Node* Begin() const { return m_Head.next; }
    const Node* End() const { return &m_Head; }
    size_t Size() const
    {
        size_t count = 0;
        for (const Node* n = m_Head.next; n != &m_Head; n = n->next)
            ++count;
        return count;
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

    mutable Node m_Head;
};
