#pragma once
// Object: the base of every engine object, with its flag word, its instance
// identifier, its event list and its script wrapper; and the object registry that
// maps instance identifiers to live objects.
//
// Threads: objects are created, changed and destroyed on the main thread. The
// registry map changes only under the registry lock; the main thread reads it
// without the lock, other threads only through the Locked/ThreadSafe lookups.

#include "foundation/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class Object;

// How AwakeFromLoad was reached; further values belong to the callers.
enum AwakeFromLoadMode : int
{
    kAwakeCreatedFromCode = 0,
    kAwakeLoadedFromDisk = 1,
    kAwakeLoadedThreaded = 3,   // after a background load, or a level's awake queue
    kAwakeAfterCopy = 4,        // serialized copy, added component, game object made with components
    kAwakeActivated = 8,        // a component whose game object became active
};

// How Produce enters a new object into the registry.
enum ObjectCreationMode : int
{
    kCreateObjectDefault = 0,          // main thread: entered under the registry lock
    kCreateObjectFromLoadingThread = 1, // not entered; the loader integrates it later
    kCreateObjectNoLock = 2,           // entered without the lock; the caller holds it
};

// Hide flags kept in bits 15-18 of the flag word.
enum HideFlags : int
{
    kHideFlagsNone = 0,
    kHideAll = 15,
};

// Event kinds sent through an object's event list; 0, 1 and 3 belong to their senders.
enum ObjectEventKind : int
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventWillDestroy = 2,
    kObjectEventAnimator = 3,
};

using ObjectEventCallback = void (*)(void* userData, void* sender, int eventKind);

struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
};

// Declares the class identifier, name and base of an Object class. Use inside the class body.
#define ZZ_OBJECT_CLASS_WITH_ID(RegisteredName, ClassIDValue, BaseClass)                                   \
public:                                                                                                    \
    using Super = BaseClass;                                                                               \
    static constexpr int32_t kClassID = (ClassIDValue);                                                    \
    static int32_t GetClassIDStatic() { return kClassID; }                                                 \
    static const char* GetClassStringStatic() { return RegisteredName; }                                   \
    int GetClassIDVirtual() const override { return kClassID; }                                            \
    static void RegisterClass();                                                                           \
                                                                                                           \
private:

#define ZZ_OBJECT_CLASS(RegisteredName, BaseClass) ZZ_OBJECT_CLASS_WITH_ID(#RegisteredName, kClassID##RegisteredName, BaseClass)

class Object
{
public:
    static constexpr int32_t kClassID = kClassIDObject;
    static int32_t GetClassIDStatic() { return kClassID; }
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterClass();

    // Flag word layout.
    static constexpr uint32_t kMemLabelMask = 0x1FFF;           // bits 0-12
    static constexpr uint32_t kAllocationRootBit = 1u << 13;
    // A mark of one operation's own (the animation binder's animated transforms); cleared
    // by whoever sets it before use, never stored.
    static constexpr uint32_t kTemporaryBit = 1u << 14;
    static constexpr uint32_t kHideFlagsShift = 15;              // bits 15-18
    static constexpr uint32_t kHideFlagsMask = 0xFu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr uint32_t kClassIDShift = 20;                // bits 20-31
    static constexpr uint32_t kClassIDMask = 0xFFFu << kClassIDShift;

    explicit Object(MemoryLabel label);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects are destroyed only through the registry (DeleteObjectUnlocked and friends).
    virtual ~Object();
    virtual bool CleanupBeforeUnload();
    virtual void AwakeFromLoad(AwakeFromLoadMode mode);
    virtual void ThreadAwake();
    virtual void CheckConsistency();
    virtual void Reset();
    virtual void ResetFromContext();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    // True for classes whose references need not be followed when looking for
    // unused objects (textures, meshes, settings holders); no caller relies on it yet.
    virtual bool SkipsReferenceTracking() const;
    virtual void SetHideFlags(int flags);
    virtual size_t GetRuntimeMemorySize() const;
    virtual int GetClassIDVirtual() const;
    virtual bool HasPerObjectLayout() const;
    virtual void TransferWrite(StreamedBinaryWrite& transfer);
    virtual void TransferRead(StreamedBinaryRead& transfer);
    virtual void RemapPPtrs(RemapPPtrTransfer& transfer);
    virtual void TransferTypeTree(TypeTreeGenerator& transfer);

