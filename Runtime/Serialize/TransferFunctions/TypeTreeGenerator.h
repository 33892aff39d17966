#pragma once
// The type-tree transfer: records the fields a transfer function describes as nodes of
// a TypeTree instead of moving data. Lives for one BuildTypeTree call; one thread.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TransferTraits.h"

class TypeTreeGenerator
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;

    // objectBase and objectSize bound the described object: fields inside it get a
    // byte offset and a direct pointer.
    TypeTreeGenerator(uint32_t flags, TypeTree& root, const void* objectBase, int32_t objectSize);

    uint32_t GetFlags() const { return m_Flags; }
    void* GetUserData() const { return m_UserData; }
    TypeTree* GetActiveNode() const { return m_Current; }

    // Opens a node under the current one (the root on the first call) and makes it current.
    void BeginTransfer(const char* name, const char* type, const void* data, uint32_t metaFlags);
    // Closes the current node, adding its byte size to its father's.
    void EndTransfer();
    // Opens an array node with its "size" child; the element is described next as "data".
    void BeginArrayTransfer(const char* name, const char* type, const void* count, uint32_t metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version);
    // Marks the last child of the current node as aligned after.
    void Align();
    void TransferRawLength(uint32_t& byteCount, const char* name, uint32_t metaFlags = 0);
    void TransferRawBytes(uint32_t byteCount, const void* data);

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

private:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    TypeTree* m_Root;
    TypeTree* m_Current = nullptr;
    const uint8_t* m_ObjectBase;
    int32_t m_ObjectSize;
    int32_t m_NextIndex = 0;
    uint8_t m_TypelessDataPending = 0;
};

template <class T>
void TypeTreeGenerator::Transfer(T& data, const char* name, uint32_t metaFlags)
{
    using namespace serialize_detail;
    if constexpr (std::is_enum_v<T>)
    {
        auto& value = reinterpret_cast<std::underlying_type_t<T>&>(data);
        Transfer(value, name, metaFlags);
    }
    else if constexpr (kIsBasic<T>)
    {
        BeginTransfer(name, BasicTypeName<T>::kName, &data, metaFlags);
        m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T));
        EndTransfer();
    }
    else if constexpr (kIsString<T>)
    {
        BeginTransfer(name, "string", &data, metaFlags);
        int32_t count = 0;
        BeginArrayTransfer("Array", "Array", &count, kMetaFlagStored1);
        char element = 0;
        Transfer(element, "data");
        EndArrayTransfer();
        Align();
        EndTransfer();
    }
    else if constexpr (PairTraits<T>::kIsPair)
    {
        BeginTransfer(name, "pair", &data, metaFlags);
        Transfer(data.first, "first");
        Transfer(data.second, "second");
        EndTransfer();
    }
    else if constexpr (kIsContainer<T>)
    {
        using Traits = ContainerTraits<T>;
        BeginTransfer(name, Traits::kName, &data, metaFlags);
        int32_t count = 0;
        BeginArrayTransfer("Array", "Array", &count, 0);
        typename Traits::Element element{};
        Transfer(element, "data");
        EndArrayTransfer();
        EndTransfer();
    }
    else
    {
        static_assert(HasTypeString<T>, "a transferred structure names its type-tree node with static GetTypeString()");
        BeginTransfer(name, T::GetTypeString(), &data, metaFlags);
        data.Transfer(*this);
        EndTransfer();
    }
}
