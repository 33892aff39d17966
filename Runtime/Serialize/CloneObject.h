#pragma once
// Instantiation: a live copy of an object, or of a whole game object with its
// components and everything below it in the transform hierarchy. The copies get fresh
// identifiers, take their serialized state from the sources through an in-memory write
// and read (ownership links left out), and every reference among the copied sources is
// turned into a reference to the matching copy; references to anything else keep their
// target. Then the copies are renamed with "(Clone)", optionally placed, and awakened
// together. Main thread.

#include "foundation/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;
class Transform;
struct Quaternionf;
struct Vector3f;
namespace Zozez
{
class GameObject;
}

// (source identifier, clone identifier) pairs, sorted by source with no duplicates. Pairs
// inserted out of order are appended and put in order at the next read.
class TempRemapTable
{
public:
    using Pair = std::pair<int32_t, int32_t>;
    using Storage = std::vector<Pair, LabelAllocator<Pair, kMemTempAlloc>>;

    TempRemapTable() { m_Pairs.reserve(kInitialCapacity); }

    // Keeps the first pair of a source.
    void Insert(int32_t source, int32_t clone);
    // The clone of a source, or 0.
    int32_t Find(int32_t source) const;
    void Sort();
    void Reserve(size_t count) { m_Pairs.reserve(count); }
    // No pairs; the storage stays for the next clone.
    void clear()
    {
        m_Pairs.clear();
        m_Ordered = true;
    }
    size_t Size() const { return GetPairs().size(); }
    const Storage& GetPairs() const
    {
        if (!m_Ordered)
            Order();
        return m_Pairs;
    }

private:
    static constexpr size_t kInitialCapacity = 64;
    void Order() const;
    mutable Storage m_Pairs;
    mutable bool m_Ordered = true;
};

// Answers the clone for a source of the table, and the identifier itself otherwise.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int32_t VisitReference(int32_t instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// The clone, awakened (mode 4); null when the object's class cannot be produced.
Object* CloneObject(Object& object);
// The clone of a game object (or of a component's game object) made as if its source were
// inactive: the copy's own active flag is cleared before the copies are awakened, so its
// objects wake when it is activated, in the order of its hierarchy. The source is left as
// it is.
Object* CloneObjectInactive(Object& object);
// The same with the clone's transform placed at a world position and rotation first.
Object* CloneObjectAt(Object& object, const Vector3f& position, const Quaternionf& rotation);
inline Object* InstantiateObject(Object& object, const Vector3f& position, const Quaternionf& rotation)
{
    return CloneObjectAt(object, position, rotation);
}
// Copies made, filled and remapped, not renamed and not awakened; the caller finishes with
// AwakeClonedObjects(table).
Object* CloneObjectUnawakened(Object& object, TempRemapTable& table);
// CloneObjectUnawakened, then renamed and placed; still not awakened.
Object* CloneObjectAtUnawakened(Object& object, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& table);
// The table collects the clones' wake-up calls (AwakeClonedObjects).
inline Object* InstantiateObjectAt(Object& object, const Vector3f& position, const Quaternionf& rotation,
                                   TempRemapTable& wakeUpQueue)
{
    return CloneObjectAtUnawakened(object, position, rotation, wakeUpQueue);
}
// Clears every clone's hide flags and awakens the clones in the awake queue's order.
void AwakeClonedObjects(const TempRemapTable& table);

// Internal steps, exposed for the networking's remote instantiation and tests.
void ProduceClonesForObject(Object& object, TempRemapTable& table);
// The clone of the transform, or null when transform is null.
Transform* ProduceGameObjectHierarchyClones(Zozez::GameObject& gameObject, Transform* transform,
                                           TempRemapTable& table);
// A new object of the object's class (a script component also takes the source's script).
Object* ProduceClone(Object& object);
