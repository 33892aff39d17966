#pragma once
// Intrusive reference counting: lang::Object carries the count, lang::Ptr holds one
// reference. Counts are atomic, so a Ptr copy may be made or dropped on any thread; one
// Ptr instance itself is still used by one thread at a time.

#include <atomic>
#include <cstdint>

namespace lang
{
class Object;

// Shared record that outlives its object while weak holders keep it.
struct WeakBlock
{
    std::atomic<int32_t> count{1};
    std::atomic<Object*> object{nullptr};
};

class Object
{
public:
    Object() = default;
    // A copy is a new object: it starts with no references and no weak block.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    void addReference() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference and deletes the object when it was the last.
    void releaseReference() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // The weak block, made on first use (count 1 for the object itself); the caller that
    // keeps it adds its own count with acquireWeakBlock.
    WeakBlock* acquireWeakBlock() const;

private:
    mutable std::atomic<int32_t> m_RefCount{0};
    mutable std::atomic<WeakBlock*> m_WeakBlock{nullptr};
};

template <class T> class Ptr
{
public:
    Ptr() = default;
    Ptr(T* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->addReference();
    }
    Ptr(const Ptr& other) : Ptr(other.m_Object) {}
    template <class U> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}
    Ptr(Ptr&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    ~Ptr()
    {
        if (m_Object != nullptr)
            m_Object->releaseReference();
    }

    // Takes the new reference before dropping the old, so self-assignment is safe.
    Ptr& operator=(T* object)
    {
        if (object != nullptr)
            object->addReference();
        T* old = m_Object;
        m_Object = object;
        if (old != nullptr)
            old->releaseReference();
        return *this;
    }
    Ptr& operator=(const Ptr& other) { return *this = other.m_Object; }
    Ptr& operator=(Ptr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_Object;
            m_Object = other.m_Object;
            other.m_Object = nullptr;
            if (old != nullptr)
                old->releaseReference();
        }
        return *this;
    }

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(const Ptr& other) const { return m_Object == other.m_Object; }
    bool operator==(const T* other) const { return m_Object == other; }

private:
    T* m_Object = nullptr;
};

// A reference that does not keep its object alive; get() gives null once it is gone.
// Reading a weak reference while another thread drops the last strong one is not safe.
template <class T> class WeakPtr
{
public:
    WeakPtr() = default;
    WeakPtr(T* object) { reset(object); }
    WeakPtr(const WeakPtr& other) : m_Block(other.m_Block)
    {
        if (m_Block != nullptr)
            m_Block->count.fetch_add(1);
    }
    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Block != nullptr)
            other.m_Block->count.fetch_add(1);
        drop();
        m_Block = other.m_Block;
        return *this;
    }
    ~WeakPtr() { drop(); }

    void reset(T* object)
    {
        WeakBlock* block = object != nullptr ? object->acquireWeakBlock() : nullptr;
        drop();
        m_Block = block;
    }
    T* get() const { return m_Block != nullptr ? static_cast<T*>(m_Block->object.load()) : nullptr; }
    Ptr<T> lock() const { return Ptr<T>(get()); }

private:
    void drop()
    {
        if (m_Block != nullptr && m_Block->count.fetch_sub(1) == 1)
            delete m_Block;
        m_Block = nullptr;
    }
    WeakBlock* m_Block = nullptr;
};
} // namespace lang
