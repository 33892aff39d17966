/*
 * Creates, numbers, finds and destroys engine objects. Produce calls the class's factory, gives
 * the object an instance identifier and enters it in a map guarded by one recursive lock. Lookups
 * read that map and, for positive identifiers that are not loaded, turn to the persistence hooks;
 * run-time objects have negative identifiers and no file to load from. Destruction notifies the
 * object's event list, takes it out of the map, runs the destructor and keeps the memory block for
 * the next object of the same size and label. Functions named Unlocked leave the locking to their
 * caller.
 */
#include "Runtime/BaseClasses/Object.h"
#include "foundation/Allocator/ThreadKept.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassDerivation.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectStamp.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/BaseClasses/detail/EventNodePool.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Recursive because locked functions nest: DeleteObjectLocked holds it while event callbacks and
// destructors run, and these may look up or delete other objects on the same thread.
std::recursive_mutex s_RegistryLock;
InstanceIDMap* s_IDToObject = nullptr;
// Goes up with each object removed and when the map is destroyed. An unchanged count tells a
// caller that nothing it looked up earlier has left the registry since.
std::atomic<uint64_t> s_RegistryRemovals{0};
// Run-time identifiers count down from here in steps of 2: the first is -12.
int32_t s_LowestInstanceID = -10;
int s_DisableImmediateDestruction = 0;
// Starts as the thread that runs the static initialisers, until SetObjectModelMainThread names
// another.
std::atomic<std::thread::id> s_MainThread{std::this_thread::get_id()};
AllocationRootQuery s_AllocationRootQuery = nullptr;
EventNodePool* s_EventPool = nullptr;

// Without a map the object keeps its identifier but cannot be found by it. The class identifier is
// read from the object's bits, so these must be written before this call.
void EnterIntoMap(Object* object)
{
    if (s_IDToObject && ZZ_ALWAYS(object->GetInstanceID() != 0))
        s_IDToObject->Insert(object->GetInstanceID(), object, object->GetClassID());
}
} // namespace

// ---------------------------------------------------------------------------
// Object

void Object::RegisterClass()
{
    RegisterClassRTTI(kClassIDObject, -1, "Object", sizeof(Object), nullptr, true);
}

// A new object has identifier 0 and is in no map; Produce or AllocateInstanceID completes it. The
// memory label is kept in the bits because DestroyObjectMemory needs it to return the block.
Object::Object(MemoryLabel label)
    : m_InstanceID(0)
    , m_Bits(static_cast<uint32_t>(label) & kMemLabelMask)
    , m_EventIndex(nullptr)
    , m_MonoReference(0)
    , m_ScriptingObject(nullptr)
{
    // The class identifier bits stay 0 until registration writes them from GetClassIDVirtual.
    if (s_AllocationRootQuery && s_AllocationRootQuery(label, this))
        m_Bits |= kAllocationRootBit;
}

Object::~Object()
{
    // The wrapper can outlive the native object, so its pointer back to this object has to be
    // cleared here.
    ClearScriptingObject();
}

// Defaults for classes that have nothing to do at these points. GetName gives an empty text and
// not null, so callers can use the result directly.
bool Object::CleanupBeforeUnload() { return false; }
void Object::AwakeFromLoad(AwakeFromLoadMode) {}
void Object::ThreadAwake() {}
void Object::CheckConsistency() {}
void Object::Reset() {}
void Object::ResetFromContext() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::SkipsReferenceTracking() const { return false; }
size_t Object::GetRuntimeMemorySize() const { return 0; }
int Object::GetClassIDVirtual() const { return kClassIDObject; }
bool Object::HasPerObjectLayout() const { return false; }
void Object::TransferWrite(StreamedBinaryWrite&) {}
void Object::TransferRead(StreamedBinaryRead&) {}
void Object::RemapPPtrs(RemapPPtrTransfer&) {}
void Object::TransferTypeTree(TypeTreeGenerator&) {}

void Object::SetHideFlags(int flags)
{
    // Only the low four bits are stored: 0x13 becomes 0x3. The mask keeps larger values from
    // spilling into neighbouring fields.
    m_Bits = (m_Bits & ~kHideFlagsMask) | ((static_cast<uint32_t>(flags) & 0xFu) << kHideFlagsShift);
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~kPersistentBit;
}

