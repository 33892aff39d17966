#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/SceneHooks.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace
{
ScriptExecutionOrderQuery s_ScriptExecutionOrderQuery = nullptr;

int ScriptExecutionOrderOf(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(kClassIDMonoBehaviour) || s_ScriptExecutionOrderQuery == nullptr)
        return 0;
    return s_ScriptExecutionOrderQuery(*object);
}

// Queues kept per thread for the activations' awake calls, one per nesting level (an awake
// may activate further objects): an activation during play builds no queue on the heap.
// Their storage outlives every activation, so it is not taken from the temporary stack.
struct KeptQueues
{
    std::vector<std::unique_ptr<AwakeFromLoadQueue>> queues;
    size_t depth = 0;
};

void AwakeInstanceIDsInOrder(const int32_t* instanceIDs, size_t count, AwakeFromLoadMode mode)
{
    thread_local KeptQueues kept;
    if (kept.depth == kept.queues.size())
        kept.queues.push_back(std::make_unique<AwakeFromLoadQueue>(kMemDynamicArray));
    struct Level
    {
        KeptQueues& kept;
        AwakeFromLoadQueue& queue;
        explicit Level(KeptQueues& k) : kept(k), queue(*k.queues[k.depth++]) {}
        ~Level()
        {
            queue.Empty();
            --kept.depth;
        }
    } level(kept);
    for (size_t i = 0; i < count; ++i)
        if (Object* object = Object::IDToPointer(instanceIDs[i]))
            level.queue.Add(*object);
    level.queue.AwakeInOrder(mode);
}
} // namespace

void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query)
{
    s_ScriptExecutionOrderQuery = query;
}

void InstallAwakeFromLoadQueueHooks()
{
    GetSceneHooks().awakeInOrder = &AwakeInstanceIDsInOrder;
}

int AwakeFromLoadQueue::DetermineBucket(int32_t classID)
{
    switch (classID)
    {
    case kClassIDAnimator:
        return 5;
    case kClassIDMonoBehaviour:
        return 7;
    case kClassIDTerrainData:
        return 6;
    case kClassIDRigidbody2D:
    case kClassIDRigidbody:
        return 2;
    case kClassIDGameObject:
        return 4;
    case kClassIDCanvas:
        return 3;
    default:
        break;
    }
    if (IsDerivedFrom(classID, kClassIDComponent))
        return 4;
    if (IsDerivedFrom(classID, kClassIDGameManager))
        return 0;
    return 1;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int bucket = 1; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].Reserve(count);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const int32_t classID = object.GetClassID();
    m_Buckets[DetermineBucket(classID)].PushBack(Item{&object, object.GetInstanceID(), classID});
}

void AwakeFromLoadQueue::RegisterObjects()
{
    std::lock_guard<std::recursive_mutex> lock(GetObjectRegistryLock());
    for (auto& bucket : m_Buckets)
        for (Item& item : bucket)
            RegisterObjectUnlocked(item.object);
}

void AwakeFromLoadQueue::AwakeBucket(int bucket, AwakeFromLoadMode mode)
{
    for (const Item& item : m_Buckets[bucket])
        if (Object* object = PPtrToObject(item.instanceID))
            object->AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::RepairTransformLinks()
{
    auto repair = GetSceneHooks().repairTransformLinks;
    if (repair == nullptr)
        return;
    for (const Item& item : m_Buckets[DetermineBucket(kClassIDTransform)])
        if (IsDerivedFrom(item.classID, kClassIDTransform))
            if (Object* object = PPtrToObject(item.instanceID))
                repair(static_cast<Zozez::Component&>(*object));
}

void AwakeFromLoadQueue::AwakeBucketSortedByID(int bucket, AwakeFromLoadMode mode)
{
    std::sort(m_Buckets[bucket].begin(), m_Buckets[bucket].end(),
              [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeBucket(bucket, mode);
}

void AwakeFromLoadQueue::AwakeSortedByID(AwakeFromLoadMode mode)
{
    RepairTransformLinks();
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeBucketSortedByID(bucket, mode);
}

namespace
{
// Sorts a list whose keys are all different: the order that comes out is the one order of
// the keys, however it is reached. Objects made one after the other come with falling
// identifiers, so a copy's scripts are queued in order, in reverse, or with a few out of
// place: those take one pass (the insertion sort stops and hands over to a full sort when
// the list is far from ordered). True when anything moved.
template <class T, class Less> bool SortNearlyOrdered(std::vector<T>& list, Less before)
{
    const size_t count = list.size();
    size_t descents = 0;
    for (size_t i = 1; i < count; ++i)
        descents += before(list[i], list[i - 1]) ? 1 : 0;
    if (descents == 0)
        return false;
    if (descents == count - 1)
    {
        std::reverse(list.begin(), list.end());
        return true;
    }
    size_t budget = 4 * count;
    for (size_t i = 1; i < count; ++i)
    {
        T item = std::move(list[i]);
        size_t j = i;
        for (; j > 0 && before(item, list[j - 1]) && budget > 0; --j, --budget)
            list[j] = std::move(list[j - 1]);
        list[j] = std::move(item);
        if (budget == 0)
        {
            std::sort(list.begin(), list.end(), before);
            break;
        }
    }
    return true;
}
} // namespace

void AwakeFromLoadQueue::AwakeInOrder(AwakeFromLoadMode mode)
{
    RepairTransformLinks();
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        if (bucket == kScriptBucket)
        {
            struct Keyed
            {
                int order;
                Item item;
            };
            // Filled and read before any awake call runs, so one buffer per thread serves
            // nested queues too.
            thread_local std::vector<Keyed> keyed;
            keyed.clear();
            for (const Item& item : m_Buckets[bucket])
                keyed.push_back(Keyed{ScriptExecutionOrderOf(item.instanceID), item});
            const bool moved = SortNearlyOrdered(keyed, [](const Keyed& a, const Keyed& b) {
                if (a.order != b.order)
                    return a.order < b.order;
                return a.item.instanceID > b.item.instanceID;
            });
            for (size_t i = 0; moved && i < keyed.size(); ++i)
                m_Buckets[bucket][i] = keyed[i].item;
        }
        AwakeBucket(bucket, mode);
    }
}

void ResetManagerContextFromLoaded(AwakeFromLoadQueue& queue)
{
    queue.AwakeBucketSortedByID(AwakeFromLoadQueue::kManagerBucket, kAwakeLoadedThreaded);
    queue.ClearBucket(AwakeFromLoadQueue::kManagerBucket);
    ResetManagerContextFromLoaded(nullptr, 0);
}

void AwakeFromLoadQueue::ClearBucket(int bucket)
{
    m_Buckets[bucket].Clear();
}

void AwakeFromLoadQueue::Empty()
{
    for (Bucket& bucket : m_Buckets)
        bucket.ResizeUninitialized(0);
}

void AwakeFromLoadQueue::Clear()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        ClearBucket(bucket);
}
