#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

TypeTreeGenerator::TypeTreeGenerator(uint32_t flags, TypeTree& root, const void* objectBase, int32_t objectSize)
    : m_Flags(flags), m_Root(&root), m_ObjectBase(static_cast<const uint8_t*>(objectBase)), m_ObjectSize(objectSize)
{
}

void TypeTreeGenerator::BeginTransfer(const char* name, const char* type, const void* data, uint32_t metaFlags)
{
    TypeTree* node;
    if (m_Current != nullptr)
    {
        node = &m_Current->AddChild();
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~uint32_t(kMetaFlagChildAligns);
    }
    else
    {
        node = m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    node->m_Type = type;
    node->m_Name = name;
    node->m_ByteSize = 0;

    if ((node->m_MetaFlag & kMetaFlagNotNumbered) != 0 && (m_Flags & kTypeTreeNumbering) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    // Only fields that lie inside the described object keep their address: anything else
    // (a temporary of the transfer function) would leave a dangling pointer in the tree.
    const uint8_t* address = static_cast<const uint8_t*>(data);
    if (m_ObjectBase != nullptr && address != nullptr)
    {
        if (address >= m_ObjectBase && address - m_ObjectBase < m_ObjectSize)
        {
            node->m_ByteOffset = static_cast<int32_t>(address - m_ObjectBase);
            node->m_DirectPtr = const_cast<uint8_t*>(address);
        }
    }
    else
    {
        node->m_DirectPtr = const_cast<uint8_t*>(address);
    }
    m_Current = node;
}

void TypeTreeGenerator::EndTransfer()
{
    TypeTree* closed = m_Current;
    TypeTree* father = closed->m_Father;
    m_Current = father;
    if (father == nullptr)
        return;
    if (closed->m_ByteSize == -1 || father->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += closed->m_ByteSize;
    if ((closed->m_MetaFlag & kMetaFlagChildAligns) != 0)
        father->m_MetaFlag |= kMetaFlagChildAligns;
}

void TypeTreeGenerator::BeginArrayTransfer(const char* name, const char* type, const void* count, uint32_t metaFlags)
{
    BeginTransfer(name, type, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginTransfer("size", "int", count, 0);
    m_Current->m_ByteSize = 4;
    EndTransfer();
}

void TypeTreeGenerator::EndArrayTransfer()
{
    m_Current->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeGenerator::SetVersion(int version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeGenerator::Align()
{
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    m_Current->m_Children.back().m_MetaFlag |= kMetaFlagAlignAfter;
    m_Current->m_MetaFlag |= kMetaFlagChildAligns;
}

void TypeTreeGenerator::TransferRawLength(uint32_t&, const char* name, uint32_t metaFlags)
{
    int32_t count = 0;
    uint8_t element = 0;
    BeginArrayTransfer(name, "TypelessData", &count, metaFlags);
    BeginTransfer("data", "UInt8", &element, metaFlags);
    m_Current->m_ByteSize = 1;
    EndTransfer();
    m_TypelessDataPending = 1;
    m_Current->m_ByteSize = -1;
    EndTransfer();
    Align();
}

void TypeTreeGenerator::TransferRawBytes(uint32_t, const void*)
{
    m_TypelessDataPending = 0;
}