bool Object::IsDerivedFromClass(int32_t baseClassID) const
{
    return IsDerivedFromInline(GetClassID(), baseClassID);
}

void Object::SetClassIDBits(int32_t classID)
{
    // The identifier has to fit the field, as bits above it are cut off by the mask. The other
    // fields of m_Bits are kept.
    m_Bits = (m_Bits & ~kClassIDMask) | ((static_cast<uint32_t>(classID) << kClassIDShift) & kClassIDMask);
}

void Object::SetCachedScriptingObject(void* wrapper)
{
    // A second wrapper must not leak the first one's handle.
    ClearScriptingObject();
    // A null wrapper just detaches the current one.
    if (wrapper == nullptr)
        return;
    m_ScriptingObject = wrapper;
    const ScriptingHooks& hooks = GetScriptingHooks();
    // Without the hook the handle stays 0, which ClearScriptingObject takes as nothing to free;
    // the wrapper pointer is cached all the same.
    m_MonoReference = hooks.gchandleNew ? hooks.gchandleNew(wrapper) : 0;
}

// Can be called repeatedly: both fields are reset at the end, so a second call returns at once.
void Object::ClearScriptingObject()
{
    if (m_ScriptingObject == nullptr && m_MonoReference == 0)
        return;
    const ScriptingHooks& hooks = GetScriptingHooks();
    // The wrapper is told while its handle is still held; only then is the handle given up.
    if (m_ScriptingObject && hooks.setCachedPtrOnWrapper)
        hooks.setCachedPtrOnWrapper(m_ScriptingObject, nullptr);
    if (m_MonoReference != 0 && hooks.gchandleFree)
        hooks.gchandleFree(m_MonoReference);
    m_MonoReference = 0;
    m_ScriptingObject = nullptr;
}

// Calls the newest callback first, since ObjectEventList::Add puts nodes at the front. A node
// added by a callback is not visited in the same round.
void Object::InvokeEvent(int eventKind)
{
    ObjectEventNode* node = m_EventIndex;
    while (node)
    {
        // Read the successor first: the callback may remove its own node.
        ObjectEventNode* next = node->next;
        // The successor is already read, so a callback may remove its own node but must leave the
        // one after it in place.
        node->callback(node->userData, this, eventKind);
        node = next;
    }
}

// ---------------------------------------------------------------------------
// Registry

void Object::StaticInitialize()
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    if (s_IDToObject == nullptr)
        s_IDToObject = ZZ_NEW(InstanceIDMap, kMemBaseObject)();
}

// Destroys the map but not the objects in it. Objects deleted later skip the erase, and lookups
// give null.
void Object::StaticDestroy()
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    ZZ_DELETE(s_IDToObject, kMemBaseObject);
    s_IDToObject = nullptr;
    s_RegistryRemovals.fetch_add(1, std::memory_order_relaxed);
}

std::recursive_mutex& GetObjectRegistryLock()
{
    return s_RegistryLock;
}

void LockObjectRegistry()
{
    s_RegistryLock.lock();
}

void UnlockObjectRegistry()
{
    s_RegistryLock.unlock();
}

// Identifiers go down by 2 from the lowest one in use: -12, -14 and so on, or from -10002 after
// ReserveStartupInstanceIDRanges. The class bits are written before the object enters the map,
// which stores them with the pointer.
Object* Object::AllocateInstanceID(Object* object)
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    s_LowestInstanceID -= 2;
    object->m_InstanceID = s_LowestInstanceID;
    object->SetClassIDBits(object->GetClassIDVirtual());
    EnterIntoMap(object);
    return object;
}

// Marks a point in time: objects numbered by the counter after this call have identifiers below
// the returned value.
int32_t RuntimeObjectStamp()
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    return s_LowestInstanceID;
}

void RegisterObjectLocked(Object* object)
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    RegisterObjectUnlocked(object);
}

// The caller holds the registry lock and has set the instance identifier; with 0 the object would
// not enter the map.
void RegisterObjectUnlocked(Object* object)
{
    object->SetClassIDBits(object->GetClassIDVirtual());
    EnterIntoMap(object);
}

