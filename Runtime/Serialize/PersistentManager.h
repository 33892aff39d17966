#pragma once
// Owns every open serialized file of the process: numbers files by path, opens a file
// the first time one of its objects is needed, converts object references between
// files and instance identifiers (through the Remapper), loads objects on demand,
// reloads and detaches them, and closes files nothing needs. One global instance
// (GetPersistentManager). Every operation takes the main mutex (recursive) unless its
// comment says the caller must hold it.
//
// Objects read on the loading thread stay out of the instance-identifier map as
// thread-loaded entries until the main thread integrates them. Lock order: main mutex,
// integration mutex, object registry lock. The loading thread never waits for the main
// thread while it holds the main mutex.

#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/TransferFunctions/ResourceImage.h"
#include "Runtime/Serialize/detail/PoolNodeAllocator.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class EngineString;

class AwakeFromLoadQueue;
class Object;
class SerializedFileReader;
struct ExternalFileRecord;
struct LoadProgress;

class PersistentManager
{
public:
    struct FileSlot
    {
        SerializedFileReader* stream = nullptr;
        int32_t highestLocalID = 0;
        // The file's companion images; freed together with the reader.
        ResourceImageGroup images;
    };

    explicit PersistentManager(int cacheBlockLimit);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The file index of a path; with create, a new index for an unknown path, else -1.
    // The caller holds the main mutex. The engine-string form converts and calls the other.
    virtual int32_t FileIndexForPath(const EngineString& path, bool create) = 0;
    virtual int32_t FileIndexForPath(const std::string& path, bool create) = 0;
    // The path as first given; "" for an unknown index. The second form gives it as an
    // engine string.
    virtual std::string PathForFileIndex(int32_t index) const = 0;
    virtual void PathForFileIndex(int32_t index, EngineString& path) const = 0;

    void Lock() { m_Mutex.lock(); }
    void Unlock() { m_Mutex.unlock(); }
    std::recursive_mutex& GetMutex() { return m_Mutex; }

    // The slot, opening its file when closed; null for an unknown index. Caller holds the mutex.
    FileSlot* GetFileSlot(int32_t index);
    // The open reader of a path (indexing and opening it as needed), or null. Caller holds the mutex.
    SerializedFileReader* GetFileByPath(const std::string& path);
    bool IsFileOpen(const std::string& path);
    // True when something is at the path (a file or a folder) but no reader opens it; tries
    // to open it when it is not open yet.
    bool IsFileUnreadable(const std::string& path);
    // A non-empty replacement is used instead of path when it opens (the first one stays);
    // an empty one removes the path's replacement.
    void RemapPathName(const std::string& path, const std::string& replacement);

    // Opens a file over memory blocks (not owned; they must outlive the file). The path's
    // slot must be closed.
    bool LoadMemoryFile(const std::string& path, uint8_t* const* blocks, uint32_t startOffset, uint32_t size);
    void UnloadMemoryFile(const std::string& path);
    bool IsMemoryFile(const std::string& path);
    // Closes every file that is not memory-backed; identifiers stay, so objects reload
    // under the same instance identifiers.
    void UnloadUnusedSerializedFiles();
    // Closes one open file that is not memory-backed; its index and identifiers stay.
    void UnloadFile(const std::string& path);

