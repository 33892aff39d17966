#pragma once
// The intrusive circular lists of the 2D physics manager (bodies by depth, pose records
// to interpolate): members carry their node, linking never allocates. Main thread.

template <class T>
struct Physics2DListNode
{
    Physics2DListNode* prev = nullptr;
    Physics2DListNode* next = nullptr;
    T* owner = nullptr;

    Physics2DListNode() = default;
    explicit Physics2DListNode(T* value) : owner(value) {}
    Physics2DListNode(const Physics2DListNode&) = delete;
    Physics2DListNode& operator=(const Physics2DListNode&) = delete;
    ~Physics2DListNode() { Unlink(); }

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
class Physics2DList
{
public:
    using Node = Physics2DListNode<T>;

    Physics2DList() { m_Head.prev = m_Head.next = &m_Head; }
    Physics2DList(const Physics2DList&) = delete;
    Physics2DList& operator=(const Physics2DList&) = delete;
    ~Physics2DList() { Clear(); }

    bool Empty() const { return m_Head.next == &m_Head; }
    void PushBack(Node& node)
    {
        node.Unlink();
        node.prev = m_Head.prev;
        node.next = &m_Head;
        m_Head.prev->next = &node;
        m_Head.prev = &node;
    }
    // Unlinks every member without touching the members themselves.
    void Clear()
    {
        while (!Empty())
            m_Head.next->Unlink();
    }
    Node* Begin() const { return m_Head.next; }
    const Node* End() const { return &m_Head; }
    size_t Size() const
    {
        size_t count = 0;
        for (const Node* n = m_Head.next; n != &m_Head; n = n->next)
            ++count;
        return count;
    }

private:
    mutable Node m_Head;
};
