/*
 * Keeps character blocks alive by counting owners and copies characters only where sharing is not
 * possible. MakeRep builds new blocks, _M_grab and _M_dispose move the count, and the string's
 * methods swap m_Rep from one block to another. m_Rep is never null: an emptied or moved-from
 * string points at the static empty block, so readers need no check.
 */
#include "Runtime/Utilities/EngineString.h"

#include "foundation/Allocator/MemoryManager.h"

#include <cstring>
#include <new>

namespace
{
// Every empty string shares this block; it is never counted or freed.
struct EmptyBlock
{
    EngineString::_Rep rep{0, 0, {0}};
    char zero = '\0';
};
EmptyBlock g_EmptyBlock;

EngineString::_Rep* EmptyRep() { return &g_EmptyBlock.rep; }

EngineString::_Rep* MakeRep(const char* text, size_t length, size_t capacity)
{
    // Callers never pass a length above the capacity, so 0 means there is nothing to copy and text
    // may be null.
    if (capacity == 0)
        return EmptyRep();
    EngineString::_Rep* rep = EngineString::_Rep::_S_create(capacity);
    if (length != 0)
        std::memcpy(rep->_M_refdata(), text, length);
    rep->m_Length = length;
    rep->_M_refdata()[length] = '\0';
    return rep;
}
} // namespace

// _M_refdata() yields the address just past the header; in the static block that must be zero, or
// c_str() of an empty string would lack its terminator.
static_assert(offsetof(EmptyBlock, zero) == sizeof(EngineString::_Rep), "characters follow the header");

EngineString::_Rep* EngineString::_Rep::_S_create(size_t capacity)
{
    void* block = ZZ_MALLOC(kMemString, sizeof(_Rep) + capacity + 1);
    _Rep* rep = new (block) _Rep{0, capacity, {0}};
    return rep;
}

EngineString::_Rep* EngineString::_Rep::_M_grab()
{
    if (this == EmptyRep())
        return this;
    if (_M_is_leaked())
        return MakeRep(_M_refdata(), m_Length, m_Length);
    m_Refcount.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void EngineString::_Rep::_M_dispose()
{
    if (this == EmptyRep())
        return;
    // fetch_sub returns the count before the decrement: with two owners the first release sees 1
    // and leaves the block, the last sees 0 and frees it. An unshareable block gives -1 and is
    // freed at once.
    if (m_Refcount.fetch_sub(1, std::memory_order_acq_rel) <= 0)
        _M_destroy();
}

void EngineString::_Rep::_M_destroy()
{
    this->~_Rep();
    ZZ_FREE(kMemString, this);
}

EngineString::EngineString() : m_Rep(EmptyRep()) {}

EngineString::EngineString(const char* text) : EngineString(text, text != nullptr ? std::strlen(text) : 0) {}

EngineString::EngineString(const char* text, size_t length) : m_Rep(MakeRep(text, length, length)) {}

EngineString::EngineString(const EngineString& other) : m_Rep(other.m_Rep->_M_grab()) {}

EngineString::EngineString(EngineString&& other) noexcept : m_Rep(other.m_Rep) { other.m_Rep = EmptyRep(); }

EngineString::~EngineString() { Release(); }

void EngineString::Release()
{
    m_Rep->_M_dispose();
    m_Rep = EmptyRep();
}

EngineString& EngineString::operator=(EngineString&& other) noexcept
{
    // On self-assignment Release() would free the very block about to be taken.
    if (this != &other)
    {
        Release();
        m_Rep = other.m_Rep;
        other.m_Rep = EmptyRep();
    }
    return *this;
}

EngineString& EngineString::assign(const EngineString& other)
{
    if (m_Rep != other.m_Rep)
    {
        _Rep* shared = other.m_Rep->_M_grab();
        Release();
        m_Rep = shared;
    }
    return *this;
}

EngineString& EngineString::assign(const char* text) { return assign(text, text != nullptr ? std::strlen(text) : 0); }

EngineString& EngineString::assign(const char* text, size_t length)
{
    // The text may lie inside this string's own block: copy before releasing it.
    _Rep* fresh = MakeRep(text, length, length);
    Release();
    m_Rep = fresh;
    return *this;
}

EngineString& EngineString::append(const char* text, size_t length)
{
    if (length == 0)
        return *this;
    size_t total = m_Rep->m_Length + length;
    if (!m_Rep->_M_is_shared() && m_Rep != EmptyRep() && total <= m_Rep->m_Capacity)
    {
        std::memmove(m_Rep->_M_refdata() + m_Rep->m_Length, text, length);
        m_Rep->m_Length = total;
        m_Rep->_M_refdata()[total] = '\0';
        return *this;
    }
    // With capacity 5 and length 5, adding 3 gives capacity 10, while adding 7 gives 12 because
    // doubling is too small. The text may lie in the old block, so that is released only after
    // both copies.
    size_t capacity = m_Rep->m_Capacity * 2 > total ? m_Rep->m_Capacity * 2 : total;
    _Rep* grown = MakeRep(m_Rep->_M_refdata(), m_Rep->m_Length, capacity);
    std::memcpy(grown->_M_refdata() + grown->m_Length, text, length);
    grown->m_Length = total;
    grown->_M_refdata()[total] = '\0';
    bool leaked = m_Rep->_M_is_leaked();
    Release();
    m_Rep = grown;
    // The grown block starts at count 0; restoring -1 keeps later copies from sharing it.
    if (leaked)
        m_Rep->m_Refcount.store(-1, std::memory_order_relaxed);
    return *this;
}

char* EngineString::writable_data()
{
    // Only the terminator common to empty strings is reachable here, and it must stay zero.
    if (m_Rep == EmptyRep())
        return m_Rep->_M_refdata();
    if (m_Rep->_M_is_shared())
    {
        _Rep* own = MakeRep(m_Rep->_M_refdata(), m_Rep->m_Length, m_Rep->m_Length);
        Release();
        m_Rep = own;
    }
    m_Rep->m_Refcount.store(-1, std::memory_order_relaxed);
    return m_Rep->_M_refdata();
}

void EngineString::clear() { Release(); }

int EngineString::compare(std::string_view other) const { return view().compare(other); }
