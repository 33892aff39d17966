/*
 * Finds loaded engine objects that nothing reaches any more and destroys them. A pass has a fixed
 * order: list the loaded objects in a table, pick the roots, map instance identifiers to table
 * indices, mark from the managers and the managed side, drain a stack of marked objects, then
 * destroy what has no mark. Marks made by identifier are ignored until the map exists, and the map
 * holds indices into the table, which must not be reordered afterwards. The working lists are
 * borrowed from a static set, so that later passes reuse their memory.
 */
#include "Runtime/Player/UnusedAssetCollector.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingLiveness.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <optional>
#include <vector>

namespace
{
// A class belongs here only if its objects refer to no other engine object. A listed class is
// marked but not pushed, so anything it did refer to would be destroyed unless something else
// reached it.
constexpr int32_t kLeafClasses[] = {27, 28, 43, 78, 84, 89, 94, 115, 117, 142, 147, 149, 150, 158, 171};
// Bounds the direct map to 64000 entries, however widely the identifiers are spread.
constexpr int32_t kDirectMapLimit = 64000;
// Class and flags share one word: bits 0 to 28 hold the class, bit 29 the mark and bit 30 whether
// the object is persistent. A persistent object of class 28 starts as 0x4000001C and becomes
// 0x6000001C once marked.
constexpr uint32_t kClassBits = 0x1FFFFFFFu;
constexpr uint32_t kMarkedBit = 1u << 29;
constexpr uint32_t kPersistentEntryBit = 1u << 30;
constexpr int kKeptHideFlag = 4;

// Class and persistence are read once and kept beside the pointer, so later phases can test them
// without asking the object again.
struct CollectorEntry
{
    Object* object;
    uint32_t bits;
};

// index is a position in the collector's table. A free slot has id 0 and index -1, so a failed
// lookup reads as "not in the table".
struct CollectorHashSlot
{
    int32_t id;
    int index;
};

// A pass's lists, kept from one pass to the next (a pass is made after every level load)
// so each starts with the room the last one grew.
struct CollectorBuffers
{
    template <typename T>
    using KeptVector = std::vector<T, LabelAllocator<T, kMemGarbageCollector>>;
    std::vector<Object*> objects;
    KeptVector<CollectorEntry> table;
    KeptVector<CollectorEntry> kept;
    KeptVector<size_t> roots;
    KeptVector<int> stack;
    KeptVector<int> directMap;
    KeptVector<CollectorHashSlot> hashSlots;
    KeptVector<int32_t> unmarked;
    // True while a pass holds the static set; BorrowedBuffers tests, sets and clears it.
    bool inUse = false;

    // Empties the lists but leaves their capacity, which is what the next pass reuses. A list
    // added to this struct must be cleared here too, or the next pass would see old entries.
    void Clear()
    {
        objects.clear();
        table.clear();
        kept.clear();
        roots.clear();
        stack.clear();
        directMap.clear();
        hashSlots.clear();
        unmarked.clear();
    }
};

// The kept buffers while no pass holds them, else fresh ones for a pass inside a pass.
class BorrowedBuffers
{
public:
    BorrowedBuffers()
    {
        // Built on first use and kept until exit. The flag is a plain bool, so two threads must
        // not start passes at the same time.
        static CollectorBuffers kept;
        if (!kept.inUse)
        {
            kept.inUse = true;
            m_Buffers = &kept;
        }
        else
        {
            m_Own.emplace();
            m_Buffers = &*m_Own;
        }
    }
    ~BorrowedBuffers()
    {
        // The lists still hold pointers to objects the pass has destroyed, so they are emptied
        // before the set is given back.
        m_Buffers->Clear();
        m_Buffers->inUse = false;
    }
    // m_Buffers may point into m_Own, so a copy would refer to the lists of another instance.
    BorrowedBuffers(const BorrowedBuffers&) = delete;
    BorrowedBuffers& operator=(const BorrowedBuffers&) = delete;
    CollectorBuffers& operator*() { return *m_Buffers; }

private:
    std::optional<CollectorBuffers> m_Own;
    CollectorBuffers* m_Buffers = nullptr;
};

// Holds references into the borrowed buffers, which must outlive it and be empty at the start. It
// serves one pass, and is itself the functor through which the transfer reports an object's
// references.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    using Entry = CollectorEntry;

