#pragma once
// System.Collections.Generic.Dictionary<K,V> on the managed heap: chained hashing over
// parallel managed arrays, so every key and value stays visible to the collector.
// Keys compare as managed default comparers do (strings by content, other references
// by identity). Not thread-safe, like its managed counterpart.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/detail/CollectionSupport.h"

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary : public System::Object
{
public:
    using ZzSelf = Dictionary;
    static constexpr bool kZzCustomClass = true;

    Managed::Array<int32_t>* m_Buckets; // entry index + 1, 0 = empty
    Managed::Array<int32_t>* m_Next;    // next entry index + 1 in the chain (or the free list)
    Managed::Array<int32_t>* m_Hashes;  // -1 marks a free entry
    Managed::Array<K>* m_Keys;
    Managed::Array<V>* m_Values;
    int32_t m_Used;
    int32_t m_FreeList;
    int32_t m_FreeCount;
    int32_t m_Version;

    static Dictionary* New(int32_t capacity = 0)
    {
        if (capacity < 0)
            Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "capacity");
        Dictionary* d = Managed::New<Dictionary>();
        if (capacity > 0)
            d->Allocate(capacity);
        return d;
    }

    int32_t get_Count() const { return m_Used - m_FreeCount; }
    int32_t Count() const { return get_Count(); }

    // Raises ArgumentException when the key is present already.
    void Add(const K& key, const V& value) { Insert(key, value, true); }
    void set_Item(const K& key, const V& value) { Insert(key, value, false); }
    // Raises KeyNotFoundException when the key is absent.
    V get_Item(const K& key)
    {
        const int32_t index = FindEntry(key);
        if (index < 0)
            Managed::RaiseStandard(Managed::StandardException::KeyNotFound, nullptr);
        return m_Values->Data()[index];
    }

    bool TryGetValue(const K& key, V& value)
    {
        const int32_t index = FindEntry(key);
        value = index >= 0 ? m_Values->Data()[index] : V{};
        return index >= 0;
    }

    bool ContainsKey(const K& key) { return FindEntry(key) >= 0; }

    bool Remove(const K& key)
    {
        CheckKey(key);
        if (m_Buckets == nullptr)
            return false;
        const int32_t hash = HashOf(key);
        const int32_t bucket = hash % m_Buckets->Length();
        int32_t previous = -1;
        for (int32_t i = m_Buckets->Data()[bucket] - 1; i >= 0; previous = i, i = m_Next->Data()[i] - 1)
        {
            if (m_Hashes->Data()[i] != hash || !Managed::detail::ElementEquals(m_Keys->Data()[i], key))
                continue;
            if (previous < 0)
                m_Buckets->Data()[bucket] = m_Next->Data()[i];
            else
                m_Next->Data()[previous] = m_Next->Data()[i];
            m_Hashes->Data()[i] = -1;
            m_Next->Data()[i] = m_FreeList;
            m_Keys->Data()[i] = K{};
            m_Values->Data()[i] = V{};
            m_FreeList = i + 1;
            ++m_FreeCount;
            ++m_Version;
            return true;
        }
        return false;
    }

    void Clear()
    {
        if (m_Buckets != nullptr)
            Allocate(m_Keys->Length());
        ++m_Version;
    }

    // Calls fn(key, value) for every entry, in insertion order unless entries were removed.
    template <class Fn> void ForEach(Fn&& fn)
    {
        for (int32_t i = 0; i < m_Used; ++i)
        {
            if (m_Hashes->Data()[i] >= 0)
                fn(m_Keys->Data()[i], m_Values->Data()[i]);
        }
    }

    static Managed::Class* ZzCreateClass()
    {
        return Managed::detail::CreateGenericInstance("System.Collections.Generic", "Dictionary`2",
                                                      {Managed::ClassOfType<K>(), Managed::ClassOfType<V>()},
                                                      sizeof(Dictionary), &RegisterMembers);
    }