    // (file identifier, local identifier) of an object as stored in the active file,
    // appending an external record when the active file does not list the object's file
    // yet; (0, 0) for 0 or an identifier no file holds.
    std::pair<int32_t, int32_t> InstanceIDToFileReference(int32_t instanceID);
    // The instance identifier of a reference stored in the active file; 0 for a null or
    // unknown file identifier.
    int32_t FileReferenceToInstanceID(int32_t fileID, int32_t localIdentifier);
    // The conversions the reference transfers use in file mode: true with the pair of a
    // file object, false with (0, 0) for anything else.
    bool InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int32_t& localIdentifier);
    int32_t LocalIdentifierToInstanceID(int32_t fileID, int32_t localIdentifier)
    {
        return FileReferenceToInstanceID(fileID, localIdentifier);
    }
    int32_t InstanceIDForPathAndLocalID(const std::string& path, int32_t localIdentifier);
    // -1 when the file cannot be opened or the object is not available.
    int32_t ClassIDForPathAndLocalID(const std::string& path, int32_t localIdentifier);
    // The path and local identifier of a file object; false for anything else.
    bool InstanceIDToPathAndLocalID(int32_t instanceID, std::string& path, int32_t& localIdentifier);

    // Main thread: reads the object from its file and awakens it (mode 1); null when
    // it cannot.
    Object* LoadObject(int32_t instanceID);
    // Main thread: the object of a file identifier, made and entered under it without its
    // data; the next LoadObject of the identifier reads the data into that object and
    // awakens it. A live object of the identifier is returned as it is; null when no file
    // holds the identifier or its class cannot be made.
    Object* PreallocateObject(int32_t instanceID);
    bool ReloadFromDisk(Object& object);
    bool IsObjectAvailable(int32_t instanceID);
    // Forgets the file identity of a destroyed or unloaded object (marking it destroyed in
    // its open file when asked); does nothing for a live object that is not persistent.
    void DetachObject(int32_t instanceID, bool markDestroyed);
    bool ForgetFileIDs(const std::string& path);
    void CollectLoadedIDsOfFile(const std::string& path, std::set<int32_t>& loaded);
    // Positive identifiers from 10002 on, negative ones from -10002 on.
    void ReserveLowInstanceIDs();

    // The file whose object is being read or written; references resolve against it.
    // Caller holds the mutex.
    void PushActiveFile(int32_t fileIndex) { m_ActiveFileStack.push_back(fileIndex); }
    void PopActiveFile() { m_ActiveFileStack.pop_back(); }

    Remapper& GetRemapper() { return *m_Remapper; }
    size_t GetFileSlotCount() const { return m_Files.size(); }

    // --- Loading thread (each holds the main mutex for its whole run) ---

    // The object of an identifier read on this thread (an existing entry's object, else
    // read now and kept as an entry); null when the identifier has no file or no object.
    Object* LoadObjectThreaded(int32_t instanceID);
    // Reads a list of identifiers; those alive, already entries or not in any file only
    // move the progress.
    void LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress* progress);
    // Reads objects of one file. count -1 reads every loadable object (localIdentifiers
    // and instanceIDs may then be null). sceneMode gives the objects consecutive
    // identifiers from a range reserved for the file and makes them non-persistent;
    // instanceIDs, when given, receives them. True when the file cannot be opened.
    bool LoadFileThreaded(const std::string& path, const std::vector<int32_t>* localIdentifiers,
                          std::vector<int32_t>* instanceIDs, int32_t count, bool sceneMode, LoadProgress* progress);
    // Raises the integration flag and waits until the main thread has integrated every
    // entry (looking every 100 ms; frame-locked, woken by the last one), then lowers it.
    // Call without the main mutex.
    void AllowIntegrationAndWait();
    // Hands every entry's object to the queue and forgets the entries.
    void MoveThreadLoadedObjectsToQueue(AwakeFromLoadQueue& queue);

    // --- Main thread ---

    // Integrates completed entries in loading order while the flag is up, for at most
    // limitSeconds (at least one entry); never waits for the integration mutex.
    void IntegrateThreadLoadedObjects(double limitSeconds);
    void IntegrateAllThreadLoadedObjects();
    // Integrates one completed entry and returns its object; null for no entry, and null
    // with an error for an entry still being read.
    Object* TakeThreadLoadedObject(int32_t instanceID);
    // AwakeFromLoad(3) on every registered object of the queue, bucket by bucket in the
    // order added (the caller enters the objects into the registry first).
    void AwakeQueuedObjects(AwakeFromLoadQueue& queue);

    // --- Queries (any thread) ---

    bool HasThreadLoadedObjects();
    Object* FindThreadLoadedObject(int32_t instanceID);
    bool IsThreadLoadedOrLoading(int32_t instanceID);
    bool IsIntegrationAllowed() const { return m_IntegrationAllowed.load(std::memory_order_acquire); }

