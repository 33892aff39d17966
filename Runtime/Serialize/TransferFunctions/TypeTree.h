#pragma once
// A type tree: one node per serialized field, nested as the fields nest, with type
// name, field name, byte size, index and meta flags. Built by TypeTreeGenerator; used
// to check that two objects share a layout and to find a field by a dotted path. A
// node owns its children. Not shared between threads.

#include "Runtime/Serialize/TransferFunctions/RuntimeLabelAllocator.h"

#include <cstdint>
#include <list>
#include <string>

class TypeTree
{
public:
    TypeTree() = default;
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);
    ~TypeTree() = default;

    // Back to a new node; the subtree is destroyed.
    void Reset();
    // Appends a new node to the children and returns it.
    TypeTree& AddChild();

    // The nodes are taken under the "TypeTree" label.
    using Children = std::list<TypeTree, RuntimeLabelAllocator<TypeTree>>;
    Children m_Children{RuntimeLabelAllocator<TypeTree>(kMemTypeTree)};
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    uint32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;

private:
    void CopyFieldsFrom(const TypeTree& other);
    void AdoptChildren();
};

// Same sizes, names, type names, versions, alignment bit (0x4000) and children, in order.
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b);

// The node reached from below `node` by the field names of a "."-separated path; null
// when any step has no child of that exact name. Never answers `node` itself.
const TypeTree* FindTypeTreeChild(const TypeTree& node, const char* path);
TypeTree* FindTypeTreeChild(TypeTree& node, const char* path);
// The node of a property path, for property bindings.
inline const TypeTree* FindAttributeInTypeTree(const TypeTree& tree, const char* path)
{
    return FindTypeTreeChild(tree, path);
}
