#pragma once
// The write transfer: writes an object's fields in transfer order, in the machine's
// byte order, with no names or tags, through a CachedWriter. Containers are an int32
// count followed by the elements; strings and raw blocks are aligned to 4 after their
// bytes. Lives on the caller's stack for one object; one thread.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Serialize/TransferFunctions/CachedWriter.h"
#include "Runtime/Serialize/TransferFunctions/TransferTraits.h"

class CacheWriterBase;

class StreamedBinaryWrite
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    // Target platform value meaning "the running program".
    static constexpr int32_t kTargetRunningProgram = -2;

    explicit StreamedBinaryWrite(uint32_t flags = 0) : m_Flags(flags) {}

    // Starts the writer on block 0 of the sink.
    CachedWriter& Init(CacheWriterBase& sink)
    {
        m_Cache.InitWrite(sink);
        return m_Cache;
    }
    CachedWriter& GetCachedWriter() { return m_Cache; }

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    void SetTargetPlatform(int32_t platform) { m_TargetPlatform = platform; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    int32_t GetSecondWord() const { return m_SecondWord; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

    void Align() { m_Cache.AlignTo4(); }
    void SetVersion(int) {}

    // A raw byte block: the length, then the bytes (TransferRawBytes), then alignment.
    void TransferRawLength(uint32_t& byteCount, const char* name, uint32_t metaFlags = 0);
    void TransferRawBytes(uint32_t byteCount, const void* data);
    // The 32-bit length, then the characters; the caller aligns afterwards.
    template <class S>
    void TransferString(const S& data)
    {
        const int32_t count = static_cast<int32_t>(data.size());
        m_Cache.WriteValue(count);
        m_Cache.WriteBlock(data.data(), data.size());
    }

private:
    template <class C>
    void TransferContainer(C& data);

    uint32_t m_Flags = 0;
    void* m_UserData = nullptr;
    CachedWriter m_Cache;
    int32_t m_TargetPlatform = kTargetRunningProgram;
    int32_t m_SecondWord = 0;
};

template <class T>
void StreamedBinaryWrite::Transfer(T& data, const char* name, uint32_t metaFlags)
{
    using namespace serialize_detail;
    if constexpr (std::is_enum_v<T>)
    {
        auto value = static_cast<std::underlying_type_t<T>>(data);
        Transfer(value, name, metaFlags);
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        m_Cache.WriteValue(static_cast<uint8_t>(data ? 1 : 0));
    }
    else if constexpr (kIsBasic<T>)
    {
        m_Cache.WriteValue(data);
    }
    else if constexpr (kIsString<T>)
    {
        TransferString(data);
        Align();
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

template <class C>
void StreamedBinaryWrite::TransferContainer(C& data)
{
    using namespace serialize_detail;
    using Traits = ContainerTraits<C>;
    using Element = typename Traits::Element;
    const int32_t count = static_cast<int32_t>(data.size());
    m_Cache.WriteValue(count);
    if constexpr (Traits::kKind == ContainerKind::Vector && kIsBlockElement<Element>)
    {
        m_Cache.WriteBlock(data.data(), data.size() * sizeof(Element));
    }
    else if constexpr (Traits::kKind == ContainerKind::Vector && !std::is_same_v<Element, bool>)
    {
        for (auto& element : data)
            Transfer(element, "data");
    }
    else
    {
        // Set keys and vector<bool> elements are not writable in place.
        for (const auto& element : data)
        {
            Element copy(element);
            Transfer(copy, "data");
        }
    }
}
