#include "Basalt/source/lang/Object.h"

namespace lang
{
Object::~Object()
{
    WeakBlock* block = m_WeakBlock.load(std::memory_order_acquire);
    if (block != nullptr)
    {
        block->object.store(nullptr);
        if (block->count.fetch_sub(1) == 1)
            delete block;
    }
}

WeakBlock* Object::acquireWeakBlock() const
{
    WeakBlock* block = m_WeakBlock.load(std::memory_order_acquire);
    if (block == nullptr)
    {
        WeakBlock* made = new WeakBlock;
        made->object.store(const_cast<Object*>(this));
        if (m_WeakBlock.compare_exchange_strong(block, made, std::memory_order_acq_rel))
            block = made;
        else
            delete made;
    }
    block->count.fetch_add(1);
    return block;
}
} // namespace lang
