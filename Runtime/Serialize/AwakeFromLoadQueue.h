#pragma once
// Gives objects that arrive together (a loaded file or level, the copies of one clone,
// the objects of an activated game object) their AwakeFromLoad in a fixed order of
// kinds: managers, assets, physics bodies, canvases, game objects and components,
// animators, terrain data, scripts. Filled on any one thread, awakened on the main
// thread; awakening goes through instance identifiers, so objects destroyed while
// queued are skipped.

#include "foundation/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/Object.h"
#include "foundation/Allocator/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AwakeFromLoadQueue
{
public:
    static constexpr int kBucketCount = 8;
    static constexpr int kManagerBucket = 0;
    static constexpr int kScriptBucket = 7;

    struct Item
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    // Every bucket's storage is taken under the queue's label; a full bucket doubles (1 when empty).
    using Bucket = DynamicArray<Item>;

    explicit AwakeFromLoadQueue(MemoryLabel label)
        : m_Label(label)
        , m_Buckets{Bucket(label), Bucket(label), Bucket(label), Bucket(label),
                    Bucket(label), Bucket(label), Bucket(label), Bucket(label)}
    {
    }

    // The bucket of a class (class registry derivation for managers and components).
    static int DetermineBucket(int32_t classID);

    // Room for n entries in buckets 1 to 7.
    void Reserve(size_t count);
    void Add(Object& object);
    // Under the registry lock: refreshes each object's class bits and enters it into the
    // instance-identifier map.
    void RegisterObjects();
    // Repairs the hierarchy links of the queued transforms (the scene hooks' slot), so
    // that no awake walks a cyclic hierarchy. The awake calls below run it first.
    void RepairTransformLinks();
    // Each bucket in turn, sorted by ascending instance identifier.
    void AwakeSortedByID(AwakeFromLoadMode mode);
    void AwakeBucketSortedByID(int bucket, AwakeFromLoadMode mode);
    // Each bucket in the order added, scripts by execution order (ties: higher identifier first).
    void AwakeInOrder(AwakeFromLoadMode mode);
    void ClearBucket(int bucket);
    void Clear();
    // Every bucket emptied, its storage kept for the next use.
    void Empty();

    const Bucket& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    void AwakeBucket(int bucket, AwakeFromLoadMode mode);

    MemoryLabel m_Label;
    Bucket m_Buckets[kBucketCount];
};

// A level switch's manager step: the queue's managers are awakened (mode 3, ascending
// instance identifier) and their bucket emptied, then the manager context is rebuilt from
// the live managers, missing ones created from code.
void ResetManagerContextFromLoaded(AwakeFromLoadQueue& queue);

// The execution order of a script component's script; the scripting bridge fills it.
// Empty: every script has order 0.
using ScriptExecutionOrderQuery = int (*)(Object& behaviour);
void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query);

// Fills the object model's awake slot (SceneHooks::awakeInOrder) with this queue's order.
void InstallAwakeFromLoadQueueHooks();