    explicit GenericSlowGarbageCollector(CollectorBuffers& buffers)
        : m_Objects(buffers.objects), m_Table(buffers.table), m_Kept(buffers.kept), m_Roots(buffers.roots),
          m_Stack(buffers.stack), m_DirectMap(buffers.directMap), m_HashSlots(buffers.hashSlots),
          m_Unmarked(buffers.unmarked)
    {
    }

    // Returning the identifier unchanged leaves the visited reference as it was; the visit only
    // marks.
    int32_t VisitReference(int32_t instanceID, uint32_t) override
    {
        Mark(instanceID);
        return instanceID;
    }

    void FindLiveObjects()
    {
        // The count is kept so that the caller can check after marking that no object was loaded
        // meanwhile.
        m_RegisteredAtStart = Object::FindAllDerivedObjects(kClassIDObject, &m_Objects, false);
        m_Table.reserve(m_Objects.size());
        for (Object* object : m_Objects)
        {
            uint32_t bits = static_cast<uint32_t>(object->GetClassID()) & kClassBits;
            if (object->IsPersistent())
                bits |= kPersistentEntryBit;
            m_Table.push_back(Entry{object, bits});
        }
    }

    // Scene objects leave the table (they are reached through their components); the
    // rest of the roots are marked.
    void ChooseRoots()
    {
        auto& kept = m_Kept;
        kept.reserve(m_Table.size());
        auto& roots = m_Roots;
        for (const Entry& entry : m_Table)
        {
            const int32_t classID = static_cast<int32_t>(entry.bits & kClassBits);
            const bool fromFile = (entry.bits & kPersistentEntryBit) != 0;
            // Without an entry, marking such an object does nothing and DeleteUnmarked cannot
            // destroy it. Persistent ones stay in the table and are destroyed if nothing reaches
            // them.
            if (!fromFile && (classID == kClassIDGameObject || classID == kClassIDTransform))
                continue;
            bool root = false;
            if (classID == kClassIDAssetBundle)
                root = true;
            else if (!fromFile && entry.object->IsDerivedFromClass(kClassIDComponent))
                root = true;
            else if ((entry.object->GetHideFlags() & kKeptHideFlag) != 0)
                root = true;
            // The position in kept is the later table index. For a scene GameObject, its scene
            // component and an ordinary asset, kept holds the component at 0 and the asset at 1,
            // and roots holds 0.
            if (root)
                roots.push_back(kept.size());
            kept.push_back(entry);
        }
        // The swap comes first because MarkIndex works on m_Table. With no mapping yet it only
        // sets the mark; CreateObjectMapping pushes these objects later.
        m_Table.swap(kept);
        for (size_t index : roots)
            MarkIndex(static_cast<int>(index));
    }

    // Picks the lookup to suit the identifiers present. If all lie from 1 to 63999, a plain array
    // is used: 2, 4 and 10 give 11 entries with -1 in the gaps. One identifier outside that range,
    // such as -6, sends the whole table to the hash.
    void CreateObjectMapping()
    {
        m_Direct = true;
        int32_t highest = 0;
        for (const Entry& entry : m_Table)
        {
            const int32_t id = entry.object->GetInstanceID();
            if (id <= 0 || id >= kDirectMapLimit)
                m_Direct = false;
            highest = std::max(highest, id);
        }
        if (m_Direct)
        {
            m_DirectMap.assign(static_cast<size_t>(highest) + 1, -1);
            for (size_t i = 0; i < m_Table.size(); ++i)
                m_DirectMap[m_Table[i].object->GetInstanceID()] = static_cast<int>(i);
        }
        else
        {
            // Open addressing in one block, at most half full: identifier 0 marks a free slot.
            size_t slots = 16;
            // Doubling keeps the size a power of two, which the mask in FindSlot needs: 8 objects
            // give 16 slots, 100 give 256. The free half guarantees that a probe for an absent
            // identifier ends.
            while (slots < 2 * m_Table.size())
                slots *= 2;
            m_HashSlots.assign(slots, HashSlot{0, -1});
            for (size_t i = 0; i < m_Table.size(); ++i)
            {
                const int32_t id = m_Table[i].object->GetInstanceID();
                HashSlot* slot = FindSlot(id);
                if (slot->id == 0)
                    *slot = HashSlot{id, static_cast<int>(i)};
            }
        }
        // Roots marked before the mapping existed are pushed now.
        for (size_t i = 0; i < m_Table.size(); ++i)
            if ((m_Table[i].bits & kMarkedBit) != 0 && !IsLeaf(i))
                m_Stack.push_back(static_cast<int>(i));
        // From here on Mark looks identifiers up and MarkIndex pushes what it newly marks.
        m_Mapped = true;
    }