// Finds loaded objects only and takes no lock, so the caller has to hold it or be sure that no
// other thread changes the map meanwhile.
Object* Object::IDToPointer(int32_t instanceID)
{
    return s_IDToObject ? s_IDToObject->Find(instanceID) : nullptr;
}

uint64_t Object::RegistryRemovals()
{
    return s_RegistryRemovals.load(std::memory_order_relaxed);
}

Object* Object::IDToPointerLocked(int32_t instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    return IDToPointer(instanceID);
}

// Identifier 0 is the null reference. An object in memory is preferred to loading, so one
// identifier does not yield two objects.
Object* PPtrToObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    // Negative identifiers belong to run-time objects, which cannot be brought back once they are
    // gone.
    if (instanceID <= 0)
        return nullptr;
    const PersistenceHooks& hooks = GetPersistenceHooks();
    return hooks.loadObject ? hooks.loadObject(instanceID) : nullptr;
}

// The main thread uses the plain path and its own load hook; other threads look up under the lock
// and use the thread-safe hook.
Object* Object::InstanceIDToObjectThreadSafe(int32_t instanceID)
{
    if (IsObjectModelMainThread())
        return PPtrToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    // The lock is released again before the hook below runs, so a load does not block the registry
    // from here.
    if (Object* object = IDToPointerLocked(instanceID))
        return object;
    if (instanceID < 0)
        return nullptr;
    const PersistenceHooks& hooks = GetPersistenceHooks();
    return hooks.loadObjectThreadSafe ? hooks.loadObjectThreadSafe(instanceID) : nullptr;
}

// Answers without loading the object: one in memory counts as available, for others the
// persistence hook decides, and without a hook the answer is no.
bool IsObjectAvailable(int32_t instanceID)
{
    if (instanceID != 0 && Object::IDToPointer(instanceID) != nullptr)
        return true;
    const PersistenceHooks& hooks = GetPersistenceHooks();
    return instanceID != 0 && hooks.isObjectAvailable ? hooks.isObjectAvailable(instanceID) : false;
}

// Zeroes the entries already loaded and keeps the array's length and order: with 12 loaded, 10,
// 12, 14 becomes 10, 0, 14. The caller has to skip zeroes.
void ForgetLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    for (size_t i = 0; i < count; ++i)
        if (s_IDToObject && s_IDToObject->Contains(instanceIDs[i]))
            instanceIDs[i] = 0;
}

namespace
{
// Counts the objects of a class and its derived classes and, given an output, appends what make
// picks from each match. Without an output it only counts, and sorted has no effect.
template <typename Output, typename Make>
size_t CollectDerived(int32_t classID, std::vector<Output>* output, bool sorted, Make make)
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    if (s_IDToObject == nullptr)
        return 0;
    // Every registered object derives from Object: counting them needs no walk.
    if (output == nullptr && classID == kClassIDObject)
        return s_IDToObject->Size();
    size_t count = 0;
    // Filled and emptied under the registry lock, calling nothing that collects again: one
    // buffer per thread keeps its room from call to call.
    thread_local std::vector<std::pair<int32_t, Object*>> found;
    found.clear();
    // The class identifiers the map holds: objects of other classes are not touched.
    s_IDToObject->ForEachWithClass([&](int32_t id, Object* object, int32_t objectClassID) {
        if (!IsDerivedFromInline(objectClassID, classID))
            return;
        ++count;
        if (output)
            found.emplace_back(id, object);
    });
    if (output)
    {
        // Sorting is by identifier, ascending: run-time objects come before loaded ones and the
        // newest run-time object first, as in -14, -12, 10.
        if (sorted)
            std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Results are added behind what the caller's vector already holds; it is not cleared.
        output->reserve(output->size() + found.size());
        for (const auto& entry : found)
            output->push_back(make(entry));
        // Drops the pointers, which may soon be stale, but keeps the buffer's capacity.
        found.clear();
    }
    return count;
}
} // namespace

size_t Object::FindAllDerivedObjectIDs(int32_t classID, std::vector<int32_t>* output, bool sorted)
{
    return CollectDerived(classID, output, sorted, [](const std::pair<int32_t, Object*>& e) { return e.first; });
}

