#pragma once
// Object-level operations over the transfer kinds: an object to and from a byte array,
// copying the serialized state of one object onto another, building an object's type
// tree, and collecting everything reachable through strong references. Main thread.

#include <cstdint>
#include <set>
#include <vector>

class Object;
class TypeTree;

// Replaces the array's contents with the object's serialized fields.
void SerializeObjectToBytes(Object& object, std::vector<uint8_t>& bytes, uint32_t transferFlags);
// Reads the object's fields from the array; a short or inconsistent array is reported
// and the object is left as far as the read got.
void DeserializeObjectFromBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t transferFlags);
// Gives destination the serialized state of source (same class, and the same layout for
// script components), then awakens it with mode 4. Changes nothing when they differ.
void CopyObjectState(Object& source, Object& destination);
inline void CopySerialized(Object& source, Object& destination) { CopyObjectState(source, destination); }
// Fills the tree with the object's description.
void BuildTypeTree(Object& object, TypeTree& tree, uint32_t transferFlags);
inline void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t transferFlags)
{
    BuildTypeTree(object, tree, transferFlags);
}
// Adds the object and every object reachable from it through strong references.
void CollectStrongReferences(Object& object, std::set<int32_t>& instanceIDs);