    // Marks by identifier, so it has to follow CreateObjectMapping. Slots without a manager are
    // skipped.
    void MarkManagers()
    {
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            if (Object* manager = GetManagerFromContext(slot))
                Mark(manager->GetInstanceID());
    }

    // Starts the walk; what it finds comes back through MarkVisited and lands on the stack that
    // MarkReachable drains.
    void MarkManagedReferences(ManagedEngineReferenceWalk& walk)
    {
        const PlayerServices& services = GetPlayerServices();
        if (services.visitManagedEngineReferences == nullptr)
            return;
        services.visitManagedEngineReferences(walk);
    }

    static void MarkVisited(int32_t instanceID, void* collector)
    {
        static_cast<GenericSlowGarbageCollector*>(collector)->Mark(instanceID);
    }

    // With a managed walk, the scripts' references are followed through it: one walk for
    // the statics and every behaviour, so what one reached is not walked again.
    void MarkReachable(ManagedEngineReferenceWalk* managedWalk)
    {
        RemapPPtrTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        // An explicit stack keeps long reference chains from deepening the call stack. An object
        // is pushed at most once, so reference cycles end.
        while (!m_Stack.empty())
        {
            const int index = m_Stack.back();
            m_Stack.pop_back();
            Object* object = m_Table[index].object;
            const int32_t classID = static_cast<int32_t>(m_Table[index].bits & kClassBits);
            // Scene GameObjects have left the table, so this one is persistent. Marking its
            // components keeps it whole.
            if (classID == kClassIDGameObject)
            {
                auto* gameObject = static_cast<Zozez::GameObject*>(object);
                for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                    if (Zozez::Component* component = gameObject->GetComponentAt(i))
                        Mark(component->GetInstanceID());
                continue;
            }
            if (object->IsDerivedFromClass(kClassIDComponent))
            {
                auto* component = static_cast<Zozez::Component*>(object);
                Mark(component->GetGameObjectInstanceID());
                // Links are followed both down and up, so reaching one Transform of a persistent
                // hierarchy keeps the rest of it.
                if (object->IsDerivedFromClass(kClassIDTransform))
                {
                    auto* transform = static_cast<Transform*>(object);
                    for (int i = 0; i < transform->GetChildrenCount(); ++i)
                        if (Transform* child = transform->GetChild(i))
                            Mark(child->GetInstanceID());
                    if (Transform* parent = transform->GetParent())
                        Mark(parent->GetInstanceID());
                }
                if (classID == kClassIDMonoBehaviour)
                {
                    if (managedWalk == nullptr)
                        continue;
                    // May push onto m_Stack through MarkVisited; the current entry has already
                    // been popped, so the loop simply picks the new ones up.
                    managedWalk->From(static_cast<MonoBehaviour*>(object)->GetInstance());
                }
            }
            object->RemapPPtrs(transfer);
        }
    }

    // Destroys every unmarked object; returns how many.
    int DeleteUnmarked()
    {
        auto& unmarked = m_Unmarked;
        const PlayerServices& services = GetPlayerServices();
        // Objects are read only in this loop; destruction waits until all identifiers have been
        // gathered.
        for (const Entry& entry : m_Table)
        {
            if ((entry.bits & kMarkedBit) != 0)
                continue;
            const int32_t id = entry.object->GetInstanceID();
            unmarked.push_back(id);
            // The script side is told first, while the identifier still names an existing object.
            if (static_cast<int32_t>(entry.bits & kClassBits) == kClassIDMonoBehaviour &&
                services.releaseScriptBehaviour != nullptr)
                services.releaseScriptBehaviour(id);
        }
        DestroyObjectsByInstanceID(unmarked.data(), unmarked.size());
        return static_cast<int>(unmarked.size());
    }

    size_t GetRegisteredAtStart() const { return m_RegisteredAtStart; }
    bool UsesDirectMap() const { return m_Direct; }

private:
    bool IsLeaf(size_t index) const
    {
        return IsUnusedAssetLeafClass(static_cast<int32_t>(m_Table[index].bits & kClassBits));
    }

    // Pushes only on the first mark, which is what bounds the work in MarkReachable. Leaves get
    // the mark alone.
    void MarkIndex(int index)
    {
        Entry& entry = m_Table[index];
        if ((entry.bits & kMarkedBit) != 0)
            return;
        entry.bits |= kMarkedBit;
        if (m_Mapped && !IsLeaf(static_cast<size_t>(index)))
            m_Stack.push_back(index);
    }