size_t Object::FindAllDerivedObjects(int32_t classID, std::vector<Object*>* output, bool sorted)
{
    return CollectDerived(classID, output, sorted, [](const std::pair<int32_t, Object*>& e) { return e.second; });
}

// Callbacks run first, while the object is complete and can still be found by its identifier. The
// identifier is reset last because the erase needs it.
void UnregisterFromRegistry(Object* object)
{
    if (object->m_EventIndex)
    {
        object->InvokeEvent(kObjectEventWillDestroy);
        ObjectEventList::Clear(*object);
    }
    if (s_IDToObject)
        s_IDToObject->Erase(object->m_InstanceID);
    s_RegistryRemovals.fetch_add(1, std::memory_order_relaxed);
    object->m_InstanceID = 0;
}

namespace
{
// A level change destroys thousands of objects and makes as many of the same classes again:
// a destroyed object's block waits on a list of its thread, by its class's size and its
// label, for the next object of that size and label; past 256 of a kind, on a list shared by
// the threads. Bounded per kind, per thread and for the shared list; what does not fit goes
// back to the heap. Address sanitizer builds free every block, so
// that a use after destruction is still caught.
constexpr bool kKeepObjectBlocks = kKeepFreedBlocks;
// Limit for one kind on the shared list; the smaller one below is for a thread's own list, and is
// also the room reserved for a new kind.
constexpr size_t kMostKeptBlocksOfAKind = 2048;
constexpr size_t kFirstKeptBlocksOfAKind = 256;
// 8388608 bytes for one set of lists: every thread has this budget, and the shared list has its
// own.
constexpr size_t kMostKeptObjectBytes = 8u << 20;
constexpr size_t kMostKeptBlockKinds = 64;

// Destroyed objects' blocks grouped by exact size and label. It owns the blocks it holds and does
// no locking itself. The kinds are searched one by one, which their limit of 64 keeps short.
struct KeptObjectBlocks
{
    struct Kind
    {
        size_t size;
        MemoryLabel label;
        std::vector<void*> blocks;
    };
    std::vector<Kind> kinds;
    // Sum of the sizes of all blocks held. Keep and Take must change it together with the lists,
    // or the budget check goes wrong.
    size_t bytes = 0;

    Kind* Find(size_t size, MemoryLabel label)
    {
        for (Kind& kind : kinds)
            if (kind.size == size && kind.label == label)
                return &kind;
        return nullptr;
    }
    // Keeps the block while its kind holds fewer than mostOfAKind; false when it does not fit.
    bool Keep(void* block, size_t size, MemoryLabel label, size_t mostOfAKind)
    {
        // The budget covers all kinds together, so a large kind can use up the room of the others.
        if (bytes + size > kMostKeptObjectBytes)
            return false;
        Kind* kind = Find(size, label);
        if (kind == nullptr)
        {
            if (kinds.size() >= kMostKeptBlockKinds)
                return false;
            // Room for all kinds is made at once, so adding one does not move the block lists of
            // the others.
            if (kinds.empty())
                kinds.reserve(kMostKeptBlockKinds);
            kinds.push_back(Kind{size, label, {}});
            kind = &kinds.back();
            kind->blocks.reserve(kFirstKeptBlocksOfAKind);
        }
        if (kind->blocks.size() >= mostOfAKind)
            return false;
        kind->blocks.push_back(block);
        bytes += size;
        return true;
    }
    // Hands out the block kept last. An emptied kind stays in the table with its reserved room and
    // still counts towards the limit of kinds.
    void* Take(size_t size, MemoryLabel label)
    {
        Kind* kind = Find(size, label);
        if (kind == nullptr || kind->blocks.empty())
            return nullptr;
        void* block = kind->blocks.back();
        kind->blocks.pop_back();
        bytes -= size;
        return block;
    }
    void Release()
    {
        for (Kind& kind : kinds)
            for (void* block : kind.blocks)
                DeleteWithLabel(block, kind.label);
        kinds.clear();
        bytes = 0;
    }
    // For a thread's lists this returns the blocks to the heap when the thread ends.
    ~KeptObjectBlocks()
    {
        Release();
    }
};

// Null once the thread's lists are gone (the thread ends).
KeptObjectBlocks* ThreadObjectBlocks()
{
    return ThreadKept<KeptObjectBlocks>();
}

// Blocks past what a thread keeps of a kind, for any thread: the loading thread makes the
// objects of a level whose predecessor's objects the main thread destroyed. Left to the
// process's end.
struct SharedObjectBlocks
{
    std::mutex mutex;
    KeptObjectBlocks blocks;
};

SharedObjectBlocks& GetSharedObjectBlocks()
{
    // Allocated once and not deleted, so the lists remain usable for objects destroyed during
    // static destruction.
    static auto* shared = new SharedObjectBlocks();
    return *shared;
}

// Takes ownership of the block when it returns true; on false the caller still has to free it. A
// size of 0 means the size is not known, so the block could not be matched to a later request.
bool KeepObjectBlock(void* block, size_t size, MemoryLabel label)
{
    if (!kKeepObjectBlocks || size == 0 || label == kMemTempAlloc)
        return false;
    KeptObjectBlocks* kept = ThreadObjectBlocks();
    // A thread that is ending frees the block directly and does not try the shared list.
    if (kept == nullptr)
        return false;
    // The thread's own list comes first because it needs no lock. The 257th block of a kind goes
    // on to the shared list, as does one that exceeds the thread's byte budget.
    if (kept->Keep(block, size, label, kFirstKeptBlocksOfAKind))
        return true;
    SharedObjectBlocks& shared = GetSharedObjectBlocks();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.blocks.Keep(block, size, label, kMostKeptBlocksOfAKind);
}
} // namespace