    // Object itself transfers nothing.
    template <class TransferFunction>
    void Transfer(TransferFunction&) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    int32_t GetClassID() const { return static_cast<int32_t>(m_Bits >> kClassIDShift); }
    const char* GetClassName() const;
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Bits & kMemLabelMask); }
    bool IsAllocationRoot() const { return (m_Bits & kAllocationRootBit) != 0; }
    int GetHideFlags() const { return static_cast<int>((m_Bits & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    bool GetTemporaryFlag() const { return (m_Bits & kTemporaryBit) != 0; }
    void SetTemporaryFlag(bool set) { m_Bits = set ? (m_Bits | kTemporaryBit) : (m_Bits & ~kTemporaryBit); }
    bool IsDerivedFromClass(int32_t baseClassID) const;
    uint32_t GetFlagWord() const { return m_Bits; }

    // Script wrapper: setting takes a collector handle through the scripting hooks,
    // clearing (also done by the destructor) clears the wrapper's native pointer first.
    void SetCachedScriptingObject(void* wrapper);
    void* GetCachedScriptingObject() const { return m_ScriptingObject; }
    uint32_t GetScriptingGCHandle() const { return m_MonoReference; }

    ObjectEventNode* GetEventListHead() const { return m_EventIndex; }

    // Calls every node of the event list, head to tail; a callback may remove its own node.
    void InvokeEvent(int eventKind);

    // --- Object registry (instance identifiers) ---

    // Under the registry lock: gives the object the next negative identifier, writes its
    // class identifier bits and enters it. Returns the object.
    static Object* AllocateInstanceID(Object* object);
    // The live object for an identifier, or null; no lock, no loading (main thread).
    static Object* IDToPointer(int32_t instanceID);
    // The same under the registry lock (any thread).
    static Object* IDToPointerLocked(int32_t instanceID);
    // How many objects have left the registry so far: unchanged across a call, no object was
    // destroyed during it.
    static uint64_t RegistryRemovals();
    // Main thread: map, else load. Other threads: locked map lookup, else the loader's thread-safe load.
    static Object* InstanceIDToObjectThreadSafe(int32_t instanceID);
    // Identifiers (or pointers) of every live object whose class derives from classID; the count is
    // returned, a null output only counts, sorted orders by ascending identifier (else map order).
    static size_t FindAllDerivedObjectIDs(int32_t classID, std::vector<int32_t>* output, bool sorted);
    static size_t FindAllDerivedObjects(int32_t classID, std::vector<Object*>* output, bool sorted);
    // Deletes one object: makes it non-persistent when needed, then DeleteObjectUnlocked under the lock.
    static void UnregisterObject(Object* object);

    // Creates the registry map (before any object exists) and frees it at shut-down.
    static void StaticInitialize();
    static void StaticDestroy();

private:
    friend void RegisterObjectLocked(Object*);
    friend void RegisterObjectUnlocked(Object*);
    friend void UnregisterFromRegistry(Object*);
    friend Object* Produce(int32_t, int32_t, MemoryLabel, ObjectCreationMode);
    friend class ObjectEventList;

    void SetClassIDBits(int32_t classID);
    void ClearScriptingObject();

    int32_t m_InstanceID;
    uint32_t m_Bits;
    ObjectEventNode* m_EventIndex;
    uint32_t m_MonoReference;
    void* m_ScriptingObject;
};

// The registry lock (recursive). Lock order puts it after the loader's locks.
std::recursive_mutex& GetObjectRegistryLock();
// Take and release the registry lock around a batch of unlocked registrations or deletions.
void LockObjectRegistry();
void UnlockObjectRegistry();

// Enters an object whose identifier is already set, under the lock.
void RegisterObjectLocked(Object* object);
// Writes the class identifier bits and enters the object without the lock.
void RegisterObjectUnlocked(Object* object);
// Event kind 2, event nodes freed, identifier erased and cleared (the first half of deletion).
void UnregisterFromRegistry(Object* object);
// Destructor, then the memory freed under the label in the flag word (the second half).
void DestroyObjectMemory(Object* object);
void DeleteObjectUnlocked(Object* object);
void DeleteObjectLocked(Object* object);
// Deletes the object when it is loaded; a persistent one keeps its file identity, so the
// next reference loads it again from its file.
void UnloadObject(int32_t instanceID);

// Main-thread resolution of a reference: 0 -> null, map, else load.
Object* PPtrToObject(int32_t instanceID);
// The same resolution as the component lists, the scripting layer and the platform layer call it.
inline Object* PPtrToComponent(int32_t instanceID) { return PPtrToObject(instanceID); }
inline Object* PPtrToObjectScripting(int32_t instanceID) { return PPtrToObject(instanceID); }
inline Object* PPtrToObjectPlatform(int32_t instanceID) { return PPtrToObject(instanceID); }
// Null for identifiers 0 or below; else the persistent manager's load (null without one).
Object* LoadObjectByInstanceID(int32_t instanceID);
// The live object of an identifier, never loading it.
inline Object* FindObjectInMemory(int32_t instanceID) { return Object::IDToPointer(instanceID); }
// True when the map holds the identifier, else what the persistent manager says.
bool IsObjectAvailable(int32_t instanceID);
// Sets to 0 every element whose object is live.
void ForgetLoadedInstanceIDs(int32_t* instanceIDs, size_t count);

// Moves the run-time counter to -10000 when it is still at -9999 or above, and asks the
// persistent manager to hand out positive identifiers from 10000 on; called once the
// global managers are loaded.
void ReserveStartupInstanceIDRanges();

// The immediate-destruction guard set while contacts and animation events are delivered.
void SetDisableImmediateDestruction(int value);
int GetDisableImmediateDestruction();
// The same guard as the animation events read and set it.
struct NoImmediateDestroyFlag
{
    static int Get() { return GetDisableImmediateDestruction(); }
    static void Set(int value) { SetDisableImmediateDestruction(value); }
};

// The thread that started the object model; InstanceIDToObjectThreadSafe asks it.
void SetObjectModelMainThread();
bool IsObjectModelMainThread();

// Answers whether the allocator of a label reports an allocation root for an address
// (bit 13 of a new object's flag word). Empty: never.
using AllocationRootQuery = bool (*)(MemoryLabel label, const void* address);
void SetObjectAllocationRootQuery(AllocationRootQuery query);

// Object event lists (nodes from the "EventManager" pool). Main thread.
class ObjectEventList
{
public:
    static void Add(Object& object, ObjectEventCallback callback, void* userData);
    // Unlinks and frees the first node with that callback and user data.
    static void Remove(Object& object, ObjectEventCallback callback, void* userData);
    static bool Has(const Object& object, ObjectEventCallback callback, void* userData);
    // Frees every node and clears the head.
    static void Clear(Object& object);
    static void StaticInitialize();
    static void StaticDestroy();
};