    void Mark(int32_t instanceID)
    {
        // Identifier 0 marks a free slot in the hash, so it must not reach FindSlot.
        if (instanceID == 0 || !m_Mapped)
            return;
        int index = -1;
        if (m_Direct)
        {
            // An identifier beyond the array has no table entry and is ignored.
            if (instanceID > 0 && static_cast<size_t>(instanceID) < m_DirectMap.size())
                index = m_DirectMap[instanceID];
        }
        else
            index = FindSlot(instanceID)->index;
        if (index >= 0)
            MarkIndex(index);
    }

    using HashSlot = CollectorHashSlot;

    // The slot of a non-zero identifier, or the free slot where it would go.
    HashSlot* FindSlot(int32_t instanceID)
    {
        const size_t mask = m_HashSlots.size() - 1;
        // The multiplier is odd, so neighbouring identifiers start at different slots: with 256
        // slots, 1 starts at 177 and 2 at 98. The cast makes negative identifiers wrap to a
        // defined unsigned value.
        size_t at = (static_cast<uint32_t>(instanceID) * 2654435761u) & mask;
        while (m_HashSlots[at].id != 0 && m_HashSlots[at].id != instanceID)
            at = (at + 1) & mask;
        return &m_HashSlots[at];
    }

    template <typename T>
    using KeptVector = CollectorBuffers::KeptVector<T>;
    std::vector<Object*>& m_Objects;
    KeptVector<Entry>& m_Table;
    KeptVector<Entry>& m_Kept;
    KeptVector<size_t>& m_Roots;
    KeptVector<int>& m_Stack;
    KeptVector<int>& m_DirectMap;
    KeptVector<HashSlot>& m_HashSlots;
    KeptVector<int32_t>& m_Unmarked;
    size_t m_RegisteredAtStart = 0;
    bool m_Direct = true;
    bool m_Mapped = false;
};

double MillisecondsSince(double start)
{
    return (GetTimeSinceStartup() - start) * 1000.0;
}
} // namespace

bool IsUnusedAssetLeafClass(int32_t classID)
{
    for (int32_t leaf : kLeafClasses)
        if (leaf == classID)
            return true;
    return false;
}

int GarbageCollectSharedAssets(bool includeManagedReferences)
{
    const double start = GetTimeSinceStartup();
    // Declared before the collector, which refers to its lists, and therefore destroyed after it.
    BorrowedBuffers buffers;
    GenericSlowGarbageCollector collector(*buffers);
    collector.FindLiveObjects();
    collector.ChooseRoots();
    // Root selection is counted under FindLiveObjects in the printed times.
    const double findLive = MillisecondsSince(start);

    const double mappingStart = GetTimeSinceStartup();
    collector.CreateObjectMapping();
    const double mapping = MillisecondsSince(mappingStart);

    const double markStart = GetTimeSinceStartup();
    collector.MarkManagers();
    {
        // The block ends the walk's life before anything is destroyed.
        std::optional<ManagedEngineReferenceWalk> managedWalk;
        if (includeManagedReferences)
        {
            managedWalk.emplace(&GenericSlowGarbageCollector::MarkVisited, &collector);
            collector.MarkManagedReferences(*managedWalk);
        }
        collector.MarkReachable(managedWalk ? &*managedWalk : nullptr);
    }
    const double mark = MillisecondsSince(markStart);

    // Marking must not load objects. The test comes before the deletion, which changes the count.
    // A mismatch is only logged: objects loaded meanwhile have no table entry, so DeleteUnmarked
    // passes them by.
    if (Object::FindAllDerivedObjectIDs(kClassIDObject, nullptr, false) != collector.GetRegisteredAtStart())
        ZZ_LOG_ERROR("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                     "crashes.");

    const double deleteStart = GetTimeSinceStartup();
    const int unloaded = collector.DeleteUnmarked();
    const double deletion = MillisecondsSince(deleteStart);

    if (PersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedSerializedFiles();
    // Counts scene objects as well as assets.
    const size_t remaining = Object::FindAllDerivedObjectIDs(kClassIDObject, nullptr, false);
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", unloaded,
                  static_cast<int>(remaining));
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                  "DeleteObjects: %f ms)\n\n",
                  MillisecondsSince(start), findLive, mapping, mark, deletion);
    return unloaded;
}