// Gives raw memory on which the destructor has already run, so the caller has to construct an
// object in it. Null means that neither list has a block of exactly this size and label, and the
// caller must allocate one.
void* TakeKeptObjectBlock(size_t size, MemoryLabel label)
{
    if (!kKeepObjectBlocks)
        return nullptr;
    KeptObjectBlocks* kept = ThreadObjectBlocks();
    if (kept == nullptr)
        return nullptr;
    if (void* block = kept->Take(size, label))
        return block;
    SharedObjectBlocks& shared = GetSharedObjectBlocks();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.blocks.Take(size, label);
}

void DestroyObjectMemory(Object* object)
{
    // Label and class are stored in the object itself, so both are read before the destructor
    // runs.
    const MemoryLabel label = object->GetMemoryLabel();
    // The block is at least the size of the object's class: its class's record holds it.
    const RTTI* record = FindClassRTTI(object->GetClassID());
    // A class without a factory gets size 0, which makes KeepObjectBlock refuse the block, and it
    // is freed.
    const size_t size = record != nullptr && record->factory != nullptr ? record->size : 0;
    // Called explicitly to end the object's life without freeing its memory, which may be kept.
    object->~Object();
    if (!KeepObjectBlock(object, size, label))
        DeleteWithLabel(object, label);
}

// The caller holds the registry lock. Taking the object out of the registry comes first, because
// its callbacks need the object intact.
void DeleteObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterFromRegistry(object);
    DestroyObjectMemory(object);
}

void DeleteObjectLocked(Object* object)
{
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    DeleteObjectUnlocked(object);
}

// Final removal: a persistent object also loses its file identity, in contrast to UnloadObject.
void Object::UnregisterObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        const PersistenceHooks& hooks = GetPersistenceHooks();
        // The hook is given the identifier, so it has to run before the deletion resets it to 0.
        if (hooks.makeObjectUnpersistent)
            hooks.makeObjectUnpersistent(object->GetInstanceID(), 1);
        object->SetIsPersistent(false);
    }
    DeleteObjectLocked(object);
}

// Does nothing when no object with the identifier is loaded. The lookup and the deletion share one
// lock, so no other thread that takes it can remove the object in between.
void UnloadObject(int32_t instanceID)
{
    // The file identity stays: the next reference loads the object again from its file
    // (a level's data asset is unloaded after each build and read again on the next visit).
    std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
    if (Object* object = Object::IDToPointer(instanceID))
    {
        object->SetIsPersistent(false);
        DeleteObjectUnlocked(object);
    }
}

