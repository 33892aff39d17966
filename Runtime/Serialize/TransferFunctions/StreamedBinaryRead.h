#pragma once
// The read transfer: reads an object's fields in transfer order from a CachedReader.
// Data is untrusted: every count is checked against the bytes left before anything is
// allocated for it, a bad count reports the corrupted source once and reads as empty,
// and booleans read as 0 or 1 whatever byte is stored. Lives on the caller's stack for
// one object; one thread.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Serialize/TransferFunctions/CachedReader.h"
#include "Runtime/Serialize/TransferFunctions/TransferTraits.h"

#include <algorithm>
#include <limits>

class StreamedBinaryRead
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;

    explicit StreamedBinaryRead(uint32_t flags = 0) : m_Flags(flags) {}

    CachedReader& GetCachedReader() { return m_Cache; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

    void ReadDirect(void* destination, size_t size) { m_Cache.ReadLarge(destination, size); }
    void Align() { m_Cache.AlignTo4(); }
    void SetVersion(int) {}

    // Reads the length of a raw block; a length larger than the bytes left reports the
    // corrupted source and reads as 0.
    void TransferRawLength(uint32_t& byteCount, const char* name = nullptr, uint32_t metaFlags = 0);
    // Reads (or, with a null destination, skips) the bytes, then aligns.
    void TransferRawBytes(uint32_t byteCount, void* destination);

    // The bytes [offset, offset + size) of the active resource image, or null with an
    // error when there is no image in memory or the range lies outside it.
    const uint8_t* ReadResourceImageData(uint32_t offset, uint32_t size);

private:
    // Whether count elements of at least minBytes each can still be in the data.
    bool AcceptCount(int32_t count, uint64_t minBytes)
    {
        if (count < 0)
        {
            m_Cache.CanRead(std::numeric_limits<uint32_t>::max() + uint64_t(1));
            return false;
        }
        return m_Cache.CanRead(uint64_t(count) * minBytes);
    }
    void TransferString(std::string& data);
    template <class C>
    void TransferContainer(C& data);
    // Elements taken from the active resource image; false when there is none.
    template <class V>
    bool TransferFromResourceImage(V& data, int32_t count);

    uint32_t m_Flags = 0;
    void* m_UserData = nullptr;
    CachedReader m_Cache;
};

template <class T>
void StreamedBinaryRead::Transfer(T& data, const char* name, uint32_t metaFlags)
{
    using namespace serialize_detail;
    if constexpr (std::is_enum_v<T>)
    {
        std::underlying_type_t<T> value{};
        Transfer(value, name, metaFlags);
        data = static_cast<T>(value);
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        uint8_t value = 0;
        m_Cache.ReadValue(value);
        data = value != 0;
    }
    else if constexpr (kIsBasic<T>)
    {
        m_Cache.ReadValue(data);
    }
    else if constexpr (kIsString<T>)
    {
        TransferString(data);
    }
    else if constexpr (PairTraits<T>::kIsPair)
    {
        Transfer(data.first, "first");
        Transfer(data.second, "second");
    }
    else if constexpr (kIsContainer<T>)
    {
        TransferContainer(data);
    }
    else
    {
        data.Transfer(*this);
    }
}

template <class V>
bool StreamedBinaryRead::TransferFromResourceImage(V& data, int32_t count)
{
    using Element = typename V::value_type;
    if (m_Cache.GetActiveResourceImage() == nullptr)
        return false;
    uint32_t offset = 0;
    m_Cache.ReadValue(offset);
    const uint64_t bytes = count < 0 ? std::numeric_limits<uint64_t>::max() : uint64_t(count) * sizeof(Element);
    const uint8_t* source =
        bytes > std::numeric_limits<uint32_t>::max() ? nullptr : ReadResourceImageData(offset, static_cast<uint32_t>(bytes));
    m_Cache.ClearActiveResourceImage();
    data.clear();
    if (source != nullptr)
    {
        data.resize(static_cast<size_t>(count));
        std::memcpy(data.data(), source, static_cast<size_t>(bytes));
    }
    return true;
}

template <class C>
void StreamedBinaryRead::TransferContainer(C& data)
{
    using namespace serialize_detail;
    using Traits = ContainerTraits<C>;
    using Element = typename Traits::Element;
    int32_t count = 0;
    m_Cache.ReadValue(count);
    if constexpr (Traits::kKind == ContainerKind::Vector && kIsBlockElement<Element>)
    {
        if (TransferFromResourceImage(data, count))
            return;
        data.clear();
        if (!AcceptCount(count, sizeof(Element)))
            return;
        data.resize(static_cast<size_t>(count));
        m_Cache.ReadLarge(data.data(), static_cast<size_t>(count) * sizeof(Element));
    }
    else
    {
        data.clear();
        if (!AcceptCount(count, 1))
            return;
        // Grown as elements arrive: the size of an element in memory can be far larger
        // than in the data, so the count alone must not decide the allocation.
        if constexpr (Traits::kKind == ContainerKind::Vector)
            data.reserve(std::min<size_t>(static_cast<size_t>(count), 1024));
        for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        {
            Element element{};
            Transfer(element, "data");
            if constexpr (Traits::kKind == ContainerKind::Vector)
                data.push_back(std::move(element));
            else
                data.insert(data.end(), std::move(element));
        }
    }
}