protected:
    // Grows the slots and tables for a new index.
    void AddFileSlot();

private:
    struct ThreadLoadedEntry
    {
        int32_t instanceID;
        Object* object;
        bool completed;
    };
    using EntryList = std::list<ThreadLoadedEntry, PoolNodeAllocator<ThreadLoadedEntry>>;
    using EntryMap = std::map<int32_t, EntryList::iterator, std::less<int32_t>,
                              PoolNodeAllocator<std::pair<const int32_t, EntryList::iterator>>>;

    // Loading thread, main mutex held.
    Object* ReadObjectThreaded(int32_t fileIndex, int32_t localIdentifier, int32_t instanceID, bool persistent,
                               LoadProgress* progress);
    void ClearBatchSet();
    // Integration mutex held on entry; released on return.
    void IntegrateEntryAndUnlock(EntryList::iterator entry);

    void CloseSlot(int32_t index);
    void SetupFileIdentifiers(int32_t index);
    std::string ResolvePath(const std::string& path) const;
    int32_t ActiveFile() const { return m_ActiveFileStack.empty() ? -1 : m_ActiveFileStack.back(); }

    // Deques: opening a file can add slots (for its externals) while a slot is in use.
    std::deque<FileSlot> m_Files;
    // One file's file indices to its file identifiers or back: a few entries, kept sorted;
    // emptied when the file closes, it keeps its room for the next file in the slot.
    class FileIdentifierMap
    {
    public:
        using Entry = std::pair<int32_t, int32_t>;
        using iterator = std::vector<Entry>::iterator;
        iterator find(int32_t key)
        {
            const iterator at = LowerBound(key);
            return at != m_Entries.end() && at->first == key ? at : m_Entries.end();
        }
        iterator end() { return m_Entries.end(); }
        int32_t& operator[](int32_t key)
        {
            iterator at = LowerBound(key);
            if (at == m_Entries.end() || at->first != key)
                at = m_Entries.insert(at, Entry{key, 0});
            return at->second;
        }
        void clear() { m_Entries.clear(); }
        void reserve(size_t count) { m_Entries.reserve(count); }

    private:
        iterator LowerBound(int32_t key)
        {
            return std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                    [](const Entry& entry, int32_t wanted) { return entry.first < wanted; });
        }
        std::vector<Entry> m_Entries;
    };
    std::deque<FileIdentifierMap> m_GlobalToLocal;
    std::deque<FileIdentifierMap> m_LocalToGlobal;
    std::unique_ptr<Remapper> m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_RemappedPaths;
    int m_CacheBlockLimit;
    std::deque<int32_t> m_ActiveFileStack;
    std::set<std::string> m_MemoryBackedPaths;
    std::recursive_mutex m_Mutex;
    std::mutex m_MemoryPathMutex;

    std::mutex m_IntegrationMutex;
    // Signalled, under the integration mutex's protection, when the entry list empties.
    std::condition_variable m_EntriesIntegrated;
    PoolAllocator m_EntryPool;
    PoolAllocator m_EntryMapPool;
    EntryList m_ThreadLoaded;
    EntryMap m_ThreadLoadedMap;
    std::set<int32_t> m_BatchSet;
    // Identifiers whose objects were made by PreallocateObject and wait for their data.
    std::set<int32_t> m_Preallocated;
    std::atomic<bool> m_IntegrationAllowed{false};
};

// Whether a path names one of the builtin resource files (ASCII case ignored).
bool IsBuiltinResourceFile(const std::string& path);
// Whether a path taken from a file's external references may be opened: no absolute
// paths and no "..", so data can only name data-folder or built-in files.
bool IsAllowedExternalPath(const std::string& path);

// Creates the global manager (a PathNamePersistentManager) and fills the object model's
// persistence slots; DestroyPersistentManager destroys it and empties them. Main thread.
void CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager* GetPersistentManager();