// Makes an object by class identifier; null when the class is unknown, has no factory or the
// factory fails. A non-zero instanceID is used as given, while 0 asks for a new run-time
// identifier.
Object* Produce(int32_t classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const RTTI* record = FindClassRTTI(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    if (instanceID != 0)
    {
        // Identifier and class bits are set in every mode. With a mode other than the two below,
        // the object stays out of the map until the caller registers it.
        object->m_InstanceID = instanceID;
        object->SetClassIDBits(object->GetClassIDVirtual());
        if (mode == kCreateObjectDefault)
            RegisterObjectLocked(object);
        else if (mode == kCreateObjectNoLock)
            RegisterObjectUnlocked(object);
    }
    else if (mode == kCreateObjectNoLock)
    {
        // Same numbering as AllocateInstanceID but without the lock, so the caller of this mode
        // must hold it while the counter changes.
        s_LowestInstanceID -= 2;
        object->m_InstanceID = s_LowestInstanceID;
        RegisterObjectUnlocked(object);
    }
    else
    {
        // With no identifier given, every mode except kCreateObjectNoLock registers the object at
        // once, under the lock.
        Object::AllocateInstanceID(object);
    }
    return object;
}

void ReserveStartupInstanceIDRanges()
{
    {
        // The inner scope releases the lock before the persistence hook is called.
        std::lock_guard<std::recursive_mutex> lock(s_RegistryLock);
        // Moves the counter down only: at -12 it becomes -10000 and the next object gets -10002,
        // while a counter already at -10000 or below stays, so that no identifier is given out
        // twice.
        if (s_LowestInstanceID >= -9999)
            s_LowestInstanceID = -10000;
    }
    const PersistenceHooks& hooks = GetPersistenceHooks();
    if (hooks.reservePositiveInstanceIDs)
        hooks.reservePositiveInstanceIDs(10000);
}

void SetDisableImmediateDestruction(int value)
{
    s_DisableImmediateDestruction = value;
}

int GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction;
}

void SetObjectModelMainThread()
{
    s_MainThread.store(std::this_thread::get_id());
}

bool IsObjectModelMainThread()
{
    return s_MainThread.load() == std::this_thread::get_id();
}

// Affects objects constructed from now on, since the constructor asks the query once and keeps the
// answer as a bit.
void SetObjectAllocationRootQuery(AllocationRootQuery query)
{
    s_AllocationRootQuery = query;
}

// ---------------------------------------------------------------------------
// Event lists

void ObjectEventList::StaticInitialize()
{
    if (s_EventPool == nullptr)
        s_EventPool = ZZ_NEW(EventNodePool, kMemPoolAlloc)();
}

// Event nodes come from this pool and Remove and Clear give them back to it, so lists that still
// hold nodes have to be emptied first.
void ObjectEventList::StaticDestroy()
{
    ZZ_DELETE(s_EventPool, kMemPoolAlloc);
    s_EventPool = nullptr;
}

// Creates the pool on first use. The same callback and userData can be added more than once; each
// addition is called and has to be removed separately.
void ObjectEventList::Add(Object& object, ObjectEventCallback callback, void* userData)
{
    StaticInitialize();
    ObjectEventNode* node = s_EventPool->Allocate();
    node->userData = userData;
    node->callback = callback;
    node->next = object.m_EventIndex;
    object.m_EventIndex = node;
}

void ObjectEventList::Remove(Object& object, ObjectEventCallback callback, void* userData)
{
    // Walks over the links and not the nodes, so unlinking the first node works like any other and
    // needs no special case.
    ObjectEventNode** link = &object.m_EventIndex;
    while (*link)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            s_EventPool->Deallocate(node);
            // Stops after one match, which among duplicates is the one added last. Going on would
            // read a node already returned to the pool.
            return;
        }
        link = &node->next;
    }
}

bool ObjectEventList::Has(const Object& object, ObjectEventCallback callback, void* userData)
{
    for (const ObjectEventNode* node = object.m_EventIndex; node; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void ObjectEventList::Clear(Object& object)
{
    ObjectEventNode* node = object.m_EventIndex;
    // The list is detached before its nodes are freed, so the object does not point at a returned
    // node at any time.
    object.m_EventIndex = nullptr;
    while (node)
    {
        // Read before the node goes back to the pool, after which its contents must not be used.
        ObjectEventNode* next = node->next;
        s_EventPool->Deallocate(node);
        node = next;
    }
}
