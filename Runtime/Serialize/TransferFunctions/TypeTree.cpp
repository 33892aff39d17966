/*
 * Copies, compares and searches type trees by recursing or stepping through child lists. Each node
 * owns its children by value, while m_Father is a plain back pointer that copying never takes from
 * the source, so every copy relinks its own children.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"

#include <cstring>

TypeTree::TypeTree(const TypeTree& other) : m_Children(other.m_Children)
{
    CopyFieldsFrom(other);
    // Copied children start with a null m_Father; their own subtrees were already linked by this
    // same constructor.
    AdoptChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    CopyFieldsFrom(other);
    // Existing children are reused pairwise, surplus ones destroyed, extra ones copied.
    auto target = m_Children.begin();
    auto source = other.m_Children.begin();
    // Each assignment recurses into the pair's subtrees. With 5 targets and 3 sources, three are
    // assigned and two erased; with 3 and 5, nothing is erased and two are appended.
    for (; target != m_Children.end() && source != other.m_Children.end(); ++target, ++source)
        *target = *source;
    m_Children.erase(target, m_Children.end());
    for (; source != other.m_Children.end(); ++source)
        m_Children.push_back(*source);
    AdoptChildren();
    return *this;
}

void TypeTree::CopyFieldsFrom(const TypeTree& other)
{
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
}

void TypeTree::AdoptChildren()
{
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

void TypeTree::Reset()
{
    // A reset node keeps its place under its father.
    TypeTree* father = m_Father;
    m_Children.clear();
    *this = TypeTree();
    m_Father = father;
}

TypeTree& TypeTree::AddChild()
{
    // List nodes do not move, so this reference and the children's m_Father pointers survive later
    // additions.
    TypeTree& child = m_Children.emplace_back();
    child.m_Father = this;
    return child;
}

bool TypeTreesEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type || a.m_Version != b.m_Version)
        return false;
    // Other meta bits may differ: 0x4001 matches 0x4000, but 0x4000 does not match 0. Index, array
    // flag, byte offset and direct pointer are not compared either.
    if ((a.m_MetaFlag & kMetaFlagAlignAfter) != (b.m_MetaFlag & kMetaFlagAlignAfter))
        return false;
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    // Equal child counts let one end test serve both iterators.
    auto ia = a.m_Children.begin();
    for (auto ib = b.m_Children.begin(); ib != b.m_Children.end(); ++ia, ++ib)
        if (!TypeTreesEqual(*ia, *ib))
            return false;
    return true;
}

const TypeTree* FindTypeTreeChild(const TypeTree& node, const char* path)
{
    const TypeTree* reached = &node;
    const char* component = path;
    while (true)
    {
        const char* dot = std::strchr(component, '.');
        // For "a.bc" the first step compares 1 character and the second compares 2; among children
        // with equal names the first wins.
        const size_t length = dot ? static_cast<size_t>(dot - component) : std::strlen(component);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : reached->m_Children)
        {
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), component, length) == 0)
            {
                found = &child;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        reached = found;
        if (dot == nullptr)
            return reached;
        component = dot + 1;
    }
}

TypeTree* FindTypeTreeChild(TypeTree& node, const char* path)
{
    return const_cast<TypeTree*>(FindTypeTreeChild(static_cast<const TypeTree&>(node), path));
}