private:
    static void CheckKey(const K& key)
    {
        if constexpr (std::is_pointer_v<K>)
        {
            if (key == nullptr)
                Managed::RaiseStandard(Managed::StandardException::ArgumentNull, "Key cannot be null.");
        }
    }

    static int32_t HashOf(const K& key) { return Managed::detail::ElementHash(key) & 0x7FFFFFFF; }

    int32_t FindEntry(const K& key)
    {
        CheckKey(key);
        if (m_Buckets == nullptr)
            return -1;
        const int32_t hash = HashOf(key);
        for (int32_t i = m_Buckets->Data()[hash % m_Buckets->Length()] - 1; i >= 0; i = m_Next->Data()[i] - 1)
        {
            if (m_Hashes->Data()[i] == hash && Managed::detail::ElementEquals(m_Keys->Data()[i], key))
                return i;
        }
        return -1;
    }

    void Allocate(int32_t capacity)
    {
        m_Buckets = Managed::Array<int32_t>::New(capacity);
        m_Next = Managed::Array<int32_t>::New(capacity);
        m_Hashes = Managed::Array<int32_t>::New(capacity);
        m_Keys = Managed::Array<K>::New(capacity);
        m_Values = Managed::Array<V>::New(capacity);
        m_Used = 0;
        m_FreeList = 0;
        m_FreeCount = 0;
    }

    void Resize()
    {
        const int32_t oldUsed = m_Used;
        Managed::Array<int32_t>* hashes = m_Hashes;
        Managed::Array<K>* keys = m_Keys;
        Managed::Array<V>* values = m_Values;
        Allocate(keys == nullptr ? 4 : Managed::CheckedMul(keys->Length(), 2));
        for (int32_t i = 0; i < oldUsed; ++i)
        {
            if (hashes->Data()[i] >= 0)
                Place(hashes->Data()[i], keys->Data()[i], values->Data()[i]);
        }
    }

    void Place(int32_t hash, const K& key, const V& value)
    {
        int32_t index;
        if (m_FreeCount > 0)
        {
            index = m_FreeList - 1;
            m_FreeList = m_Next->Data()[index];
            --m_FreeCount;
        }
        else
        {
            index = m_Used++;
        }
        const int32_t bucket = hash % m_Buckets->Length();
        m_Hashes->Data()[index] = hash;
        m_Keys->Data()[index] = key;
        m_Values->Data()[index] = value;
        m_Next->Data()[index] = m_Buckets->Data()[bucket];
        m_Buckets->Data()[bucket] = index + 1;
    }

    void Insert(const K& key, const V& value, bool add)
    {
        const int32_t existing = FindEntry(key);
        if (existing >= 0)
        {
            if (add)
                Managed::RaiseStandard(Managed::StandardException::Argument,
                                       "An element with the same key already exists in the dictionary.");
            m_Values->Data()[existing] = value;
            ++m_Version;
            return;
        }
        if (m_Buckets == nullptr || (m_FreeCount == 0 && m_Used == m_Keys->Length()))
            Resize();
        Place(HashOf(key), key, value);
        ++m_Version;
    }

    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        using namespace Managed;
        ZZ_OFFSETOF_BEGIN
        builder.AddField("m_Buckets", TypeOf<Managed::Array<int32_t>*>(), offsetof(Dictionary, m_Buckets),
                         kFieldAttrPrivate);
        builder.AddField("m_Next", TypeOf<Managed::Array<int32_t>*>(), offsetof(Dictionary, m_Next), kFieldAttrPrivate);
        builder.AddField("m_Hashes", TypeOf<Managed::Array<int32_t>*>(), offsetof(Dictionary, m_Hashes),
                         kFieldAttrPrivate);
        builder.AddField("m_Keys", TypeOf<Managed::Array<K>*>(), offsetof(Dictionary, m_Keys), kFieldAttrPrivate);
        builder.AddField("m_Values", TypeOf<Managed::Array<V>*>(), offsetof(Dictionary, m_Values), kFieldAttrPrivate);
        builder.AddField("m_Used", TypeOf<int32_t>(), offsetof(Dictionary, m_Used), kFieldAttrPrivate);
        builder.AddField("m_FreeList", TypeOf<int32_t>(), offsetof(Dictionary, m_FreeList), kFieldAttrPrivate);
        builder.AddField("m_FreeCount", TypeOf<int32_t>(), offsetof(Dictionary, m_FreeCount), kFieldAttrPrivate);
        builder.AddField("m_Version", TypeOf<int32_t>(), offsetof(Dictionary, m_Version), kFieldAttrPrivate);
        ZZ_OFFSETOF_END
        builder.AddMethodFrom<&Dictionary::get_Count>("get_Count");
        builder.AddMethodFrom<&Dictionary::Add>("Add");
        builder.AddMethodFrom<&Dictionary::get_Item>("get_Item");
        builder.AddMethodFrom<&Dictionary::set_Item>("set_Item");
        builder.AddMethodFrom<&Dictionary::ContainsKey>("ContainsKey");
        builder.AddMethodFrom<&Dictionary::Remove>("Remove");
        builder.AddMethodFrom<&Dictionary::Clear>("Clear");
    }
};
} // namespace System::Collections::Generic
