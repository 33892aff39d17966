#include "Runtime/BaseClasses/InternedString.h"
#include "foundation/Allocator/ThreadKept.h"

#include "foundation/Allocator/MemoryManager.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace
{
InternedString::ConstantLookup s_ConstantLookup = nullptr;
// The count word sits right in front of the characters (which stay 4-byte aligned, so bit 0
// of their address is free for the mark).
constexpr size_t kCopyHeader = 4;
constexpr uint32_t kCountMask = 0xFFFFu;
// A copy shared this widely is not shared further by AssignShared (the count has 16 bits).
constexpr uint32_t kMostSharedCount = 0x4000u;
constexpr size_t kRecentNameSlots = 4096;

// The copies AssignShared made last on this thread, one per slot of the text's hash.
struct RecentNames
{
    InternedString slots[kRecentNameSlots];
};

RecentNames* ThreadRecentNames()
{
    return ThreadKept<RecentNames>();
}

size_t RecentNameSlot(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* c = text; *c != '\0'; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return hash % kRecentNameSlots;
}
} // namespace

void InternedString::SetConstantLookup(ConstantLookup lookup)
{
    s_ConstantLookup = lookup;
}

InternedString::InternedString(const InternedString& other) : m_Word(other.m_Word)
{
    if (IsHeapCopy())
        std::atomic_ref<uint32_t>(*CountWord()).fetch_add(1, std::memory_order_acq_rel);
}

InternedString& InternedString::operator=(const InternedString& other)
{
    Copy(other);
    return *this;
}

void InternedString::Copy(const InternedString& other)
{
    if (this == &other)
        return;
    if (other.IsHeapCopy())
        std::atomic_ref<uint32_t>(*other.CountWord()).fetch_add(1, std::memory_order_acq_rel);
    Release();
    m_Word = other.m_Word;
}

InternedString::~InternedString()
{
    Release();
}

uint32_t* InternedString::CountWord() const
{
    return reinterpret_cast<uint32_t*>(const_cast<char*>(c_str()) - kCopyHeader);
}

uint32_t InternedString::GetReferenceCount() const
{
    return IsHeapCopy() ? (std::atomic_ref<uint32_t>(*CountWord()).load(std::memory_order_acquire) & kCountMask) : 0;
}

void InternedString::Release()
{
    if (IsHeapCopy())
    {
        uint32_t* count = CountWord();
        const uint32_t before = std::atomic_ref<uint32_t>(*count).fetch_sub(1, std::memory_order_acq_rel);
        if ((before & kCountMask) == 1)
            FreeWithLabel(count, static_cast<MemoryLabel>(before >> 16));
    }
    m_Word = reinterpret_cast<uintptr_t>(kInternedStringEmpty);
}

void InternedString::Assign(const char* text, MemoryLabel label)
{
    Release();
    if (text == nullptr || text[0] == '\0')
        return;
    if (s_ConstantLookup)
    {
        const char* constant = s_ConstantLookup(text);
        // An entry at an odd address cannot be told from a copy: copy it instead.
        if (constant && (reinterpret_cast<uintptr_t>(constant) & 1u) == 0)
        {
            m_Word = reinterpret_cast<uintptr_t>(constant);
            return;
        }
    }
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(MallocWithLabel(kCopyHeader + length + 1, 16, label, 0, __FILE__, __LINE__));
    *reinterpret_cast<uint32_t*>(block) = (static_cast<uint32_t>(label) << 16) | 1u;
    std::memcpy(block + kCopyHeader, text, length + 1);
    m_Word = reinterpret_cast<uintptr_t>(block + kCopyHeader) | 1u;
}

void InternedString::AssignShared(const char* text, MemoryLabel label)
{
    RecentNames* recent = text != nullptr && text[0] != '\0' ? ThreadRecentNames() : nullptr;
    if (recent == nullptr)
    {
        Assign(text, label);
        return;
    }
    InternedString& slot = recent->slots[RecentNameSlot(text)];
    if (slot.IsHeapCopy() && slot.GetReferenceCount() < kMostSharedCount && std::strcmp(slot.c_str(), text) == 0)
    {
        Copy(slot);
        return;
    }
    Assign(text, label);
    if (IsHeapCopy())
        slot.Copy(*this);
}
